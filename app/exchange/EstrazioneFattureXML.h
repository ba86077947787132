// CEstrazioneFattureXML, "Estrazione Fatture XML": collects the sales
// invoices of a range of dates and numbers, optionally of one customer
// ("&Elabora", stopped by a second click), then writes them as e-invoice
// files into a folder ("Estrai XML") and reports the files written and the
// invoices refused with their reasons.
#pragma once

#include <string>
#include <vector>

#include "RaccoltaFatture.h"
#include "RecordsAnagrafica.h"
#include "RecordsTabelle.h"
#include "ReportFrame.h"

class CEstrazioneFattureXML : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDaData = 1481, kAData = 1486, kDaNumero = 1757, kANumero = 1759, kNumCliente = 1381,
                       kCodCliente = 1383, kDesCliente = 1385, kCercaCliente = 1387, kFilePerCliente = 2111,
                       kTestoRigheVuote = 1384, kCartella = 1386, kScegliCartella = 1388, kElabora = 2086,
                       kEstrai = 1876;

  explicit CEstrazioneFattureXML(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  void done(int result) override;

  void OnEstraiXML();
  void OnFieldSearch();
  void OnLostFocusTestoRigheVuote();
  // The folder browser; the chosen path (empty when cancelled).
  std::string ScegliCartella();

  const std::vector<DatiFatturaXML>& Fatture() const { return m_Fatture; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Fatture.empty(); }

 private:
  std::vector<DatiFatturaXML> m_Fatture;
  bool m_bChiusa = false;  // closed while collecting: no end message
  tag_TabF1 m_ParametriFatturazione;
  tag_RecAna m_Cliente;
};
