// CCancellaGruppoMovMag, "Cancella un gruppo di movimenti di magazzino": a
// group of stock movements deleted, on the report frame; the run ends with
// its count.
#pragma once

#include <vector>

#include "Avvisi.h"
#include "ReportFrame.h"
#include "UtilitaMagazzino.h"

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
  DestinoAvvisi m_Avvisi;  // what the deletion had to say
};
