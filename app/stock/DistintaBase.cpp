// The bill-of-materials dialog, its component edit and its exploded print.
#include "DistintaBase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

#include "Btrieve.h"
#include "FieldText.h"
#include "MessaggiStandard.h"
#include "TastoF1.h"
#include "CampiGriglia.h"
#include "CommonCombo.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DiBaTree.h"
#include "Format.h"
#include "ListMessages.h"
#include "Magazzino.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "MyListCtrl.h"
#include "RecordExchange.h"
#include "RecordKey.h"
#include "RegistrazioniMagazzino.h"
#include "ReportFrame.h"
#include "TableDecl.h"
#include "UiGlobals.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace distinta_base {
namespace {

// Hands back a typed value, so callers read fields through tag_DIB's accessors and leave the raw
// buffer alone.
tag_DIB RigaDi(const unsigned char* p) { return orv::RecordFrom<tag_DIB>(p); }

// The dialog.
constexpr int kNumero = 1047, kCodice = 1050, kDescrizione = 1362, kBtnArticolo = 1713, kCliente = 1333, kAlbero = 1693,
              kPrAcquisto = 1943, kPrVendita = 1944, kPrCalcolato = 1946;
// The component edit.
constexpr int kEArt = 1337, kECodArt = 1339, kEDesArt = 1341, kECli = 1343, kECodCli = 1345, kEDesCli = 1346,
              kEComp = 1352, kECodComp = 1351, kEDesComp = 1353, kEBtnComp = 1354, kEQta = 1347, kERapporto = 1348,
              kEImballo = 1349, kEProprieta = 1340;

// Profile keys in column order. OnInitDialog reads widths and SalvaLarghezze writes them by the
// same index, so a column added or moved must be added or moved here too.
const char* const kLarghezze[] = {"Width DisBas NumArt", "Width DisBas CodArt", "Width DisBas DesArt",
                                  "Width DisBas UniMis", "Width DisBas Quanti", "Width DisBas Prezzo"};

// The purchase price of a line's component: the link's with the line's
// customer when it has one and it is not 0, else the component's own.
double PrezzoComponente(const RecArt_T& comp, int32_t cliente) {
  // With customer 7, a link price of 12.50 wins over the component's own 10.00; if the link is
  // absent or holds 0, the result is 10.00. Testing the customer first spares a lookup for lines
  // without one.
  tag_ARC link;
  if (cliente != 0 && gCommonRecord.SearchRecordArticoloCliente(&link, comp.Numero(), cliente) &&
      link.Qta().UltimoPrezzoAcquisto() != 0)
    return link.Qta().UltimoPrezzoAcquisto();
  return comp.Qta().UltimoPrezzoAcquisto();
}

}  // namespace
}  // namespace distinta_base

// ---- CDistintaBase ---------------------------------------------------------

