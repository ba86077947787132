// CEstrazioneFatture: the issued or received invoices of a month range
// taken from the VAT registers. "&Elabora" lists the register rows of the
// invoices found (a second click stops), "Estrazione" writes the invoices
// to the invoice-data CSV file. A report dialog on the report frame: the
// scan runs on the dialog's thread and pumps messages; the file is written
// only after a complete run with rows, never from a stopped one.
#pragma once

#include <string>
#include <vector>

#include "DatiFatture.h"
#include "RecordsTabelle.h"
#include "ReportFrame.h"

class CReportList;

class CEstrazioneFatture : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDaMese = 2109, kAMese = 2110, kLimite = 1975, kElabora = 2086, kLista = 1128,
                       kEstrazione = 1876;

  explicit CEstrazioneFatture(QWidget* parent = nullptr);
  ~CEstrazioneFatture() override;

  bool OnInitDialog() override;
  void OnEstrazione();
  // Writes the invoices to path; 1 when the file is in place.
  int ScriviCSV(const std::string& path);

  int m_nTipo = orv::vat::kEmesse;  // set before the dialog runs
  std::string m_strFile;            // the path written last
  CReportList* Lista() const { return m_pLista; }
  const std::vector<orv::vat::RecEstrazioneFatture>& Fatture() const { return m_Esito.fatture; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Esito.fatture.empty(); }

 private:
  bool AvvisaTroppiGruppi() const;

  orv::vat::EsitoEstrazione m_Esito;
  tag_TabESE1 m_Esenzioni;
  int m_nDa = 1, m_nA = 12;
  double m_dLimite = 0;
  CReportList* m_pLista = nullptr;
};
