// CStampaBilanci, "Stampa Bilanci dei Mastri": the Dare, Avere and Saldo of
// every ledger (then of the accounts filed under no ledger), or of every
// record of one ledger, over a range of months of the open year. Lists,
// prints 80 rows a page with the totals under the last row, and exports an
// XML spreadsheet whose totals are SUM formulas. The scan runs on the
// dialog's thread and pumps messages.
#pragma once

#include <string>

#include "BilanciContabili.h"
#include "BilanciUi.h"
#include "ReportFrame.h"

class CReportList;

class CStampaBilanci : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kRighePerPagina = 80;
  static constexpr int kDaMese = 1870, kNomeDaMese = 1883, kAMese = 1881, kNomeAMese = 1884, kMastro = 1885,
                       kCodice = 1068, kDescrizione = 1160, kCerca = 1130, kSaldiNulli = 1882, kElabora = 2086,
                       kLista = 1128, kDare = 1796, kAvere = 1797, kSaldo = 1886, kFileXml = 1876;

  explicit CStampaBilanci(QWidget* parent = nullptr);
  ~CStampaBilanci() override;

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void OnKillFocusMastro();
  void OnKillFocusCodice();
  void OnCercaMastro();
  void OnFileXml();
  // 1 when the file is in place.
  int EsportaExcel(const std::string& path);

  CReportList* Lista() const { return m_pLista; }
  const EsitoBilanci& Esito() const { return m_Esito; }
  const tag_RecAna& Mastro() const { return m_Mastro; }
  orv::vat::CampiMesi m_Mesi{kDaMese, kAMese, kNomeDaMese, kNomeAMese};
  std::string m_strFileXml;
  int m_nPagine = 0;

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Esito.righe.empty(); }

 private:
  void MostraTotali();
  // The record found by a ledger field: kept only when it is a ledger.
  void AccettaMastro(int trovato, const tag_RecAna& letto);
  std::string Titolo() const;

  tag_RecAna m_Mastro;
  EsitoBilanci m_Esito;
  CReportList* m_pLista = nullptr;
};