CDistintaBase::CDistintaBase(QWidget* parent) : CZEFPrnPreViewDlg(175, parent) {
  // Builds the controls and registers the handlers. The list has no columns, file or key number
  // until OnInitDialog, so nothing here may make it read.
  setWindowTitle("Distinta base");
  auto* outer = new QVBoxLayout(this);
  auto* top = new QGridLayout();
  outer->addLayout(top);
  orv::ui::CRighe righe(this, top);
  righe.Adatta(40).Riga("Articolo").Campo(distinta_base::kNumero, "Integer", 7);
  righe.Campo(distinta_base::kCodice, "Alpha uppercase", 20);
  righe.Vista(distinta_base::kDescrizione, "Alpha", 50).Cerca(distinta_base::kBtnArticolo, "Cerca articolo");
  righe.Riga("Cliente");
  m_pCliente = new QComboBox(this);
  righe.Metti(m_pCliente, distinta_base::kCliente, 4);

  auto* middle = new QHBoxLayout();
  m_pList = new CMyListCtrl(this);
  m_pList->setMinimumSize(560, 260);
  middle->addWidget(m_pList);  // its columns whole; the tree takes what is left
  m_pTree = new QTreeWidget(this);
  m_pTree->setHeaderHidden(true);
  m_pTree->setStyleSheet(QString("QTreeWidget { background: %1; }").arg(gColoreListaSel.name()));
  SetDlgItem(distinta_base::kAlbero, m_pTree);
  middle->addWidget(m_pTree, 2);
  outer->addLayout(middle, 1);

  auto* bottom = new QHBoxLayout();
  // These three fields are display only; CaricaArticolo fills them each time it reads the bill.
  for (auto [id, label] : {std::pair{distinta_base::kPrAcquisto, "Pr.Acquisto"},
                           {distinta_base::kPrVendita, "Pr.Vendita"},
                           {distinta_base::kPrCalcolato, "Pr.Acquisto Calcolato"}}) {
    bottom->addWidget(new QLabel(label, this));
    CZEFInput f = CZEFInput::CreateTyped(this, id, "Real 3", 15);
    f.SetNoEdit(true);
    orv::ui::FitWidth(f.Control(), 12);
    bottom->addWidget(f.Control());
  }
  bottom->addStretch(1);
  // The buttons on a row of their own: at 122 % the prices and the
  // buttons together are wider than the screen.
  outer->addLayout(bottom);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {kSpazioRiga,
                                {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));

  // The list's protocol.
  using win::LPARAM;
  using win::WPARAM;
  // The key follows the order parent, customer, component, as in CEditDistintaBase::BuildKey. The
  // component part is 1, so article 120 without a customer gives (120, 0, 1), the lowest positive
  // component of that bill.
  OnMessage(WM_LIST_BUILDKEY, [this](WPARAM, LPARAM) -> win::LRESULT {
    orv::RecordKey k;
    k.I32(static_cast<int32_t>(F(distinta_base::kNumero)->GetEditValue())).I32(Cliente()).I32(1);
    CMyListCtrl::SetKey(m_pList->m_KeyBuffer, k);
    return 0;
  });
  // Formats the record held in the list's buffer. When the component's article is not found, the
  // row still shows its number and quantity, so the line stays visible and can be opened or
  // deleted.
  OnMessage(WM_LIST_FORMATROW, [this](WPARAM w, LPARAM) -> win::LRESULT {
    tag_DIB riga;
    std::memcpy(riga.bytes, m_pList->m_pRecordBuffer, tag_DIB::kSize);
    RecArt_T comp;
    comp.SetNumero(riga.Componente());
    const bool found = gCommonRecord.CheckRecordArticolo(&comp, 0) != 0;
    const int row = static_cast<int>(w);
    m_pList->InsertItem(row, win::Format("%5d", riga.Componente()));
    if (found) {
      m_pList->SetItemText(row, 1, comp.Codice());
      m_pList->SetItemText(row, 2, comp.Descrizione());
      m_pList->SetItemText(row, 3, comp.UM());
      // The price depends on the customer stored in the line, through PrezzoComponente, so the
      // same component can show different prices in two customers' bills.
      m_pList->SetItemText(row, 5,
                           FormatNumberStr(distinta_base::PrezzoComponente(comp, riga.Cliente()), 15,
                                           orv::stock::DecimaliPrezziAcq(), 0));
    }
    m_pList->SetItemText(row, 4, FormatNumberStr(riga.Quantita(), 15, 3, 0));
    return 0;
  });
  // Parent and customer lead the key, so the lines of one bill lie next to each other and the
  // first foreign record ends the list. While bill 120 without customer is shown, record (120, 7,
  // 3) already returns B_END_OF_FILE.
  OnMessage(WM_LIST_CHECKRANGE, [this](WPARAM, LPARAM) -> win::LRESULT {
    tag_DIB riga;
    std::memcpy(riga.bytes, m_pList->m_pRecordBuffer, tag_DIB::kSize);
    return riga.Padre() != static_cast<int32_t>(F(distinta_base::kNumero)->GetEditValue()) ||
                   riga.Cliente() != Cliente()
               ? B_END_OF_FILE
               : B_NO_ERROR;
  });
  OnMessage(WM_LIST_SKIPROW, [](WPARAM, LPARAM) -> win::LRESULT { return 0; });
  OnMessage(WM_LIST_ROWCHANGED, [](WPARAM, LPARAM) -> win::LRESULT { return 0; });
  // Insert, modify and delete share ApriEdit and differ only in the mode; deletion too goes
  // through the edit dialog, where the line is shown before it is removed.
  OnMessage(WM_LIST_NEW, [this](WPARAM, LPARAM) -> win::LRESULT {
    ApriEdit(EDIT_INSERIMENTO);
    return 0;
  });
  OnMessage(WM_LIST_MODIFY, [this](WPARAM, LPARAM) -> win::LRESULT {
    ApriEdit(EDIT_MODIFICA);
    return 0;
  });
  OnMessage(WM_LIST_DELETE, [this](WPARAM, LPARAM) -> win::LRESULT {
    ApriEdit(EDIT_CANCELLAZIONE);
    return 0;
  });
  // An l of 1 means that the search was asked for from the code field. A code typed there is then
  // used and the number is passed as 0; with an empty code the search falls back to the number.
  OnMessage(WM_FIELD_SEARCH, [this](WPARAM, LPARAM l) -> win::LRESULT {
    const std::string codice = F(distinta_base::kCodice)->GetEditText();
    const bool perCodice = l == 1 && !codice.empty();
    RecArt_T a;
    if (CCommonTabelle().SelectArticolo(perCodice ? 0 : static_cast<int32_t>(F(distinta_base::kNumero)->GetEditValue()),
                                        nullptr, perCodice ? codice.c_str() : nullptr, &a, nullptr,
                                        F(distinta_base::kNumero), F(distinta_base::kCodice),
                                        F(distinta_base::kDescrizione))) {
      // The member has to be set first, because CaricaArticolo takes the article from it and not
      // from the screen.
      m_Articolo = a;
      CaricaArticolo(true);
    }
    // Outside the test on purpose of order: the list is also placed again when the selection ended
    // without an article.
    PosizionaLista();
    return 0;
  });
  // The button posts the message with l at 0, so it searches by number, like F1 in the number
  // field.
  OnCommandId(distinta_base::kBtnArticolo, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnEvent(distinta_base::kNumero, win::kEventLostFocus, [this] { ArticoloDigitato(); });
  // QComboBox emits activated for a choice by the user and not for changes made by code, so
  // refilling the combo in CaricaArticolo does not start a second load.
  connect(m_pCliente, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { CambiaCliente(i); });
}

// The last value of each entry becomes the l of WM_FIELD_SEARCH: 0 for the number, 1 for the code.
// A key taken by the lookup does not reach the base class.
bool CDistintaBase::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (PostF1Lookup(this, target, event, {{distinta_base::kNumero, 0, 0}, {distinta_base::kCodice, 0, 1}})) return true;
  return CZEFPrnPreViewDlg::PreTranslateMessage(target, event);
}

