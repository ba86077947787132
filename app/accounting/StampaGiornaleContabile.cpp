// The general journal print.
#include "StampaGiornaleContabile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "CampiGriglia.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "MostraAvvisi.h"
#include "Format.h"
#include "ReportList.h"
#include "StampeUi.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "Btrieve.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using orv::accounting::RigaGiornale;

namespace stampa_giornale_contabile {
namespace {

// Builds the general journal for a date range, shows it with period and progressive totals, and
// prints it in one or two lines per entry. A worker scans the movements and hands each row to the
// dialog's thread, where Aggiungi stores it and updates the totals on screen. When the run ends,
// FineElaborazione sorts the rows, computes the totals afresh and locks the selection; OnAzzera
// undoes this and allows another run. Printing uses the sorted m_Righe, the final m_Totali and the
// layout switch in m_Parametri, so these must not change between preparing and printing the pages.
constexpr int kRiga = 34;

std::string Importo(double v) { return FormatNumberStr(v, 15, 2, FN_COMPATTO); }
std::string Data(double d) { return d == 0 ? std::string() : gUtil.Format10D(d); }
// Zero stands for "no number" and gives an empty text. The format sets the padding: 42 with "%6ld"
// becomes four blanks and 42.
std::string Numero(long v, const char* fmt = "%ld") { return v == 0 ? std::string() : win::Format(fmt, v); }

}  // namespace
}  // namespace stampa_giornale_contabile

CStampaGiornaleContabile::CStampaGiornaleContabile(QWidget* parent) : CReportFrame(295, parent) {
  setWindowTitle("Stampa Giornale Contabile");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  orv::ui::CRighe righe(this, g);
  righe.Riga("Da Data").Campo(kDaData, "Date DD MM YYYY", 10).Etichetta("A Data").Campo(kAData, "Date DD MM YYYY", 10);
  righe.Riga("Ultima riga").Campo(kUltimaRiga, "Integer", 8);
  righe.Riga("Progressivi:").Etichetta("Dare").Campo(kProgDare, "Real 2", 17);
  righe.Etichetta("Avere").Campo(kProgAvere, "Real 2", 17);
  m_pLista = orv::accounting::Lista(this, kLista);
  outer->addWidget(m_pLista, 1);
  auto* tot = new QGridLayout();
  outer->addLayout(tot);
  // r and c place the label, and the field goes in the next column, so labels sit in columns 0, 2
  // and 4 and fields in 1, 3 and 5. The fields are display only; ShowTotali writes them.
  const struct {
    int id;
    const char* label;
    int r, c;
  } totali[6] = {
      {kTotDare, "Totale Dare", 0, 0},          {kTotAvere, "Totale Avere", 0, 2},          {kDiff, "Diff.", 0, 4},
      {kTotProgDare, "Progressivo Dare", 1, 0}, {kTotProgAvere, "Progressivo Avere", 1, 2}, {kDiffProg, "Diff.", 1, 4}};
  for (const auto& t : totali) {
    tot->addWidget(new QLabel(t.label, this), t.r, t.c);
    CZEFInput f = CZEFInput::CreateTyped(this, t.id, "Real 2", 17);
    f.SetNoEdit(true);
    tot->addWidget(f.Control(), t.r, t.c + 1);
  }
  auto* bottoni = new QHBoxLayout();
  outer->addLayout(bottoni);
  orv::accounting::Bottoni(this, bottoni, kElabora, "Elabora il giornale", true);
  bottoni->insertWidget(1, orv::accounting::Bottone(this, kAzzera, "A&zzera", "Azzera l'elaborazione"));
  SetDefID(0);
  SetElabora(kElabora, "&Elabora", "&Interrompi");
  SetSelezione({kDaData, kAData, kUltimaRiga, kProgDare, kProgAvere});
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
  OnCommandId(kAzzera, [this] { OnAzzera(); });
}

// The worker's function holds this and delivers rows to it, so the run must end before the members
// are destroyed.
CStampaGiornaleContabile::~CStampaGiornaleContabile() { FermaElaborazione(); }

