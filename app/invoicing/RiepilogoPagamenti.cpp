// The payment summary of issued invoices.
#include "RiepilogoPagamenti.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Beep.h"
#include "CommonDocumenti.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DaPagare.h"
#include "DataGlobals.h"
#include "DocumentiVendita.h"
#include "EditFatturaDiVendita.h"
#include "FieldText.h"
#include "Format.h"
#include "ListMessages.h"
#include "ReportList.h"
#include "RiepiloghiUi.h"
#include "WaitBar.h"
#include "WinTypes.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using orv::payments::RigaRiepilogoPagamento;

namespace riepilogo_pagamenti {
namespace {

// Ten bars of 20 x 12 pixels: red from the left for the share still to pay
// (none on bar 0, all of it on bar 9), grey for the rest.
QList<QIcon> BarreDaPagare() {
  QList<QIcon> icone;
  for (int k = 0; k < 10; ++k) {
    QPixmap p(20, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    // Integer division gives two pixels per step inside the 18-pixel bar: k = 1 gives 22 / 9 = 2,
    // k = 5 gives 94 / 9 = 10 and k = 9 gives 166 / 9 = 18, the whole width.
    const int rosso = (18 * k + 4) / 9;
    g.fillRect(1, 2, 18, 8, QColor(192, 192, 192));
    if (rosso > 0) g.fillRect(1, 2, rosso, 8, QColor(220, 0, 0));
    g.setPen(QColor(96, 96, 96));
    g.drawRect(0, 1, 19, 9);
    // The painter has to release the pixmap before it is copied into the icon.
    g.end();
    icone.push_back(QIcon(p));
  }
  return icone;
}

// Built at the first call and then shared: a QPixmap needs the running GUI application, so the
// icons cannot be made by a global initialiser.
const QList<QIcon>& Icone() {
  static const QList<QIcon> icone = BarreDaPagare();
  return icone;
}

// The default width of 15 serves the list cells and the printed rows; the grand totals of the
// print ask for 17.
std::string Importo(double v, int larghezza = 15) { return FormatNumberStr(v, larghezza, gDecimaliTotaliVen, 0); }

std::string DataNumero(double data, int32_t numero) {
  return win::Format("%-10.10s  %s", gUtil.Format10D(data).c_str(), CCommonDocumenti().GetNumSerie(numero).c_str());
}

}  // namespace
}  // namespace riepilogo_pagamenti

// Creates the controls and registers each under its id before the frame is told which ids start a
// run, make up the selection and print. The later methods reach the fields through those ids, so a
// new control needs its SetDlgItem or Campo call here.
CRiepilogoPagamenti::CRiepilogoPagamenti(QWidget* parent) : CReportFrame(279, parent) {
  using orv::ui::Campo;
  setWindowTitle("Riepilogo Pagamenti Fatture Emesse");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  Campo(this, g, 0, 0, kDaData, "Da data", "Date DD MM YYYY", 10);
  Campo(this, g, 0, 2, kAData, "A Data", "Date DD MM YYYY", 10);
  Campo(this, g, 1, 0, kDaNumero, "Da Numero", "Integer", 10);
  Campo(this, g, 1, 2, kANumero, "A Numero", "Integer", 10);
  Campo(this, g, 2, 0, kCliente, "Cliente", "Integer", 8);
  Campo(this, g, 2, 2, kCodCliente, "", "Alpha uppercase", 15);
  Campo(this, g, 2, 4, kDesCliente, "", "Alpha", 40).SetNoEdit(true);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaCliente, "Cerca cliente"), 2, 6);
  int col = 0;
  // The three radio buttons share this dialog as parent, so Qt keeps them mutually exclusive
  // without a button group; Stato() relies on at most one being checked.
  for (auto [id, testo] : {std::pair{kTutte, "&1 Tutte"}, {kDaPagare, "&2 Da Pagare"}, {kPagate, "&3 Pagate"}}) {
    auto* b = new QRadioButton(QString::fromUtf8(testo), this);
    SetDlgItem(id, b);
    g->addWidget(b, 3, col++);
  }
  auto* zona = new QCheckBox("Per &Zona", this);
  SetDlgItem(kPerZona, zona);
  g->addWidget(zona, 3, 4);
  m_pLista = orv::ui::ListaReport(this, kLista, 860, 260);
  // Same size as the pixmaps drawn by BarreDaPagare, so the bars are not scaled down.
  m_pLista->setIconSize(QSize(20, 12));
  outer->addWidget(m_pLista, 1);
  m_pAttesa = new CWaitBar(this);
  m_pAttesa->setMinimumHeight(16);
  SetDlgItem(kAttesa, m_pAttesa);
  outer->addWidget(m_pAttesa);
  outer->addLayout(RigaTotali(
      this, new QHBoxLayout(),
      {{kTotaleFatture, "Totale Fatture"}, {kTotalePagato, "Totale Pagato"}, {kTotaleDaPagare, "Totale Da Pagare"}}));
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora"},
                                {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                {kModifica, "&Modifica", "Modifica un record"},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetDefID(0);

  SetElabora(kElabora);
  SetSelezione({kDaData, kAData, kDaNumero, kANumero, kCliente, kCodCliente, kCercaCliente});
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
  OnCommandId(kCercaCliente, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  // The button, a double click and Enter in the list post the same WM_LIST_MODIFY, so
  // ModificaFattura opens its modal dialog from the message handler and not inside the event of
  // the widget that asked for it.
  OnCommandId(kModifica, [this] { PostMessage(WM_LIST_MODIFY, 0, 0); });
  CollegaCampiCliente(this, kCliente, kCodCliente, kDesCliente, &m_Cliente);
  OnMessage(WM_LIST_MODIFY, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    ModificaFattura();
    return 0;
  });
  connect(m_pLista, &QTableWidget::cellDoubleClicked, this, [this] { PostMessage(WM_LIST_MODIFY, 0, 0); });
}