// Creates the wrapper of a control on first use and keeps it in m_Campi. The pointer refers to the
// stored element, and SelectArticolo receives three of them in one call, so the container must not
// move its elements when another is added.
CZEFInput* CDistintaBase::F(int id) {
  auto it = m_Campi.find(id);
  if (it == m_Campi.end()) it = m_Campi.emplace(id, CZEFInput::FromItem(this, id)).first;
  return &it->second;
}

// Entry 0 is the blank one and -1 means no selection; both give 0, which the rest of the dialog
// takes as no customer.
int32_t CDistintaBase::Cliente() const {
  const int i = m_pCliente->currentIndex();
  return i > 0 ? m_pCliente->itemData(i).toInt() : 0;
}

// The base initialisation comes first, then columns, file and key number, and last the
// positioning, which needs all of them.
bool CDistintaBase::OnInitDialog() {
  CZEFPrnPreViewDlg::OnInitDialog();
  m_pList->CreateList(1, 1, 0);
  const char* heads[] = {"N.Art.", "Cod.Art.", "Articolo", "U.M.", "Quantità"_cp, "Prezzo"};
  const int align[] = {LVCFMT_RIGHT, LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_CENTER, LVCFMT_RIGHT, LVCFMT_RIGHT};
  const int width[] = {50, 110, 250, 40, 100, 100};
  for (int c = 0; c < 6; ++c) {
    // The number in width is the default, used when the profile holds no value for that column.
    m_pList->InsertColumn(c, heads[c], align[c], orv::stock::ProfiloInt(distinta_base::kLarghezze[c], width[c]));
    m_pList->SetColumnFormat(c, align[c]);
  }
  m_pList->m_pFile = &gPB[PB_DIB];
  m_pList->m_nKeyNumber = 0;
  m_pCliente->clear();
  // This blank entry must stay first, because Cliente() reads index 0 as no customer.
  m_pCliente->addItem(QString(), 0);
  m_pCliente->setEnabled(false);
  // There is nothing to print yet; CaricaArticolo enables these buttons once a bill has
  // components.
  for (int id : {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW})
    if (QWidget* b = GetDlgItem(id)) b->setEnabled(false);
  PosizionaLista();
  if (QWidget* w = GetDlgItem(distinta_base::kNumero)) w->setFocus();
  return true;
}