bool CStampaGiornaleContabile::OnInitDialog() {
  CReportFrame::OnInitDialog();
  const struct {
    const char* titolo;
    int larghezza;
    int formato;
  } colonne[10] = {{"Riga", 50, LVCFMT_CENTER},   {"Data Reg.", 80, LVCFMT_CENTER}, {"Data Doc.", 80, LVCFMT_CENTER},
                   {"Causale", 200, LVCFMT_LEFT}, {"N.Rif.", 70, LVCFMT_RIGHT},     {"Documento", 100, LVCFMT_LEFT},
                   {"Con.D", 50, LVCFMT_RIGHT},   {"Con.A", 50, LVCFMT_RIGHT},      {"Dare", 100, LVCFMT_RIGHT},
                   {"Avere", 100, LVCFMT_RIGHT}};
  for (int i = 0; i < 10; ++i) m_pLista->InsertColumn(i, colonne[i].titolo, colonne[i].formato, colonne[i].larghezza);
  orv::ui::F(this, kDaData).SetEditDate(gUtil.StartMonthFromNow(0));
  orv::ui::F(this, kAData).SetEditDate(gUtil.EndMonthFromNow(0));
  // If the parameters cannot be read, a cleared record is used and the dialog still opens. They
  // are read only here, so a change of the two-line switch does not reach a dialog that is already
  // open.
  if (!gCommonRecord.GetParametriContabilita(&m_Parametri)) m_Parametri.Clear();
  AbilitaStampe(false);
  GetDlgItem(kAzzera)->setEnabled(false);
  return true;
}

// The period totals restart from zero, the progressive ones from the amounts typed in the form.
// With a starting Dare of 1000, a first row of 50 gives a period total of 50 and a progressive of
// 1050.
void CStampaGiornaleContabile::AzzeraTotali() {
  m_Totali = Totali();
  m_Totali.progDare = orv::ui::F(this, kProgDare).GetEditValue();
  m_Totali.progAvere = orv::ui::F(this, kProgAvere).GetEditValue();
}

bool CStampaGiornaleContabile::PrimaDiElaborare() {
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  AzzeraTotali();
  ShowTotali();
  GetDlgItem(kAzzera)->setEnabled(false);
  return true;
}

void CStampaGiornaleContabile::Avvia() {
  // The fields are read here, never on the worker.
  const double da = orv::ui::F(this, kDaData).GetEditDate(), a = orv::ui::F(this, kAData).GetEditDate();
  // The dates are captured by value, so the worker touches no control. Whatever must reach the
  // dialog goes through Consegna, and each delivery carries its own copy of the row, so it does
  // not depend on how long the scan keeps the original.
  AvviaLavoro(
      [this, da, a](std::atomic<int>& running) {
        // The warnings are gathered in an object local to the worker and handed over in one
        // delivery after the scan, before the result is returned, so that FineElaborazione can
        // find them in m_Avvisi.
        DestinoAvvisi avvisi;
        const bool completa = orv::accounting::ScansioneGiornale(
            da, a, running, [this](const RigaGiornale& r) { Consegna([this, r] { Aggiungi(r); }); }, avvisi);
        // Kept for the end of the run, on the dialog's thread.
        Consegna([this, detti = avvisi.PrendiAvvisi()] {
          for (const Avviso& d : detti) m_Avvisi.Di(d);
        });
        return completa;
      },
      true);
}

// Keeps the running totals visible during the scan. The rows arrive unsorted and are not listed
// yet; the list is filled once, at the end, from the sorted rows.
void CStampaGiornaleContabile::Aggiungi(const RigaGiornale& r) {
  m_Righe.push_back(r);
  m_Totali.dare = gMath.AdjustDouble(m_Totali.dare + r.dare);
  m_Totali.avere = gMath.AdjustDouble(m_Totali.avere + r.avere);
  m_Totali.progDare = gMath.AdjustDouble(m_Totali.progDare + r.dare);
  m_Totali.progAvere = gMath.AdjustDouble(m_Totali.progAvere + r.avere);
  ShowTotali();
}

