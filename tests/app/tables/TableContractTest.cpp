// The contract every declared table keeps, run over each declaration: the
// three edit modes through the list, the caption and "OK" rule, the save
// prompt and the key check, Windows-1252 texts, bytes outside the declared
// fields left alone, paging to either end, and selection mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <cctype>
#include <cstring>
#include <string>

using namespace std::string_literals;

#include "Btrieve.h"
#include "Cp1252.h"
#include "CommonRoutines.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "DataFixture.h"
#include "ListMessages.h"
#include "ModalRunner.h"
#include "MyListCtrl.h"
#include "SelectionDialogs.h"
#include "Tabelle.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"

using orv::tables::DataTable;
using orv::ui::Kind;

namespace table_contract {
namespace {

// Accented text for every text field: the number keeps records apart.
std::string TextFor(const orv::ui::Field& f, int i) {
  std::string s = std::to_string(i) + " Città€ Caffè";
  if (f.editType && std::string(f.editType).find("uppercase") != std::string::npos) s = std::to_string(i) + "CITTÀ€";
  if (f.editType && std::string(f.editType) == "Alpha Digit") s = std::to_string(10000 + i);
  // Keep to the field's width in characters.
  std::u32string u;
  for (char32_t c : QString::fromStdString(s).toStdU32String()) u.push_back(c);
  const size_t w = static_cast<size_t>(std::min(f.size, f.width > 0 ? f.width : f.size));
  if (u.size() > w) u.resize(w);
  return QString::fromStdU32String(u).toStdString();
}

// The cp1252 text typed into a text field for record i: the table's own
// sample where it gives one (a field with a rule of its own), else TextFor.
std::string TypedText(const DataTable& t, const orv::ui::Field& f, int i) {
  if (t.sample) {
    std::vector<unsigned char> rec(static_cast<size_t>(t.edit().recordLength), 0);
    t.sample(rec.data(), i);
    const char* p = reinterpret_cast<const char*>(rec.data() + f.offset);
    if (*p != '\0') return std::string(p, strnlen(p, static_cast<size_t>(f.size)));
  }
  return win::Utf8ToCp1252(TextFor(f, i));
}

// Types record i into the edit dialog's fields, as the declaration binds them.
void Fill(CRecordEditDlg& dlg, const DataTable& t, int i) {
  const orv::ui::EditDecl decl = t.edit();
  for (const orv::ui::Field& f : decl.fields) {
    if (f.lookup != orv::ui::Lookup::None) continue;  // codes of other tables stay empty
    CZEFInput in = CZEFInput::FromItem(&dlg, f.id);
    switch (f.kind) {
      case Kind::Text:
        in.SetEditText(TypedText(t, f, i), static_cast<int16_t>(f.size));
        break;
      case Kind::Int16:
      case Kind::Int32:
      case Kind::Double:
      case Kind::Byte:
        in.SetEditValueLong(i);
        break;
      case Kind::CheckS:
      case Kind::Check01:
      case Kind::SignPlus:
      case Kind::Bit16:
        dlg.CheckDlgButton(f.id, true);
        break;
      default:
        break;
    }
  }
  if (t.sample) {
    // The table's own rule on a valid record, typed as the fields bind it.
    std::vector<unsigned char> rec(static_cast<size_t>(decl.recordLength), 0);
    t.sample(rec.data(), i);
    for (const orv::ui::Field& f : decl.fields)
      if (f.kind == Kind::Double)
        CZEFInput::FromItem(&dlg, f.id).SetEditValue(orv::ui::GetDouble(rec.data(), f.offset));
      else if (f.kind == Kind::Int16 && orv::ui::GetI16(rec.data(), f.offset) == 0 && f.offset == 52)
        CZEFInput::FromItem(&dlg, f.id).SetEditValueLong(0);
  }
}

bool OkEnabled(QDialog& d) { return static_cast<win::CDialog&>(d).GetDlgItem(win::IDOK)->isEnabled(); }
void PressOk(QDialog& d) { static_cast<QPushButton*>(static_cast<win::CDialog&>(d).GetDlgItem(win::IDOK))->click(); }

// Every byte a declared field binds.
std::vector<bool> Declared(const DataTable& t) {
  const orv::ui::EditDecl decl = t.edit();
  std::vector<bool> used(static_cast<size_t>(decl.recordLength), false);
  for (const orv::ui::Field& f : decl.fields)
    for (int b = 0; b < f.size && f.kind != Kind::Display; ++b) used[static_cast<size_t>(f.offset + b)] = true;
  return used;
}

class TableContract : public DataFixture, public ::testing::WithParamInterface<size_t> {
 protected:
  const DataTable& T() const { return orv::tables::DataTables()[GetParam()]; }
  tag_BTRVFilePrm* File() const { return &gPB[T().list().file]; }
  // The records of the file in key 0 order.
  std::vector<std::vector<unsigned char>> Records() const {
    std::vector<std::vector<unsigned char>> out;
    const uint32_t n = static_cast<uint32_t>(T().edit().recordLength);
    std::vector<unsigned char> rec(n);
    unsigned char key[KEY_BUFFER_SIZE] = {};
    uint32_t len = n;
    int op = B_GET_FIRST;
    while (gBtFile.BtrCall(static_cast<BtOperation>(op), File()->PosBlock, rec.data(), &len, key, 0, nullptr,
                           BtSilenzio::Tace) == 0) {
      out.push_back(rec);
      op = B_GET_NEXT;
      len = n;
    }
    return out;
  }
  void Open() {
    orv::tables::RegisterSelectionDialogs();
    list = orv::tables::MakeList(T());
    list->show();
    QApplication::processEvents();
  }
  void Request(unsigned m, win::WPARAM w) {
    win::SendMessage(list->m_pList, m, w, 0);
    QApplication::processEvents();
  }
  // Inserts record i through the list's edit dialog.
  void Insert(int i) {
    const orv::ui::EditDecl decl = T().edit();
    runner.Expect([&, i](QDialog& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), decl.caption + " - Inserimento");
      EXPECT_FALSE(OkEnabled(d));
      auto& e = static_cast<CRecordEditDlg&>(d);
      Fill(e, T(), i);
      e.ControllaModifiche();
      EXPECT_TRUE(OkEnabled(d)) << T().className;
      if (OkChiede()) box_.Answer(win::IDYES);
      PressOk(d);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    const size_t prima = box_.shown.size();
    Request(WM_LIST_NEW, 0);
    const std::vector<std::string> texts = box_.Texts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(prima), texts.end()),
              OkChiede() ? std::vector<std::string>{"Memorizzo le variazioni ?"} : std::vector<std::string>{})
        << T().className;
  }
  // The tables whose OK asks "Memorizzo le variazioni ?" before it saves.
  bool OkChiede() const {
    const std::string c = T().className;
    return c == "CCausaliContabili" || c == "CCausaliIVA" || c == "CTesti";
  }