// Limits the list to one bill. For article 120 and customer 7 the range runs from (120, 7) to
// (120, 7, 999999), so a component number above 999999 would fall outside it.
void CDistintaBase::PosizionaLista() {
  orv::RecordKey primo, ultimo;
  primo.I32(static_cast<int32_t>(F(distinta_base::kNumero)->GetEditValue())).I32(Cliente());
  ultimo = primo;
  ultimo.I32(999999);
  m_pList->SetRange(primo, ultimo);
  // Posted and not sent, so the search starts after the current handler has finished and the
  // fields and combo have their final values.
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

// Called when the number field loses focus and from OnOK, so Tab and Enter both load the article.
void CDistintaBase::ArticoloDigitato() {
  const int32_t numero = static_cast<int32_t>(F(distinta_base::kNumero)->GetEditValue());
  // An unchanged number returns here, otherwise merely passing through the field would read the
  // whole bill again and reset the customer.
  if (numero == 0 || numero == m_Articolo.Numero()) return;
  RecArt_T a;
  a.SetNumero(numero);
  if (gCommonRecord.GetRecordArticolo(&a, 0)) {
    m_Articolo = a;
    F(distinta_base::kCodice)->SetEditText(a.Codice(), 20);
    F(distinta_base::kDescrizione)->SetEditText(a.Descrizione(), 50);
    CaricaArticolo(true);
  } else {
    // An unknown number is replaced by that of the article still loaded, so the screen and
    // m_Articolo keep agreeing.
    F(distinta_base::kNumero)->SetEditValueLong(m_Articolo.Numero());
  }
}

// The index is ignored because Cliente() reads the combo itself. Without a customer, or when the
// record can't be read, m_Anagrafica is cleared, and OnPrint then leaves out the customer line.
void CDistintaBase::CambiaCliente(int) {
  if (Cliente() == 0 || !gCommonRecord.GetRecordAnagrafica(&m_Anagrafica, 0, Cliente())) m_Anagrafica.Clear();
  CaricaArticolo(false);
}

// Reads the bill of m_Articolo for the selected customer into the tree, the print rows and the
// cost. Pass true only for a newly chosen article: it refills the customer combo, whereas false
// keeps the customer already selected.
void CDistintaBase::CaricaArticolo(bool nuovo) {
  if (nuovo) {
    CCommonCombo().FillComboArtCli(m_pCliente, m_Articolo.Numero(), 0);
    m_Anagrafica.Clear();
  }
  // Read after the combo may have been refilled; taken earlier, the customer could belong to the
  // previous article.
  const int32_t articolo = m_Articolo.Numero(), cliente = Cliente();
  CCommonDiBa diba;
  // Each read says what stopped it.
  const auto avvisa = [&diba] { MostraAvvisi(diba.PrendiAvvisi()); };
  CDiBaTree tree(m_pTree);
  diba.LoadTreeDiBa(articolo, cliente, &tree);
  avvisa();
  // The print works from these rows and not from the files, so what is printed is the bill as last
  // loaded here.
  m_Righe.clear();
  diba.LoadArrayDiBa(articolo, cliente, m_Righe);
  avvisa();
  m_MatPri.clear();
  // The materials are asked for a quantity of 1.0, and the calculated cost is the sum over what
  // comes back.
  diba.GetMatPriArt(articolo, cliente, 1.0, m_MatPri);
  avvisa();
  m_dCostoCalcolato = 0;
  // Adds quantity times the material's own last purchase price: 2 at 3.50 and 0.5 at 4.00 give
  // 9.00. A material whose article can't be read adds nothing. The price linked to the customer,
  // which the list shows, is not used here.
  for (const tag_ArtDib& m : m_MatPri) {
    RecArt_T mp;
    mp.SetNumero(m.Articolo);
    if (gCommonRecord.GetRecordArticolo(&mp, 0)) m_dCostoCalcolato += m.Quantita * mp.Qta().UltimoPrezzoAcquisto();
  }
  F(distinta_base::kPrAcquisto)->SetEditValue(m_Articolo.Qta().UltimoPrezzoAcquisto());
  F(distinta_base::kPrVendita)->SetEditValue(m_Articolo.Qta().PrezzoVendita());
  F(distinta_base::kPrCalcolato)->SetEditValue(m_dCostoCalcolato);
  // Row 0 is the article itself, as OnPrint treats it, so two rows mean at least one component.
  if (m_Righe.size() >= 2)
    for (int id : {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW})
      if (QWidget* b = GetDlgItem(id)) b->setEnabled(true);
  PosizionaLista();
}

// Opens the edit on one line of the bill and reloads everything afterwards. An insertion starts
// from a new record with just parent and customer set; the other modes start from a copy of the
// current row and do nothing when no row is current.
void CDistintaBase::ApriEdit(int mode) {
  if (F(distinta_base::kNumero)->GetEditValue() == 0) return;
  CEditDistintaBase edit;
  edit.m_nModo = mode;
  tag_DIB riga;
  if (mode == EDIT_INSERIMENTO) {
    riga.SetPadre(static_cast<int32_t>(F(distinta_base::kNumero)->GetEditValue()));
    riga.SetCliente(Cliente());
  } else {
    if (m_pList->GetCurRow() < 0) return;
    std::memcpy(riga.bytes, m_pList->GetRowRecord(-1), tag_DIB::kSize);
  }
  // The edit gets a pointer into a local record. That holds because DoModal returns before riga
  // goes out of scope; a non-modal edit would need storage that lives longer.
  edit.m_pRecord = riga.bytes;
  edit.DoModal();
  // Whatever the edit did, everything is read again.
  const int32_t cliente = Cliente();
  // The article is read again as well, since its prices are shown and printed from m_Articolo.
  if (m_Articolo.Numero() != 0) gCommonRecord.GetRecordArticolo(&m_Articolo, 0);
  CaricaArticolo(false);
  if (cliente == 0 || !gCommonRecord.GetRecordAnagrafica(&m_Anagrafica, 0, cliente)) m_Anagrafica.Clear();
  m_pList->FocusList();
}

// Counterpart of the width loop in OnInitDialog. The test on columnCount keeps it within the
// columns that exist, for example if the dialog closes before they were created.
void CDistintaBase::SalvaLarghezze() {
  auto& list = m_pList->List();
  for (int c = 0; c < 6 && c < list.columnCount(); ++c)
    orv::stock::ProfiloSetInt(distinta_base::kLarghezze[c], list.columnWidth(c));
}

void CDistintaBase::OnCancel() {
  SalvaLarghezze();
  EndDialog(win::IDCANCEL);
}

// Overrides the usual meaning of OK: the dialog stays open, and outside the list Enter acts like
// leaving the number field.
void CDistintaBase::OnOK() {
  // Enter opens the current line.
  if (m_pList->hasFocus() || m_pList->isAncestorOf(QApplication::focusWidget())) {
    win::PostMessage(m_pList, WM_LIST_MODIFY, 0, 0);
    return;
  }
  ArticoloDigitato();
}

int CDistintaBase::OnPreparePrinting(CPrintInfo* pInfo) {
  // Rounds up to whole pages: if a page held 40 rows, 41 rows would give (41 + 39) / 40 = 2.
  // OnPrint repeats this formula for its heading, so the two must change together.
  const unsigned pagine = static_cast<unsigned>((m_Righe.size() + kRighePerPagina - 1) / kRighePerPagina);
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(pagine);
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

// Prints the single page named by m_nCurPage from the rows loaded by CaricaArticolo, and reads no
// bill data itself.
void CDistintaBase::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  const int pagine = static_cast<int>((m_Righe.size() + kRighePerPagina - 1) / kRighePerPagina);
  // Pages count from 1 and rows from 0. With 40 rows a page, page 2 covers rows 40 up to but not
  // including 80, or fewer when the list ends sooner.
  const size_t da = static_cast<size_t>(pagina - 1) * kRighePerPagina;
  const size_t a = std::min(m_Righe.size(), static_cast<size_t>(pagina) * kRighePerPagina);
  // A box is 34 high and rows are 51 apart, which leaves a gap of 17. The tree lines below use the
  // literals 17 and 34 for these distances, so a change of h has to be carried into them.
  const int h = 34, passo = h + h / 2;
  const int dec = orv::stock::DecimaliPrezziAcq();
  orv::stock::Intestazione(this, win::Format("Esploso Distinta Base - Stampato il %10.10s - Pagina %d di %d",
                                             gUtil.Format10D(gUtil.DatNow()).c_str(), pagina, pagine));
  SetpDCFont(34, 400, "Arial Narrow", 0);
  auto numero = [](double v, int w, int d) { return FormatNumberStr(v, w, d, FN_COMPATTO); };
  // Article, customer, costs and column heads appear on the first page alone, but rows start at
  // 300 on every page, so the row count per page is the same for all.
  if (pagina == 1) {
    SetpDCFont(38, 700, "Arial Narrow", 0);
    const std::string art = win::Format("Articolo:  %d - %-.*s - %-.*s", m_Articolo.Numero(), 20,
                                        m_Articolo.Codice().c_str(), 40, m_Articolo.Descrizione().c_str());
    DevOutText(100, 120, art.c_str(), 0, 0, 0);
    if (m_Anagrafica.Numero() != 0) {
      const std::string cli = win::Format("Cliente:  %d - %-.*s - %-.*s", m_Anagrafica.Numero(), 15,
                                          m_Anagrafica.Codice().c_str(), 40, m_Anagrafica.RagioneSociale().c_str());
      DevOutText(100, 160, cli.c_str(), 0, 0, 0);
    }
    SetpDCFont(32, 700, "Arial Narrow", 0);
    DevOutText(
        100, 200,
        win::Format("Costo memorizzato: %s", numero(m_Articolo.Qta().UltimoPrezzoAcquisto(), 15, dec).c_str()).c_str(),
        0, 0, 0);
    DevOutText(600, 200, win::Format("Costo calcolato: %s", numero(m_dCostoCalcolato, 15, dec).c_str()).c_str(), 0, 0,
               0);
    DevOutText(1100, 200,
               win::Format("Prezzo di vendita: %-15.15s",
                           numero(m_Articolo.Qta().PrezzoVendita(), 15, gDecimaliPrezziVen).c_str())
                   .c_str(),
               0, 0, 0);
    SetpDCFont(34, 400, "Arial Narrow", 0);
    // Left and right edge of each heading box. A line joins a box to the next one, hence no line
    // after the last, and the text goes to the middle: for 250 to 500 that is 375.
    const int box[6][2] = {{100, 200}, {250, 500}, {550, 1200}, {1250, 1500}, {1550, 1800}, {1850, 2100}};
    const char* heads[6] = {"Num.", "Codice", "Descrizione", "Quantità"_cp, "Qua.Rap.U.M.", "Prezzo Acq."};
    for (int i = 0; i < 6; ++i) {
      Cella(box[i][0], 250, box[i][1], 250 + h, "", 0);
      if (i < 5) Linea(box[i][1], 250 + h / 2, box[i + 1][0], 250 + h / 2);
      DevOutText((box[i][0] + box[i][1]) / 2, 250, heads[i], 0, 1, 0);
    }
  }
  int y = 300;
  for (size_t i = da; i < a; ++i, y += passo) {
    const tag_ExpDib& r = m_Righe[i];
    const int L = r.Livello;
    // Shifts a row right by 100 per level. At level 2 x0 is 100, so the number box runs from 200
    // to 300 and the code box from 320 to 600.
    const int x0 = (L - 1) * 100;
    // Marker 1 at a shallower level means that its vertical line passes through this row. Starting
    // at y - 17, the bottom of the box above, and ending at y + 34, the pieces of successive rows
    // meet without a break.
    for (int p = 0; p < L; ++p)
      if (r.Marcatori[p] == 1) Linea(p * 100 + 50, y - 17, p * 100 + 50, y + 34);
    if (L > 0) {
      const int x = L * 100 - 50;
      // The marker at the row's own level draws its connection: 2 comes down to mid-row and turns
      // right, 3 draws just the horizontal part. That part ends at x + 50, which is L * 100, the
      // left edge of the number box.
      if (r.Marcatori[L] == 2) Linea(x, y - 17, x, y + 17);
      if (r.Marcatori[L] == 2 || r.Marcatori[L] == 3) Linea(x, y + 17, x + 50, y + 17);
    }
    // The index runs over the whole list, not the page, so only the very first row is the root. It
    // is printed bold and without quantity, ratio and cost.
    const bool radice = i == 0;
    Cella(L * 100, y, x0 + 200, y + h, "", 0);
    Linea(x0 + 200, y + h / 2, x0 + 220, y + h / 2);
    Cella(x0 + 220, y, x0 + 500, y + h, "", 0);
    Linea(x0 + 500, y + h / 2, x0 + 520, y + h / 2);
    Cella(x0 + 520, y, x0 + 1100, y + h, "", 0);
    if (!radice) {
      Linea(x0 + 1100, y + h / 2, x0 + 1120, y + h / 2);
      Cella(x0 + 1120, y, x0 + 1300, y + h, "", 0);
      Linea(x0 + 1300, y + h / 2, x0 + 1320, y + h / 2);
      Cella(x0 + 1320, y, x0 + 1500, y + h, "", 0);
      Linea(x0 + 1500, y + h / 2, x0 + 1520, y + h / 2);
      Cella(x0 + 1520, y, x0 + 1700, y + h, "", 0);
    }
    SetpDCFont(radice ? 34 : 32, radice ? 700 : 400, "Arial Narrow", 0);
    DevOutText(x0 + 197, y, win::Format("%d", r.Articolo).c_str(), 0, 2, 0);
    DevOutDrawText(x0 + 227, y, x0 + 500, y + h, win::FieldText(r.Codice).c_str(), 0, DT_LEFT, 0);
    DevOutDrawText(x0 + 527, y, x0 + 1100, y + h, win::FieldText(r.Descrizione).c_str(), 0, DT_LEFT, 0);
    if (!radice) {
      DevOutText(x0 + 1300, y, numero(r.Quantita, 11, 2).c_str(), 0, 2, 0);
      DevOutText(x0 + 1500, y, numero(r.RapportoUM, 9, 0).c_str(), 0, 2, 0);
      DevOutText(x0 + 1700, y, numero(r.CostoUnitario, 15, dec).c_str(), 0, 2, 0);
    }
  }
}

// ---- CEditDistintaBase -----------------------------------------------------

CEditDistintaBase::CEditDistintaBase(QWidget* parent)
    : CRecordEditDlg("Scheda Distinta Base", &gPB[PB_DIB], tag_DIB::kSize, 0, parent) {
  m_Policy = EditPolicy::SaveOnOk();
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  orv::ui::CRighe righe(this, g);
  righe.Formattati().Adatta(40);
  righe.Riga("Articolo")
      .Vista(distinta_base::kEArt, "Integer", 7)
      .Vista(distinta_base::kECodArt, "Alpha uppercase", 20)
      .Vista(distinta_base::kEDesArt, "Alpha", 50);
  righe.Riga("Cliente")
      .Vista(distinta_base::kECli, "Integer", 7)
      .Vista(distinta_base::kECodCli, "Alpha uppercase", 15)
      .Vista(distinta_base::kEDesCli, "Alpha", 50);
  righe.Riga("Componente")
      .Campo(distinta_base::kEComp, "Integer", 7)
      .Campo(distinta_base::kECodComp, "Alpha uppercase", 20);
  righe.Vista(distinta_base::kEDesComp, "Alpha", 50).Cerca(distinta_base::kEBtnComp, nullptr);
  righe.Riga("Quantità").Campo(distinta_base::kEQta, "Real 2", 11);
  righe.Riga("Rapporto U.M.").Campo(distinta_base::kERapporto, "Integer", 9);
  righe.Riga("Quantità Imballo").Campo(distinta_base::kEImballo, "Real 3", 15);
  auto* prop = new QCheckBox("&Componente di proprietà del cliente", this);
  SetDlgItem(distinta_base::kEProprieta, prop);
  // Six labelled rows stand above, so the check box takes grid row 6; adding a row means raising
  // this number.
  g->addWidget(prop, 6, 0, 1, 4);
  outer->addLayout(orv::ui::RigaOkEsci(this, "OK"));

  // Each change re-evaluates the whole record, which keeps the OK button in step with what is
  // typed.
  for (int id : {distinta_base::kEComp, distinta_base::kECodComp, distinta_base::kEQta, distinta_base::kERapporto,
                 distinta_base::kEImballo})
    OnEvent(id, win::kEventChange, [this] { Rivaluta(); });
  connect(prop, &QCheckBox::clicked, this, [this] { Rivaluta(); });
  // The flag tells which field was left, and so whether the article is looked up by number or by
  // code.
  OnEvent(distinta_base::kEComp, win::kEventLostFocus, [this] { ComponenteDigitato(false); });
  OnEvent(distinta_base::kECodComp, win::kEventLostFocus, [this] { ComponenteDigitato(true); });
  OnCommandId(distinta_base::kEBtnComp, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM l) -> win::LRESULT {
    CercaComponente(static_cast<int>(l));
    return 0;
  });
}