// The scan holds this and a pointer to m_Righe, so it has to stop before the members are
// destroyed.
CRiepilogoPagamenti::~CRiepilogoPagamenti() { FermaElaborazione(); }

bool CRiepilogoPagamenti::OnInitDialog() {
  CReportFrame::OnInitDialog();
  const struct {
    const char* titolo;
    int larghezza;
    int formato;
  } colonne[7] = {{"Data e Num.Fat.", 150, LVCFMT_CENTER}, {"Num.Cli", 50, LVCFMT_RIGHT}, {"Codice", 110, LVCFMT_LEFT},
                  {"Cliente", 250, LVCFMT_LEFT},           {"Totale", 100, LVCFMT_RIGHT}, {"Pagato", 100, LVCFMT_RIGHT},
                  {"Da Pagare", 100, LVCFMT_RIGHT}};
  for (int i = 0; i < 7; ++i) m_pLista->InsertColumn(i, colonne[i].titolo, colonne[i].formato, colonne[i].larghezza);
  CheckDlgButton(kPerZona, false);
  CheckDlgButton(kTutte, true);
  // With no configured format the three fields keep the edit type they were created with.
  if (!gFmtTotaliVen.empty())
    for (int id : {kTotaleFatture, kTotalePagato, kTotaleDaPagare}) orv::ui::F(this, id).SetEditType(gFmtTotaliVen);
  orv::ui::F(this, kDaData).SetEditDate(gUtil.StartMonthFromNow(0));
  orv::ui::F(this, kAData).SetEditDate(gUtil.EndMonthFromNow(0));
  // Read once for the life of the dialog; each run hands the scan a pointer to this table.
  gCommonRecord.GetRecordZoneGeografiche(&m_Zone);
  return true;
}

bool CRiepilogoPagamenti::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    int id = GetDlgCtrlID(target);
    // The event may land on an inner widget without an id, such as the viewport of the list; its
    // parent then tells which control it belongs to.
    if (id < 0 && target->parentWidget()) id = GetDlgCtrlID(target->parentWidget());
    // Enter is consumed wherever the focus is, so it never reaches the base class; in the list it
    // also opens the selected invoice. F1, below, posts the search and still goes on to the base
    // class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      if (id == kLista) PostMessage(WM_LIST_MODIFY, 0, 0);
      return true;
    }
    if (event->key() == Qt::Key_F1 && (id == kCliente || id == kCodCliente)) PostMessage(WM_FIELD_SEARCH, 1, 0);
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

