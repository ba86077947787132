// CCambiaCausaleIVAArticoli, "Cambio causale IVA negli articoli": the VAT
// causal replaced in every article, on the report frame. The causals are
// read by the code typed in their fields when the run starts; the run ends
// with its count.
#pragma once

#include <string>

#include "ReportFrame.h"

class CCambiaCausaleIVAArticoli : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kAttuale = 2095, kAliqAttuale = 2096, kEseAttuale = 2097, kDesEseAttuale = 2098,
                       kCercaAttuale = 2099, kNuova = 1082, kAliqNuova = 1317, kEseNuova = 1290, kDesEseNuova = 1081,
                       kCercaNuova = 1666, kProcedi = 1517;
  explicit CCambiaCausaleIVAArticoli(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  int Cambiati() const { return m_nCambiati; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return false; }

 private:
  void Cerca(int lato);
  void Mostra(int lato);
  std::string m_strAttuale, m_strNuova;
  int m_nCambiati = -1;
};