bool CEditDistintaBase::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  PostF1Lookup(this, target, event, {{distinta_base::kEComp, 0, 0}, {distinta_base::kECodComp, 0, 1}});
  return CRecordEditDlg::PreTranslateMessage(target, event);
}

// Same caching as in CDistintaBase::F, with the wrappers bound to this dialog's controls.
CZEFInput* CEditDistintaBase::F(int id) {
  auto it = m_Campi.find(id);
  if (it == m_Campi.end()) it = m_Campi.emplace(id, CZEFInput::FromItem(this, id)).first;
  return &it->second;
}

// Parent, customer and component together identify a line. The list's start key and range use the
// same order, so all three places must agree.
orv::RecordKey CEditDistintaBase::BuildKey(const unsigned char* record) const {
  const tag_DIB r = orv::RecordFrom<tag_DIB>(record);
  orv::RecordKey k;
  k.I32(r.Padre()).I32(r.Cliente()).I32(r.Componente());
  return k;
}

// Works on a typed copy and writes back only after a successful read, so on failure the caller's
// buffer is unchanged. The identity is handed over separately because it is a member of its own
// beside the record bytes.
bool CEditDistintaBase::ReadRecord(unsigned char* record, int64_t* identita) {
  tag_DIB r;
  std::memcpy(r.bytes, record, tag_DIB::kSize);
  if (!gCommonRecord.GetRecordDistintaBase(&r)) return false;
  std::memcpy(record, r.bytes, tag_DIB::kSize);
  *identita = r.identita;
  return true;
}

