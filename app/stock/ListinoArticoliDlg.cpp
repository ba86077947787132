// The article price list dialog.
#include "ListinoArticoliDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "ExplorerPrint.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "FileChoosers.h"
#include "Format.h"
#include "Magazzino.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "ReportList.h"
#include "SelezioneArticoli.h"
#include "SpreadsheetXml.h"
#include "WinTypes.h"
#include "XmlDocument.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using namespace win;

namespace {

// Builds article price lists in two dialogs that share the same article selection and the same
// search, ListinoArticoli, which fills m_Righe. The first dialog shows the rows in a list, prints
// them and exports them with stock figures to a spreadsheet; it keeps the selection of the last
// run in m_Elaborata, so that printing is offered only while the fields still match it. The second
// has no list: once a run completes, it writes the rows to an XML report with the path of each
// picture and opens it in a viewer. In both, PrimaDiElaborare clears the old rows before Avvia
// collects new ones.
constexpr int kRiga = 32;

// One list column: heading, alignment, the width used when none is stored, and the profile key
// under which the user's width is kept.
struct Colonna {
  const char* titolo;
  int formato, larghezza;
  const char* chiave;
};
// The order is the column number: MostraRiga writes cells 0 to 8 in this sequence, and done saves
// the widths by the same count.
const Colonna kColonne[] = {
    {"Categoria", LVCFMT_LEFT, 150, "Width LisArt CatMag"},    {"Num.", LVCFMT_LEFT, 50, "Width LisArt NumAna"},
    {"Codice", LVCFMT_LEFT, 110, "Width LisArt CodAna"},       {"Descrizione", LVCFMT_LEFT, 250, "Width LisArt DesAna"},
    {"BarCode", LVCFMT_LEFT, 70, "Width LisArt CodBar"},       {"U.M.", LVCFMT_CENTER, 40, "Width LisArt UniMis"},
    {"Prezzo", LVCFMT_RIGHT, 100, "Width LisArt Prezzo"},      {"% IVA", LVCFMT_RIGHT, 40, "Width LisArt PerIVA"},
    {"Prezzo(+IVA)", LVCFMT_RIGHT, 100, "Width LisArt Valore"}};

using orv::ui::Bottone;

// One format for sales prices, so that list, print and picture report show the same decimals.
std::string Prezzo(double v) { return FormatNumberStr(v, 15, gDecimaliPrezziVen, 4); }

}  // namespace

