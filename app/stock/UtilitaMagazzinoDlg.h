// The stock utilities that write: the VAT causal replaced in every article
// ("Cambio causale IVA negli articoli") and a group of stock movements
// deleted ("Cancella un gruppo di movimenti di magazzino"). Both run on the
// report frame, on the dialog's thread; the causals are read by the code
// typed in their fields when the run starts.
#pragma once

#include <vector>

#include "ReportFrame.h"
#include "UtilitaMagazzino.h"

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

class CCancellaGruppoMovMag : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDalNumero = 2036, kAlNumero = 2037, kDallaData = 2032, kAllaData = 2033, kCausale = 1064,
                       kCercaCausale = 1672, kDesCausale = 1640, kElabora = 2086;
  explicit CCancellaGruppoMovMag(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return false; }

 private:
  std::vector<MovimentoGruppo> m_Gruppo;
  int m_nCancellati = 0;
  bool m_bEsito = false;
};
