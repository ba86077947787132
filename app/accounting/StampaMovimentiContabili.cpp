// The movement print as XML report.
#include "StampaMovimentiContabili.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonContabilita.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "ExplorerPrint.h"
#include "FieldText.h"
#include "Format.h"
#include "ReportList.h"
#include "StampeUi.h"
#include "WinTypes.h"
#include "XmlDocument.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace stampa_movimenti_contabili {
namespace {

// Text of an amount for the list's Dare, Avere and Saldo columns, kept in one place so that the
// three stay alike.
std::string Importo(double v) { return FormatNumberStr(v, 15, 2, FN_COMPATTO); }

}  // namespace
}  // namespace stampa_movimenti_contabili

// Builds the controls and connects them, but gives them no values: OnInitDialog adds the columns,
// the ranges and the checks. SetDlgItem ties each control to its item id, and the later calls by
// id depend on it.
CStampaMovimentiContabili::CStampaMovimentiContabili(QWidget* parent) : CReportFrame(310, parent) {
  setWindowTitle("Stampa Movimenti Contabili");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  orv::ui::CRighe righe(this, g);
  righe.Riga("Da movimento").Campo(kDaNumero, "Integer", 9).Etichetta("A movimento").Campo(kANumero, "Integer", 9);
  righe.Riga("Da Data").Campo(kDaData, "Date DD MM YYYY", 10).Etichetta("A Data").Campo(kAData, "Date DD MM YYYY", 10);
  int c = 0;
  // Rows 2 and 3 of the grid are written as plain numbers here and for the progress bar, so a
  // further righe.Riga above would need both moved.
  for (auto [id, testo] : {std::pair{kEmesse, "Fatture Emesse"},
                           {kRicevute, "Fatture Ricevute"},
                           {kCorrispettivi, "Corrispettivi"},
                           {kAltri, "Altri movimenti"}}) {
    auto* b = new QCheckBox(QString::fromUtf8(testo), this);
    SetDlgItem(id, b);
    g->addWidget(b, 2, c++);
  }
  g->addWidget(new QLabel("Lettura", this), 3, 0);
  m_pLettura = new QProgressBar(this);
  SetDlgItem(kLettura, m_pLettura);
  g->addWidget(m_pLettura, 3, 1, 1, 3);
  m_pLista = orv::accounting::Lista(this, kLista);
  outer->addWidget(m_pLista, 1);
  outer->addLayout(RigaTotali(this, new QHBoxLayout(),
                              {{kTotDare, "Totale Dare"}, {kTotAvere, "Totale Avere"}, {kSaldo, "Saldo"}}, false));
  auto* bottoni = new QHBoxLayout();
  outer->addLayout(bottoni);
  orv::accounting::Bottoni(this, bottoni, kElabora, "Elabora la stampa", false);
  // Position 1 puts the button right after "Elabora", which Bottoni adds first, and before "Esci".
  bottoni->insertWidget(1, orv::accounting::Bottone(this, kVisualizza, "Visualizza", "Visualizza l'elenco movimenti"));
  SetElabora(kElabora);
  SetSelezione({kDaNumero, kANumero, kDaData, kAData, kEmesse, kRicevute, kCorrispettivi, kAltri});
  OnCommandId(kVisualizza, [this] { OnVisualizza(); });
  // Leaving a field corrects its range at once. PrimaDiElaborare calls the same two methods again,
  // for a value still being typed when the run starts.
  OnEvent(kDaData, win::kEventLostFocus, [this] { DateLasciate(); });
  OnEvent(kAData, win::kEventLostFocus, [this] { DateLasciate(); });
  OnEvent(kDaNumero, win::kEventLostFocus, [this] { NumeriLasciati(); });
  OnEvent(kANumero, win::kEventLostFocus, [this] { NumeriLasciati(); });
}

// The run has to end here: its callback uses m_Movimenti and m_pLettura through this, and the
// members of this class are gone before the base destructor runs.
CStampaMovimentiContabili::~CStampaMovimentiContabili() { FermaElaborazione(); }

