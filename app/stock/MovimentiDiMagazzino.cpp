// The stock-movement archive: its declaration and the dialog's own parts.
#include "MovimentiDiMagazzino.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

#include "Btrieve.h"
#include "CampiGriglia.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "EditMovimento.h"
#include "FieldText.h"
#include "Format.h"
#include "LetturaArchivi.h"
#include "ListMessages.h"
#include "Magazzino.h"
#include "MyListCtrl.h"
#include "RecordKey.h"
#include "SelectionDialogs.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace movimenti_di_magazzino {
namespace {

// Declares the stock-movement list and adds an article lookup and a filter to it. ListMovimenti
// describes the columns, search fields, orders and the exchange of records with a caller; the base
// dialog works from that declaration, and the class overrides the points where key bounds, range
// checks and search fields are set. The filter rests on Restringe, which builds the leading key
// segment of the current order: ApplicaChiave puts it in both bounds, CheckRange compares rows
// with it, and SetSearchFields keeps its value in the search record. m_nChiave counts the orders
// from 0, the movement number, to 3, the report date.
constexpr int kNumArt = 1337, kCodArt = 1339, kDesArt = 1341, kBtnArticolo = 1713, kNumMov = 1358, kRiga = 1350,
              kDataReg = 1363, kDataRap = 1365, kSelettivo = 1728;
constexpr double kDataMassima = 999999999999.0;

// The article of a row, read once per number while the list lives; a
// missing article leaves its columns blank without a message.
struct ArticoloCache {
  // No lookup has been made yet; even a first row with article 0 differs from -1 and goes through
  // Get's reset.
  int32_t numero = -1;
  bool trovato = false;
  RecArt_T rec;
  // The pointer leads into the cache's own record and holds until a call with another number. The
  // code and description columns ask for the same article in turn, so the second is served without
  // a read. A failed lookup is remembered too and is not repeated while the number stays the same.
  const RecArt_T* Get(int32_t n) {
    if (n != numero) {
      numero = n;
      rec.Clear();
      rec.SetNumero(n);
      trovato = n != 0 && gCommonRecord.CheckRecordArticolo(&rec, 0) != 0;
    }
    return trovato ? &rec : nullptr;
  }
};

tag_MMA MovimentoDi(const void* p) { return orv::RecordFrom<tag_MMA>(p); }

// A date of 0 counts as not set and gives an empty cell. The format pads or cuts the text to
// exactly ten characters.
std::string Data(double d) { return d == 0 ? std::string() : win::Format("%10.10s", gUtil.Format10D(d).c_str()); }

// "Selettivo" keeps to the article (order 1), the registration date
// (order 2) or the report date (order 3): that segment of the key.
orv::RecordKey Restringe(const tag_MMA& m, int chiave) {
  // The key's length follows the order: an article number in order 1, a date in 2 and 3. Order 0
  // must not be passed, as it would fall through to the report date; the callers test m_nChiave
  // first.
  orv::RecordKey k;
  if (chiave == 1)
    k.I32(m.Articolo());
  else
    k.F64(chiave == 2 ? m.DataRegistrazione() : m.DataRapporto());
  return k;
}

}  // namespace
}  // namespace movimenti_di_magazzino