void CStampaGiornaleContabile::FineElaborazione(bool completa) {
  // Warnings are shown before the outcome is examined, so they are seen even when the run was
  // interrupted or found nothing.
  MostraAvvisi(m_Avvisi.PrendiAvvisi());
  if (!completa || m_Righe.empty()) {
    // OnAzzera returns at once while InElaborazione() is true, so this clearing counts on the run
    // being already over when this method is called.
    OnAzzera();
    return;
  }
  // Sorting comes before listing because list, page split and print all follow the order of
  // m_Righe. The typed last line number is passed along for the numbering.
  orv::accounting::OrdinaGiornale(m_Righe, static_cast<int32_t>(orv::ui::F(this, kUltimaRiga).GetEditValue()));
  // The totals already include every row from Aggiungi, so they must restart here. Otherwise a
  // start of 1000 and one row of 50 would end at 1100 instead of 1050.
  AzzeraTotali();
  for (size_t i = 0; i < m_Righe.size(); ++i) {
    const RigaGiornale& r = m_Righe[i];
    m_Totali.dare = gMath.AdjustDouble(m_Totali.dare + r.dare);
    m_Totali.avere = gMath.AdjustDouble(m_Totali.avere + r.avere);
    m_Totali.progDare = gMath.AdjustDouble(m_Totali.progDare + r.dare);
    m_Totali.progAvere = gMath.AdjustDouble(m_Totali.progAvere + r.avere);
    AddRigaLista(static_cast<int>(i), r);
  }
  ShowTotali();
  // Elaborated: the selection stays as it was run until "A&zzera".
  for (int id : {kDaData, kAData, kUltimaRiga, kProgDare, kProgAvere}) orv::ui::F(this, id).SetNoEdit(true);
  GetDlgItem(kElabora)->setEnabled(false);
  GetDlgItem(kAzzera)->setEnabled(true);
}

void CStampaGiornaleContabile::AddRigaLista(int i, const RigaGiornale& r) {
  const tag_MovCon& m = r.movimento;
  m_pLista->InsertItem(i, win::Format("%d", r.riga));
  m_pLista->SetItemText(i, 1, stampa_giornale_contabile::Data(m.DataRegistrazione()));
  m_pLista->SetItemText(i, 2, stampa_giornale_contabile::Data(m.DataDocumento()));
  m_pLista->SetItemText(i, 3, r.causale);
  // A reference of 0 is listed as 0, whereas the printed journal leaves it blank; the account
  // numbers are blank in both.
  m_pLista->SetItemText(i, 4, win::Format("%d", m.Riferimento()));
  m_pLista->SetItemText(i, 5, m.Documento());
  m_pLista->SetItemText(i, 6, stampa_giornale_contabile::Numero(r.contoDare));
  m_pLista->SetItemText(i, 7, stampa_giornale_contabile::Numero(r.contoAvere));
  m_pLista->SetItemText(i, 8, stampa_giornale_contabile::Importo(r.dare));
  m_pLista->SetItemText(i, 9, stampa_giornale_contabile::Importo(r.avere));
}

void CStampaGiornaleContabile::ShowTotali() {
  orv::ui::F(this, kTotDare).SetEditValue(m_Totali.dare);
  orv::ui::F(this, kTotAvere).SetEditValue(m_Totali.avere);
  // The differences are Dare minus Avere, so a negative value means that Avere is greater, and 0
  // that the two sides balance.
  orv::ui::F(this, kDiff).SetEditValue(gMath.AdjustDouble(m_Totali.dare - m_Totali.avere));
  orv::ui::F(this, kTotProgDare).SetEditValue(m_Totali.progDare);
  orv::ui::F(this, kTotProgAvere).SetEditValue(m_Totali.progAvere);
  orv::ui::F(this, kDiffProg).SetEditValue(gMath.AdjustDouble(m_Totali.progDare - m_Totali.progAvere));
}

void CStampaGiornaleContabile::OnAzzera() {
  // During a run, rows still being delivered would be added to the vector just emptied and leave a
  // partial journal.
  if (InElaborazione()) return;
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  // The progressive totals are reset as well, not set to the typed starting amounts; those come
  // back in with AzzeraTotali at the next run.
  m_Totali = Totali();
  ShowTotali();
  for (int id : {kDaData, kAData, kUltimaRiga, kProgDare, kProgAvere}) orv::ui::F(this, id).SetNoEdit(false);
  AbilitaStampe(false);
  GetDlgItem(kElabora)->setEnabled(true);
  GetDlgItem(kAzzera)->setEnabled(false);
}

