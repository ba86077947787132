// CRiepilogoFatture, "Riepilogo di fatturazione": the sales documents of a
// range of dates and numbers, optionally of one customer, one customer type
// and an identifier rule, summarised per VAT group of each document, in a
// VAT table over every rate and exemption and in totals per sales account.
// A report dialog on the report frame: the scan runs in a worker thread at
// the lowest priority and hands its results to the dialog by queued calls;
// the dialog stops and joins it before it closes or opens a document.
// Prints three sections and exports the document rows to an XML
// spreadsheet.
#pragma once

#include <string>
#include <vector>

#include "ReportFrame.h"
#include "RiepiloghiVendite.h"

class CReportList;

class CRiepilogoFatture : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kRighePerPagina = 78;
  // Items.
  static constexpr int kDaData = 1481, kAData = 1486, kDaNumero = 1757, kANumero = 1759, kTipologia = 1054,
                       kDesTipologia = 1170, kCercaTipologia = 1148, kNumCliente = 1343, kCodCliente = 1345,
                       kDesCliente = 1346, kCercaCliente = 1445, kFatture = 1398, kBuoni = 1428, kTutti = 2072,
                       kSoloPIVA = 2073, kSoloCF = 2074, kPIVAeCF = 2075, kSenzaPIVAeCF = 2077, kPersoneFisiche = 1399,
                       kPersoneNonFisiche = 1400, kEscludiErrati = 1401, kElabora = 2086, kAzzera = 2088,
                       kEstrazione = 2020, kListaFatture = 1751, kListaIVA = 1753, kListaConti = 1755,
                       kImponibile = 1491, kEsente = 1516, kIVA = 1631, kTotale = 1635, kModifica = 1066;

  explicit CRiepilogoFatture(QWidget* parent = nullptr);
  ~CRiepilogoFatture() override;

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void OnAzzera();
  void OnCercaTipologia();
  void OnFieldSearch();
  void OnKillFocusNumeroCliente();
  void OnKillFocusCodiceCliente();
  void OnModificaFattura();
  void OnEstrazioneXML();
  // 1 when every write succeeded.
  int ScriviFileXML(const std::string& path);

  CReportList* ListaFatture() const { return m_pListaFatture; }
  CReportList* ListaIVA() const { return m_pListaIVA; }
  CReportList* ListaConti() const { return m_pListaConti; }
  const std::vector<tag_RiepFat>& Righe() const { return m_Righe; }
  const std::vector<tag_RiepVen>& Conti() const { return m_Conti; }
  const RiepilogoIVAGenerale& IVA() const { return m_IVA; }

  tag_TabF1 m_ParametriFatturazione;
  tag_RecAna m_Cliente;
  tag_TabESE1 m_Esenzioni;
  int m_nTipologia = 0;  // customer-type filter, 0 = none
  std::string m_strFileXml;
  // Pages of the last print: document list, account list.
  int m_nPagineFatture = 0;
  int m_nPagineConti = 0;

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  SelezioneRiepilogoFatture Selezione();
  void MostraTotali(double imponibile, double esente, double iva, double totale);
  void AggiungiDocumento(const DocumentoRiepilogo& d);
  std::string TitoloStampa(const char* sezione, int pagina, int pagine) const;

  std::vector<tag_RiepFat> m_Righe;
  std::vector<tag_RiepVen> m_Conti;
  RiepilogoIVAGenerale m_IVA;
  EsitoRiepilogoFatture m_Esito;
  CReportList* m_pListaFatture = nullptr;
  CReportList* m_pListaIVA = nullptr;
  CReportList* m_pListaConti = nullptr;
};
