// CAggiornamentoRimanenzeIniziali, "Aggiornamento Rimanenze Iniziali": the
// initial stock from the previous year, on the report frame, with the
// causal read by the code typed when the run starts; it ends with its
// counts.
#pragma once

#include <string>

#include "ReportFrame.h"
#include "UtilitaMagazzino.h"

class CAggiornamentoRimanenzeIniziali : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kTitolo = 2049, kCausale = 1064, kDesCausale = 1640, kCercaCausale = 2048, kData = 1363,
                       kElabora = 2086, kArticolo = 2046;
  explicit CAggiornamentoRimanenzeIniziali(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  const EsitoRimanenze& Esito() const { return m_Esito; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return false; }

 private:
  std::string m_strCausale;
  double m_dData = 0;
  EsitoRimanenze m_Esito;
};
