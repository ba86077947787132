// CStampaAllegatiCliFor, "Stampa Allegati Clienti/Fornitori": the annual
// customer/supplier lists. "&Elabora" collects, on the dialog's thread,
// the names whose list totals are not zero, with the previous-year block
// the next year's names file keeps (opened only when it exists), sorted by
// name; the list shows them, lines with a wrong fiscal code or VAT number
// in red. Print and "Es&trazione" (spreadsheet model, TAB text, CSV or the
// telematic file, chosen by the extension of the file) act only after a
// complete run. The context menu copies the VAT number into an empty
// fiscal code or opens the name's edit, never on a row found only in the
// next year's file.
#pragma once

#include <string>
#include <vector>

#include "AllegatiCliFor.h"
#include "Avvisi.h"
#include "RecordsTabelle.h"
#include "ReportFrame.h"

class CReportList;
class CWaitBar;
class QMenu;

class CStampaAllegatiCliFor : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kRighePerPagina = 14;
  static constexpr int kLista = 1128, kClienti = 1907, kFornitori = 1426, kPrivati = 1436, kContribuente = 2028,
                       kElabora = 2086, kWaitBar = 1988, kEstrazione = 1876;
  // The kinds of export, from the extension of the chosen file.
  enum TipoEstrazione { kExcel, kTxt, kCsv, kTelematico };

  explicit CStampaAllegatiCliFor(QWidget* parent = nullptr);
  ~CStampaAllegatiCliFor() override;

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  void OnClientiFornitori();
  void OnContribuente();
  void OnEstrazione();
  // Writes the export of the given kind; true when the file is in place
  // ("File estratto: %s" shown), false after showing why not.
  bool Estrai(const std::string& path, TipoEstrazione tipo);
  static TipoEstrazione TipoDaPercorso(const std::string& path);

  // The context menu of a row (null without a row); its two items are
  // disabled on a row found only in the next year's names file.
  QMenu* MenuContestuale(int riga);
  void OnCopiaPartitaIVA(int riga);
  void OnModificaAnagrafica(int riga);

  CReportList* Lista() const { return m_pLista; }
  const std::vector<RigaAllegati>& Righe() const { return m_arrRighe; }
  // Whether row i is drawn in red (wrong fiscal code or VAT number).
  static bool RigaInRosso(const tag_RecAna& a);
  int m_nSelezione = 3;
  int m_nPagine = 0;

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_arrRighe.empty(); }

 private:
  void MostraRiga(int i);
  const char* ParolaTitolo() const;

  std::vector<RigaAllegati> m_arrRighe;
  DestinoAvvisi m_Avvisi;  // what the collection had to say
  tag_TabD1 m_Azienda;
  int m_nSelezioneElaborata = 3;
  bool m_bPrivatiElaborati = true;  // the names without VAT number, as collected
  CReportList* m_pLista = nullptr;
  CWaitBar* m_pWaitBar = nullptr;
};
