// The slot tables of the tables file: the numbered tables through one
// contract (insert under a free number, a taken number refused, the picker
// in and out, delete, the bytes of the record no entry field binds), then
// the sigla tables and the transport causals with what is their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>

#include "Beep.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "ModalRunner.h"
#include "ReportList.h"
#include "SelectionDialogs.h"
#include "Tabelle.h"
#include "WinTypes.h"
#include "ZEFInput.h"

using orv::tables::SlotTable;

namespace {

std::vector<size_t> Numbered() {
  std::vector<size_t> out;
  const auto& all = orv::tables::SlotTables();
  for (size_t i = 0; i < all.size(); ++i) {
    const orv::ui::SlotDecl d = all[i].decl();
    if (d.start != orv::ui::SlotStart::Sigla && !d.edit) out.push_back(i);
  }
  return out;
}

bool OkEnabled(QDialog& d) { return static_cast<win::CDialog&>(d).GetDlgItem(win::IDOK)->isEnabled(); }
void PressOk(QDialog& d) { static_cast<QPushButton*>(static_cast<win::CDialog&>(d).GetDlgItem(win::IDOK))->click(); }

class SlotFixture : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    orv::tables::RegisterSelectionDialogs();
  }
  std::vector<unsigned char> Table(const orv::ui::SlotDecl& d) {
    std::vector<unsigned char> t(static_cast<size_t>(d.recordSize), 0);
    EXPECT_EQ(d.read(t.data()), 1);
    return t;
  }
  win::ScopedScriptedModalRunner runner;
  win::ScopedRecordingBeep beep;
};