namespace orv::stock {

orv::ui::ListDecl ListMovimenti() {
  // Both article columns capture this pointer, so they share one cache, and it lives as long as
  // the declaration's lambdas do. A further call of ListMovimenti starts a cache of its own.
  auto cache = std::make_shared<movimenti_di_magazzino::ArticoloCache>();
  orv::ui::ListDecl d;
  d.className = "CMovimentiDiMagazzino";
  d.caption = "Movimenti di Magazzino";
  d.file = PB_MMA;
  d.recordLength = 512;
  d.columns = {{"Num.Mov.", LVCFMT_CENTER, 80,
                [](const unsigned char* r) {
                  const tag_MMA m = movimenti_di_magazzino::MovimentoDi(r);
                  // Movement 120, row 3 shows as "120/3".
                  return win::Format("%d/%-d", m.Numero(), m.Riga());
                }},
               {"Data Reg.", LVCFMT_CENTER, 80,
                [](const unsigned char* r) {
                  return movimenti_di_magazzino::Data(movimenti_di_magazzino::MovimentoDi(r).DataRegistrazione());
                }},
               {"Num.Art.", LVCFMT_RIGHT, 50,
                [](const unsigned char* r) {
                  return win::Format("%ld", static_cast<long>(movimenti_di_magazzino::MovimentoDi(r).Articolo()));
                }},
               {"Cod.Art", LVCFMT_LEFT, 110,
                [cache](const unsigned char* r) {
                  const RecArt_T* a = cache->Get(movimenti_di_magazzino::MovimentoDi(r).Articolo());
                  return a ? a->Codice() : std::string();
                }},
               {"Articolo", LVCFMT_LEFT, 250,
                [cache](const unsigned char* r) {
                  const RecArt_T* a = cache->Get(movimenti_di_magazzino::MovimentoDi(r).Articolo());
                  return a ? a->Descrizione() : std::string();
                }},
               {"Quantità"_cp, LVCFMT_CENTER, 100,
                [](const unsigned char* r) {
                  return win::Format(
                      "%15.15s", FormatNumberStr(movimenti_di_magazzino::MovimentoDi(r).Quantita(), 15, 3, 0).c_str());
                }},
               {"Causale", LVCFMT_LEFT, 70,
                [](const unsigned char* r) { return movimenti_di_magazzino::MovimentoDi(r).Causale(); }},
               {"Data Rap.", LVCFMT_CENTER, 80, [](const unsigned char* r) {
                  return movimenti_di_magazzino::Data(movimenti_di_magazzino::MovimentoDi(r).DataRapporto());
                }}};
  d.search = {{movimenti_di_magazzino::kNumArt, "Articolo", "Integer", 7, orv::ui::Kind::Int32, 56, 4},
              {movimenti_di_magazzino::kNumMov, "Movimento", "Integer", 7, orv::ui::Kind::Int32, 0, 4},
              {movimenti_di_magazzino::kRiga, "Riga", "Integer", 4, orv::ui::Kind::Int16, 4, 2},
              {movimenti_di_magazzino::kDataReg, "Data Reg.", "Date DD MM YYYY", 10, orv::ui::Kind::Date, 6, 8},
              {movimenti_di_magazzino::kDataRap, "Data Rap.", "Date DD MM YYYY", 10, orv::ui::Kind::Date, 173, 8}};
  // The position in this list is the number the class tests as m_nChiave: 1 is the article, 2 the
  // registration date, 3 the report date. Moving or inserting an entry means changing Restringe,
  // ApplicaChiave, BuildKey and SetSearchFields with it.
  d.keys = {{"&1 Movimento", 1725, {movimenti_di_magazzino::kNumMov, movimenti_di_magazzino::kRiga}},
            {"&2 Articolo", 1372, {movimenti_di_magazzino::kNumArt}},
            {"&3 Data Reg.", 1708, {movimenti_di_magazzino::kDataReg}},
            {"&4 Data Rap.", 1158, {movimenti_di_magazzino::kDataRap}}};
  d.edit = [] { return MakeEditMovimento(); };
  d.reloadFromSaved = false;
  // Number, row and both dates come from the caller's record; the other search fields, the article
  // among them, stay as they were. Without a record the search buffer is left alone.
  d.start = [](const SelectionRequest& r, unsigned char* s) {
    if (!r.record) return;
    const tag_MMA m = movimenti_di_magazzino::MovimentoDi(r.record);
    tag_MMA cerca = movimenti_di_magazzino::MovimentoDi(s);
    cerca.SetNumero(m.Numero());
    cerca.SetRiga(m.Riga());
    cerca.SetDataRegistrazione(m.DataRegistrazione());
    cerca.SetDataRapporto(m.DataRapporto());
    // The setters worked on a copy, so the new start reaches the search buffer through this step.
    std::memcpy(s, cerca.bytes, tag_MMA::kSize);
  };
  d.choose = [](const unsigned char* row, SelectionRequest& r) {
    // The whole row is copied, so the caller's buffer must hold tag_MMA::kSize bytes. A request
    // without a buffer is still accepted as a choice.
    if (r.record) std::memcpy(r.record, row, tag_MMA::kSize);
    return true;
  };
  return d;
}

std::unique_ptr<CTableListDlg> MakeMovimenti(QWidget* parent) {
  return std::make_unique<CMovimentiDiMagazzino>(parent);
}

}  // namespace orv::stock