bool CEditDistintaBase::OnInitDialog() {
  // Cleared before the base call, so that a component set by OnRecordLoaded during that call would
  // not be wiped.
  m_Componente.Clear();
  CRecordEditDlg::OnInitDialog();
  const tag_DIB r = distinta_base::RigaDi(m_Record.data());
  RecArt_T art;
  art.SetNumero(r.Padre());
  // Article and customer are shown for reference and can't be edited here; if a record can't be
  // read, its fields stay blank.
  if (art.Numero() != 0 && gCommonRecord.GetRecordArticolo(&art, 0)) {
    F(distinta_base::kEArt)->SetEditValueLong(art.Numero());
    F(distinta_base::kECodArt)->SetEditText(art.Codice(), 20);
    F(distinta_base::kEDesArt)->SetEditText(art.Descrizione(), 50);
  }
  tag_RecAna cli;
  if (r.Cliente() != 0 && gCommonRecord.GetRecordAnagrafica(&cli, 0, r.Cliente())) {
    F(distinta_base::kECli)->SetEditValueLong(cli.Numero());
    F(distinta_base::kECodCli)->SetEditText(cli.Codice(), 15);
    F(distinta_base::kEDesCli)->SetEditText(cli.RagioneSociale(), 50);
  }
  // Sets the initial state of the OK button, which depends on the mode and on the loaded record.
  Rivaluta();
  return true;
}