// Calls the frame's setup first, then sets a starting selection that takes in everything: all four
// kinds, the whole working year and the file's first to last movement.
bool CStampaMovimentiContabili::OnInitDialog() {
  CReportFrame::OnInitDialog();
  const struct {
    const char* titolo;
    int larghezza;
    int formato;
  } colonne[12] = {
      {"Num.Mov.", 80, LVCFMT_LEFT}, {"Data Reg.", 80, LVCFMT_CENTER}, {"Data Doc.", 80, LVCFMT_CENTER},
      {"Causale", 150, LVCFMT_LEFT}, {"Dare", 100, LVCFMT_RIGHT},      {"Avere", 100, LVCFMT_RIGHT},
      {"Saldo", 100, LVCFMT_RIGHT},  {"Documento", 100, LVCFMT_LEFT},  {"Descrizione", 100, LVCFMT_LEFT},
      {"N.Con.", 50, LVCFMT_RIGHT},  {"Cod.C.", 110, LVCFMT_LEFT},     {"Contropartita", 250, LVCFMT_LEFT}};
  // The order of this table is the column numbering that FineElaborazione writes to by index, 0
  // for "Num.Mov." to 11 for "Contropartita". Moving a column means changing both.
  for (int i = 0; i < 12; ++i) m_pLista->InsertColumn(i, colonne[i].titolo, colonne[i].formato, colonne[i].larghezza);
  for (int id : {kEmesse, kRicevute, kCorrispettivi, kAltri}) CheckDlgButton(id, true);
  // Fills m_dDa and m_dA as well as the fields, so the dates are valid even if no date field is
  // ever left.
  orv::accounting::DateEsercizio(this, kDaData, kAData, &m_dDa, &m_dA);
  CCommonContabilita cc;
  // Read once per opening of the dialog. NumeriLasciati holds both number fields within these two
  // limits from then on.
  m_nPrimo = cc.GetFirstNumMovCon();
  m_nUltimo = cc.GetLastNumMovCon();
  orv::ui::F(this, kDaNumero).SetEditValueLong(m_nPrimo);
  orv::ui::F(this, kANumero).SetEditValueLong(m_nUltimo);
  m_pLettura->setValue(0);
  GetDlgItem(kVisualizza)->setEnabled(false);
  return true;
}

// The save in FineElaborazione and the viewer in OnVisualizza both take the path from here, so
// they cannot point to different files.
std::string CStampaMovimentiContabili::PercorsoXml() const { return ReportDataPath("StampaMovCon"); }

bool CStampaMovimentiContabili::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  // Enter stays with the focused control: it neither starts nor closes.
  if (orv::accounting::Invio(event)) return true;
  return CReportFrame::PreTranslateMessage(target, event);
}

void CStampaMovimentiContabili::DateLasciate() { orv::accounting::DateInOrdine(this, kDaData, kAData, &m_dDa, &m_dA); }

// Corrects the two fields and keeps no copy of the numbers; Avvia reads them from the fields
// again.
void CStampaMovimentiContabili::NumeriLasciati() {
  orv::accounting::NumeriEntro(this, kDaNumero, kANumero, m_nPrimo, m_nUltimo);
}

// Shows the sums as they stand: zeros when called from PrimaDiElaborare, the final figures when
// called from FineElaborazione.
void CStampaMovimentiContabili::MostraTotali() {
  orv::ui::F(this, kTotDare).SetEditValue(m_dDare);
  orv::ui::F(this, kTotAvere).SetEditValue(m_dAvere);
  // Dare less Avere, so the sign tells the side: 1200 against 1500 shows -300.
  orv::ui::F(this, kSaldo).SetEditValue(gMath.AdjustDouble(m_dDare - m_dAvere));
}

// Puts the ranges in order, then drops the rows and sums of the former run. FineElaborazione adds
// to m_dDare and m_dAvere without clearing them, so a second run would double its totals without
// this reset. No selection is refused: the result is true in every case.
bool CStampaMovimentiContabili::PrimaDiElaborare() {
  DateLasciate();
  NumeriLasciati();
  m_Movimenti.clear();
  m_pLista->DeleteAllItems();
  m_dDare = m_dAvere = 0;
  MostraTotali();
  return true;
}