// ---- Print ----

int CStampaGiornaleContabile::OnPreparePrinting(CPrintInfo* pInfo) {
  // The layout switch must be the same here and in OnPrint, since it decides how many rows fit on
  // a page; a mismatch would leave rows unprinted or pages empty.
  m_nPagine = orv::accounting::PagineGiornale(m_Righe.size(), m_Parametri.GiornaleDueRighe() != 0);
  return PreparaPagine(pInfo, m_nPagine);
}

void CStampaGiornaleContabile::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1) || m_Righe.empty()) return;
  StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                     gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, "Libro Giornale Contabile");
  StampaPagina(static_cast<int>(pInfo->m_nCurPage), m_Parametri.GiornaleDueRighe() != 0);
}

void CStampaGiornaleContabile::StampaPagina(int pagina, bool dueRighe) {
  SetpDCFont(stampa_giornale_contabile::kRiga, 0, "Arial Narrow", 0);
  const int perPagina = orv::accounting::RighePerPaginaGiornale(dueRighe);
  // Pages count from 1 and rows from 0. With 70 rows and, say, 50 to a page, page 2 has primo 50,
  // ultimo 70 and n 20. Past the last page the difference turns negative, and n is held at 0 so
  // that no cell gets a negative height.
  const int primo = (pagina - 1) * perPagina;
  const int ultimo = std::min(pagina * perPagina, static_cast<int>(m_Righe.size()));
  const int n = std::max(ultimo - primo, 0);
  auto centro = [this](int x, int y, const std::string& t) { DevOutText(x, y, t.c_str(), 0, 1, 0); };
  auto destra = [this](int x, int y, const std::string& t) { DevOutText(x + 8, y, t.c_str(), 0, 2, 0); };
  // The text is confined to a rectangle one line high and cut at x2, so a long causal or account
  // name does not run over the next column.
  auto taglia = [this](int x1, int x2, int y, const std::string& t) {
    DevOutDrawText(x1, y, x2, y + stampa_giornale_contabile::kRiga, t.c_str(), 0, DT_LEFT | DT_SINGLELINE, 0);
  };
  double pagDare = 0, pagAvere = 0;
  // An entry is 34 high in the one-line layout and 68 in the two-line one, and the heading has the
  // same height. The body therefore starts at 134 or 168, and the second heading line, at 134,
  // falls inside the heading.
  const int alto = dueRighe ? 2 * stampa_giornale_contabile::kRiga : stampa_giornale_contabile::kRiga;
  const int testa = 100 + alto;  // body top
  std::vector<std::pair<int, int>> celle;
  if (!dueRighe) {
    celle = {{100, 1200}, {1200, 1400}, {1600, 1800}, {1800, 2000}};
    const std::pair<int, const char*> titoli[] = {
        {150, "Riga"},       {275, "Data Reg."}, {425, "Data Doc."}, {650, "Causale"},       {850, "Rif."},
        {1100, "Documento"}, {1250, "Con. D."},  {1350, "Con. A."},  {1700, "Importo Dare"}, {1900, "Importo Avere"}};
    for (const auto& [x, t] : titoli) centro(x, 100, t);
  } else {
    celle = {{100, 1600}, {1600, 1800}, {1800, 2000}};
    const std::pair<int, const char*> prima[] = {
        {150, "Riga"}, {275, "Data Reg."}, {425, "Causale"}, {850, "Con. D."}, {1700, "Importo Dare"}};
    const std::pair<int, const char*> seconda[] = {
        {275, "Data Doc."}, {425, "Rif."}, {510, "Documento"}, {850, "Con. A."}, {1900, "Importo Avere"}};
    for (const auto& [x, t] : prima) centro(x, 100, t);
    for (const auto& [x, t] : seconda) centro(x, 134, t);
  }
  // Each column gets a heading cell and one body cell stretched over all the rows of the page:
  // three one-line entries run from 134 to 236.
  for (const auto& [x1, x2] : celle) {
    Cella(x1, 100, x2, testa, "", 0);
    Cella(x1, testa, x2, testa + alto * n, "", 0);
  }
  int y = testa;
  for (int i = primo; i < ultimo; ++i, y += alto) {
    const RigaGiornale& r = m_Righe[static_cast<size_t>(i)];
    const tag_MovCon& m = r.movimento;
    if (!dueRighe) {
      destra(190, y, stampa_giornale_contabile::Numero(r.riga, "%6ld"));
      centro(275, y, stampa_giornale_contabile::Data(m.DataRegistrazione()));
      centro(425, y, stampa_giornale_contabile::Data(m.DataDocumento()));
      taglia(510, 790, y, r.causale);
      destra(890, y, stampa_giornale_contabile::Numero(m.Riferimento(), "%6ld"));
      taglia(910, 1190, y, m.Documento());
      destra(1290, y, stampa_giornale_contabile::Numero(r.contoDare, "%6ld"));
      destra(1390, y, stampa_giornale_contabile::Numero(r.contoAvere, "%6ld"));
      destra(1790, y, stampa_giornale_contabile::Importo(r.dare));
      destra(1990, y, stampa_giornale_contabile::Importo(r.avere));
    } else {
      // Here each entry is framed, since its two text lines would otherwise be hard to tell from
      // those of its neighbours. Dare goes on the first line, Avere on the second, kRiga lower.
      Cella(100, y, 2000, y + alto, "", 0);
      destra(190, y, stampa_giornale_contabile::Numero(r.riga));
      centro(275, y, stampa_giornale_contabile::Data(m.DataRegistrazione()));
      taglia(400, 800, y, r.causale);
      destra(1000, y, stampa_giornale_contabile::Numero(r.contoDare, "%8ld"));
      taglia(1010, 1600, y, r.nomeDare);
      destra(1790, y, stampa_giornale_contabile::Importo(r.dare));
      centro(275, y + stampa_giornale_contabile::kRiga, stampa_giornale_contabile::Data(m.DataDocumento()));
      destra(425, y + stampa_giornale_contabile::kRiga, stampa_giornale_contabile::Numero(m.Riferimento(), "%5ld"));
      // Document and description share one column, each cut to 15 characters, so the text is at
      // most 31 long with the blank between.
      taglia(450, 990, y + stampa_giornale_contabile::kRiga,
             win::Format("%-.15s %-.15s", m.Documento().c_str(), m.Descrizione().c_str()));
      destra(1000, y + stampa_giornale_contabile::kRiga, stampa_giornale_contabile::Numero(r.contoAvere, "%8ld"));
      taglia(1010, 1600, y + stampa_giornale_contabile::kRiga, r.nomeAvere);
      destra(1990, y + stampa_giornale_contabile::kRiga, stampa_giornale_contabile::Importo(r.avere));
    }
    pagDare = gMath.AdjustDouble(pagDare + r.dare);
    pagAvere = gMath.AdjustDouble(pagAvere + r.avere);
  }
  // Captures y by reference and moves it down one line per call, so successive totals stack under
  // the last row, where the loop left y. The order of the calls is the order on paper.
  auto totale = [&](const char* testo, double dare, double avere) {
    const int xl = 1200, xa = dueRighe ? 1600 : 1400, xb = dueRighe ? 1800 : 1700;
    Cella(xl, y, xa, y + stampa_giornale_contabile::kRiga, "", 0);
    Cella(xa, y, xb, y + stampa_giornale_contabile::kRiga, "", 0);
    Cella(xb, y, 2000, y + stampa_giornale_contabile::kRiga, "", 0);
    DevOutText(1205, y, testo, 0, 0, 0);
    destra(xb - 10, y, stampa_giornale_contabile::Importo(dare));
    destra(1990, y, stampa_giornale_contabile::Importo(avere));
    y += stampa_giornale_contabile::kRiga;
  };
  totale("Tot. Pagina", pagDare, pagAvere);
  // Only the page that reaches the last row carries the journal totals, taken from m_Totali as
  // FineElaborazione left them. That page has three total lines instead of one, so the rows per
  // page must leave room for them.
  if (ultimo >= static_cast<int>(m_Righe.size())) {
    totale("Tot. Giornale", m_Totali.dare, m_Totali.avere);
    totale("Tot. Progressivo", m_Totali.progDare, m_Totali.progAvere);
  }
}