CMovimentiDiMagazzino::CMovimentiDiMagazzino(QWidget* parent) : CTableListDlg(orv::stock::ListMovimenti(), parent) {
  auto* grid = new QGridLayout();
  grid->addWidget(new QLabel("Cod.Art.", this), 0, 0);
  CZEFInput cod = CZEFInput::CreateTyped(this, movimenti_di_magazzino::kCodArt, "Alpha uppercase", 20);
  orv::ui::FitWidth(cod.Control(), 20);
  grid->addWidget(cod.Control(), 0, 1);
  CZEFInput des = CZEFInput::CreateTyped(this, movimenti_di_magazzino::kDesArt, "Alpha", 50);
  des.SetNoEdit(true);
  orv::ui::FitWidth(des.Control(), 40);
  grid->addWidget(des.Control(), 0, 2);
  grid->addWidget(
      orv::ui::BottoneCerca(this, movimenti_di_magazzino::kBtnArticolo, "Cerca", {movimenti_di_magazzino::kCodArt}), 0,
      3);
  auto* selettivo = new QCheckBox("Selettivo", this);
  SetDlgItem(movimenti_di_magazzino::kSelettivo, selettivo);
  grid->addWidget(selettivo, 0, 4);
  // The cast is unchecked: the base dialog's layout must be a QVBoxLayout by the time this body
  // runs. Index 1 places the article row after the layout's first item.
  static_cast<QVBoxLayout*>(layout())->insertLayout(1, grid);
  // clicked comes from the user's action and not from setChecked, so ApplicaChiave can clear the
  // box without being called again from here.
  connect(selettivo, &QCheckBox::clicked, this, [this] { ApplicaChiave(); });
  // The search is posted, so it starts after the click has been handled. The last 0 arrives as
  // perCodice and asks for a search by article number.
  OnCommandId(movimenti_di_magazzino::kBtnArticolo, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM l) -> win::LRESULT {
    if (w == 0) CercaArticolo(static_cast<int>(l));
    return 0;
  });
  OnEvent(movimenti_di_magazzino::kCodArt, win::kEventLostFocus, [this] {
    // A code typed by hand looks the article up.
    const std::string codice = CZEFInput::FromItem(this, movimenti_di_magazzino::kCodArt).GetEditText();
    // An emptied code leaves the number and the description as they are.
    if (codice.empty()) return;
    RecArt_T a;
    CopyStrToField(a.CodicePtr(), codice, a.kCodiceWidth);
    // The lookup goes by code here, with 1 after the code is filled in; the other calls fill in
    // the number and pass 0. If nothing is found, the number in the search stays the same.
    if (gCommonRecord.CheckRecordArticolo(&a, 1)) {
      CZEFInput::FromItem(this, movimenti_di_magazzino::kNumArt).SetEditValueLong(a.Numero());
      MostraArticolo(a.Numero());
    }
  });
}

bool CMovimentiDiMagazzino::OnInitDialog() {
  // Taken before the base call, so that nothing done there with the request can alter the answer.
  const bool preset = m_pRequest && m_pRequest->record;
  CTableListDlg::OnInitDialog();
  // Without a movement to start at, the list opens on its last page.
  // (the search fields take the last row, so every reload shows that page).
  if (!preset) {
    tag_MMA ultimo;
    // If no last record can be read, as with an empty file, the list stays where the base opened
    // it.
    if (LeggiUltimoRecord(PB_MMA, ultimo.bytes, 0)) PositionOn(ultimo.bytes);
  }
  return true;
}

// Order 0 has no segment to filter on, so a ticked box counts from order 1 up.
bool CMovimentiDiMagazzino::Selettivo() const {
  return m_nChiave > 0 && IsDlgButtonChecked(movimenti_di_magazzino::kSelettivo);
}

// The base call comes first because the lines after it rework the bounds in m_FirstKey and
// m_LastKey. The old order is noted before it to tell a change of order from a click on the filter
// box, which arrives here with the order unchanged and leaves the controls' state alone.
void CMovimentiDiMagazzino::ApplicaChiave() {
  const int vecchia = m_nChiave;
  CTableListDlg::ApplicaChiave();
  if (m_nChiave != vecchia) {
    CZEFInput::FromItem(this, movimenti_di_magazzino::kCodArt).SetReadOnly(m_nChiave != 1);
    if (QWidget* w = GetDlgItem(movimenti_di_magazzino::kCodArt)) w->setEnabled(m_nChiave == 1);
    if (QWidget* w = GetDlgItem(movimenti_di_magazzino::kBtnArticolo)) w->setEnabled(m_nChiave == 1 || m_nChiave == 2);
    auto* selettivo = Item<QCheckBox>(movimenti_di_magazzino::kSelettivo);
    // Unticked here, the filter does not come back by itself when the user moves on to another
    // order.
    if (m_nChiave == 0) selettivo->setChecked(false);
    selettivo->setEnabled(m_nChiave != 0);
  }
  if (Selettivo()) {
    // Both bounds begin with the searched article or date.
    UpdateData(true);
    // The search record is read after UpdateData has brought in the typed values. With article 57
    // in order 1, both bounds then start with 57 and the rest of each stays as the base set it.
    const orv::RecordKey k =
        movimenti_di_magazzino::Restringe(movimenti_di_magazzino::MovimentoDi(SearchRecord()), m_nChiave);
    CMyListCtrl::SetKeyStart(m_pList->m_FirstKey, k);
    CMyListCtrl::SetKeyStart(m_pList->m_LastKey, k);
  } else if (m_nChiave == 1 || m_nChiave == 2 || m_nChiave == 3) {
    // Open dates end at the largest date the program writes (in order 1
    // after the article).
    orv::RecordKey k;
    // The start of the bound is copied back unchanged so that the date added next lands behind the
    // article. In orders 2 and 3 the date itself is the first segment.
    if (m_nChiave == 1) k.Add(m_pList->m_LastKey, sizeof(int32_t));  // the article's bound as it is
    k.F64(movimenti_di_magazzino::kDataMassima);
    CMyListCtrl::SetKeyStart(m_pList->m_LastKey, k);
  }
}