// Copies the selection into a structure and starts the scan with it. The dates come from m_dDa and
// m_dA, which PrimaDiElaborare has just refreshed from the fields.
void CStampaMovimentiContabili::Avvia() {
  orv::accounting::SelezioneStampaMovimenti sel;
  sel.daNumero = static_cast<int32_t>(orv::ui::F(this, kDaNumero).GetEditValue());
  sel.aNumero = static_cast<int32_t>(orv::ui::F(this, kANumero).GetEditValue());
  sel.daData = m_dDa;
  sel.aData = m_dA;
  sel.emesse = IsDlgButtonChecked(kEmesse);
  sel.ricevute = IsDlgButtonChecked(kRicevute);
  sel.corrispettivi = IsDlgButtonChecked(kCorrispettivi);
  sel.altri = IsDlgButtonChecked(kAltri);
  // The bar runs over movement numbers, not over a count of records: a selection from 100 to 250
  // starts at 100 and is full at 250.
  m_pLettura->setRange(sel.daNumero, std::max(sel.daNumero, sel.aNumero));
  m_pLettura->setValue(sel.daNumero);
  // sel is captured by value, so the scan keeps its own selection even if a field changes while
  // messages are pumped.
  EseguiQui([this, sel](std::atomic<int>& running) {
    return orv::accounting::ScansioneStampaMovimenti(sel, running, &m_Movimenti, [this] {
      // back() needs at least one movement, so the bar stays at the start until the first one is
      // collected.
      if (!m_Movimenti.empty()) m_pLettura->setValue(m_Movimenti.back().numero);
      PumpMessages();
    });
  });
}

// Fills the list from the collected movements, sums them and saves the report. It does so for a
// stopped run too, with what was collected up to then.
void CStampaMovimentiContabili::FineElaborazione(bool completa) {
  // Counts rows across all movements and is not reset for each one; at the end it is the number of
  // rows listed.
  int i = 0;
  for (const orv::accounting::MovimentoStampa& mov : m_Movimenti) {
    for (const orv::accounting::RigaStampa& x : mov.righe) {
      const tag_MovCon& r = x.riga;
      // Movement number and row within it: row 3 of movement 1250 reads "1250/3".
      m_pLista->InsertItem(i, win::Format("%ld/%d", static_cast<long>(r.Numero()), r.Riga()));
      m_pLista->SetItemText(i, 1, gUtil.Format10D(r.DataRegistrazione()));
      m_pLista->SetItemText(i, 2, gUtil.Format10D(r.DataDocumento()));
      // A blank causal code leaves the cell empty. The precisions cut the code at 12 characters
      // and the description at 32, without padding either.
      if (!IsNullField(x.causale.CodicePtr(), x.causale.kCodiceWidth))
        m_pLista->SetItemText(
            i, 3, win::Format("%-.*s %-.*s", 12, x.causale.Codice().c_str(), 32, x.causale.Descrizione().c_str()));
      // The side letter decides which column and which total take the amount; a row with neither
      // letter adds to no total.
      if (r.DareAvere() == 'D') {
        m_pLista->SetItemText(i, 4, stampa_movimenti_contabili::Importo(r.ImportoDare()));
        m_dDare = gMath.AdjustDouble(m_dDare + r.ImportoDare());
      }
      if (r.DareAvere() == 'A') {
        m_pLista->SetItemText(i, 5, stampa_movimenti_contabili::Importo(r.ImportoAvere()));
        m_dAvere = gMath.AdjustDouble(m_dAvere + r.ImportoAvere());
      }
      // The balance of this row alone, not a running one: a row with 100 in Dare and nothing in
      // Avere shows 100, one with 40 in Avere alone shows -40.
      m_pLista->SetItemText(
          i, 6, stampa_movimenti_contabili::Importo(gMath.AdjustDouble(r.ImportoDare() - r.ImportoAvere())));
      m_pLista->SetItemText(i, 7, r.Documento());
      m_pLista->SetItemText(i, 8, r.Descrizione());
      // Account number 0 stands for no account, and the last three columns stay empty.
      if (x.conto.Numero() != 0) {
        m_pLista->SetItemText(i, 9, win::Format("%ld", static_cast<long>(x.conto.Numero())));
        m_pLista->SetItemText(i, 10, x.conto.Codice());
        m_pLista->SetItemText(i, 11, x.conto.RagioneSociale());
      }
      ++i;
    }
  }
  MostraTotali();
  // The report of this run only: a stopped run's is marked partial.
  const bool salvato =
      orv::accounting::ScriviStampaMovimentiXml(m_Movimenti, m_dDa, m_dA, !completa, PercorsoXml()) != 0;
  // Set again after each run, so a failed save or a run without rows also turns off a button left
  // on by an earlier run.
  GetDlgItem(kVisualizza)->setEnabled(salvato && i > 0);
}

void CStampaMovimentiContabili::OnVisualizza() {
  // The scan pumps messages, so this command can arrive in the middle of a run, before the report
  // of that run is written.
  if (InElaborazione()) return;
  CExplorerPrint view;
  view.m_strFile = PercorsoXml();
  view.DoModal();
}