CListinoArticoli::CListinoArticoli(QWidget* parent) : CReportFrame(321, parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  // The callback lets a change in the selection switch the print buttons off, or on again.
  m_pSelezione = new CSelezioneArticoli(this, g, 0, {true, false}, [this] { VerificaSelezione(); });
  auto* solo = new QCheckBox(QStringLiteral("&Solo gli articoli codificati al Cliente"), this);
  SetDlgItem(kSoloCodificati, solo);
  outer->addWidget(solo);
  OnCommandId(kSoloCodificati, [this] { VerificaSelezione(); });
  m_pLista = orv::ui::ListaReport(this, kLista, 900, 250);
  outer->addWidget(m_pLista, 1);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora"},
                                {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                {kEstrazione, "Estrazione &XML", "Estrazione su file XML in formato Excel"},
                                kSpazioRiga,
                                {IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetDefID(0);
  SetElabora(kElabora);
  std::vector<int> sel = m_pSelezione->Items();
  // The check box is not one of the selection's own items, so it is added here to be treated like
  // them.
  sel.push_back(kSoloCodificati);
  SetSelezione(sel);
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
  OnCommandId(kEstrazione, [this] { OnEstrazioneXml(); });
}

CListinoArticoli::~CListinoArticoli() {
  // The run is stopped before anything is destroyed, because its callback writes to the list and
  // to m_Righe.
  FermaElaborazione();
  delete m_pSelezione;
}

bool CListinoArticoli::OnInitDialog() {
  CReportFrame::OnInitDialog();
  setWindowTitle(QStringLiteral("Listino Articoli"));
  int c = 0;
  for (const Colonna& x : kColonne) {
    // The width the user left last time, or the one in the table when none is stored.
    m_pLista->InsertColumn(c, x.titolo, x.formato, orv::stock::ProfiloInt(x.chiave, x.larghezza));
    m_pLista->SetColumnFormat(c++, x.formato);
  }
  m_pSelezione->Inizializza();
  AbilitaStampe(false);
  return true;
}

void CListinoArticoli::done(int result) {
  // The column widths the user left.
  int c = 0;
  // Saved whatever the result, so leaving with Esci keeps the widths too. It comes before the base
  // call, while the list is still in use by the dialog.
  for (const Colonna& x : kColonne) orv::stock::ProfiloSetInt(x.chiave, m_pLista->columnWidth(c++));
  CReportFrame::done(result);
}

bool CListinoArticoli::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Enter is reported as handled and goes no further, so it cannot press a button or close the
    // dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return true;
    // F1 opens the search of the field it was pressed in, but not during a run, when the selection
    // must stay as it is.
    if (event->key() == Qt::Key_F1 && !InElaborazione()) m_pSelezione->TastoF1(target);
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

void CListinoArticoli::LeggiSelezione(tag_SelArt* sel) const {
  m_pSelezione->Leggi(sel);
  // The check box is stored inside the selection, so the comparison in VerificaSelezione notices
  // it and Avvia can read it back from m_Elaborata.
  sel->SetOpzione1(IsDlgButtonChecked(kSoloCodificati) ? 1 : 0);
}

void CListinoArticoli::VerificaSelezione() {
  // With a run in progress, an incomplete one or no rows there is nothing to print, so the buttons
  // are left as they are.
  if (InElaborazione() || !Completa() || m_Righe.empty()) return;
  tag_SelArt sel;
  LeggiSelezione(&sel);
  // Compares the selection byte by byte with that of the last run. Ticking the check box turns
  // printing off; clearing it again turns it back on without a new run, since the rows are valid
  // once more.
  AbilitaStampe(std::memcmp(sel.bytes, m_Elaborata.bytes, tag_SelArt::kSize) == 0);
}

bool CListinoArticoli::PrimaDiElaborare() {
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  m_nPagine = 0;
  // Taken before the run, so that it describes exactly the rows about to be collected.
  LeggiSelezione(&m_Elaborata);
  return true;
}

void CListinoArticoli::MostraRiga(const tag_TmpLIAR& r) {
  std::string cat;
  if (r.categoria > 0) {
    tag_CTG ctg;
    // A category whose record cannot be read still shows its number, as in "12 - ...". The
    // precision in %-20.20s stops the read of the description at 20 characters.
    cat = gCommonRecord.CheckRecordCategoria(&ctg, r.categoria)
              ? Format("%d - %-20.20s", r.categoria, ctg.DescrizionePtr())
              : Format("%d - ...", r.categoria);
  }
  const int i = m_pLista->InsertItem(m_pLista->GetItemCount(), cat);
  // The cast makes the argument match %ld, whatever integer type the article number has.
  m_pLista->SetItemText(i, 1, Format("%ld", static_cast<long>(r.articolo)));
  m_pLista->SetItemText(i, 2, r.codice);
  m_pLista->SetItemText(i, 3, r.descrizione);
  m_pLista->SetItemText(i, 4, r.barcode);
  m_pLista->SetItemText(i, 5, r.um);
  m_pLista->SetItemText(i, 6, Prezzo(r.prezzo));
  m_pLista->SetItemText(i, 7, FormatNumberStr(r.aliquota, 3, 0, 4));
  m_pLista->SetItemText(i, 8, Prezzo(r.prezzoIva));
}

void CListinoArticoli::Avvia() {
  // Works on the stored selection and not on the fields, so the rows always belong to what
  // VerificaSelezione compares with.
  const tag_SelArt sel = m_Elaborata;
  EseguiQui([&](std::atomic<int>& running) {
    return ListinoArticoli(sel, sel.Opzione1() != 0, m_Righe, running, [this](const tag_TmpLIAR& r) { MostraRiga(r); });
  });
}

// Each row carries its page number, so the last row's page is the page count. This holds as long
// as the rows stay in page order, and works for a stopped run as well.
void CListinoArticoli::FineElaborazione(bool) { m_nPagine = m_Righe.empty() ? 0 : m_Righe.back().pagina; }

int CListinoArticoli::OnPreparePrinting(CPrintInfo* pInfo) { return PreparaPagine(pInfo, m_nPagine); }

void CListinoArticoli::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  // Right-aligned text ends 8 units before the given edge, so that it does not touch the next
  // column.
  auto destra = [this](int x, int y, const std::string& t) { DevOutText(x - 8, y, t.c_str(), 0, 2, 0); };
  auto box = [this](int x1, int x2, int y, const std::string& t, unsigned al = DT_LEFT) {
    DevOutDrawText(x1, y, x2, y + kRiga, t.c_str(), 0, al | DT_SINGLELINE, 0);
  };
  bool testa = false;
  int y = 132, n = 0;
  for (const tag_TmpLIAR& r : m_Righe) {
    // Page breaks were decided when the rows were collected; here the whole vector is scanned for
    // those of the requested page.
    if (r.pagina != pagina) continue;
    // The heading waits for the first row of the page, so a page number without rows prints
    // nothing.
    if (!testa) {
      testa = true;
      orv::stock::Intestazione(this, Format("Listino Articoli - Stampato il %10.10s - Pagina %d di %d",
                                            gUtil.Format10D(gUtil.DatNow()).c_str(), pagina, m_nPagine));
      SetpDCFont(kRiga, 0, "Arial Narrow", 0);
      // The name comes from the current selection. It fits the rows because VerificaSelezione
      // turns printing off once the selection differs from the one processed.
      if (m_Elaborata.Cliente() != 0)
        DevOutText(100, 68, Format("Listino riservato %-.*s", 40, m_pSelezione->Cliente().RagioneSocialePtr()).c_str(),
                   0, 0, 0);
      Cella(100, 100, 2000, 132, "", 0);
      DevOutText(150, 100, "Cat.", 0, 1, 0);
      DevOutText(250, 100, "Numero", 0, 1, 0);
      DevOutText(310, 100, "Codice", 0, 0, 0);
      DevOutText(600, 100, "BarCode", 0, 0, 0);
      DevOutText(800, 100, "Descrizione", 0, 0, 0);
      DevOutText(1535, 100, "U.M.", 0, 1, 0);
      DevOutText(1745, 100, "Prezzo", 0, 2, 0);
      DevOutText(1820, 100, "%IVA", 0, 2, 0);
      DevOutText(1995, 100, "Prezzo (+IVA)", 0, 2, 0);
    }
    // Every second row of the page gets a grey band, drawn first so that the texts stay on top.
    // The count starts afresh on each page.
    if (++n % 2 == 0) DrawFillRect(100, y + 2, 2000, y + 34, RGB(235, 235, 235));
    destra(195, y, Format("%d", r.categoria));
    destra(295, y, Format("%ld", static_cast<long>(r.articolo)));
    box(310, 590, y, r.codice);
    box(600, 900, y, r.barcode);
    box(810, 1500, y, r.descrizione);
    box(1510, 1550, y, r.um, DT_CENTER);
    destra(1750, y, Prezzo(r.prezzo));
    destra(1820, y, FormatNumberStr(r.aliquota, 4, 0, 4));
    destra(2000, y, Prezzo(r.prezzoIva));
    y += kRiga;
  }
  // Closes the table just below the last row: after three rows y is 132 + 3 * 32 = 228.
  if (testa) Linea(100, y, 2000, y);
}

void CListinoArticoli::OnEstrazioneXml() {
  if (m_Righe.empty()) return;
  std::string path;
  // A cancelled choice ends here without a message. EsportaXml shows its own warning on failure,
  // so only success is announced below.
  if (!ChooseSpreadsheetFile(this, "Articoli", &path)) return;
  if (EsportaXml(path)) AfxMessageBox("Operazione terminata con successo.", MB_OK | MB_ICONINFORMATION);
}

int CListinoArticoli::EsportaXml(const std::string& path) {
  CSpreadsheetXml x;
  // Holds the first error of the export. Each later step runs only while it is zero, so a failed
  // write is not followed by others and its code is not overwritten.
  int st = x.Open(path);
  if (st == 0) st = x.BeginStyles();
  // The braces zero the style fields that are not set below.
  tag_SpreadsheetStyleDef titolo{};
  titolo.id = "Titolo";
  titolo.interiorColor = "#FFFF99";
  titolo.flags = SSF_ALIGN_CENTER | SSF_VALIGN_CENTER | SSF_WRAP;
  if (st == 0) st = x.AddStyle(&titolo);
  if (st == 0) st = x.EndStyles();
  if (st == 0) st = x.BeginWorksheet(nullptr);
  if (st == 0) st = x.BeginTable();
  if (st == 0) st = x.AddColumn(80);
  if (st == 0) st = x.AddColumn(100);
  if (st == 0) st = x.BeginRow();
  // The 24 headings must stay in the order of the cells written for each article: 7 of
  // identification, 5 quantities, the date, 10 more figures and the VAT code.
  for (const char* t : {"Num",           "Codice",       "Barcode",      "U.M.",         "Descrizione",  "N.Cat.",
                        "Des.Cat.",      "Carichi",      "Car.Non Val.", "Ord.For.",     "Rim.Ini.",     "Conto Dep.",
                        "Data Ult.Car.", "Scarichi",     "Sc.Non Val.",  "Ord.Cli.",     "Scarti",       "Sco.Min.",
                        "Pre.Ven.Ult.",  "Pre.Acq.Ult.", "Pre.Acq.Ini.", "Pre.Acq.Ann.", "Pre.Acq.Med.", "Cod.IVA"})
    if (st == 0) st = x.AddCellString(t, "Titolo");
  if (st == 0) st = x.EndRow();
  for (const tag_TmpLIAR& r : m_Righe) {
    RecArt_T a;
    a.SetNumero(r.articolo);
    // The rows hold only price list data, so the full record is read again for the stock figures.
    // An article that cannot be read is skipped before its row is opened, which leaves no
    // half-filled row.
    if (!gCommonRecord.GetRecordArticolo(&a)) continue;
    tag_CTG ctg;
    // Stays empty without a category or when its record is not found; the cell is written all the
    // same, so that the following ones keep their columns.
    std::string desCat;
    if (a.Categoria() != 0 && gCommonRecord.CheckRecordCategoria(&ctg, a.Categoria()))
      desCat = Format("%-.*s", 20, ctg.DescrizionePtr());
    const tag_QtaArt b = a.Qta();
    if (st == 0) st = x.BeginRow();
    if (st == 0) st = x.AddCellLong(a.Numero());
    // The precision limits the read to the 20 characters of the field, without relying on a
    // terminator.
    if (st == 0) st = x.AddCellString(Format("%-.*s", 20, a.CodicePtr()).c_str());
    if (st == 0) st = x.AddCellString(Format("%-.*s", 13, a.BarCodePtr()).c_str());
    if (st == 0) st = x.AddCellString(Format("%-.*s", 2, a.UMPtr()).c_str());
    if (st == 0) st = x.AddCellString(Format("%-.*s %-.*s", 40, a.DescrizionePtr(), 120, a.DesAggPtr()).c_str());
    if (st == 0) st = x.AddCellString(Format("%d", a.Categoria()).c_str());
    if (st == 0) st = x.AddCellString(desCat.c_str());
    // Written as numbers, unlike the formatted prices of the list, so the sheet can calculate with
    // them.
    for (double v :
         {b.Carichi(), b.CarichiNonValorizzati(), b.OrdiniFornitori(), b.RimanenzeIniziali(), b.ContoDeposito()})
      if (st == 0) st = x.AddCellNumber(v);
    if (st == 0) st = x.AddCellProgramDate(b.DataUltimoCarico());
    for (double v :
         {b.Scarichi(), b.ScarichiNonValorizzati(), b.OrdiniClienti(), b.Scarti(), b.ScortaMinima(), b.PrezzoVendita(),
          b.UltimoPrezzoAcquisto(), b.CostoIniziale(), b.CostoMedioAnnuo(), b.CostoMedio()})
      if (st == 0) st = x.AddCellNumber(v);
    if (st == 0) st = x.AddCellString(Format("%-.*s", 12, a.CausaleIVAPtr()).c_str());
    if (st == 0) st = x.EndRow();
  }
  if (st == 0) st = x.EndTable();
  // The pane settings belong to the worksheet but come after its table, so this call sits between
  // EndTable and EndWorksheet.
  if (st == 0) st = x.FreezePanes(1, 1, 0, 0, 2);
  if (st == 0) st = x.EndWorksheet();
  // Close is called even after an error, so the file is not left open. Its own status counts too,
  // as the last write may fail only here.
  const int chiusura = x.Close();
  if (st != 0 || chiusura != 0) MostraAvviso(x.AvvisoErrore());
  return st == 0 && chiusura == 0 ? 1 : 0;
}

// ---- Price list with pictures ----

CListinoArticoliImmagini::CListinoArticoliImmagini(QWidget* parent) : CReportFrame(586, parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  // No callback is needed: this dialog has no print buttons to keep in step with the selection.
  m_pSelezione = new CSelezioneArticoli(this, g, 0, {true, false}, nullptr);
  auto* opzioni = new QHBoxLayout();
  outer->addLayout(opzioni);
  for (auto [id, text] :
       {std::pair{kSoloCodificati, "&Solo gli articoli codificati al Cliente"}, {kStampaPrezzo, "Stampa il prezzo"}}) {
    auto* c = new QCheckBox(QString::fromUtf8(text), this);
    SetDlgItem(id, c);
    opzioni->addWidget(c);
  }
  auto* cartella = new QHBoxLayout();
  outer->addLayout(cartella);
  cartella->addWidget(new QLabel(QStringLiteral("Cartella delle immagini"), this));
  cartella->addWidget(CZEFInput::CreateTyped(this, kCartella, "Alpha", 60, true).Control(), 1);
  cartella->addWidget(Bottone(this, kCercaCartella, "...", "Seleziona la cartella"));
  outer->addLayout(
      RigaBottoni(this, new QHBoxLayout(),
                  {{kElabora, "&Elabora", "Elabora"}, kSpazioRiga, {IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetDefID(0);
  SetElabora(kElabora);
  SetSelezione(m_pSelezione->Items());
  OnCommandId(kCercaCartella, [this] { OnCercaCartella(); });
}

CListinoArticoliImmagini::~CListinoArticoliImmagini() {
  // Same order as in the other dialog: a run still going would use m_Righe while the object is
  // being taken apart.
  FermaElaborazione();
  delete m_pSelezione;
}

bool CListinoArticoliImmagini::OnInitDialog() {
  CReportFrame::OnInitDialog();
  setWindowTitle(QStringLiteral("Listino Articoli con Immagini"));
  m_pSelezione->Inizializza();
  return true;
}

bool CListinoArticoliImmagini::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return true;
    if (event->key() == Qt::Key_F1 && !InElaborazione()) {
      int id = GetDlgCtrlID(target);
      // The key may reach an inner widget that has no identifier of its own; its parent then tells
      // which field it belongs to.
      if (id < 0 && target) id = GetDlgCtrlID(target->parentWidget());
      if (id == kCartella)
        OnCercaCartella();
      else
        m_pSelezione->TastoF1(target);
    }
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

void CListinoArticoliImmagini::OnCercaCartella() {
  if (InElaborazione()) return;
  win::SystemPath path = win::PathFromCp1252(CZEFInput::FromItem(this, kCartella).GetEditText());
  // Any result other than 1 leaves the folder already in the field untouched.
  if (ChooseFolder(this, path, "Cartella delle immagini") != 1) return;
  std::string testo = win::PathToCp1252(path);
  // A chosen folder is stored with a closing slash: "foto" becomes "foto/", while one that already
  // ends in a slash is not given a second. A folder typed by hand is not changed.
  if (!testo.empty() && testo.back() != '/') testo += '/';
  CZEFInput::FromItem(this, kCartella).SetEditText(testo, 60);
}

bool CListinoArticoliImmagini::PrimaDiElaborare() {
  m_Righe.clear();
  return true;
}

void CListinoArticoliImmagini::Avvia() {
  tag_SelArt sel;
  m_pSelezione->Leggi(&sel);
  const bool solo = IsDlgButtonChecked(kSoloCodificati);
  // No row callback is passed, as there is no list to fill; the rows are only collected in m_Righe
  // for ScriviXml.
  EseguiQui([&](std::atomic<int>& running) { return ListinoArticoli(sel, solo, m_Righe, running); });
}

void CListinoArticoliImmagini::FineElaborazione(bool completa) {
  // The order of the tests matters. A stopped or empty run writes no file, so the previous report
  // stays; a complete one writes it even when m_bVista is off, and only the viewer is left out.
  if (!completa || m_Righe.empty() || !ScriviXml() || !m_bVista) return;
  CExplorerPrint view(this);
  // The same path that ScriviXml has just saved to, so the viewer opens the new report.
  view.m_strFile = PercorsoXml();
  view.DoModal();
}

std::string CListinoArticoliImmagini::PercorsoXml() { return ReportDataPath("ListinoArticoliImmagini"); }

bool CListinoArticoliImmagini::ScriviXml() {
  CXmlDocument doc;
  if (BeginReportDocument(doc, "ListinoArticoliImmagini") != S_OK) return false;
  // The element exists only when the box is ticked. The rows carry their price in either case, so
  // it is this flag that tells whether to show it.
  if (IsDlgButtonChecked(kStampaPrezzo) && doc.AddElement(nullptr, "Prezzo", "1") != S_OK) return false;
  // The folder is turned into UTF-8 for ImmagineArticolo, and the picture path it returns goes
  // back to code page 1252, like the folder text in the field.
  const std::string cartella = win::Cp1252ToUtf8(CZEFInput::FromItem(this, kCartella).GetEditText());
  XmlNode pagina = nullptr;
  for (size_t i = 0; i < m_Righe.size(); ++i) {
    const tag_TmpLIAR& r = m_Righe[i];
    // A new page element starts every 8 articles and the rows that follow are attached to it: with
    // 20 articles, at i = 0, 8 and 16, the last page holding 4.
    if (i % 8 == 0 && doc.AddElement(&pagina, "Pagina") != S_OK) return false;
    XmlNode riga = nullptr;
    if (doc.AddElement(&riga, "Riga", nullptr, NODE_ELEMENT, pagina) != S_OK) return false;
    doc.AddElement(nullptr, "Num", Format("%ld", static_cast<long>(r.articolo)).c_str(), NODE_ELEMENT, riga);
    doc.AddElement(nullptr, "Cod", r.codice.c_str(), NODE_ELEMENT, riga);
    doc.AddElement(nullptr, "Art", r.descrizione.c_str(), NODE_ELEMENT, riga);
    doc.AddElement(nullptr, "Agg", r.desAgg.c_str(), NODE_ELEMENT, riga);
    doc.AddElement(nullptr, "Pre", Prezzo(r.prezzo).c_str(), NODE_ELEMENT, riga);
    doc.AddElement(nullptr, "Img", win::Utf8ToCp1252(ImmagineArticolo(cartella, r.articolo)).c_str(), NODE_ELEMENT,
                   riga);
  }
  return SaveReportDocument(doc, PercorsoXml()) == S_OK;
}