// When neither of the two narrower buttons is checked the answer is all invoices, so this holds
// even with no button set.
int CRiepilogoPagamenti::Stato() const {
  if (IsDlgButtonChecked(kDaPagare)) return orv::payments::STATO_DA_PAGARE;
  if (IsDlgButtonChecked(kPagate)) return orv::payments::STATO_PAGATE;
  return orv::payments::STATO_TUTTE;
}

// Clears rows, list, page count and totals before the scan. The totals must start from zero here,
// because FineElaborazione adds to them without resetting them.
void CRiepilogoPagamenti::Avvia() {
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  m_nPagine = 0;
  for (double& t : m_Totali) t = 0;
  MostraTotali();
  orv::payments::SelezioneRiepilogoPagamenti sel;
  sel.daData = orv::ui::F(this, kDaData).GetEditDate();
  sel.aData = orv::ui::F(this, kAData).GetEditDate();
  sel.daNumero = static_cast<int32_t>(orv::ui::F(this, kDaNumero).GetEditValue());
  sel.aNumero = static_cast<int32_t>(orv::ui::F(this, kANumero).GetEditValue());
  sel.cliente = static_cast<int32_t>(orv::ui::F(this, kCliente).GetEditValue());
  sel.stato = Stato();
  sel.zone = &m_Zone;
  m_DaData = sel.daData;
  m_AData = sel.aData;
  m_pAttesa->Start();
  // The selection is copied into the call, so later changes to the fields do not reach a running
  // scan. The scan pumps messages as it goes, so other handlers can run while m_Righe is being
  // filled: one that uses the rows must test InElaborazione() first, as ModificaFattura does.
  EseguiQui([this, sel](std::atomic<int>& running) {
    return orv::payments::ScansioneRiepilogoPagamenti(sel, running, &m_Righe, [] { PumpMessages(); });
  });
}

void CRiepilogoPagamenti::FineElaborazione(bool) {
  m_pAttesa->Stop();
  m_pAttesa->Reset();
  // The rows read so far stay, also after an error or a stop.
  if (IsDlgButtonChecked(kPerZona)) orv::payments::OrdinaPerZona(&m_Righe);
  // Has to follow the ordering by zone, since the page and last-row marks that OnPrint reads
  // depend on the final order of the rows. The list is filled after both, so that list row i shows
  // m_Righe[i].
  m_nPagine = orv::payments::ImpaginaRiepilogoPagamenti(&m_Righe);
  for (size_t i = 0; i < m_Righe.size(); ++i) {
    AggiungiRiga(static_cast<int>(i), m_Righe[i]);
    m_Totali[0] = gMath.AdjustDouble(m_Totali[0] + m_Righe[i].totale);
    m_Totali[1] = gMath.AdjustDouble(m_Totali[1] + m_Righe[i].pagato);
    m_Totali[2] = gMath.AdjustDouble(m_Totali[2] + m_Righe[i].daPagare);
  }
  MostraTotali();
}

// The index is the position in both the list and m_Righe; ModificaFattura goes from the selected
// row straight to the vector, so the two must stay in step.
void CRiepilogoPagamenti::AggiungiRiga(int index, const RigaRiepilogoPagamento& r) {
  m_pLista->InsertItem(index, "");
  m_pLista->SetItemText(index, 0, riepilogo_pagamenti::DataNumero(r.dataFattura, r.numeroFattura));
  m_pLista->SetItemText(index, 1, win::Format("%ld", static_cast<long>(r.cliente)));
  m_pLista->SetItemText(index, 2, r.codice.substr(0, 15));
  m_pLista->SetItemText(index, 3, r.nome.substr(0, 40));
  ImpostaImporti(index, r);
}

// Kept apart from AggiungiRiga because an edited invoice refreshes just its figures and icon,
// leaving date, number and customer as they are.
void CRiepilogoPagamenti::ImpostaImporti(int index, const RigaRiepilogoPagamento& r) {
  m_pLista->SetItemText(index, 4, riepilogo_pagamenti::Importo(r.totale));
  m_pLista->SetItemText(index, 5, riepilogo_pagamenti::Importo(r.pagato));
  m_pLista->SetItemText(index, 6, riepilogo_pagamenti::Importo(r.daPagare));
  const int k = orv::payments::IconaDaPagare(r.totale, r.pagato);
  if (QTableWidgetItem* it = m_pLista->item(index, 0)) {
    // QList::value gives an empty icon for an index out of range instead of failing. The index
    // itself is stored beside the icon, since IconaRiga could not get it back from the picture.
    it->setIcon(riepilogo_pagamenti::Icone().value(k));
    it->setData(Qt::UserRole + 1, k);
  }
}