  std::unique_ptr<CTableListDlg> list;
  win::ScopedScriptedModalRunner runner;
};

TEST_P(TableContract, ThreeModesThroughTheList) {
  Open();
  const orv::ui::EditDecl decl = T().edit();
  Insert(7);
  ASSERT_EQ(runner.Pending(), 0u);
  auto recs = Records();
  ASSERT_EQ(recs.size(), 1u) << T().className << " " << ::testing::PrintToString(box_.Texts());
  // Text fields hold Windows-1252 bytes, zero-padded; other bytes stay 0.
  const auto used = Declared(T());
  for (const orv::ui::Field& f : decl.fields) {
    if (f.kind != Kind::Text || f.lookup != orv::ui::Lookup::None) continue;
    const std::string want = TypedText(T(), f, 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(recs[0].data() + f.offset), want.size()), want) << f.label;
    for (size_t b = want.size(); b < static_cast<size_t>(f.size); ++b) EXPECT_EQ(recs[0][f.offset + b], 0) << f.label;
  }
  for (size_t b = 0; b < used.size(); ++b) {
    if (!used[b]) {
      EXPECT_EQ(recs[0][b], 0) << T().className << " byte " << b;
    }
  }
  // The list shows the new record.
  ASSERT_GE(list->m_pList->GetCurRow(), 0);
  EXPECT_EQ(list->m_pList->GetItemText(list->m_pList->GetCurRow(), 0), T().list().columns[0].text(recs[0].data()));

  // A byte no field binds, planted in the file, survives a modification.
  int spare = -1;
  for (size_t b = used.size(); b-- > 0;)
    if (!used[b]) {
      spare = static_cast<int>(b);
      break;
    }
  if (spare >= 0) {
    auto planted = recs[0];
    planted[static_cast<size_t>(spare)] = 0x5A;
    std::vector<unsigned char> old = recs[0];
    int64_t identita = 0;
    ASSERT_EQ(decl.ops.get(old.data(), &identita), 1);
    ASSERT_EQ(decl.ops.put(planted.data(), old.data(), &identita), 1);
  }
  // Modify: OK follows the change; the last text field is changed.
  const orv::ui::Field* last = nullptr;
  for (const orv::ui::Field& f : decl.fields)
    if (f.kind == Kind::Text && f.lookup == orv::ui::Lookup::None && f.size >= 7 && f.width >= 7 &&
        TypedText(T(), f, 7) == win::Utf8ToCp1252(TextFor(f, 7)))  // not a field with a rule of its own
      last = &f;
  ASSERT_NE(last, nullptr);
  runner.Expect([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), decl.caption + " - Modifica");
    auto& e = static_cast<CRecordEditDlg&>(d);
    EXPECT_FALSE(OkEnabled(d));
    CZEFInput in = CZEFInput::FromItem(&e, last->id);
    const std::string before = in.GetEditText();
    in.SetEditText("Perché"_cp, static_cast<int16_t>(last->size));
    e.ControllaModifiche();
    EXPECT_TRUE(OkEnabled(d));
    in.SetEditText(before, static_cast<int16_t>(last->size));
    e.ControllaModifiche();
    EXPECT_FALSE(OkEnabled(d));
    in.SetEditText("Perché"_cp, static_cast<int16_t>(last->size));
    e.ControllaModifiche();
    if (OkChiede()) box_.Answer(win::IDYES);
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  box_.Clear();
  Request(WM_LIST_MODIFY, 1);
  EXPECT_EQ(box_.Texts(),
            OkChiede() ? std::vector<std::string>{"Memorizzo le variazioni ?"} : std::vector<std::string>{});
  recs = Records();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(recs[0].data() + last->offset), 7), "Perch\xE9\0"s.substr(0, 7));
  if (spare >= 0) {
    EXPECT_EQ(recs[0][static_cast<size_t>(spare)], 0x5A);
  }

  // Delete: OK is enabled at once, the confirmation is asked.
  box_.Clear();
  runner.Expect([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), decl.caption + " - Cancellazione");
    EXPECT_TRUE(OkEnabled(d));
    box_.Answer(win::IDYES);
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_DELETE, 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi la cancellazione ?"});
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DATA_SOUND();
}

