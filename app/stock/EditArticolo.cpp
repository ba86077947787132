// The article edit and its four pages.
#include "EditArticolo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstring>

#include "Avvisi.h"
#include "Btrieve.h"
#include "CampiGriglia.h"
#include "FieldText.h"
#include "LetturaArchivi.h"
#include "MessaggiStandard.h"
#include "TastoF1.h"
#include "LongOperation.h"
#include "CommonCombo.h"
#include "CommonMagazzino.h"
#include "CommonMaschere.h"
#include "CommonMessaggi.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "DiBaTree.h"
#include "ListMessages.h"
#include "Magazzino.h"
#include "RecordExchange.h"
#include "RecordKey.h"
#include "RegistrazioniMagazzino.h"
#include "TableDecl.h"
#include "UiGlobals.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"

namespace edit_articolo {
namespace {

// Each button id is paired in BuildLayout with a search code that Lookup switches on, and
// PreTranslateMessage gives the same codes to the F1 key. A new button needs its code in these
// places, and its id in SetFieldsReadOnly, or it stays active on a read-only dialog.
constexpr int kBtnCategoria = 1664, kBtnCausaleIva = 1666, kBtnSettore = 1668, kBtnNumero = 1674, kBtnContoAcq = 1216,
              kBtnContoVen = 1220;

// A field of the quantities-and-prices block: control, the block's field.
struct CampoBlocco {
  // The same id creates the control, exchanges its value and hooks its change event, so a row
  // added to a table below needs no other wiring.
  int id;
  const char* label;
  // Member pointers let one loop serve every field of the block. The getter also identifies the
  // row: BuildLayout compares it with PrezzoVendita to choose the sale price format.
  double (tag_QtaArt::*get)() const;
  void (tag_QtaArt::*set)(double);
  // True for a date: the field gets a date format and the date exchange, and its value is stored
  // without the rounding step applied to the numbers.
  bool data;
};
// Expands to the getter and setter pair, so ORV_CAMPO(Scarti) gives Scarti and SetScarti. It works
// only where the setter is named Set plus the getter's name.
#define ORV_CAMPO(Name) &tag_QtaArt::Name, &tag_QtaArt::Set##Name
// The order fixes the place on the page: entry i goes to row i % 6 of column pair i / 6. Moving or
// inserting an entry therefore shifts the ones after it.
constexpr CampoBlocco kQuantita[] = {{1703, "Carichi", ORV_CAMPO(Carichi), false},
                                     {1709, "Carichi Non Valorizzati", ORV_CAMPO(CarichiNonValorizzati), false},
                                     {1710, "Ordini Fornitori", ORV_CAMPO(OrdiniFornitori), false},
                                     {1729, "Rimanenze Iniziali", ORV_CAMPO(RimanenzeIniziali), false},
                                     {1736, "Conto Deposito", ORV_CAMPO(ContoDeposito), false},
                                     {1706, "Scarichi", ORV_CAMPO(Scarichi), false},
                                     {1715, "Scarichi Non Valorizzati", ORV_CAMPO(ScarichiNonValorizzati), false},
                                     {1724, "Ordini Clienti", ORV_CAMPO(OrdiniClienti), false},
                                     {1744, "Scarti", ORV_CAMPO(Scarti), false},
                                     {1740, "Scorta Minima", ORV_CAMPO(ScortaMinima), false},
                                     {1739, "Data Ultimo Carico", ORV_CAMPO(DataUltimoCarico), true}};
constexpr CampoBlocco kPrezzi[] = {{1701, "VENDITA Ultimo", ORV_CAMPO(PrezzoVendita), false},
                                   {1718, "ACQUISTO Ultimo", ORV_CAMPO(UltimoPrezzoAcquisto), false},
                                   {1704, "ACQUISTO Iniziale", ORV_CAMPO(CostoIniziale), false},
                                   {1711, "ACQUISTO Annuo", ORV_CAMPO(CostoMedioAnnuo), false},
                                   {1707, "ACQUISTO Medio", ORV_CAMPO(CostoMedio), false}};
#undef ORV_CAMPO
// The L.I.F.O. page: five columns of ten rows.
constexpr int kLifoAnno[10] = {1742, 1748, 1752, 1754, 1756, 1758, 1750, 1763, 1764, 1768};
// The five LIFO arrays run in parallel: index r is the same row in each of them and the same layer
// in m_Lifo and m_Calc.
constexpr int kLifoQta[10] = {1223, 1242, 1264, 1277, 1293, 1368, 1391, 1420, 1482, 1513};
constexpr int kLifoPrezzo[10] = {1227, 1252, 1268, 1270, 1297, 1377, 1397, 1452, 1495, 1518};
// This column and the next are computed: they are created as views, filled from m_Calc and not
// read back into the record.
constexpr int kLifoEff[10] = {1231, 1257, 1271, 1283, 1302, 1382, 1403, 1461, 1505, 1524};
constexpr int kLifoValore[10] = {1235, 1250, 1274, 1287, 1355, 1389, 1412, 1473, 1500, 1531};

// Returns a copy, so a setter called on the result does not reach the buffer. Code that must
// change m_Record writes to its bytes or goes through the data exchange.
RecArt_T Art(const unsigned char* p) { return orv::RecordFrom<RecArt_T>(p); }
bool Blank(const char* p, size_t width) { return IsBlankField(p, static_cast<int>(width)) != 0; }
bool CodiceVuoto(const RecArt_T& a) { return Blank(a.CodicePtr(), a.kCodiceWidth); }
bool DescrizioneVuota(const RecArt_T& a) { return Blank(a.DescrizionePtr(), a.kDescrizioneWidth); }

// Serves both directions despite its name. The value starts from the block, so when showing it
// goes to the control; when saving the control's value replaces it and is put back into the block,
// passed through AdjustDouble unless it is a date.
void ReadDouble(win::CDataExchange* pDX, const CampoBlocco& c, tag_QtaArt& q) {
  double v = (q.*c.get)();
  if (c.data) {
    DDX_ZEFInputDate(pDX, c.id, v);
    if (pDX->m_bSaveAndValidate) (q.*c.set)(v);
    return;
  }
  DDX_ZEFInputDouble(pDX, c.id, v);
  if (pDX->m_bSaveAndValidate) (q.*c.set)(gMath.AdjustDouble(v));
}

// The article's bill into the tree; a loop or too many levels in the data
// are said.
void CaricaDistinta(QTreeWidget* albero, int32_t articolo, int32_t cliente) {
  // The adapter fills the widget while the bill is walked. The warnings gathered on the way are
  // shown once at the end, so the tree is already loaded when the user reads them.
  CDiBaTree tree(albero);
  CCommonDiBa diba;
  diba.LoadTreeDiBa(articolo, cliente, &tree);
  MostraAvvisi(diba.PrendiAvvisi());
}

}  // namespace
}  // namespace edit_articolo