int CRiepilogoPagamenti::IconaRiga(int row) const {
  QTableWidgetItem* it = m_pLista->item(row, 0);
  return it ? it->data(Qt::UserRole + 1).toInt() : -1;
}

void CRiepilogoPagamenti::MostraTotali() {
  orv::ui::F(this, kTotaleFatture).SetEditValue(m_Totali[0]);
  orv::ui::F(this, kTotalePagato).SetEditValue(m_Totali[1]);
  orv::ui::F(this, kTotaleDaPagare).SetEditValue(m_Totali[2]);
}

// Takes the row's old figures out of the totals after the edit, reads the invoice again and adds
// the new ones, which saves a new scan. With a total of 500 and an invoice changed from 100 to
// 120, it goes to 400 and then to 520; if the invoice was deleted it stays at 400.
void CRiepilogoPagamenti::ModificaFattura() {
  if (InElaborazione()) return;
  const int row = m_pLista->GetSelectedRow();
  if (row < 0 || static_cast<size_t>(row) >= m_Righe.size()) return;
  // A copy, because the old figures are still needed for the subtraction once the dialog has
  // closed. The early returns below come before any total is touched.
  RigaRiepilogoPagamento r = m_Righe[static_cast<size_t>(row)];
  tag_FDV testata;
  tag_TabF1 parametri;
  if (!gCommonRecord.GetRecordFatturaDiVendita(&testata, r.dataFattura, r.numeroFattura)) return;
  if (!gCommonRecord.GetParametriFatturazione(&parametri)) return;
  {
    // The dialog gets pointers to testata and parametri, which are declared outside this block and
    // so outlive it; it is destroyed before the invoice is read again.
    CEditFatturaDiVendita dlg(nullptr);
    dlg.m_nModo = EDIT_MODIFICA;
    dlg.m_nPaginaIniziale = 2;
    dlg.m_nTipoDocVendita = orv::invoicing::TipoDaFlags(testata.Flags());
    dlg.m_pRecord = &testata;
    dlg.m_pParametriFatturazione = &parametri;
    dlg.DoModal();
  }
  m_Totali[0] = gMath.AdjustDouble(m_Totali[0] - r.totale);
  m_Totali[1] = gMath.AdjustDouble(m_Totali[1] - r.pagato);
  m_Totali[2] = gMath.AdjustDouble(m_Totali[2] - r.daPagare);
  // The figures as stored now: an invoice deleted in the edit leaves the list.
  tag_FDV salvata;
  if (!gCommonRecord.CheckRecordFatturaDiVendita(&salvata, r.dataFattura, r.numeroFattura)) {
    // The row leaves the vector and the list together to keep the indexes equal, and the pages are
    // worked out again because the rows after it move up. With no rows left there is nothing to
    // print.
    m_Righe.erase(m_Righe.begin() + row);
    m_pLista->DeleteItem(row);
    m_nPagine = orv::payments::ImpaginaRiepilogoPagamenti(&m_Righe);
    if (m_Righe.empty()) AbilitaStampe(false);
  } else {
    // A customer that cannot be read (the engine said so) leaves the row's
    // figures out rather than showing them without its split payment.
    int32_t flags = 0;
    if (!orv::scadenze::LeggiFlagsCliente(salvata, &flags)) {
      m_Righe.erase(m_Righe.begin() + row);
      m_pLista->DeleteItem(row);
      m_nPagine = orv::payments::ImpaginaRiepilogoPagamenti(&m_Righe);
      if (m_Righe.empty()) AbilitaStampe(false);
      MostraTotali();
      return;
    }
    // Overwrites the figures in r, which until here held the old ones, so the subtraction above
    // must come first. The row keeps its place whatever the new figures are; state and zone order
    // count again at the next run.
    orv::payments::ImportiRiepilogoPagamento(&r, salvata, flags);
    m_Totali[0] = gMath.AdjustDouble(m_Totali[0] + r.totale);
    m_Totali[1] = gMath.AdjustDouble(m_Totali[1] + r.pagato);
    m_Totali[2] = gMath.AdjustDouble(m_Totali[2] + r.daPagare);
    ImpostaImporti(row, r);
    m_Righe[static_cast<size_t>(row)] = r;
  }
  MostraTotali();
  m_pLista->setFocus();
}