// A new line has no component to show yet. For an existing one this fills code and description,
// which the line itself doesn't supply, and sets m_Componente as the value to go back to.
void CEditDistintaBase::OnRecordLoaded() {
  if (m_nModo == EDIT_INSERIMENTO) return;
  RecArt_T comp;
  comp.SetNumero(distinta_base::RigaDi(m_Record.data()).Componente());
  if (gCommonRecord.GetRecordArticolo(&comp, 0)) MostraComponente(&comp);
}

void CEditDistintaBase::SetFieldsReadOnly() {
  for (int id : {distinta_base::kEComp, distinta_base::kECodComp, distinta_base::kEQta, distinta_base::kERapporto,
                 distinta_base::kEImballo})
    F(id)->SetReadOnly(true);
  // The search button and the check box have no read-only state of the input kind, so they are
  // disabled instead.
  for (int id : {distinta_base::kEBtnComp, distinta_base::kEProprieta})
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(false);
}

void CEditDistintaBase::DoDataExchange(win::CDataExchange* pDX) {
  orv::ui::RecordExchange<tag_DIB> x(pDX, m_Record.data());
  tag_DIB& r = x.rec;
  x.Whole(distinta_base::kEComp, &tag_DIB::Componente, &tag_DIB::SetComponente);
  using Campo = std::pair<double (tag_DIB::*)() const, void (tag_DIB::*)(double)>;
  for (auto [id, campo] :
       {std::pair{distinta_base::kEQta, Campo{&tag_DIB::Quantita, &tag_DIB::SetQuantita}},
        {distinta_base::kERapporto, Campo{&tag_DIB::RapportoUM, &tag_DIB::SetRapportoUM}},
        {distinta_base::kEImballo, Campo{&tag_DIB::QuantitaImballo, &tag_DIB::SetQuantitaImballo}}}) {
    x.Double(id, campo.first, campo.second);
    // Runs only on the way from screen to record: the value just read is passed through
    // AdjustDouble and stored again, so Rivaluta compares adjusted values.
    if (pDX->m_bSaveAndValidate) (r.*campo.second)(gMath.AdjustDouble((r.*campo.first)()));
  }
  // Bit 0 holds the customer's ownership of the component, and the other bits must survive an
  // edit. Flags of 6 become 7 when the box is ticked, and 7 goes back to 6 when it is cleared.
  const auto flags = static_cast<unsigned char>(r.Flags());
  if (pDX->m_bSaveAndValidate) {
    r.SetFlags(static_cast<char>((flags & ~1u) | (IsDlgButtonChecked(distinta_base::kEProprieta) ? 1u : 0u)));
  } else {
    CheckDlgButton(distinta_base::kEProprieta, (flags & 1) != 0);
  }
}