// The base's key stands for orders 0 and 1. For the two date orders it is replaced, whether the
// filter is on or not.
void CMovimentiDiMagazzino::BuildKey(unsigned char* keyBuffer) {
  CTableListDlg::BuildKey(keyBuffer);
  // Orders 2 and 3 search from the date alone.
  if (m_nChiave >= 2)
    CMyListCtrl::SetKey(
        keyBuffer, movimenti_di_magazzino::Restringe(movimenti_di_magazzino::MovimentoDi(SearchRecord()), m_nChiave));
}

// With the filter on, a row outside it is reported as the end of the file. Filtering on article
// 57, a row of 57 gives B_NO_ERROR and a row of 58 gives B_END_OF_FILE.
int CMovimentiDiMagazzino::CheckRange(const unsigned char* rec) {
  if (!Selettivo()) return 0;
  const orv::RecordKey a = movimenti_di_magazzino::Restringe(movimenti_di_magazzino::MovimentoDi(rec), m_nChiave),
                       b = movimenti_di_magazzino::Restringe(movimenti_di_magazzino::MovimentoDi(SearchRecord()),
                                                             m_nChiave);
  // Both keys come from the same order and so have the same length. The test is for equality
  // alone, so the byte order of the numbers does not matter.
  return std::memcmp(a.b, b.b, a.len) != 0 ? B_END_OF_FILE : B_NO_ERROR;
}

void CMovimentiDiMagazzino::SetSearchFields(const unsigned char* rec) {
  // The article stays in the search while the list keeps to it.
  if (Selettivo()) {
    // The row is copied and the filtered value put back into the copy, because CheckRange and
    // ApplicaChiave take the filter from the search record. A row with another value would
    // otherwise move the filter.
    tag_MMA keep = movimenti_di_magazzino::MovimentoDi(rec);
    const tag_MMA s = movimenti_di_magazzino::MovimentoDi(SearchRecord());
    if (m_nChiave == 1) keep.SetArticolo(s.Articolo());
    if (m_nChiave == 2) keep.SetDataRegistrazione(s.DataRegistrazione());
    if (m_nChiave == 3) keep.SetDataRapporto(s.DataRapporto());
    CTableListDlg::SetSearchFields(keep.bytes);
  } else {
    CTableListDlg::SetSearchFields(rec);
  }
  // Read after the base call, so the article shown is the one now in the search, which under the
  // filter in order 1 is the kept one.
  MostraArticolo(movimenti_di_magazzino::MovimentoDi(SearchRecord()).Articolo());
}

// Number 0 and an unknown article both blank the code and the description.
void CMovimentiDiMagazzino::MostraArticolo(int32_t numero) {
  RecArt_T a;
  a.SetNumero(numero);
  const bool trovato = numero != 0 && gCommonRecord.CheckRecordArticolo(&a, 0) != 0;
  if (!trovato) a.Clear();
  CZEFInput::FromItem(this, movimenti_di_magazzino::kCodArt).SetEditText(trovato ? a.Codice() : "", 20);
  CZEFInput::FromItem(this, movimenti_di_magazzino::kDesArt).SetEditText(trovato ? a.Descrizione() : "", 50);
}

void CMovimentiDiMagazzino::CercaArticolo(int perCodice) {
  UpdateData(true);
  const std::string codice = CZEFInput::FromItem(this, movimenti_di_magazzino::kCodArt).GetEditText();
  RecArt_T a;
  // A typed code wins when the search is by code: the number goes in as 0. Otherwise the article
  // in the search record is the start, so with article 57 and perCodice 0 the call gets 57 and no
  // code.
  const int32_t numero =
      perCodice && !codice.empty() ? 0 : movimenti_di_magazzino::MovimentoDi(SearchRecord()).Articolo();
  CZEFInput num = CZEFInput::FromItem(this, movimenti_di_magazzino::kNumArt),
            cod = CZEFInput::FromItem(this, movimenti_di_magazzino::kCodArt),
            des = CZEFInput::FromItem(this, movimenti_di_magazzino::kDesArt);
  CCommonTabelle().SelectArticolo(numero, nullptr, perCodice ? codice.c_str() : nullptr, &a, nullptr, &num, &cod, &des);
}