CEditArticolo::CEditArticolo(QWidget* parent)
    : CRecordEditDlg("Scheda Articolo - ", &gPB[PB_MAG], RecArt_T::kSize, 0, parent) {
  // OK checks and asks before it saves; Esci on a change goes through OK;
  // No at the delete question closes as cancelled.
  m_Policy = EditPolicy::AskOnOk().With(EscOnChange::ThroughOk).With(DeleteRefused::EndCancel);
  // The controls must exist before OnInitDialog, which uses m_pCliente at once and without a
  // check.
  BuildLayout();
}

// Creates the controls first and hooks their events last. The tables at the top drive the
// quantity, price and LIFO pages, both for the layout and for the events.
void CEditArticolo::BuildLayout() {
  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  outer->addLayout(grid);
  orv::ui::CRighe righe(this, grid);
  righe.Adatta(40);
  righe.Riga("Numero").Campo(kNumero, "Integer", 7).Cerca(edit_articolo::kBtnNumero, "Cerca numero");
  righe.Etichetta("Codice").Campo(kCodice, "Alpha uppercase", 20);
  righe.Etichetta("BarCode").Campo(kBarCode, "Alpha Digit", 13);
  righe.Riga("Articolo").Campo(kArticolo, "Alpha", 40, 4).Etichetta("U.M.").Campo(kUM, "Alpha", 2);
  righe.Riga("Categoria").Campo(kCategoria, "Integer", 3).Cerca(edit_articolo::kBtnCategoria, "Cerca categoria");
  righe.Vista(kDesCategoria, "Alpha", 20, 2).Etichetta("Settore").Campo(kSettore, "Integer", 3);
  righe.Cerca(edit_articolo::kBtnSettore, "Cerca settore di produzione").Vista(kDesSettore, "Alpha", 30);
  righe.Riga("Desc.Agg.").Campo(kDesAgg, "Alpha", 120, 8);
  righe.Riga("Causale IVA").Campo(kCausaleIva, "Alpha", 15).Cerca(edit_articolo::kBtnCausaleIva, "Cerca causale IVA");
  righe.Etichetta("%").Vista(kAliquota, "Real 2", 6).Vista(kEsenzione, "Integer", 3);
  righe.Vista(kDesCausaleIva, "Alpha", 32, 3);
  righe.Riga("Conto Acq.").Campo(kContoAcq, "Integer", 6).Cerca(edit_articolo::kBtnContoAcq, "Cerca conto aquisti");
  righe.Campo(kCodContoAcq, "Alpha uppercase", 15).Vista(kDesContoAcq, "Alpha", 40, 5);
  righe.Riga("Conto Ven.").Campo(kContoVen, "Integer", 6).Cerca(edit_articolo::kBtnContoVen, "Cerca conto vendite");
  righe.Campo(kCodContoVen, "Alpha uppercase", 15).Vista(kDesContoVen, "Alpha", 40, 5);
  righe.Riga("Cliente");
  // Left empty here: OnInitDialog adds the blank first row and OnRecordLoaded has the article's
  // customers filled in.
  m_pCliente = new QComboBox(this);
  righe.Metti(m_pCliente, kCliente, 8);

  // The four pages.
  m_pTab = new CXTabCtrl(this);
  SetDlgItem(1698, m_pTab);
  outer->addWidget(m_pTab, 1);
  auto page = [&](const char* title) {
    auto* w = new QWidget(m_pTab);
    auto* g = new QGridLayout(w);
    m_pTab->AddTab(w, QString::fromUtf8(title));
    return g;
  };
  orv::ui::CRighe q(this, page("Quantità"));
  q.Formattati().Adatta(18);
  int i = 0;
  for (const edit_articolo::CampoBlocco& c : edit_articolo::kQuantita) {
    // With six rows to a column, entry 5 (Scarichi) lands on row 5 of the first pair and entry 6
    // (Scarichi Non Valorizzati) on row 0 of the second. The factor 2 leaves room for a label and
    // a field in each pair.
    q.Vai(i % 6, (i / 6) * 2).Etichetta(c.label).Campo(c.id, c.data ? "Date DD MM YYYY" : "Real 5", c.data ? 10 : 15);
    ++i;
  }
  orv::ui::CRighe p(this, page("Prezzi"));
  p.Formattati().Adatta(18);
  // Only the sale price takes the sale format, recognised by its getter; the other four rows take
  // the purchase format.
  for (const edit_articolo::CampoBlocco& c : edit_articolo::kPrezzi)
    p.Riga(c.label).Campo(
        c.id, c.get == &tag_QtaArt::PrezzoVendita ? orv::stock::FmtPrezziVen() : orv::stock::FmtPrezziAcq(), 18);
  orv::ui::CRighe l(this, page("L.I.F.O."));
  l.Formattati().Adatta(18).Vai(0, 0);
  for (const char* h : {"Anno", "Esistenza", "Prezzo Medio", "Esistenza effettiva", "Valore"}) l.Etichetta(h);
  for (int r = 0; r < 10; ++r) {
    l.Riga()
        .Colonna(0)
        .Campo(edit_articolo::kLifoAnno[r], "Integer", 4)
        .Campo(edit_articolo::kLifoQta[r], "Real 5", 17);
    l.Campo(edit_articolo::kLifoPrezzo[r], orv::stock::FmtPrezziAcq(), 17)
        .Vista(edit_articolo::kLifoEff[r], "Real 5", 17);
    l.Vista(edit_articolo::kLifoValore[r], orv::stock::FmtPrezziAcq(), 17);
  }
  // Built by hand and not through the page helper, because the tree needs a plain vertical layout
  // instead of a grid.
  auto* treePage = new QWidget(m_pTab);
  auto* tv = new QVBoxLayout(treePage);
  m_pTree = new QTreeWidget(treePage);
  m_pTree->setHeaderHidden(true);
  m_pTree->setStyleSheet(QString("QTreeWidget { background: %1; }").arg(gColoreListaSel.name()));
  tv->addWidget(m_pTree);
  m_pTab->AddTab(treePage, "Distinta Base");
  // Comes after the last AddTab, so that the tree page is counted too.
  m_pTab->FitToPages();

  outer->addLayout(orv::ui::RigaOkEsci(this));

  // Events.
  for (int id : {kNumero, kCodice, kBarCode, kArticolo, kUM, kCategoria, kCausaleIva, kDesAgg, kSettore})
    OnEvent(id, win::kEventChange, [this] { Rivaluta(); });
  for (const edit_articolo::CampoBlocco& c : edit_articolo::kQuantita)
    OnEvent(c.id, win::kEventChange, [this] { Rivaluta(); });
  for (const edit_articolo::CampoBlocco& c : edit_articolo::kPrezzi)
    OnEvent(c.id, win::kEventChange, [this] { Rivaluta(); });
  for (int r = 0; r < 10; ++r)
    for (int id : {edit_articolo::kLifoAnno[r], edit_articolo::kLifoQta[r], edit_articolo::kLifoPrezzo[r]}) {
      // While typing, only the change state is worked out again. The computed columns wait until
      // the field is left, because ValutaLifo writes the fields back and would disturb a
      // half-typed number.
      OnEvent(id, win::kEventChange, [this] { Rivaluta(); });
      OnEvent(id, win::kEventLostFocus, [this] { ValutaLifo(); });
    }
  // Checked on leaving the field, since each check reads the archive and a half-typed code could
  // match another article.
  for (int id : {kNumero, kCodice, kBarCode}) OnEvent(id, win::kEventLostFocus, [this, id] { ControllaUnicita(id); });
  OnEvent(kCategoria, win::kEventLostFocus,
          [this] { CCommonMaschere().ShowCategoria(F(kCategoria), F(kDesCategoria), nullptr); });
  OnEvent(kCausaleIva, win::kEventLostFocus, [this] {
    if (CZEFInput::FromItem(this, kCausaleIva).GetEditText().empty()) return;
    m_Civ.Clear();
    F(kDesCausaleIva)->SetEditText("", 32);  // a causal that does not exist shows no description
    CCommonMaschere().ShowCausaleIVA(&m_Civ, F(kCausaleIva), F(kDesCausaleIva), F(kAliquota), F(kEsenzione));
  });
  OnEvent(kContoAcq, win::kEventLostFocus, [this] {
    CCommonMaschere().ShowAnagraficaNumero(edit_articolo::Art(m_Loaded.data()).ContoAcquisti(), F(kContoAcq),
                                           F(kCodContoAcq), F(kDesContoAcq));
    Rivaluta();
  });
  // The record holds only the account number; the code field is not part of the data exchange.
  // Rivaluta has to follow the search, so that a number it puts in the number field reaches
  // m_Record.
  OnEvent(kCodContoAcq, win::kEventLostFocus, [this] {
    CCommonMaschere().ShowAnagraficaCodice(nullptr, F(kContoAcq), F(kCodContoAcq), F(kDesContoAcq));
    Rivaluta();
  });
  OnEvent(kContoVen, win::kEventLostFocus, [this] {
    CCommonMaschere().ShowAnagraficaNumero(edit_articolo::Art(m_Loaded.data()).ContoVendite(), F(kContoVen),
                                           F(kCodContoVen), F(kDesContoVen));
    Rivaluta();
  });
  OnEvent(kCodContoVen, win::kEventLostFocus, [this] {
    CCommonMaschere().ShowAnagraficaCodice(nullptr, F(kContoVen), F(kCodContoVen), F(kDesContoVen));
    Rivaluta();
  });
  const std::pair<int, int> lookups[] = {{edit_articolo::kBtnCategoria, 0}, {edit_articolo::kBtnCausaleIva, 1},
                                         {edit_articolo::kBtnSettore, 2},   {edit_articolo::kBtnContoAcq, 3},
                                         {edit_articolo::kBtnContoVen, 4},  {edit_articolo::kBtnNumero, 9}};
  // The search is posted rather than called, so it runs after the button's own event has finished.
  // F1 arrives through the same message, which keeps Lookup the single entry point.
  for (auto [id, which] : lookups) OnCommandId(id, [this, which = which] { PostMessage(WM_FIELD_SEARCH, which, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    Lookup(static_cast<int>(w));
    return 0;
  });
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex. CambiaCliente
  // can therefore put the old entry back without calling itself again.
  connect(m_pCliente, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { CambiaCliente(index); });
}

// Wraps a control at its first use and keeps the wrapper. Callers hold several of these pointers
// in one call, so m_Campi must be a container whose elements stay in place when others are added.
CZEFInput* CEditArticolo::F(int id) {
  auto it = m_Campi.find(id);
  if (it == m_Campi.end()) it = m_Campi.emplace(id, CZEFInput::FromItem(this, id)).first;
  return &it->second;
}

// The key is the article number alone, which is why a changed number means a different record and
// SalvaBlocco refuses it.
orv::RecordKey CEditArticolo::BuildKey(const unsigned char* record) const {
  orv::RecordKey k;
  k.I32(edit_articolo::Art(record).Numero());
  return k;
}

// Tests more than the key: code, description and category are needed too. It looks at m_Record and
// not at the controls, so UpdateData(true) has to come first, as in Rivaluta.
bool CEditArticolo::IsKeyValid() const {
  const RecArt_T a = edit_articolo::Art(m_Record.data());
  return a.Numero() != 0 && a.Categoria() != 0 && !edit_articolo::CodiceVuoto(a) && !edit_articolo::DescrizioneVuota(a);
}

// Combo row 0 stands for the article itself, whose block lies inside m_Record; any other row uses
// the customer link. The two blocks have the same layout and kBlocco bytes, so the pages work on
// either. The pointer follows m_nClienteMostrato: fetch it again after changing that index.
unsigned char* CEditArticolo::BloccoMostrato() {
  return m_nClienteMostrato == 0 ? m_Record.data() + kBloccoArticolo : m_Link.bytes + kBloccoLink;
}
// The baseline that matches BloccoMostrato. Both must test the same index, or the comparison would
// set an article's block against a link's.
const unsigned char* CEditArticolo::BloccoCaricato() const {
  return m_nClienteMostrato == 0 ? m_Loaded.data() + kBloccoArticolo : m_LinkCaricato.bytes + kBloccoLink;
}

// Turns the combo row into the customer number kept as its item data. Row 0 and a row outside the
// list both give 0, meaning no customer.
int CEditArticolo::ClienteMostrato() const {
  if (m_nClienteMostrato <= 0 || m_nClienteMostrato >= m_pCliente->count()) return 0;
  return m_pCliente->itemData(m_nClienteMostrato).toInt();
}

// Runs in both directions, but the LIFO page is not symmetric: input goes into m_Lifo, while the
// display comes from m_Calc. Between reading and showing, m_Calc must be rebuilt from m_Lifo, as
// ValutaLifo does, or the user would see the old rows again.
void CEditArticolo::DoDataExchange(win::CDataExchange* pDX) {
  {
    // This exchange ends with its own scope before the block's begins, because with combo row 0
    // both of them work on the bytes of m_Record.
    orv::ui::RecordExchange<RecArt_T> x(pDX, m_Record.data());
    RecArt_T& a = x.rec;
    x.Whole(kNumero, &RecArt_T::Numero, &RecArt_T::SetNumero);
    x.Chars(kCodice, a.CodicePtr(), a.kCodiceWidth);
    x.Chars(kBarCode, a.BarCodePtr(), a.kBarCodeWidth);
    x.Chars(kArticolo, a.DescrizionePtr(), a.kDescrizioneWidth);
    x.Chars(kUM, a.UMPtr(), a.kUMWidth);
    x.Chars(kCausaleIva, a.CausaleIVAPtr(), a.kCausaleIVAWidth);
    x.Chars(kDesAgg, a.DesAggPtr(), a.kDesAggWidth);
    x.Whole(kCategoria, &RecArt_T::Categoria, &RecArt_T::SetCategoria);
    x.Whole(kSettore, &RecArt_T::Settore, &RecArt_T::SetSettore);
    x.Whole(kContoVen, &RecArt_T::ContoVendite, &RecArt_T::SetContoVendite);
    x.Whole(kContoAcq, &RecArt_T::ContoAcquisti, &RecArt_T::SetContoAcquisti);
  }
  {
    // The block shown: the article's or the link's.
    orv::ui::RecordExchange<tag_QtaArt> x(pDX, BloccoMostrato());
    for (const edit_articolo::CampoBlocco& c : edit_articolo::kQuantita) edit_articolo::ReadDouble(pDX, c, x.rec);
    for (const edit_articolo::CampoBlocco& c : edit_articolo::kPrezzi) edit_articolo::ReadDouble(pDX, c, x.rec);
  }
  if (pDX->m_bSaveAndValidate) {
    // The page's rows into the ten layers, in the order shown.
    for (int i = 0; i < 10; ++i) {
      int anno = 0;
      DDX_ZEFInputInt(pDX, edit_articolo::kLifoAnno[i], anno);
      // The year is stored in 16 bits, hence the narrowing from the int that the exchange uses.
      m_Lifo.SetAnno(i, static_cast<int16_t>(anno));
      double v = 0;
      DDX_ZEFInputDouble(pDX, edit_articolo::kLifoQta[i], v);
      m_Lifo.SetQuantita(i, gMath.AdjustDouble(v));
      DDX_ZEFInputDouble(pDX, edit_articolo::kLifoPrezzo[i], v);
      m_Lifo.SetCostoUnitario(i, gMath.AdjustDouble(v));
    }
  } else {
    for (int i = 0; i < 10; ++i) {
      F(edit_articolo::kLifoAnno[i])->SetEditValueLong(m_Calc.Anno(i));
      F(edit_articolo::kLifoQta[i])->SetEditValue(m_Calc.Quantita(i));
      F(edit_articolo::kLifoPrezzo[i])->SetEditValue(m_Calc.CostoUnitario(i));
      // A row with year 0 counts as unused: its computed columns show 0 whatever m_Calc holds for
      // that layer.
      F(edit_articolo::kLifoEff[i])->SetEditValue(m_Calc.Anno(i) ? m_Calc.Incremento(i) : 0);
      F(edit_articolo::kLifoValore[i])->SetEditValue(m_Calc.Anno(i) ? m_Calc.Valore(i) : 0);
    }
  }
}

// The caller puts the article number into the record, and index 0 searches by it. On failure the
// buffer and the identity stay untouched; on success both are replaced together, since the
// identity lives outside the record's bytes.
bool CEditArticolo::ReadRecord(unsigned char* record, int64_t* identita) {
  RecArt_T a;
  std::memcpy(a.bytes, record, RecArt_T::kSize);
  if (!gCommonRecord.GetRecordArticolo(&a, 0)) return false;
  std::memcpy(record, a.bytes, RecArt_T::kSize);
  *identita = a.identita;
  return true;
}

bool CEditArticolo::OnInitDialog() {
  // Insertion with a record that already has a number means copying that article. The flag is set
  // before the base class starts, since OnRecordLoaded depends on it.
  m_bDuplica = m_nModo == EDIT_INSERIMENTO && m_pRecord && edit_articolo::Art(m_pRecord).Numero() != 0;
  m_pCliente->clear();
  // Row 0, blank and with customer 0, is the article's own block. The code takes index 0 to mean
  // this, so no customer may come before it.
  m_pCliente->addItem(QString(), 0);
  m_pCliente->setCurrentIndex(0);
  m_nClienteMostrato = 0;
  CRecordEditDlg::OnInitDialog();
  // Sets the first state and tooltip of the OK button from the fields as loaded.
  Rivaluta();
  return true;
}

void CEditArticolo::OnRecordLoaded() {
  // True for a copy too: it shows the source's layers, customers, accounts and bill just like an
  // article being edited. Only a plain insertion skips this part.
  const bool esistente = m_nModo != EDIT_INSERIMENTO || m_bDuplica;
  if (m_bDuplica) {
    // A copy of the source article: the source is the loaded record.
    if (!ReadRecord(m_Record.data(), &m_nIdentita)) {
      // The source can no longer be read, so the dialog goes on as an empty insertion. The three
      // buffers are made equal, so that nothing counts as changed yet.
      m_Record.assign(RecArt_T::kSize, 0);
      m_Loaded = m_Letto = m_Record;
      m_bDuplica = false;
      UpdateData(false);
      return;
    }
    // Takes the source as the baseline, so the new number assigned below is already a difference
    // from m_Loaded and a copy can be confirmed without further typing.
    m_Loaded = m_Letto = m_Record;
  }
  if (esistente) {
    // Read without creating: opening the edit writes nothing.
    m_Lifo.Clear();
    // Clear also wipes the article number, so the number is set after it, here and again when no
    // stored layers are found.
    m_Lifo.SetArticolo(edit_articolo::Art(m_Record.data()).Numero());
    m_bLifoEsiste = gCommonRecord.CheckRecordLifo(&m_Lifo) != 0;
    if (!m_bLifoEsiste) {
      m_Lifo.Clear();
      m_Lifo.SetArticolo(edit_articolo::Art(m_Record.data()).Numero());
    }
    // Rivaluta compares the whole record byte by byte with this copy, so it is taken before any
    // input can reach m_Lifo.
    m_LifoCaricato = m_Lifo;
    // The array has to be filled and calculated before UpdateData(false), which shows the LIFO
    // page from m_Calc.
    CCommonLifo().LifoRecToArray(&m_Lifo, &m_Calc);
    CCommonLifo().CalcLifo(&m_Calc);
    CCommonCombo().FillComboArtCli(m_pCliente, edit_articolo::Art(m_Record.data()).Numero(), 0);
    m_nClienteMostrato = 0;
    UpdateData(false);
    // Follows UpdateData(false), because the descriptions are not in the article record and the
    // exchange does not fill them.
    MostraLookups();
    edit_articolo::CaricaDistinta(m_pTree, edit_articolo::Art(m_Record.data()).Numero(), 0);
  }
  if (m_bDuplica) {
    PrimoNumeroLibero();
    Rivaluta();
  }
}

// Looks up the texts beside the stored codes. A code that is zero or null is skipped and its
// description left alone.
void CEditArticolo::MostraLookups() {
  RecArt_T a;
  std::memcpy(a.bytes, m_Record.data(), RecArt_T::kSize);
  CCommonMaschere m;
  if (!IsNullField(a.CausaleIVAPtr(), a.kCausaleIVAWidth)) {
    m_Civ.Clear();
    m.ShowCausaleIVA(&m_Civ, F(kCausaleIva), F(kDesCausaleIva), F(kAliquota), F(kEsenzione));
  }
  tag_CTG ctg;
  if (a.Categoria() != 0 && gCommonRecord.CheckRecordCategoria(&ctg, a.Categoria()))
    F(kDesCategoria)->SetEditText(ctg.Descrizione(), 20);
  char nome[31] = {};
  // The name buffer has 31 bytes: the 30 characters the field shows and a terminator.
  CCommonTabelle settori;
  if (a.Settore() != 0) {
    // Gives the warnings of the search a way to reach the user, through MostraAvviso.
    DestinoAvvisi avvisi;
    avvisi.SetInterlocutore(MostraAvviso);
    if (settori.CheckSettore(a.Settore(), nome, nullptr, &avvisi))
      F(kDesSettore)->SetEditText(win::FieldText(nome, tag_TabKSDP::kNomeWidth), 30);
  }
  if (a.ContoAcquisti()) m.ShowAnagrafica(a.ContoAcquisti(), nullptr, F(kContoAcq), F(kCodContoAcq), F(kDesContoAcq));
  if (a.ContoVendite()) m.ShowAnagrafica(a.ContoVendite(), nullptr, F(kContoVen), F(kCodContoVen), F(kDesContoVen));
}

void CEditArticolo::SetFieldsReadOnly() {
  // Disabling the tab control blocks its pages as a whole, so the quantity, price and LIFO fields
  // are not in the list below.
  m_pTab->setEnabled(false);
  m_pCliente->setEnabled(false);
  for (int id : {kNumero, kCodice, kBarCode, kArticolo, kUM, kCategoria, kSettore, kDesAgg, kCausaleIva, kContoAcq,
                 kCodContoAcq, kContoVen, kCodContoVen})
    F(id)->SetReadOnly(true);
  for (int id : {edit_articolo::kBtnCategoria, edit_articolo::kBtnCausaleIva, edit_articolo::kBtnSettore,
                 edit_articolo::kBtnNumero, edit_articolo::kBtnContoAcq, edit_articolo::kBtnContoVen})
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(false);
  if (QWidget* ok = GetDlgItem(win::IDOK)) ok->setFocus();
}

// Recomputes the change flags and the state of OK. It reads the controls again, so whatever
// changes a buffer must show it with UpdateData(false) first, or the old field contents would
// overwrite it.
void CEditArticolo::Rivaluta() {
  // A deletion has nothing to compare: it always counts as a change, so OK is enabled without
  // reading the controls.
  if (m_nModo == EDIT_CANCELLAZIONE) {
    m_bModificato = true;
    if (QWidget* ok = GetDlgItem(win::IDOK)) ok->setEnabled(true);
    return;
  }
  UpdateData(true);
  // For the article's own block m_Record != m_Loaded would notice the change as well; for a
  // customer's link, which lies outside m_Record, this flag is the only sign of it.
  m_bBloccoModificato = std::memcmp(BloccoMostrato(), BloccoCaricato(), kBlocco) != 0;
  m_bLifoModificato = std::memcmp(m_Lifo.bytes, m_LifoCaricato.bytes, tag_LIF::kSize) != 0;
  const bool variato = m_Record != m_Loaded || m_bBloccoModificato || m_bLifoModificato;
  // Clearing the description of a stored article makes variato true but IsKeyValid false: OK goes
  // grey and its tooltip reads "Per confermare serve la descrizione".
  m_bModificato = variato && IsKeyValid();
  if (QWidget* ok = GetDlgItem(win::IDOK)) {
    ok->setEnabled(m_bModificato);
    // A changed article OK cannot take yet says what it still needs.
    ok->setToolTip(variato && !m_bModificato ? QString::fromStdString(Mancanti()) : QStringLiteral("Conferma"));
  }
}

// Tests the same four fields as IsKeyValid, and the two must stay in step. It is called when at
// least one is missing: without number and category it gives "Per confermare serve il numero, la
// categoria".
std::string CEditArticolo::Mancanti() const {
  const RecArt_T a = edit_articolo::Art(m_Record.data());
  std::string mancano;
  auto aggiungi = [&mancano](const char* cosa) { mancano += (mancano.empty() ? "" : ", ") + std::string(cosa); };
  if (a.Numero() == 0) aggiungi("il numero");
  if (edit_articolo::CodiceVuoto(a)) aggiungi("il codice");
  if (edit_articolo::DescrizioneVuota(a)) aggiungi("la descrizione");
  if (a.Categoria() == 0) aggiungi("la categoria");
  return "Per confermare serve " + mancano;
}

// The order matters: fields into m_Lifo, m_Lifo into m_Calc, calculation, m_Calc back to the
// fields. Rivaluta comes last to compare the new layers with the loaded ones.
void CEditArticolo::ValutaLifo() {
  UpdateData(true);
  CCommonLifo().LifoRecToArray(&m_Lifo, &m_Calc);
  CCommonLifo().CalcLifo(&m_Calc);
  UpdateData(false);
  Rivaluta();
}

// Searches the archive by number (index 0), code (1) or barcode (2). An empty value, or one equal
// to the loaded record's, is not searched: an article being edited would otherwise find itself. A
// match warns and returns the focus to the field, but leaves the value as typed.
void CEditArticolo::ControllaUnicita(int id) {
  UpdateData(true);
  // Carries only the value searched for. The search is given its address, and the message is then
  // built from the same record.
  RecArt_T cerca;
  const RecArt_T r = edit_articolo::Art(m_Record.data());
  const RecArt_T l = edit_articolo::Art(m_Loaded.data());
  int found = 0;
  CCommonMessaggi msg;
  if (id == kNumero) {
    const int32_t n = r.Numero();
    if (n == 0 || n == l.Numero()) return;
    cerca.SetNumero(n);
    if ((found = gCommonRecord.CheckRecordArticolo(&cerca, 0)) != 0) msg.MsgNumeroArticoloEsistente(&cerca);
  } else if (id == kCodice) {
    if (edit_articolo::CodiceVuoto(r) || std::memcmp(r.CodicePtr(), l.CodicePtr(), r.kCodiceWidth) == 0) return;
    std::memcpy(cerca.CodicePtr(), r.CodicePtr(), cerca.kCodiceWidth);
    if ((found = gCommonRecord.CheckRecordArticolo(&cerca, 1)) != 0) msg.MsgCodiceArticoloEsistente(&cerca);
  } else {
    if (edit_articolo::Blank(r.BarCodePtr(), r.kBarCodeWidth) ||
        std::memcmp(r.BarCodePtr(), l.BarCodePtr(), r.kBarCodeWidth) == 0)
      return;
    std::memcpy(cerca.BarCodePtr(), r.BarCodePtr(), cerca.kBarCodeWidth);
    if ((found = gCommonRecord.CheckRecordArticolo(&cerca, 2)) != 0) msg.MsgBarCodeEsistente(&cerca);
  }
  if (found) {
    ShowWarning(msg.Text());
    if (QWidget* w = GetDlgItem(id)) w->setFocus();
  }
}

void CEditArticolo::PrimoNumeroLibero() {
  BusyScope busy;
  UpdateData(true);
  int32_t n = 0;
  // The leading :: picks the global function; without it the name would resolve to this method,
  // which takes no arguments. Status 0 means that n holds the number.
  const int st = ::PrimoNumeroLibero(PB_MAG, nullptr, 0, edit_articolo::Art(m_Record.data()).Numero(), &n);
  if (st == 0)
    F(kNumero)->SetEditValueLong(n);
  else
    gBtFile.BtError(55, st, "Search NUM");
  // The number is only put in the field. Both callers, OnRecordLoaded and Lookup, run Rivaluta
  // afterwards to bring it into m_Record.
  if (QWidget* w = GetDlgItem(kNumero)) w->setFocus();
}

// Reads the fields first, so that a selection starts from what is typed and not yet saved. A
// selection that reports no choice returns at once; the others reach Rivaluta at the end, which
// takes the new values into the record.
void CEditArticolo::Lookup(int which) {
  CCommonTabelle t;
  UpdateData(true);
  const RecArt_T r = edit_articolo::Art(m_Record.data());
  switch (which) {
    case 0: {
      tag_CTG ctg;
      ctg.SetNumero(r.Categoria());
      if (!t.SelectCategoria(&ctg, F(kCategoria), F(kDesCategoria))) return;
      break;
    }
    case 1:
      m_Civ.Clear();
      if (!t.SelectCausaleIVA(&m_Civ, F(kCausaleIva), F(kDesCausaleIva), F(kAliquota))) return;
      // SelectCausaleIVA is given no field for the exemption, so it is filled here from the record
      // chosen.
      F(kEsenzione)->SetEditValueLong(m_Civ.Esenzione());
      break;
    case 2: {
      // The selection counts from 0 and the record from 1: sector 3 goes in as index 2, and a
      // chosen index 4 is stored as 5. With no sector the index starts at -1.
      int indice = r.Settore() - 1;
      char nome[31] = {};
      if (!t.SelectSettore(&indice, nome, nullptr)) return;
      F(kSettore)->SetEditValueLong(indice + 1);
      F(kDesSettore)->SetEditText(win::FieldText(nome, tag_TabKSDP::kNomeWidth), 30);
      break;
    }
    case 3:
    case 4: {
      const bool acq = which == 3;
      // The code is taken from its field because the record has only the account number.
      const std::string codice = F(acq ? kCodContoAcq : kCodContoVen)->GetEditText();
      if (!t.SelectSottoconto(acq ? r.ContoAcquisti() : r.ContoVendite(), codice.c_str(), nullptr,
                              F(acq ? kContoAcq : kContoVen), F(acq ? kCodContoAcq : kCodContoVen),
                              F(acq ? kDesContoAcq : kDesContoVen)))
        return;
      break;
    }
    case 9:
      PrimoNumeroLibero();
      break;
    default:
      return;
  }
  Rivaluta();
}

// The comparisons and copies here use kBlocco. If the two lengths ever differ, the build stops
// instead of copying too much or too little.
static_assert(CEditArticolo::kBlocco == kBloccoValori);

bool CEditArticolo::SalvaBlocco() {
  // Only the block, under the stored number, in a transaction of its own:
  // the article's other fields and its number wait for OK.
  const int32_t memorizzato = edit_articolo::Art(m_Loaded.data()).Numero();
  // An article loaded as 120 and retyped as 125 is refused: the block would go under 120 while the
  // screen shows 125. An insertion has no stored record to write to.
  if (m_nModo != EDIT_MODIFICA || memorizzato == 0 || memorizzato != edit_articolo::Art(m_Record.data()).Numero()) {
    ShowWarning("Attenzione!\nI valori si possono memorizzare qui solo per un articolo già memorizzato\n"
                "e con il numero invariato: confermare prima l'articolo con OK."_cp);
    return false;
  }
  // Only what was changed in the block, onto the record as stored: the
  // block then shows what is stored and is its new baseline.
  if (m_nClienteMostrato == 0) {
    if (!MemorizzaBloccoArticolo(Letto<RecArt_T>(), m_Record.data() + kBloccoArticolo)) return false;
    // Both baselines take over the saved block. If either kept the old one, the block would still
    // count as changed, or a later OK would merge from outdated values.
    std::memcpy(m_Loaded.data() + kBloccoArticolo, m_Record.data() + kBloccoArticolo, kBlocco);
    std::memcpy(m_Letto.data() + kBloccoArticolo, m_Record.data() + kBloccoArticolo, kBlocco);
    return true;
  }
  if (!MemorizzaBloccoArticolo(m_LinkCaricato, m_Link.bytes + kBloccoLink)) return false;
  std::memcpy(m_LinkCaricato.bytes + kBloccoLink, m_Link.bytes + kBloccoLink, kBlocco);
  return true;
}

// Swaps the block on show between the article and one of its customers. The fields are read while
// m_nClienteMostrato still has the old row, so they go into the block they belong to; the index
// moves only once that block is saved, discarded or unchanged.
void CEditArticolo::CambiaCliente(int index) {
  UpdateData(true);
  if (index == m_nClienteMostrato) return;
  m_bBloccoModificato = std::memcmp(BloccoMostrato(), BloccoCaricato(), kBlocco) != 0;
  if (m_bBloccoModificato) {
    const int answer = win::AfxMessageBox("I valori dell'articolo sono stati variati.\nMemorizzo le variazioni ?",
                                          win::MB_YESNOCANCEL | win::MB_ICONWARNING);
    // The combo already shows the new entry, so on cancel or a failed save it is set back to the
    // row whose values are still on the page.
    if (answer == win::IDCANCEL || (answer == win::IDYES && !SalvaBlocco())) {
      m_pCliente->setCurrentIndex(m_nClienteMostrato);
      return;
    }
    // The article's block stays in m_Record and would be saved with OK, so refused changes must be
    // undone. A link's block needs no undoing: m_Link is cleared below.
    if (answer == win::IDNO && m_nClienteMostrato == 0) {
      // Discarded: the article's block goes back to what was loaded.
      std::memcpy(m_Record.data() + kBloccoArticolo, m_Loaded.data() + kBloccoArticolo, kBlocco);
    }
  }
  // From here BloccoMostrato and BloccoCaricato point to the new block, so the comparison and any
  // saving of the old one must already be done.
  m_nClienteMostrato = index;
  const int32_t articolo = edit_articolo::Art(m_Loaded.data()).Numero();
  const int32_t cliente = ClienteMostrato();
  edit_articolo::CaricaDistinta(m_pTree, articolo, cliente);
  m_Link.Clear();
  m_LinkCaricato.Clear();
  if (index == 0) {
    // Only the block is read again: unsaved edits of the other fields stay.
    // The block read now is what OK compares and merges from (the
    // baseline), never a change of the clerk's.
    RecArt_T stored;
    stored.SetNumero(articolo);
    if (articolo != 0 && gCommonRecord.GetRecordArticolo(&stored, 0)) {
      for (std::vector<unsigned char>* r : {&m_Record, &m_Loaded, &m_Letto})
        std::memcpy(r->data() + kBloccoArticolo, stored.bytes + kBloccoArticolo, kBlocco);
    }
  } else {
    // The key is set after Clear. When the link cannot be read, m_LinkCaricato stays cleared as
    // the baseline.
    m_Link.SetArticolo(articolo);
    m_Link.SetCliente(cliente);
    if (gCommonRecord.GetRecordArticoloCliente(&m_Link, 0, articolo, cliente)) m_LinkCaricato = m_Link;
  }
  // Must precede Rivaluta, which reads the fields: the previous customer's figures would otherwise
  // go into the block just loaded.
  UpdateData(false);
  m_bBloccoModificato = false;
  Rivaluta();
}

// Leaves IsKeyValid out of the change flag, unlike Rivaluta. A changed article without a
// description thus reaches Check, instead of passing for unchanged and closing without a word.
bool CEditArticolo::RefreshChange() {
  Rivaluta();
  // Any change goes on to the checks, also one OK cannot take yet: they
  // say what is missing.
  if (m_nModo != EDIT_CANCELLAZIONE) m_bModificato = m_Record != m_Loaded || m_bBloccoModificato || m_bLifoModificato;
  return true;
}

// Gathers the faults into one message, so the user sees them together. With any fault it returns
// false whatever the answer; Yes also discards the changes.
bool CEditArticolo::Check() {
  const RecArt_T r = edit_articolo::Art(m_Record.data());
  std::string errori;
  if (r.Numero() < 1) errori += "Il numero deve essere superiore a zero.\n";
  if (edit_articolo::CodiceVuoto(r)) errori += "Il codice non deve essere vuoto\n";
  if (edit_articolo::DescrizioneVuota(r)) errori += "La descrizione non deve essere vuota\n";
  if (r.Categoria() < 1) errori += "La categoria deve essere superiore a zero.\n";
  // A category not in its table would stop every document line of the article.
  tag_CTG categoria;
  // Searched only when the category is at least 1, so that a missing one is reported once and not
  // also as nonexistent.
  if (r.Categoria() >= 1 && !gCommonRecord.CheckRecordCategoria(&categoria, r.Categoria()))
    errori += "La categoria " + std::to_string(r.Categoria()) + " non esiste.\n";
  if (errori.empty()) return true;
  // The check asks whether to leave itself, in the one message that lists
  // what is missing: CheckRefused::AskToClose would ask in a box of its
  // own after it. Hence the policy's CheckRefused::Stay.
  errori += "Vuoi uscire senza memorizzare?";
  if (win::AfxMessageBox(errori, win::MB_YESNO | win::MB_ICONWARNING) == win::IDYES) Discard();
  return false;
}

bool CEditArticolo::Save() {
  // Moving the focus makes the field being edited run its leaving handler, such as the LIFO
  // calculation, before the record is copied below.
  if (QWidget* ok = GetDlgItem(win::IDOK)) ok->setFocus();
  // Each record is handed over with the state it was loaded in: the article, the customer link and
  // the LIFO layers. The original article comes from Letto, which also carries its identity.
  RecArt_T art, caricato = Letto<RecArt_T>();
  std::memcpy(art.bytes, m_Record.data(), RecArt_T::kSize);
  // A save that fails (the record layer has said why) keeps the dialog open.
  return MemorizzaArticolo(m_nModo == EDIT_INSERIMENTO, m_Record != m_Loaded, &art, caricato, &m_Link, m_LinkCaricato,
                           &m_Lifo, m_LifoCaricato, m_bLifoEsiste);
}

bool CEditArticolo::Delete() {
  // The article as read, with its identity: deleted, with what goes with
  // it, only while it is stored so.
  RecArt_T art = Letto<RecArt_T>();
  CCommonMagazzino mag;
  // Stock or movements: say what goes with the article and ask again.
  int movimenti = 0, documenti = 0;
  // Without a reliable count the user cannot be told what would go, so a failure here ends the
  // deletion before anything is touched.
  if (!mag.ContaRiferimentiArticolo(art.Numero(), &movimenti, &documenti)) return false;
  const tag_QtaArt qta = art.Qta();
  const double giacenza = mag.GetGiacenza(&qta);
  // Any stock other than zero, negative too, or a single movement calls for the second question.
  // The number of documents is shown in the text but does not take part in this test.
  if (movimenti > 0 || giacenza != 0) {
    const std::string testo =
        FormatStr("L'articolo ha giacenza %s, movimenti di magazzino %d, documenti con sue righe %d.\nLa "
                  "cancellazione elimina i movimenti e toglie l'articolo dalle righe dei documenti.\nConfermi la "
                  "cancellazione?",
                  FormatNumberStr(giacenza, 15, 3, FN_SINISTRA).c_str(), movimenti, documenti);
    // No is the default button, so pressing Enter out of habit does not delete. Any answer but Yes
    // discards and returns false before Del_Art is reached.
    if (win::AfxMessageBox(testo, win::MB_YESNO | win::MB_ICONWARNING | win::MB_DEFBUTTON2) != win::IDYES) {
      Discard();
      return false;
    }
  }
  mag.Del_Art(&art);
  return true;
}

bool CEditArticolo::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  // F1 posts the same codes as the search buttons. The number and code fields of an account share
  // one code, since either opens the same selection. The event then goes on to the base class in
  // any case.
  PostF1Lookup(this, target, event,
               {{kCategoria, 0},
                {kCausaleIva, 1},
                {kSettore, 2},
                {kNumero, 9},
                {kContoAcq, 3},
                {kCodContoAcq, 3},
                {kContoVen, 4},
                {kCodContoVen, 4}});
  return CRecordEditDlg::PreTranslateMessage(target, event);
}
