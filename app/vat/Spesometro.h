// CSpesometro: the yearly communication of the invoices issued and
// received. "&Elabora" scans the customer and supplier rows of the
// accounting movements of a period on a worker thread (a second click
// stops, "Esci" stops, waits and closes); the rows reach the list through
// the report frame's queue. "Es&trazione" writes the three quadri as CSV
// files, the rows as a spreadsheet or the telematic file, chosen by the
// file type; only after a complete run, and never while a row lacks its
// names record.
#pragma once

#include <string>
#include <vector>

#include "RecordsTabelle.h"
#include "ReportFrame.h"
#include "SpesometroQuadri.h"

class CReportList;

class CSpesometro : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDaData = 1481, kAData = 1486, kLimite = 1975, kEscludi = 2106, kElabora = 2086, kLista = 1751,
                       kContribuente = 2028, kEstrazione = 1876;

  explicit CSpesometro(QWidget* parent = nullptr);
  ~CSpesometro() override;

  bool OnInitDialog() override;
  void OnContribuente();
  void OnEstrazione();
  // The exports, on a path already ending with its extension; 1 when
  // every file is in place.
  int EsportaCSV(const std::string& path);
  int EsportaExcel(const std::string& path);
  int EsportaTelematico(const std::string& path);

  CReportList* Lista() const { return m_pLista; }
  const std::vector<orv::vat::RigaSpesometro>& Righe() const { return m_Righe; }
  const orv::vat::Quadri& Quadri() const { return m_Quadri; }
  std::string m_strFile;  // the path chosen last

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  void AggiungiRiga(const orv::vat::RigaSpesometro& r);
  bool Esportabile() const;
  bool RifiutaSenzaAnagrafica() const;

  tag_TabF1 m_ParametriFatturazione;
  orv::vat::Selezione m_Selezione;
  std::vector<orv::vat::RigaSpesometro> m_Righe;
  orv::vat::Quadri m_Quadri;
  int m_nStato = 0;  // a read error of the last run
  CReportList* m_pLista = nullptr;
};
