// The extended movement list and its XML report.
#include "ElencoMovimentiEsteso.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataGlobals.h"
#include "ExplorerPrint.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "StampeUi.h"
#include "WaitBar.h"
#include "WinTypes.h"
#include "XmlDocument.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

// Produces a report over a range of accounts: the dialog gathers the selection, a scan fills
// m_Conti, and the result is written as XML and opened in a viewer. PrimaDiElaborare settles the
// bounds and dates and empties the last result, Avvia hands a copy of the selection to the scan,
// and FineElaborazione writes the file. m_Dal and m_Al hold the two account bounds behind their
// fields, and OrdinaConti puts them in the chosen print order whenever an account or that order
// changes. The scan pumps messages while it runs, so handlers can be entered in the middle of it.
CCNTElencoMovimenti::CCNTElencoMovimenti(QWidget* parent) : CReportFrame(365, parent) {
  setWindowTitle("Elenco Movimenti Contabili");
  auto* outer = new QVBoxLayout(this);
  orv::accounting::SelezioneMovimenti(this, outer, kDaData, kAData,
                                      {{"Dal conto", kDal, kCodDal, kDesDal, kCercaDal, "Ricerca conto iniziale"},
                                       {"Al conto", kAl, kCodAl, kDesAl, kCercaAl, "Ricerca conto finale"}},
                                      kCausale, kDesCausale, kCercaCausale);
  // Radio buttons that share a parent exclude each other in Qt. Each call makes its own group box
  // as that parent, so the print order and the account kind are chosen independently.
  auto gruppo = [&](const char* titolo, std::initializer_list<std::pair<int, const char*>> voci) {
    auto* box = new QGroupBox(QString::fromUtf8(titolo), this);
    auto* l = new QHBoxLayout(box);
    for (const auto& [id, testo] : voci) {
      auto* r = new QRadioButton(QString::fromUtf8(testo), box);
      SetDlgItem(id, r);
      l->addWidget(r);
    }
    outer->addWidget(box);
  };
  gruppo(" Ordine di stampa", {{kNumero, "Numero"}, {kCodice, "Codice"}, {kDescrizione, "Descrizione"}});
  gruppo("", {{kTutti, "Tutti"}, {kSottoconti, "Sottoconti"}, {kClienti, "Clienti"}, {kFornitori, "Fornitori"}});
  m_pAttesa = new CWaitBar(this);
  m_pAttesa->setMinimumHeight(16);
  SetDlgItem(kAttesa, m_pAttesa);
  outer->addWidget(m_pAttesa);
  auto* bottoni = new QHBoxLayout();
  outer->addLayout(bottoni);
  orv::accounting::Bottoni(this, bottoni, kElabora, "Elabora l' elenco", false);
  SetDefID(0);
  SetElabora(kElabora);
  SetSelezione({kDaData, kAData, kDal, kCodDal, kAl, kCodAl, kCercaDal, kCercaAl, kCercaCausale});
  // The number posted is the index OnFieldSearch expects: 0 for the first account, 1 for the last,
  // 2 for the causal. The F1 table in PreTranslateMessage uses the same numbers, so change them
  // together.
  OnCommandId(kCercaDal, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kCercaAl, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 2, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 1;
  });
  // Which account comes first depends on the print order, so a new order may require the bounds to
  // be exchanged.
  for (int id : {kNumero, kCodice, kDescrizione})
    connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, [this] { OrdinaConti(); });
  OnEvent(kDal, win::kEventLostFocus, [this] { ContoLasciato(false, false); });
  OnEvent(kCodDal, win::kEventLostFocus, [this] { ContoLasciato(false, true); });
  OnEvent(kAl, win::kEventLostFocus, [this] { ContoLasciato(true, false); });
  OnEvent(kCodAl, win::kEventLostFocus, [this] { ContoLasciato(true, true); });
  OnEvent(kCausale, win::kEventLostFocus, [this] { CausaleLasciata(); });
}

// The scan writes into m_Conti, and members are destroyed before the base destructor runs, so it
// has to be stopped here and not in the base.
CCNTElencoMovimenti::~CCNTElencoMovimenti() { FermaElaborazione(); }

bool CCNTElencoMovimenti::OnInitDialog() {
  CReportFrame::OnInitDialog();
  // Avvia takes the two IVA accounts from these parameters, so the dialog closes at once when they
  // can't be read.
  if (!gCommonRecord.GetParametriContabilita(&m_Parametri)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  orv::accounting::DateEsercizio(this, kDaData, kAData, &m_dDa, &m_dA);
  CheckDlgButton(kNumero, true);
  CheckDlgButton(kTutti, true);
  return true;
}

std::string CCNTElencoMovimenti::PercorsoXml() const { return ReportDataPath("ElencoMovimentiContabili"); }

// Gives 0 for number, 1 for code and 2 for description; 0 is also the answer when no button is
// checked.
int CCNTElencoMovimenti::Ordine() const {
  return IsDlgButtonChecked(kCodice) ? 1 : IsDlgButtonChecked(kDescrizione) ? 2 : 0;
}

int CCNTElencoMovimenti::Tipo() const {
  return IsDlgButtonChecked(kSottoconti)  ? 1
         : IsDlgButtonChecked(kClienti)   ? 2
         : IsDlgButtonChecked(kFornitori) ? 3
                                          : 0;
}

bool CCNTElencoMovimenti::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (orv::accounting::Invio(event)) return true;
  // The outcome of the F1 check isn't used: the key goes on to the base class either way, whereas
  // a true result from Invio ends the handling above.
  orv::accounting::F1Ricerca(this, target, event, {{kDal, 0}, {kCodDal, 0}, {kAl, 1}, {kCodAl, 1}, {kCausale, 2}});
  return CReportFrame::PreTranslateMessage(target, event);
}