class SlotContract : public SlotFixture, public ::testing::WithParamInterface<size_t> {
 protected:
  const SlotTable& T() const { return orv::tables::SlotTables()[GetParam()]; }
  // Types an entry: the number, an accented text (UTF-8 here, cp1252 in
  // the field as typed), numbers in the others.
  static void Type(win::CDialog& d, const orv::ui::SlotDecl& decl, int numero, const std::string& text) {
    CZEFInput::FromItem(&d, 1047).SetEditValueLong(numero);
    const std::string typed = win::Utf8ToCp1252(text);
    for (const orv::ui::SlotField& f : decl.fields) {
      CZEFInput in = CZEFInput::FromItem(&d, f.id);
      if (f.kind == orv::ui::Kind::Text)
        in.SetEditText(typed.substr(0, static_cast<size_t>(f.width)), static_cast<int16_t>(f.size));
      else
        in.SetEditValueLong(7);
    }
  }
  void Insert(CSlotListDlg& list, int numero, const std::string& text) {
    const orv::ui::SlotDecl decl = T().decl();
    runner.Expect([&, numero, text](QDialog& q) {
      auto& d = static_cast<CSlotEditDlg&>(q);
      EXPECT_EQ(q.windowTitle().toStdString(), decl.editCaption + " - Inserimento");
      EXPECT_FALSE(OkEnabled(q));
      Type(d, decl, numero, text);
      d.ControllaNumero();
      EXPECT_TRUE(OkEnabled(q));
      PressOk(q);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    list.ApriEdit(EDIT_INSERIMENTO);
  }
};

TEST_P(SlotContract, InsertTakenNumberPickerDelete) {
  const orv::ui::SlotDecl decl = T().decl();
  auto list = orv::tables::MakeSlotList(T());
  list->show();
  QApplication::processEvents();
  // An empty table lists nothing; without a row, modify and delete beep.
  EXPECT_EQ(list->List()->GetItemCount(), 0);
  list->ApriEdit(EDIT_MODIFICA);
  list->ApriEdit(EDIT_CANCELLAZIONE);
  EXPECT_EQ(beep.beeps.size(), 2u);
  EXPECT_EQ(runner.runs.size(), 0u);

  // A planted byte beyond the entry fields survives every write.
  std::vector<unsigned char> before = Table(decl);
  const size_t spare = before.size() - 1;
  bool spareFree = true;
  for (const orv::ui::SlotField& f : decl.fields)
    if (static_cast<size_t>(f.base + 98 * f.stride + f.size) > spare) spareFree = false;
  if (spareFree) {
    before[spare] = 0x5A;
    ASSERT_EQ(decl.write(before.data()), 1);
  }

  Insert(*list, 5, "Caffè €");
  const orv::ui::SlotField& text = decl.fields[0];
  auto table = Table(decl);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(table.data() + text.base + 4 * text.stride), 7),
            std::string("Caff\xE8 \x80", 7));
  ASSERT_EQ(list->List()->GetItemCount(), 1);
  EXPECT_EQ(list->List()->GetItemText(list->List()->GetSelectedRow(), 0), "5");
  if (spareFree) {
    EXPECT_EQ(table[spare], 0x5A);
  }
  // Opened again, the entry shows the text as it was typed.
  runner.Expect([&](QDialog& q) {
    const std::string shown = CZEFInput::FromItem(&static_cast<win::CDialog&>(q), text.id).GetEditText();
    EXPECT_EQ(shown, std::string("Caff\xE8 \x80").substr(0, static_cast<size_t>(text.width)));
    QTest::keyClick(&q, Qt::Key_Escape);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  list->ApriEdit(EDIT_MODIFICA);

  // The number is taken: the warning, the number back to 0, OK disabled.
  runner.Expect([&](QDialog& q) {
    auto& d = static_cast<CSlotEditDlg&>(q);
    Type(d, decl, 5, "Altro");
    d.ControllaNumero();
    EXPECT_EQ(CZEFInput::FromItem(&d, 1047).GetEditValue(), 0);
    EXPECT_FALSE(OkEnabled(q));
    QTest::keyClick(&q, Qt::Key_Escape);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  list->ApriEdit(EDIT_INSERIMENTO);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{win::Cp1252ToUtf8(decl.takenWarning)});
  list->hide();

  // The picker starts on the caller's entry and hands it back.
  Insert(*list, 2, "Prima");
  int numero = decl.start == orv::ui::SlotStart::Number ? 5 : 4;
  char name[32] = {};
  double value = -1;
  unsigned char entry[64] = {};
  SelectionRequest request;
  request.number = &numero;
  request.text = name;
  request.value = &value;
  request.record = entry;
  runner.Expect([&](QDialog& q) {
    auto& picker = dynamic_cast<CSlotListDlg&>(q);
    EXPECT_EQ(picker.SelectedPosition(), 4);
    picker.List()->SetSelectedRow(0);  // entry 2
    PressOk(q);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(RunSelectionDialog(T().className, request), win::IDOK);
  EXPECT_EQ(numero, decl.start == orv::ui::SlotStart::Number ? 2 : 1);
  if (decl.className != "CTabellaValute")
    EXPECT_STREQ(name, "Prima");
  else
    EXPECT_EQ(std::string(reinterpret_cast<char*>(entry), 5), "Prima");

  // A delete refused at its question: the edit ends as cancelled, the
  // entry stays, and so does the row selected.
  list->List()->SetSelectedRow(1);  // entry 5
  const std::vector<unsigned char> kept = Table(decl);
  runner.Expect([&](QDialog& q) {
    box_.Answer(win::IDNO);
    PressOk(q);
    EXPECT_FALSE(q.isVisible());
    EXPECT_EQ(q.result(), win::IDCANCEL) << "a delete refused ended as done";
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  list->ApriEdit(EDIT_CANCELLAZIONE);
  EXPECT_EQ(Table(decl), kept);
  ASSERT_EQ(list->List()->GetItemCount(), 2);
  EXPECT_EQ(list->List()->GetItemText(list->List()->GetSelectedRow(), 0), "5");

  // Delete: the entry becomes empty, the row before it is selected.
  runner.Expect([&](QDialog& q) {
    EXPECT_EQ(static_cast<win::CDialog&>(q).GetDlgItem(win::IDOK)->property("text").toString().toStdString(),
              decl.deleteOkCaption);
    box_.Answer(win::IDYES);
    PressOk(q);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  list->List()->SetSelectedRow(1);  // entry 5
  list->ApriEdit(EDIT_CANCELLAZIONE);
  table = Table(decl);
  EXPECT_NE(IsBlankField(reinterpret_cast<char*>(table.data() + text.base + 4 * text.stride), text.size), 0);
  ASSERT_EQ(list->List()->GetItemCount(), 1);
  EXPECT_EQ(list->List()->GetItemText(list->List()->GetSelectedRow(), 0), "2");
  if (spareFree) {
    EXPECT_EQ(table[spare], 0x5A);
  }
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DATA_SOUND();
}

std::string NameOf(const ::testing::TestParamInfo<size_t>& info) {
  return orv::tables::SlotTables()[info.param].className;
}

INSTANTIATE_TEST_SUITE_P(EveryNumberedSlotTable, SlotContract, ::testing::ValuesIn(Numbered()), NameOf);

}  // namespace