TEST_P(TableContract, EscOnARecordWithoutKeyAsksNothingAndStoresNothing) {
  Open();
  const orv::ui::EditDecl decl = T().edit();
  runner.Expect([&](QDialog& d) {
    auto& e = static_cast<CRecordEditDlg&>(d);
    // Every field but the first (the key) typed.
    Fill(e, T(), 3);
    const orv::ui::Field& key = decl.fields[0];
    if (key.kind == Kind::Text)
      CZEFInput::FromItem(&e, key.id).SetEditText("", static_cast<int16_t>(key.size));
    else
      CZEFInput::FromItem(&e, key.id).SetEditValueLong(0);
    e.ControllaModifiche();
    EXPECT_FALSE(OkEnabled(d)) << T().className;
    QTest::keyClick(&d, Qt::Key_Escape);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_NEW, 0);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_TRUE(Records().empty());
}

TEST_P(TableContract, EscAfterAChangeAsksToSave) {
  Open();
  runner.Expect([&](QDialog& d) {
    auto& e = static_cast<CRecordEditDlg&>(d);
    Fill(e, T(), 4);
    box_.Answer(win::IDCANCEL);  // back to the dialog
    box_.Answer(win::IDNO);      // leave without saving
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(&d, Qt::Key_Escape);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_NEW, 0);
  ASSERT_EQ(box_.shown.size(), 2u) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(box_.shown[0].text, "Memorizzo le variazioni ?");
  EXPECT_TRUE(Records().empty());
}

TEST_P(TableContract, PagesToEitherEndAndPicksInSelectionMode) {
  Open();
  for (int i = 11; i <= 40; ++i) Insert(i);
  ASSERT_EQ(runner.Pending(), 0u);
  const auto recs = Records();
  ASSERT_EQ(recs.size(), 30u) << ::testing::PrintToString(box_.Texts());
  CMyListCtrl* l = list->m_pList;
  // End and Home jump to the last and first records of the active key.
  if (list->m_nChiave == 0) {
    QTest::keyClick(&l->List(), Qt::Key_End);
    QApplication::processEvents();
    EXPECT_EQ(l->GetItemText(l->GetItemCount() - 1, 0), T().list().columns[0].text(recs.back().data()));
    QTest::keyClick(&l->List(), Qt::Key_Home);
    QApplication::processEvents();
    EXPECT_EQ(l->GetItemText(0, 0), T().list().columns[0].text(recs.front().data()));
  }
  list->hide();

  // Selection mode: OK hands the current row back.
  std::vector<unsigned char> chosen(static_cast<size_t>(T().edit().recordLength), 0);
  runner.Expect([&](QDialog& d) {
    auto& picker = dynamic_cast<CTableListDlg&>(d);
    QApplication::processEvents();
    EXPECT_GE(picker.m_pList->GetCurRow(), 0);
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  SelectionRequest request;
  request.record = chosen.data();
  EXPECT_EQ(RunSelectionDialog(T().className, request), win::IDOK);
  EXPECT_EQ(T().list().columns[0].text(chosen.data()), T().list().columns[0].text(recs.front().data()));
  EXPECT_DATA_SOUND();
}

std::string NameOf(const ::testing::TestParamInfo<size_t>& info) {
  return orv::tables::DataTables()[info.param].className;
}

INSTANTIATE_TEST_SUITE_P(EveryDataTable, TableContract, ::testing::Range<size_t>(0, orv::tables::DataTables().size()),
                         NameOf);

}  // namespace
}  // namespace table_contract
using table_contract::TableContract;

namespace table_contract {
namespace {

// How each table's edit ends, row by row as its description gives it: a
// record typed through the list, then opened in a mode, acted on (the last
// plain text field changed, OK, Esci) with the questions answered; the
// exact texts asked, what the file holds and how the edit ended.
enum class Azione { Cambia, Invalida, Ok, Esci };
enum class Salvato { Vecchio, Nuovo, Nessuno };
constexpr int kAperta = -1;

struct Uscita {
  const char* tabella;
  const char* caso;
  int modo;
  std::vector<Azione> azioni;
  std::vector<int> risposte;
  std::vector<std::string> domande;
  Salvato salvato;
  int esito;  // IDOK, IDCANCEL, or kAperta: the edit still open
};

const std::string kMemorizzo = "Memorizzo le variazioni ?";
const std::string kConfermi = "Confermi la cancellazione ?";
const std::string kChiudere = "Vuoi chiudere la finestra ?";
const std::string kManca = "Manca l'aliquota o l'esenzione";
constexpr int kMod = EDIT_MODIFICA, kCanc = EDIT_CANCELLAZIONE;
constexpr int kSi = win::IDYES, kNo = win::IDNO, kOk = win::IDOK, kAnnulla = win::IDCANCEL;
using A = Azione;
using S = Salvato;

// clang-format off
std::vector<Uscita> Costruisci() {
  std::vector<Uscita> righe;
  // OK writes a change at once and closes on none; Esci on a change asks;
  // No at the delete question still closes with OK (the list reloads).
  for (const char* t : {"CBanche", "CArchivioMacchine", "CCategorie", "CCausaliDiMagazzino", "CTipiPagamento",
                        "CComuni"}) {
    righe.push_back({t, "OK on a change saves", kMod, {A::Cambia, A::Ok}, {}, {}, S::Nuovo, kOk});
    righe.push_back({t, "OK on no change closes", kMod, {A::Ok}, {}, {}, S::Vecchio, kOk});
    righe.push_back({t, "Esci on a change, Sì", kMod, {A::Cambia, A::Esci}, {kSi}, {kMemorizzo}, S::Nuovo, kOk});
    righe.push_back({t, "Esci on a change, No", kMod, {A::Cambia, A::Esci}, {kNo}, {kMemorizzo}, S::Vecchio,
                     kAnnulla});
    righe.push_back({t, "Delete, No", kCanc, {A::Ok}, {kNo}, {kConfermi}, S::Vecchio, kOk});
  }
  // Esci in delete mode: the banks and categories leave; the others ask to
  // save, and Sì goes on to the delete question.
  for (const char* t : {"CBanche", "CCategorie", "CCausaliContabili", "CCausaliIVA"})
    righe.push_back({t, "Esci in delete mode leaves", kCanc, {A::Esci}, {}, {}, S::Vecchio, kAnnulla});
  for (const char* t : {"CArchivioMacchine", "CCausaliDiMagazzino", "CTipiPagamento", "CComuni", "CTesti"}) {
    righe.push_back({t, "Esci in delete mode, No", kCanc, {A::Esci}, {kNo}, {kMemorizzo}, S::Vecchio, kAnnulla});
    righe.push_back({t, "Esci in delete mode, Sì and Sì", kCanc, {A::Esci}, {kSi, kSi}, {kMemorizzo, kConfermi},
                     S::Nessuno, kOk});
  }
  // OK asks before it saves and does nothing on no change; No leaves.
  for (const char* t : {"CCausaliContabili", "CCausaliIVA", "CTesti"}) {
    righe.push_back({t, "OK on a change, Sì", kMod, {A::Cambia, A::Ok}, {kSi}, {kMemorizzo}, S::Nuovo, kOk});
    righe.push_back({t, "OK on a change, No", kMod, {A::Cambia, A::Ok}, {kNo}, {kMemorizzo}, S::Vecchio, kAnnulla});
    righe.push_back({t, "OK on a change, Annulla", kMod, {A::Cambia, A::Ok}, {kAnnulla}, {kMemorizzo}, S::Vecchio,
                     kAperta});
    righe.push_back({t, "OK on no change stays", kMod, {A::Ok}, {}, {}, S::Vecchio, kAperta});
    righe.push_back({t, "Esci on a change, No", kMod, {A::Cambia, A::Esci}, {kNo}, {kMemorizzo}, S::Vecchio,
                     kAnnulla});
    righe.push_back({t, "Esci on a change, Sì", kMod, {A::Cambia, A::Esci}, {kSi}, {kMemorizzo}, S::Nuovo, kOk});
  }
  // No at the delete question: the accounting causals and the texts stay
  // open, the VAT causals close as cancelled.
  righe.push_back({"CCausaliContabili", "Delete, No stays", kCanc, {A::Ok}, {kNo}, {kConfermi}, S::Vecchio, kAperta});
  righe.push_back({"CTesti", "Delete, No stays", kCanc, {A::Ok}, {kNo}, {kConfermi}, S::Vecchio, kAperta});
  righe.push_back({"CCausaliIVA", "Delete, No cancels", kCanc, {A::Ok}, {kNo}, {kConfermi}, S::Vecchio, kAnnulla});
  // The VAT causal's own check: OK on an invalid causal says why and stays;
  // Esci says why and asks whether to leave.
  righe.push_back({"CCausaliIVA", "OK on an invalid causal", kMod, {A::Invalida, A::Ok}, {kOk}, {kManca}, S::Vecchio,
                   kAperta});
  righe.push_back({"CCausaliIVA", "Esci on an invalid causal, Sì", kMod, {A::Invalida, A::Esci}, {kOk, kSi},
                   {kManca, kChiudere}, S::Vecchio, kAnnulla});
  righe.push_back({"CCausaliIVA", "Esci on an invalid causal, No", kMod, {A::Invalida, A::Esci}, {kOk, kNo},
                   {kManca, kChiudere}, S::Vecchio, kAperta});
  return righe;
}
// clang-format on
const std::vector<Uscita>& Uscite() {
  static const std::vector<Uscita> righe = Costruisci();
  return righe;
}

class TableExitFlow : public TableContract {
 protected:
  const DataTable& T() const {
    for (const DataTable& t : orv::tables::DataTables())
      if (std::string(t.className) == Riga().tabella) return t;
    ADD_FAILURE() << Riga().tabella;
    return orv::tables::DataTables()[0];
  }
  const Uscita& Riga() const { return Uscite()[GetParam()]; }
};

TEST_P(TableExitFlow, OgniTabella) {
  const Uscita& r = Riga();
  SCOPED_TRACE(std::string(r.tabella) + ": " + r.caso);
  orv::tables::RegisterSelectionDialogs();
  list = orv::tables::MakeList(T());
  list->show();
  QApplication::processEvents();
  const orv::ui::EditDecl decl = T().edit();
  // One record, typed through the list (answering the save question the
  // tables that ask have).
  runner.Expect([&](QDialog& d) {
    auto& e = static_cast<CRecordEditDlg&>(d);
    Fill(e, T(), 7);
    e.ControllaModifiche();
    box_.Answer(win::IDYES);
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  win::SendMessage(list->m_pList, WM_LIST_NEW, 0, 0);
  QApplication::processEvents();
  const orv::ui::Field* campo = nullptr;
  for (const orv::ui::Field& f : decl.fields)
    if (f.kind == Kind::Text && f.lookup == orv::ui::Lookup::None && f.size >= 7 && f.width >= 7 &&
        TypedText(T(), f, 7) == win::Utf8ToCp1252(TextFor(f, 7)))
      campo = &f;
  ASSERT_NE(campo, nullptr);
  auto stored = [&]() -> std::string {
    std::vector<unsigned char> rec(static_cast<size_t>(decl.recordLength), 0);
    unsigned char key[KEY_BUFFER_SIZE] = {};
    uint32_t len = static_cast<uint32_t>(decl.recordLength);
    if (gBtFile.BtrCall(B_GET_FIRST, gPB[T().list().file].PosBlock, rec.data(), &len, key, 0, nullptr,
                        BtSilenzio::Tace) != 0)
      return "";
    const char* p = reinterpret_cast<const char*>(rec.data() + campo->offset);
    return std::string(p, strnlen(p, static_cast<size_t>(campo->size)));
  };
  const std::string vecchio = stored();
  ASSERT_FALSE(vecchio.empty()) << ::testing::PrintToString(box_.Texts());
  box_.Clear();

  for (int risposta : r.risposte) box_.Answer(risposta);
  int esito = kAperta;
  runner.Expect([&](QDialog& d) {
    auto& e = static_cast<CRecordEditDlg&>(d);
    for (Azione a : r.azioni) {
      if (!d.isVisible()) break;
      switch (a) {
        case Azione::Cambia:
          CZEFInput::FromItem(&e, campo->id).SetEditText("Perché"_cp, static_cast<int16_t>(campo->size));
          e.ControllaModifiche();
          EXPECT_TRUE(e.IsChanged());
          break;
        case Azione::Invalida:
          CZEFInput::FromItem(&e, 1076).SetEditValue(0.0);
          e.ControllaModifiche();
          EXPECT_TRUE(e.IsChanged());
          break;
        case Azione::Ok:
          e.OnOK();
          break;
        case Azione::Esci:
          e.OnCancel();
          break;
      }
      QApplication::processEvents();
    }
    esito = d.isVisible() ? kAperta : d.result();
    return d.isVisible() ? win::IDCANCEL : win::ScriptedModalRunner::kUseDialogResult;
  });
  win::SendMessage(list->m_pList, r.modo == kCanc ? WM_LIST_DELETE : WM_LIST_MODIFY, 1, 0);
  QApplication::processEvents();
  EXPECT_EQ(runner.Pending(), 0u);
  EXPECT_EQ(box_.Texts(), r.domande);
  EXPECT_EQ(box_.unexpected, 0);
  EXPECT_EQ(esito, r.esito);
  switch (r.salvato) {
    case Salvato::Vecchio:
      EXPECT_EQ(stored(), vecchio);
      break;
    case Salvato::Nuovo:
      EXPECT_EQ(stored(), "Perché"_cp);
      break;
    case Salvato::Nessuno:
      EXPECT_EQ(stored(), "");
      break;
  }
  EXPECT_DATA_SOUND();
}

INSTANTIATE_TEST_SUITE_P(Righe, TableExitFlow, ::testing::Range<size_t>(0, Uscite().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string nome = std::to_string(info.param) + "_" + (Uscite()[info.param].tabella + 1);
                           for (const char* c = Uscite()[info.param].caso; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) nome += *c;
                           return nome;
                         });

}  // namespace
}  // namespace table_contract