void CCNTElencoMovimenti::MostraConto(bool fine) {
  const tag_RecAna& a = fine ? m_Al : m_Dal;
  CZEFInput n = orv::ui::F(this, fine ? kAl : kDal), c = orv::ui::F(this, fine ? kCodAl : kCodDal),
            d = orv::ui::F(this, fine ? kDesAl : kDesDal);
  CCommonMaschere().ShowAnagraficaRecord(&a, &n, &c, &d);
}

void CCNTElencoMovimenti::ContoLasciato(bool fine, bool perCodice) {
  tag_RecAna& a = fine ? m_Al : m_Dal;
  CZEFInput n = orv::ui::F(this, fine ? kAl : kDal), c = orv::ui::F(this, fine ? kCodAl : kCodDal),
            d = orv::ui::F(this, fine ? kDesAl : kDesDal);
  // Taken before the lookup, which receives the same record as its destination and may replace it.
  const int32_t prima = a.Numero();
  CCommonMaschere m;
  const int letto = perCodice ? m.ShowAnagraficaCodice(a.CodicePtr(), &n, &c, &d, &a)
                              : m.ShowAnagraficaNumero(a.Numero(), &n, &c, &d, &a);
  // A field left at zero means no bound, so the record is emptied too; otherwise the scan would
  // still receive the previous account.
  if (static_cast<int32_t>(n.GetEditValue()) == 0) a.Clear();
  // Only a found and different account calls for reordering: going from 120 to 300 does, leaving
  // the field with 120 unchanged doesn't.
  if (letto && a.Numero() != prima) OrdinaConti();
}

void CCNTElencoMovimenti::CausaleLasciata() { orv::accounting::CausaleFiltro(this, kCausale, kDesCausale, &m_Causale); }

void CCNTElencoMovimenti::OnFieldSearch(int which) {
  // A posted search can be delivered while the scan pumps messages, and it must not change the
  // bounds during a run.
  if (InElaborazione()) return;
  if (which == 0 || which == 1) {
    const bool fine = which == 1;
    tag_RecAna& a = fine ? m_Al : m_Dal;
    CZEFInput n = orv::ui::F(this, fine ? kAl : kDal), c = orv::ui::F(this, fine ? kCodAl : kCodDal),
              d = orv::ui::F(this, fine ? kDesAl : kDesDal);
    const std::string codice = c.GetEditText();
    CCommonTabelle().SelectAnagrafica(static_cast<int32_t>(n.GetEditValue()), codice.c_str(), &a, &n, &c, &d, 99);
  } else if (which == 2) {
    orv::accounting::CercaCausale(this, kCausale, kDesCausale, &m_Causale);
  }
  OrdinaConti();
}

void CCNTElencoMovimenti::OrdinaConti() {
  if (orv::accounting::OrdinaEstremi(Ordine(), &m_Dal, &m_Al)) {
    // Reordering can alter either bound, so both sets of fields are written again from the
    // records.
    MostraConto(false);
    MostraConto(true);
  }
}

bool CCNTElencoMovimenti::PrimaDiElaborare() {
  // Needed again here because ContoLasciato skips the reordering when a bound is emptied or not
  // found.
  OrdinaConti();
  orv::accounting::DateInOrdine(this, kDaData, kAData, &m_dDa, &m_dA);
  m_Conti.clear();
  // Cancel stays disabled for the whole run; FineElaborazione enables it again before any of its
  // early returns.
  GetDlgItem(win::IDCANCEL)->setEnabled(false);
  return true;
}

void CCNTElencoMovimenti::Avvia() {
  orv::accounting::SelezioneElencoEsteso sel;
  sel.ordine = Ordine();
  sel.tipo = Tipo();
  sel.dal = m_Dal;
  sel.al = m_Al;
  sel.daData = m_dDa;
  sel.aData = m_dA;
  // Without a causal the selection keeps its initial value and isn't narrowed. With one, the full
  // width of the field is copied, padding included.
  if (!IsNullField(m_Causale.CodicePtr(), m_Causale.kCodiceWidth))
    sel.causale.assign(m_Causale.CodicePtr(), m_Causale.kCodiceWidth);
  sel.contoIVAVendite = m_Parametri.ContoIVAVendite();
  sel.contoIVAAcquisti = m_Parametri.ContoIVAAcquisti();
  m_pAttesa->Start();
  // The selection is captured by value, so edits made to the dialog while messages are pumped
  // don't reach the running scan. m_Conti is passed by address and must outlive it.
  EseguiQui([this, sel](std::atomic<int>& running) {
    return orv::accounting::ScansioneElencoEsteso(sel, running, &m_Conti, [] { PumpMessages(); });
  });
}

void CCNTElencoMovimenti::FineElaborazione(bool completa) {
  m_pAttesa->Stop();
  m_pAttesa->Reset();
  GetDlgItem(win::IDCANCEL)->setEnabled(true);
  if (!completa) {
    // A stopped run writes no report.
    m_Conti.clear();
    return;
  }
  if (m_Conti.empty()) {
    win::AfxMessageBox("Nessun movimento", win::MB_OK | win::MB_ICONINFORMATION);
    return;
  }
  // The viewer opens only after a successful write, so a failed one can't show the file of an
  // earlier run as if it were new.
  if (!orv::accounting::ScriviElencoMovimentiXml(m_Conti, m_dDa, m_dA, PercorsoXml())) return;
  CExplorerPrint view;
  view.m_strFile = PercorsoXml();
  view.DoModal();
}