int CRiepilogoPagamenti::OnPreparePrinting(CPrintInfo* pInfo) {
  m_nCopies = 2;
  // The page count is the one of the last pagination, so rows removed by ModificaFattura are
  // already left out.
  return PreparaPagine(pInfo, m_nPagine);
}

// Called for one page at a time: it walks all the rows and prints those marked with the current
// page. The heading is drawn on meeting the first of them, so a page without rows gets none.
void CRiepilogoPagamenti::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  if (!InitializeDC(pDC, 1) || m_Righe.empty()) return;
  const std::string cliente = m_Cliente.Numero() != 0
                                  ? win::Format("Cliente %ld %-.*s %-.*s", static_cast<long>(m_Cliente.Numero()), 15,
                                                m_Cliente.Codice().c_str(), 40, m_Cliente.RagioneSociale().c_str())
                                  : std::string();
  const std::string titolo =
      win::Format("Riepilogo Pagamenti dal %10.10s al %10.10s - Stampato il %10.10s %s- Pagina %d di %d",
                  gUtil.Format10D(m_DaData).c_str(), gUtil.Format10D(m_AData).c_str(),
                  gUtil.Format10D(gUtil.DatNow()).c_str(), cliente.c_str(), pagina, m_nPagine);
  auto sinistra = [this](int x, int y, const std::string& t) { DevOutText(x, y, t.c_str(), 0, 0, 0); };
  auto destra = [this](int x, int y, const std::string& t) { DevOutText(x, y, t.c_str(), 0, 2, 0); };
  int y = 0;
  bool intestata = false;
  for (size_t i = 0; i < m_Righe.size(); ++i) {
    const RigaRiepilogoPagamento& r = m_Righe[i];
    if (r.pagina != pagina) continue;
    if (!intestata) {
      StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                         gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());
      SetpDCFont(34, 0, "Arial Narrow", 0);
      Cella(100, 100, 2000, 150, "", 0);
      sinistra(110, 105, "Data e Num.Fattura");
      sinistra(370, 105, "Cliente");
      destra(1590, 105, "Totale Fattura");
      destra(1790, 105, "Pagato");
      destra(1990, 105, "Da Pagare");
      y = 160;
      intestata = true;
    }
    if (r.dataFattura != 0) {
      // The index runs over the whole list, not the page: only the very first row goes without a
      // rule above it, while an invoice opening a later page has one under the column headings. A
      // row with a zero date prints neither rule, date nor number.
      if (i != 0) {
        Linea(100, y, 2000, y);
        y += 5;
      }
      sinistra(110, y, win::Format("%10.10s", gUtil.Format10D(r.dataFattura).c_str()));
      destra(350, y, CCommonDocumenti().GetNumSerie(r.numeroFattura));
    }
    destra(450, y, win::Format("%ld", static_cast<long>(r.cliente)));
    sinistra(500, y, win::Format("%-.*s", 15, r.codice.c_str()));
    sinistra(700, y, win::Format("%-.*s", 40, r.nome.c_str()));
    destra(1590, y, riepilogo_pagamenti::Importo(r.totale));
    destra(1790, y, riepilogo_pagamenti::Importo(r.pagato));
    destra(1990, y, riepilogo_pagamenti::Importo(r.daPagare));
    y += 34;
    // The grand totals follow the row marked as last, on whichever page it falls, after a gap of
    // 20. They come from m_Totali, which covers every row and follows the edits, so nothing is
    // summed while printing.
    if (r.ultima) {
      y += 20;
      Cella(100, y, 2000, y + 34, "", 0);
      sinistra(110, y, "TOTALI GENERALI");
      destra(1590, y, riepilogo_pagamenti::Importo(m_Totali[0], 17));
      destra(1790, y, riepilogo_pagamenti::Importo(m_Totali[1], 17));
      destra(1990, y, riepilogo_pagamenti::Importo(m_Totali[2], 17));
    }
  }
}