void CEditDistintaBase::Rivaluta() {
  // When deleting, nothing is typed and the record equals the loaded one, so the comparison below
  // would keep OK disabled; the change is therefore declared outright.
  if (m_nModo == EDIT_CANCELLAZIONE) {
    m_bModificato = true;
    if (QWidget* ok = GetDlgItem(win::IDOK)) ok->setEnabled(true);
    return;
  }
  // The screen must be copied into m_Record first, or the comparison would use the values from
  // before the last keystroke.
  UpdateData(true);
  const tag_DIB r = distinta_base::RigaDi(m_Record.data());
  // OK needs a difference from the loaded bytes plus a component and a quantity other than 0.
  // Changing a quantity from 2 to 3 enables it, and typing 2 again makes the records equal and
  // disables it.
  m_bModificato = m_Record != m_Loaded && r.Componente() != 0 && r.Quantita() != 0;
  if (QWidget* ok = GetDlgItem(win::IDOK)) ok->setEnabled(m_bModificato);
}

// Sets m_Componente and its three fields together, so they always describe one article. A null
// pointer stands for no component and leaves an empty article.
void CEditDistintaBase::MostraComponente(const RecArt_T* a) {
  m_Componente = a ? *a : RecArt_T();
  F(distinta_base::kEComp)->SetEditValueLong(m_Componente.Numero());
  F(distinta_base::kECodComp)->SetEditText(m_Componente.Codice(), 20);
  F(distinta_base::kEDesComp)->SetEditText(m_Componente.Descrizione(), 50);
}

// Decides and reports only; putting the previous component back is left to ComponenteDigitato.
bool CEditDistintaBase::Accetta(const RecArt_T& a) {
  // The article of the bill, or one that contains it, would make a loop.
  if (CCommonDiBa().CheckLoopDiBa(a.Numero(), 0, distinta_base::RigaDi(m_Record.data()).Padre())) {
    ShowError(CCommonDiBa::TestoLoopDiBa());
    return false;
  }
  return true;
}

void CEditDistintaBase::ComponenteDigitato(bool perCodice) {
  RecArt_T a;
  // A copy is needed, since MostraComponente overwrites m_Componente and the old article must be
  // available for restoring.
  const RecArt_T precedente = m_Componente;
  if (perCodice) {
    const std::string codice = F(distinta_base::kECodComp)->GetEditText();
    char campo[20] = {};
    // The typed code is brought to the 20-character field form of the record, so the byte
    // comparison below sees like with like.
    CopyStrToField(campo, codice, 20);
    // Leaving the field unchanged ends here, without a read or a loop check. The number branch
    // does the same by comparing numbers.
    if (std::memcmp(campo, m_Componente.CodicePtr(), m_Componente.kCodiceWidth) == 0) return;
    if (IsBlankField(campo, 20)) {
      MostraComponente(&precedente);
      Rivaluta();
      return;
    }
    std::memcpy(a.CodicePtr(), campo, a.kCodiceWidth);
  } else {
    const int32_t n = static_cast<int32_t>(F(distinta_base::kEComp)->GetEditValue());
    if (n == m_Componente.Numero()) return;
    a.SetNumero(n);
    // A cleared field does not remove the component: the previous one is shown again, as with a
    // blank code.
    if (n == 0) {
      MostraComponente(&precedente);
      Rivaluta();
      return;
    }
  }
  // Key 1 looks up by code and key 0 by number. The read must precede Accetta, because in a search
  // by code the article's number is known only afterwards.
  if (gCommonRecord.GetRecordArticolo(&a, perCodice ? 1 : 0) && Accetta(a))
    MostraComponente(&a);
  else
    MostraComponente(&precedente);
  Rivaluta();
}

void CEditDistintaBase::CercaComponente(int perCodice) {
  const RecArt_T precedente = m_Componente;
  const std::string codice = F(distinta_base::kECodComp)->GetEditText();
  const bool daCodice = perCodice && !codice.empty();
  RecArt_T a;
  // The loop check runs only once an article was chosen and a is filled. A cancelled selection and
  // an article that would close a loop end alike: the previous component returns and the focus
  // goes to the number field.
  if (CCommonTabelle().SelectArticolo(daCodice ? 0 : static_cast<int32_t>(F(distinta_base::kEComp)->GetEditValue()),
                                      nullptr, daCodice ? codice.c_str() : nullptr, &a) &&
      !CCommonDiBa().CheckLoopDiBa(a.Numero(), 0, distinta_base::RigaDi(m_Record.data()).Padre())) {
    MostraComponente(&a);
  } else {
    MostraComponente(&precedente);
    if (QWidget* w = GetDlgItem(distinta_base::kEComp)) w->setFocus();
  }
  Rivaluta();
}

// A write the record layer refused keeps the dialog open, with what was typed.
bool CEditDistintaBase::Save() {
  // The record as it was read goes along with the new one, so the write can be checked against it;
  // an insertion has no earlier state and passes null.
  tag_DIB r, vecchio = Letto<tag_DIB>();
  std::memcpy(r.bytes, m_Record.data(), tag_DIB::kSize);
  return MemorizzaDistintaBase(&r, m_nModo == EDIT_INSERIMENTO ? nullptr : &vecchio);
}

// The line shown (as read, with its identity) goes only while it is stored
// so; a refusal is said and the dialog closes all the same.
bool CEditDistintaBase::Delete() {
  tag_DIB r = Letto<tag_DIB>();
  CancellaDistintaBase(&r);
  return true;
}
