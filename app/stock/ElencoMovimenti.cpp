// The stock-movement list with its filters, totals and print.
#include "ElencoMovimenti.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonCombo.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "FieldText.h"
#include "Format.h"
#include "ListMessages.h"
#include "Magazzino.h"
#include "ReportFrame.h"
#include "ReportList.h"
#include "TableDecl.h"
#include "WinTypes.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

// Finds, totals and prints the stock movements that pass the filters typed in the dialog. The
// constructor lays out the fields and ties leaving a field, F1 and the search buttons to the
// handlers that fill in descriptions and the customer combo. For a run, PrimaDiElaborare empties
// the old result, Avvia reads the filters and starts the search, MostraRiga adds the rows it hands
// back, and FineElaborazione sets the combo. The result stays in m_Esito, which both print methods
// read, so the printout follows the last run and not what the fields hold now.
CElencoMovimentiDiMagazzino::CElencoMovimentiDiMagazzino(QWidget* parent) : CReportFrame(323, parent) {
  setWindowTitle("Elenco Movimenti Di Magazzino");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  orv::ui::CRighe righe(this, g);
  righe.Formattati().Adatta(40);
  righe.Riga("Dal movimento").Campo(kDalMov, "Integer", 10).Etichetta("Al movimento").Campo(kAlMov, "Integer", 10);
  righe.Riga("Da Data").Campo(kDaData, "Date DD MM YYYY", 10).Etichetta("A Data").Campo(kAData, "Date DD MM YYYY", 10);
  righe.Riga("Causale").Campo(kCausale, "Alpha", 12);
  righe.Cerca(kBtnCausale, "Cerca causale di magazzino").Vista(kDesCausale, "Alpha", 32);
  righe.Riga("Capoturno").Campo(kCapoturno, "Alpha", 20);
  righe.Riga("Cli./For.").Campo(kNumCF, "Integer", 7).Cerca(kBtnCF, "Cerca anagrafica");
  righe.Campo(kCodCF, "Alpha uppercase", 15).Vista(kDesCF, "Alpha", 40);
  righe.Riga("Articolo").Campo(kNumArt, "Integer", 7).Cerca(kBtnArt, "Cerca articolo");
  righe.Campo(kCodArt, "Alpha uppercase", 20).Vista(kDesArt, "Alpha", 40);
  // F1 in a field opens its search, as the button beside it.
  for (auto [campo, cerca] :
       {std::pair{kCausale, kBtnCausale}, {kNumCF, kBtnCF}, {kCodCF, kBtnCF}, {kNumArt, kBtnArt}, {kCodArt, kBtnArt}})
    orv::ui::F1Preme(this, campo, cerca);
  righe.Riga("Cliente");
  m_pCliente = new QComboBox(this);
  righe.Metti(m_pCliente, kCliente, 4);

  m_pList = new CReportList(this);
  SetDlgItem(1128, m_pList);
  m_pList->setMinimumSize(700, 250);
  outer->addWidget(m_pList, 1);

  // The total and the buttons share this row: RigaTotali gets it first, then RigaBottoni gets the
  // same layout.
  auto* bottom = new QHBoxLayout();
  RigaTotali(
      this, bottom,
      {{.id = kTotale, .testo = "Totale Quantità", .tipo = orv::stock::FmtPrezziAcq().c_str(), .larghezza = 15}});
  outer->addLayout(RigaBottoni(this, bottom,
                               {kSpazioRiga,
                                {kElabora, "&Elabora", "Elabora", true},
                                {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));

  SetElabora(kElabora);
  // The customer combo is not in this list, so PrimaDiElaborare and FineElaborazione switch it on
  // and off themselves.
  SetSelezione({kDalMov, kAlMov, kDaData, kAData, kCausale, kCapoturno, kNumCF, kCodCF, kNumArt, kCodArt, kBtnCausale,
                kBtnCF, kBtnArt});
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
  // The search is posted, not called, so it opens after the click has been handled. The first
  // value picks the branch in Cerca (0 article, 1 causal, 2 counterpart); the second, 0, makes it
  // start from the number and not from the code.
  OnCommandId(kBtnArt, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kBtnCausale, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnCommandId(kBtnCF, [this] { PostMessage(WM_FIELD_SEARCH, 2, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM l) -> win::LRESULT {
    Cerca(static_cast<int>(w), static_cast<int>(l));
    return 0;
  });
  // The ranges stay in order when either end is left.
  auto ordina = [this](int da, int a, bool primo) {
    const double vDa = F(da)->GetEditValue(), vA = F(a)->GetEditValue();
    // The end just left wins. With 100 to 50, leaving the first field raises the second and gives
    // 100 to 100; a second field at zero is not touched.
    if (primo && vA != 0 && vA < vDa) F(a)->SetEditValue(vDa);
    // Leaving the second field moves the first one instead: 100 to 50 becomes 50 to 50.
    if (!primo && vDa != 0 && vDa > vA) F(da)->SetEditValue(vA);
  };
  auto ordinaDate = [this](bool primo) {
    const double da = F(kDaData)->GetEditDate(), a = F(kAData)->GetEditDate();
    if (primo && a != 0 && a < da) F(kAData)->SetEditDate(da);
    if (!primo && da != 0 && da > a) F(kDaData)->SetEditDate(a);
  };
  OnEvent(kDalMov, win::kEventLostFocus, [ordina] { ordina(kDalMov, kAlMov, true); });
  OnEvent(kAlMov, win::kEventLostFocus, [ordina] { ordina(kDalMov, kAlMov, false); });
  OnEvent(kDaData, win::kEventLostFocus, [ordinaDate] { ordinaDate(true); });
  OnEvent(kAData, win::kEventLostFocus, [ordinaDate] { ordinaDate(false); });
  // Number and code share one handler, which finds out from m_Articolo which of the two was
  // changed.
  OnEvent(kNumArt, win::kEventLostFocus, [this] { LasciaArticolo(); });
  OnEvent(kCodArt, win::kEventLostFocus, [this] { LasciaArticolo(); });
  OnEvent(kCausale, win::kEventLostFocus, [this] { LasciaCausale(); });
}

CZEFInput* CElencoMovimentiDiMagazzino::F(int id) {
  auto it = m_Campi.find(id);
  // The wrapper is built on first use and then kept. Entries of a std::map do not move when others
  // are added, so the pointers from several F calls can be used together in one statement.
  if (it == m_Campi.end()) it = m_Campi.emplace(id, CZEFInput::FromItem(this, id)).first;
  return &it->second;
}

bool CElencoMovimentiDiMagazzino::OnInitDialog() {
  CReportFrame::OnInitDialog();
  const char* heads[] = {"Data Reg.", "Causale", "N.Art.", "Codice", "Articolo", "Quantità"_cp, "Mov./Rig.", "Chk"};
  const int align[] = {LVCFMT_CENTER, LVCFMT_LEFT,  LVCFMT_RIGHT, LVCFMT_LEFT,
                       LVCFMT_LEFT,   LVCFMT_RIGHT, LVCFMT_RIGHT, LVCFMT_CENTER};
  const int width[] = {80, 200, 50, 110, 250, 100, 80, 30};
  // The three arrays run in parallel, and MostraRiga writes its cells by the same column numbers,
  // so a new column has to be added in all four places.
  for (int c = 0; c < 8; ++c) {
    m_pList->InsertColumn(c, heads[c], LVCFMT_CENTER, width[c]);
    m_pList->SetColumnFormat(c, align[c]);
  }
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setShowGrid(true);
  m_pCliente->clear();
  // The blank entry with value 0 must stay first: Avvia reads it as customer 0, and
  // FineElaborazione counts on it when it looks for real customers.
  m_pCliente->addItem(QString(), 0);
  m_pCliente->setEnabled(false);
  AbilitaStampe(false);
  return true;
}

void CElencoMovimentiDiMagazzino::LasciaArticolo() {
  const int32_t n = static_cast<int32_t>(F(kNumArt)->GetEditValue());
  const std::string codice = F(kCodArt)->GetEditText();
  RecArt_T a;
  bool found = false;
  // A changed number takes precedence over the code. With article 12 loaded, typing 15 reads by
  // number; leaving 12 and typing another code reads by code in the next branch.
  if (n != 0 && n != m_Articolo.Numero()) {
    a.SetNumero(n);
    found = gCommonRecord.GetRecordArticolo(&a, 0);
  } else if (n == m_Articolo.Numero() && !codice.empty()) {
    // The typed code is put in the record's fixed-width form, so that memcmp can compare the whole
    // field with the article already loaded. Equal means nothing was changed, and no record is
    // read.
    char campo[RecArt_T::kCodiceWidth] = {};
    CopyStrToField(campo, codice, sizeof campo);
    if (std::memcmp(campo, m_Articolo.CodicePtr(), m_Articolo.kCodiceWidth) == 0) return;
    std::memcpy(a.CodicePtr(), campo, a.kCodiceWidth);
    found = gCommonRecord.GetRecordArticolo(&a, 1);
  } else {
    return;
  }
  // An article that is not found leaves m_Articolo, the description and the combo as they were.
  if (!found) return;
  // Remembered as the new reference for the next change. The combo is filled again because its
  // customers belong to one article.
  m_Articolo = a;
  CCommonMaschere().ShowArticoloRecord(&a, F(kNumArt), F(kCodArt), nullptr, F(kDesArt));
  CCommonCombo().FillComboArtCli(m_pCliente, a.Numero(), 0);
}

void CElencoMovimentiDiMagazzino::LasciaCausale() {
  const std::string codice = F(kCausale)->GetEditText();
  // An emptied causal blanks its description too, which would otherwise still name the previous
  // one.
  if (codice.empty()) {
    F(kDesCausale)->SetEditText("", 32);
    return;
  }
  CCommonMaschere().ShowCausaleMagazzino(codice.c_str(), F(kCausale), F(kDesCausale));
}

void CElencoMovimentiDiMagazzino::Cerca(int which, int perCodice) {
  CCommonTabelle t;
  if (which == 0) {
    const std::string codice = F(kCodArt)->GetEditText();
    // The code is used only when asked for and not empty. The number is then passed as 0, so that
    // the two are never given together.
    const bool daCodice = perCodice && !codice.empty();
    RecArt_T a;
    if (t.SelectArticolo(daCodice ? 0 : static_cast<int32_t>(F(kNumArt)->GetEditValue()), nullptr,
                         daCodice ? codice.c_str() : nullptr, &a, nullptr, F(kNumArt), F(kCodArt), F(kDesArt))) {
      // Keeps m_Articolo in step with a choice made in the search, as LasciaArticolo does for
      // typed values. Without it, leaving the field would read the article again. A cancelled
      // search changes nothing here.
      m_Articolo = a;
      CCommonCombo().FillComboArtCli(m_pCliente, a.Numero(), 0);
    }
  } else if (which == 1) {
    const std::string codice = F(kCausale)->GetEditText();
    t.SelectCausaleMagazzino(codice.c_str(), nullptr, F(kCausale), F(kDesCausale));
  } else if (which == 2) {
    // The number is passed in either case, the code only when perCodice is set.
    const std::string codice = F(kCodCF)->GetEditText();
    // Customers and suppliers alike.
    t.SelectAnagrafica(static_cast<int32_t>(F(kNumCF)->GetEditValue()), perCodice ? codice.c_str() : nullptr, nullptr,
                       F(kNumCF), F(kCodCF), F(kDesCF), -1);
  }
}

bool CElencoMovimentiDiMagazzino::PrimaDiElaborare() {
  // MostraRiga appends after the last row, so rows of an earlier run have to go first.
  m_pList->DeleteAllItems();
  m_Esito = EsitoElencoMovimenti();
  F(kTotale)->SetEditValue(0);
  // Disabling the combo does not lose its selection, so Avvia can still read the chosen customer.
  m_pCliente->setEnabled(false);
  return true;
}

void CElencoMovimentiDiMagazzino::Avvia() {
  // The filters are copied out of the fields before the search starts, so typing during the run
  // cannot change what it looks for.
  FiltroElencoMovimenti f;
  f.daData = F(kDaData)->GetEditDate();
  f.aData = F(kAData)->GetEditDate();
  f.daMov = static_cast<int32_t>(F(kDalMov)->GetEditValue());
  f.aMov = static_cast<int32_t>(F(kAlMov)->GetEditValue());
  f.articolo = static_cast<int32_t>(F(kNumArt)->GetEditValue());
  f.cf = static_cast<int32_t>(F(kNumCF)->GetEditValue());
  const int ci = m_pCliente->currentIndex();
  // Index 0 is the blank entry and -1 means no entry at all; both give customer 0.
  f.cliente = ci > 0 ? m_pCliente->itemData(ci).toInt() : 0;
  CopyStrToField(f.causale, F(kCausale)->GetEditText(), sizeof f.causale);
  CopyStrToField(f.capoturno, F(kCapoturno)->GetEditText(), sizeof f.capoturno);
  // The lambda holds f by reference, so EseguiQui has to finish the search before Avvia returns.
  EseguiQui([&](std::atomic<int>& running) {
    return ElencaMovimentiMagazzino(
        f, running, m_Esito, [this](const RigaElencoMovimenti& r) { MostraRiga(r); }, PumpMessages);
  });
}

void CElencoMovimentiDiMagazzino::MostraRiga(const RigaElencoMovimenti& r) {
  const tag_MMA& m = r.mov;
  // The count before the insertion is the index of the new last row.
  const int row = m_pList->GetItemCount();
  // A zero date shows as an empty cell and is not formatted.
  m_pList->InsertItem(row, m.DataRegistrazione() ? gUtil.Format10D(m.DataRegistrazione()) : std::string());
  m_pList->SetItemText(row, 1, r.causale.Descrizione());
  m_pList->SetItemText(row, 2, win::Format("%d", m.Articolo()));
  m_pList->SetItemText(row, 3, r.articolo.Codice());
  m_pList->SetItemText(row, 4, r.articolo.Descrizione());
  m_pList->SetItemText(row, 5, FormatNumberStr(m.Quantita(), 15, 3, 0));
  m_pList->SetItemText(row, 6, win::Format("%d/%d", m.Numero(), m.Riga()));
  if (r.ripetuto) m_pList->SetItemText(row, 7, "**");
  // Each row brings its own total, so the field is overwritten, not added to, and moves along with
  // the list.
  F(kTotale)->SetEditValue(r.totale);
}

// The blank entry counts as one, so only a count above 1 means there is a customer to choose. The
// outcome of the run is ignored: the combo comes back after a stopped one too.
void CElencoMovimentiDiMagazzino::FineElaborazione(bool) { m_pCliente->setEnabled(m_pCliente->count() > 1); }

int CElencoMovimentiDiMagazzino::OnPreparePrinting(CPrintInfo* pInfo) {
  const int righe = static_cast<int>(m_Esito.movimenti.size());
  // Rounds up to whole pages: 161 rows give 161 / 80 = 2 full pages and one more for the last row.
  // Causal totals add a fourth. OnPrint repeats this sum for its heading and to find the summary
  // page, so both must change together.
  int pagine = righe / kRighePerPagina + (righe % kRighePerPagina ? 1 : 0);
  if (!m_Esito.causali.empty()) ++pagine;
  return PreparaPagine(pInfo, pagine);
}

void CElencoMovimentiDiMagazzino::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int righe = static_cast<int>(m_Esito.movimenti.size());
  const int pagineDettaglio = righe / kRighePerPagina + (righe % kRighePerPagina ? 1 : 0);
  const int pagine = pagineDettaglio + (m_Esito.causali.empty() ? 0 : 1);
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  orv::stock::Intestazione(this, win::Format("Elenco Movimenti di Magazzino - Stampato il %10.10s - Pagina %d di %d",
                                             gUtil.Format10D(gUtil.DatNow()).c_str(), pagina, pagine));
  SetpDCFont(34, 0, "Arial Narrow", 0);
  const int h = 34;
  const int dec = orv::stock::DecimaliPrezziAcq();
  // The summary has the last page to itself; the return below keeps the movement table off it.
  if (!m_Esito.causali.empty() && pagina == pagine) {
    // The summary of the causal totals.
    const int n = static_cast<int>(m_Esito.causali.size());
    // Fewer than 80 totals make one column centred on the page: with 10, y starts at (40 - 5) * 34
    // + 100 = 1290. A longer list starts at the top left, which leaves room for a second column at
    // x 1050.
    int x = 550, y = n < kRighePerPagina ? (kRighePerPagina / 2 - n / 2) * h + 100 : 134;
    if (n >= kRighePerPagina) x = 100;
    for (int i = 0; i < n; ++i) {
      if (i == kRighePerPagina + 1) {
        x = 1050;
        y = 134;
      }
      const tag_TabCMA& c = m_Esito.causali[static_cast<size_t>(i)];
      // The grey band goes down before the texts, which would otherwise be covered by it.
      if (i % 2 == 1) DrawFillRect(x, y + 2, x + 1000, y + 36, RGB(235, 235, 235));
      DevOutDrawText(x + 50, y, x + 250, y + h, win::FieldText(c.Codice).c_str(), 0, DT_LEFT, 0);
      DevOutDrawText(x + 270, y, x + 700, y + h, win::FieldText(c.Descrizione).c_str(), 0, DT_LEFT, 0);
      DevOutText(x + 950, y, FormatNumberStr(c.Quantita, 15, 3, FN_COMPATTO).c_str(), 0, 2, 0);
      y += h;
    }
    return;
  }
  const int xs[] = {100, 250, 400, 600, 1400, 1700, 2000};
  // Seven edges make six boxes, so the loop stops one edge early.
  for (int i = 0; i + 1 < 7; ++i) Cella(xs[i], 100, xs[i + 1], 134, "", 0);
  DevOutText(175, 100, "Data Reg.", 0, 1, 0);
  DevOutText(325, 100, "Movimento", 0, 1, 0);
  DevOutText(410, 100, "Causale", 0, 0, 0);
  DevOutText(610, 100, "Articolo", 0, 0, 0);
  DevOutText(1550, 100, "Quantita", 0, 1, 0);
  DevOutText(1850, 100, "Prezzo", 0, 1, 0);
  // Pages count from 1. Page 3 of 161 rows runs from 160 up to but not including 161; the minimum
  // stops a short last page at the end of the vector.
  const int da = (pagina - 1) * kRighePerPagina, a = std::min(righe, pagina * kRighePerPagina);
  int y = 134;
  RecArt_T art;
  // Remembers the article of the previous row, so a run of movements of one article reads its
  // record once. No article is loaded yet, hence -1.
  int32_t artLetto = -1;
  for (int i = da; i < a; ++i, y += h) {
    const tag_MMA& m = m_Esito.movimenti[static_cast<size_t>(i)];
    if ((i - da) % 2 == 1) DrawFillRect(100, y + 2, 2000, y + 36, RGB(235, 235, 235));
    if (m.Articolo() != artLetto) {
      artLetto = m.Articolo();
      art.Clear();
      art.SetNumero(artLetto);
      // Clearing a failed read prints an empty description instead of leftovers in the record.
      if (!gCommonRecord.CheckRecordArticolo(&art, 0)) art.Clear();
    }
    DevOutText(175, y, m.DataRegistrazione() ? gUtil.Format10D(m.DataRegistrazione()).c_str() : "", 0, 1, 0);
    DevOutText(395, y, win::Format("%d/%-d", m.Numero(), m.Riga()).c_str(), 0, 2, 0);
    DevOutDrawText(410, y, 590, y + h, m.Causale().c_str(), 0, DT_LEFT, 0);
    DevOutText(695, y, win::Format("%d", m.Articolo()).c_str(), 0, 2, 0);
    DevOutText(710, y, art.Descrizione().c_str(), 0, 0, 0);
    DevOutText(1700, y, FormatNumberStr(m.Quantita(), 15, 3, FN_COMPATTO).c_str(), 0, 2, 0);
    DevOutText(2000, y, FormatNumberStr(m.Prezzo(), 15, dec, FN_COMPATTO).c_str(), 0, 2, 0);
  }
}
