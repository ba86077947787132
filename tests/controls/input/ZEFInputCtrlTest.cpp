// Real input fields in a shown dialog: typed key sequences per edit type,
// Change/LostFocus/SetFocus, dispatch by DISPID, edges, read-only fields
// passing the focus on in tab order, colours, a refused date keeping the
// focus, paste, fields from template data, the property page and the
// factory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>
#include <functional>

#include "Beep.h"
#include "Dialog.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "WinTypes.h"
#include "ZEFInputCtrl.h"
#include "ZEFInputPropPage.h"

using namespace zef;
using win::kBeepCriticalStop;
using win::kBeepDefault;

namespace zef_input_ctrl {
namespace {

// Drives CZEFInputCtrl with Qt key and focus events, then checks the text, value, signals, beeps
// and focus that result. Field builds the settings, Form puts one control per setting into an
// active dialog, and Type sends keys straight to one widget, while QueueKeys posts them to the
// window so that the focus decides who gets them. Several tests park the focus on another field
// before they connect their counters, so that only the entry under test is counted. Where beep or
// message box recorders are used, they are created before the control so that they cover all it
// does. Tests of dispatch and properties use a control without a parent.
FieldSettings Field(const char* type, const char* width, bool formatted = false, bool hiphen = false,
                    bool noEdit = false) {
  FieldSettings s;
  s.editType = type;
  s.width = width;
  s.formatted = formatted;
  s.hiphen = hiphen;
  s.noEdit = noEdit;
  s.backColor = 0x0000FFD0;  // RGB(208, 255, 0)
  s.noEditBackColor = 0x00FFFFFF;
  return s;
}

// A shown, active dialog with fields laid out in a row, in tab order.
struct Form {
  // Waits until the dialog is the active window, because Qt delivers focus changes only inside an
  // active window and Focus depends on them. A fatal ASSERT cannot stand in a constructor, so a
  // failed wait is reported and the test still runs on.
  explicit Form(const std::vector<FieldSettings>& fields) {
    int x = 0;
    for (const auto& s : fields) {
      // The dialog is the parent and deletes the control; the vector holds plain pointers that are
      // valid only as long as the form. Creation order is also Qt's tab order, which puts the OK
      // button after the last field.
      auto* f = new CZEFInputCtrl(&dialog, s);
      f->setGeometry(x, 10, 80, 22);
      x += 90;
      this->fields.push_back(f);
    }
    ok = new QPushButton("OK", &dialog);
    ok->setGeometry(x, 10, 60, 22);
    // With two fields x is 180 here: the button covers 180 to 240 and the dialog is 250 wide.
    dialog.resize(x + 70, 50);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }
  CZEFInputCtrl* operator[](size_t i) { return fields[i]; }
  // Enters the field as the Tab key would, with its whole text selected. Later tests rely on this
  // when they type over an old value without clearing it.
  void Focus(size_t i) {
    fields[i]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  win::CDialog dialog;
  std::vector<CZEFInputCtrl*> fields;
  QPushButton* ok;
};

// Four characters stand for editing keys: \b is Backspace, \x7f Delete, < the left arrow and \r
// Enter, so a literal < cannot be typed this way. The keys go to w even after the focus has moved
// elsewhere.
void Type(QWidget* w, const QString& keys) {
  for (QChar c : keys) {
    if (c == u'\b')
      QTest::keyClick(w, Qt::Key_Backspace);
    else if (c == u'\x7f')
      QTest::keyClick(w, Qt::Key_Delete);
    else if (c == u'<')
      QTest::keyClick(w, Qt::Key_Left);
    else if (c == u'\r')
      QTest::keyClick(w, Qt::Key_Return);
    else
      QTest::keyClicks(w, QString(c));
  }
}

}  // namespace
}  // namespace zef_input_ctrl

// Each row is typed into field 0, which is then left with Tab. A refused character can be dropped
// silently, as the hyphen in "a-b/1", or with a beep, as the third decimal in "1,257". In the
// Integer row "24,5" the 5 after the refused comma is refused too, hence two beeps. Delete at the
// end of "123" takes the last digit, and in "5-<7" the 7 still lands behind the 5 in spite of the
// left arrow.
TEST(ZEFInputCtrl, TypedKeysPerEditType) {
  struct Case {
    FieldSettings field;
    const char* keys;
    const char* text;  // shown after the keys
    // Leaving completes the format: "1234,5" shows as 1.234,5 while typing and as 1.234,50
    // afterwards.
    const char* left;  // shown after the focus left
    // Read after the focus left. Dates and times give their digits as one number, 25/12/2024 as
    // 25122024 and 09:30 as 930; the Alpha rows give 0.
    double value;
    std::vector<unsigned> beeps;
    // Change signals up to and including the leaving. A refused key adds none, so the five keys of
    // "1,257" give 4, and the final reformatting adds none either, so the six keys of "1234,5"
    // give 6.
    int changes;
  } cases[] = {
      {zef_input_ctrl::Field("Real 2", "15", true), "1234,5", "1.234,5", "1.234,50", 1234.5, {}, 6},
      {zef_input_ctrl::Field("Real 2", "15", true), "1,257", "1,25", "1,25", 1.25, {kBeepDefault}, 4},
      {zef_input_ctrl::Field("Real 2", "15", true), "1234,5\b\b", "1.234", "1.234,00", 1234, {}, 8},
      {zef_input_ctrl::Field("Integer", "10", true, true), "-1234", "-1.234", "-1.234", -1234, {}, 5},
      {zef_input_ctrl::Field("Integer", "10"), "5-<7", "57", "57", 57, {}, 2},
      {zef_input_ctrl::Field("Integer", "5"), "24,5", "24", "24", 24, {kBeepDefault, kBeepDefault}, 2},
      {zef_input_ctrl::Field("Integer padded", "4"), "42135", "4213", "4213", 4213, {kBeepCriticalStop}, 4},
      {zef_input_ctrl::Field("Integer", "10"), "123\x7f", "12", "12", 12, {}, 4},
      {zef_input_ctrl::Field("Date DD MM YYYY", "10", true),
       "251220249",
       "25/12/2024",
       "25/12/2024",
       25122024,
       {kBeepDefault},
       8},
      {zef_input_ctrl::Field("Time HH MM", "5", true), "0930", "09:30", "09:30", 930, {}, 3},
      {zef_input_ctrl::Field("Alpha uppercase", "10"), "abc", "ABC", "ABC", 0, {}, 3},
      {zef_input_ctrl::Field("Alpha A...Z /", "10"), "a-b/1", "AB/1", "AB/1", 0, {}, 4},
      {zef_input_ctrl::Field("Alpha", "3"), "abcd", "abc", "abc", 0, {kBeepDefault}, 3},
  };
  for (const auto& c : cases) {
    // Created anew for each row, so that the beeps of one row cannot leak into the next
    // comparison.
    win::ScopedRecordingBeep beep;
    zef_input_ctrl::Form form({c.field, zef_input_ctrl::Field("Alpha", "10")});
    // Moves any focus the dialog gave on showing away from field 0 before the counters are
    // connected; otherwise the check for exactly one SetFocus would depend on where the dialog put
    // the focus.
    form.Focus(1);
    int changes = 0, lost = 0, set = 0;
    QObject::connect(form[0], &CZEFInputCtrl::Change, [&] { ++changes; });
    QObject::connect(form[0], &CZEFInputCtrl::LostFocus, [&] { ++lost; });
    QObject::connect(form[0], &CZEFInputCtrl::SetFocus, [&] { ++set; });
    form.Focus(0);
    zef_input_ctrl::Type(form[0], QString::fromLatin1(c.keys));
    EXPECT_EQ(form[0]->text().toStdString(), c.text) << c.field.editType << " " << c.keys;
    QTest::keyClick(form[0], Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form[1]) << c.field.editType << " " << c.keys;
    EXPECT_EQ(form[0]->text().toStdString(), c.left) << c.field.editType << " " << c.keys;
    EXPECT_DOUBLE_EQ(form[0]->GetEditValue(), c.value) << c.field.editType << " " << c.keys;
    EXPECT_EQ(beep.beeps, c.beeps) << c.field.editType << " " << c.keys;
    EXPECT_EQ(changes, c.changes) << c.field.editType << " " << c.keys;
    EXPECT_EQ(set, 1);
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(form[0]->IsChanged());
  }
}

// The date is checked when the field is left, not while it is typed: 31 February is accepted key
// by key and refused on Tab. The refusal gives one beep and one message, restores the earlier date
// and suppresses LostFocus, so a handler of that signal does not see the bad date.
TEST(ZEFInputCtrl, RefusedDateSaysSoKeepsTheFocusAndTheOldDate) {
  win::ScopedRecordingBeep beep;
  win::ScopedScriptedMessageBox box;
  box.Answer(win::IDOK);
  zef_input_ctrl::Form form(
      {zef_input_ctrl::Field("Date DD MM YYYY", "10", true), zef_input_ctrl::Field("Alpha", "10")});
  form.Focus(1);
  // The date the field must fall back to; without it the restored text could not be told from an
  // emptied field.
  form[0]->SetEditDMY(1, 3, 2023);
  int lost = 0;
  QObject::connect(form[0], &CZEFInputCtrl::LostFocus, [&] { ++lost; });
  form.Focus(0);
  zef_input_ctrl::Type(form[0], "31022023");
  QTest::keyClick(form[0], Qt::Key_Tab);
  QApplication::processEvents();
  // A second round gives work queued during the first a chance to run before the focus is checked.
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), form[0]);
  EXPECT_EQ(form[0]->text(), "01/03/2023");
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(beep.beeps, std::vector<unsigned>{kBeepDefault});
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"Data non valida"});
  EXPECT_EQ(box.unexpected, 0);
  // A valid date then leaves normally.
  zef_input_ctrl::Type(form[0], "29022024");
  // The eight digits replaced the restored 01/03/2023 without any clearing, so the field is ready
  // for a fresh entry after a refusal. 2024 is a leap year, which makes 29 February valid.
  QTest::keyClick(form[0], Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), form[1]);
  EXPECT_EQ(lost, 1);
}

// Tab and the next characters arrive together, as a fast clerk types
// them under a real display: each key goes to the widget that has the
// focus when it is delivered. A refused date has the focus back before
// the next key, so the characters land in the date; after a valid date
// they land in the next field.
TEST(ZEFInputCtrl, KeysQueuedAfterTabLandWhereTheCheckLeavesTheFocus) {
  // In both rows the keys Tab, 1, 5 follow the date. After the refusal the 1 and 5 replace the
  // restored date and fill it from the right, which shows 00/00/0015; after the valid date they
  // make the text "15" in the next field.
  struct Caso {
    const char* data;
    const char* testoData;   // the date field once the queue is delivered
    const char* testoAltro;  // the next field
    bool restaNellaData;
    std::vector<std::string> messaggi;
  } casi[] = {
      {"31022023", "00/00/0015", "", true, {"Data non valida"}},
      {"29022024", "29/02/2024", "15", false, {}},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.data);
    win::ScopedRecordingBeep beep;
    win::ScopedScriptedMessageBox box;
    box.Answer(win::IDOK);
    zef_input_ctrl::Form form(
        {zef_input_ctrl::Field("Date DD MM YYYY", "10", true), zef_input_ctrl::Field("Alpha", "10")});
    form.Focus(1);
    form[0]->SetEditDMY(1, 3, 2023);
    form.Focus(0);
    zef_input_ctrl::Type(form[0], c.data);
    QWindow* finestra = form.dialog.windowHandle();
    // A widget has a window handle only once its native window exists, which the form's show has
    // brought about; the lambda below posts to this pointer.
    ASSERT_NE(finestra, nullptr);
    // Posts press and release to the window instead of the widget, so Qt picks the receiver by
    // focus at delivery time. postEvent takes ownership of the events, hence new without delete.
    auto tasto = [&](Qt::Key key, const QString& testo) {
      QCoreApplication::postEvent(finestra, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, testo));
      QCoreApplication::postEvent(finestra, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, testo));
    };
    tasto(Qt::Key_Tab, "\t");
    tasto(Qt::Key_1, "1");
    tasto(Qt::Key_5, "5");
    // All three keys are in the queue before the first is handled. Several rounds are run because
    // handling Tab can queue further work.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), c.restaNellaData ? form[0] : form[1]);
    EXPECT_EQ(form[0]->text().toStdString(), c.testoData);
    EXPECT_EQ(form[1]->text().toStdString(), c.testoAltro);
    EXPECT_EQ(box.Texts(), c.messaggi);
    EXPECT_EQ(box.unexpected, 0);
  }
}

// Enter passes through the same leaving check as Tab: it skips read-only fields, fires LostFocus,
// and on the last field closes the dialog only if the content is accepted.
TEST(ZEFInputCtrl, EnterGoesToTheNextFieldAndOnTheLastConfirms) {
  win::ScopedScriptedMessageBox box;
  box.Answer(win::IDOK);
  zef_input_ctrl::Form form({zef_input_ctrl::Field("Integer", "5"),
                             zef_input_ctrl::Field("Alpha", "10", false, false, true),
                             zef_input_ctrl::Field("Date DD MM YYYY", "10", true)});
  // Registers the button under IDOK, the number the dialog must return once Enter confirms.
  form.dialog.SetDlgItem(win::IDOK, form.ok);
  int lost = 0;
  QObject::connect(form[0], &CZEFInputCtrl::LostFocus, [&] { ++lost; });
  form.Focus(0);
  zef_input_ctrl::Type(form[0], "12\r");  // over the read-only field
  EXPECT_EQ(QApplication::focusWidget(), form[2]);
  EXPECT_EQ(form[0]->text(), "12");
  EXPECT_EQ(lost, 1);
  zef_input_ctrl::Type(form[2], "31022024\r");  // a refused date confirms nothing
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), form[2]);
  // The refused date must stop the confirmation as well as the focus change, so the dialog is
  // still open here.
  EXPECT_TRUE(form.dialog.isVisible());
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"Data non valida"});
  zef_input_ctrl::Type(form[2], "29022024\r");
  QApplication::processEvents();
  EXPECT_FALSE(form.dialog.isVisible());
  EXPECT_EQ(form.dialog.result(), win::IDOK);
  // Where the default button is not OK, Enter on the last field stays.
  zef_input_ctrl::Form other({zef_input_ctrl::Field("Alpha", "10")});
  // OK is registered in this dialog too, so it is the changed default id below that keeps Enter
  // from closing it.
  other.dialog.SetDlgItem(win::IDOK, other.ok);
  other.dialog.SetDefID(win::IDCANCEL);
  other.Focus(0);
  zef_input_ctrl::Type(other[0], "a\r");
  EXPECT_TRUE(other.dialog.isVisible());
  EXPECT_EQ(QApplication::focusWidget(), other[0]);
}

// Fields 0 and 2 can be edited, 1 and 3 are read-only, and the OK button follows them. Field 1
// must never end up with the focus, whether it comes by key, by program or by click.
TEST(ZEFInputCtrl, ReadOnlyFieldsPassTheFocusOnInTabOrder) {
  zef_input_ctrl::Form form(
      {zef_input_ctrl::Field("Alpha", "10"), zef_input_ctrl::Field("Alpha", "10", false, false, true),
       zef_input_ctrl::Field("Alpha", "10"), zef_input_ctrl::Field("Integer", "5", false, false, true)});
  // Must stay 0 although setFocus is called on the field three times: passing the focus on is not
  // reported as an entry.
  int readOnlySetFocus = 0;
  QObject::connect(form[1], &CZEFInputCtrl::SetFocus, [&] { ++readOnlySetFocus; });
  form.Focus(0);
  QTest::keyClick(form[0], Qt::Key_Tab);  // over the read-only field
  EXPECT_EQ(QApplication::focusWidget(), form[2]);
  QTest::keyClick(form[2], Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), form[0]);
  // Focus given by the program: on to the next tab stop, or back to the
  // previous one when it came from the next.
  form[1]->setFocus();
  // The focus came from field 0, so it moves forward to 2. No processEvents stands in between: the
  // focus has been passed on by the time setFocus returns.
  EXPECT_EQ(QApplication::focusWidget(), form[2]);
  // Now the focus comes from field 2, the next tab stop, so going forward would only return it
  // there; it goes back to 0 instead.
  form[1]->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), form[0]);
  // From a widget that is neither neighbour: back to it.
  form.ok->setFocus();
  // The tab stops next to field 1 are 0 and 2. The OK button is neither, so the focus goes back to
  // where it came from.
  form[1]->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), form.ok);
  EXPECT_EQ(readOnlySetFocus, 0);
  // A click on a read-only field does nothing.
  QTest::mouseClick(form[1], Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), form.ok);
}

// Built by hand, because the OK button of Form would be another tab stop. With nowhere to pass the
// focus on to, the field has to keep it instead of searching on without end.
TEST(ZEFInputCtrl, ReadOnlyFieldWithoutOtherTabStopKeepsTheFocus) {
  win::CDialog dialog;
  auto* only = new CZEFInputCtrl(&dialog, zef_input_ctrl::Field("Alpha", "10", false, false, true));
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  only->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), only);
}

// The field with the focus shows backColor, which moves along with the focus. Disabling overrides
// both field colours with the dialog's own grey look.
TEST(ZEFInputCtrl, ColoursFollowFocusAndEnable) {
  zef_input_ctrl::Form form({zef_input_ctrl::Field("Alpha", "10"), zef_input_ctrl::Field("Alpha", "10")});
  form.Focus(0);
  auto base = [](QWidget* w) { return w->palette().color(QPalette::Base); };
  EXPECT_EQ(base(form[0]), QColor(208, 255, 0));
  EXPECT_EQ(base(form[1]), QColor(255, 255, 255));
  form.Focus(1);
  EXPECT_EQ(base(form[0]), QColor(255, 255, 255));
  EXPECT_EQ(base(form[1]), QColor(208, 255, 0));
  form[0]->SetEnable(false);
  EXPECT_EQ(base(form[0]), form.dialog.palette().color(QPalette::Button));
  EXPECT_EQ(form[0]->palette().color(QPalette::Text), form.dialog.palette().color(QPalette::Disabled, QPalette::Text));
  // A disabled field also leaves the tab order; enabling it must bring the policy back, or the
  // field could no longer be reached by key or click.
  EXPECT_EQ(form[0]->focusPolicy(), Qt::NoFocus);
  form[0]->SetEnable(true);
  EXPECT_EQ(form[0]->focusPolicy(), Qt::StrongFocus);
  // Disabling and enabling must not leave the field marked as NoEdit.
  EXPECT_FALSE(form[0]->NoEdit());
}

// Invoke takes a number, the arguments and an optional place for the result. It returns false for
// an unknown number or a missing argument.
TEST(ZEFInputCtrl, DispatchByNumber) {
  win::ScopedScriptedMessageBox box;
  CZEFInputCtrl f(nullptr, zef_input_ctrl::Field("Real 2", "15", true));
  int changes = 0;
  QObject::connect(&f, &CZEFInputCtrl::Change, [&] { ++changes; });
  QVariant r;
  EXPECT_TRUE(f.Invoke(DISPID_SETEDITVALUE, {1234.5}));
  EXPECT_TRUE(f.Invoke(DISPID_GETEDITTEXT, {}, &r));
  EXPECT_EQ(r.toString(), "1.234,50");
  EXPECT_TRUE(f.Invoke(DISPID_GETEDITVALUE, {}, &r));
  EXPECT_DOUBLE_EQ(r.toDouble(), 1234.5);
  EXPECT_TRUE(f.Invoke(DISPID_ISCHANGED, {}, &r));
  // The answer is an int holding 0 or 1, not a bool, and callers that look at the variant's type
  // depend on that. It is 0 here because a value set by the program does not count as a change by
  // the user.
  EXPECT_EQ(r.typeId(), QMetaType::Int);
  EXPECT_EQ(r.toInt(), 0);
  EXPECT_FALSE(f.Invoke(DISPID_SETENABLE, {}));  // needs its BOOL
  EXPECT_TRUE(f.Invoke(DISPID_SETENABLE, {false}));
  EXPECT_FALSE(f.isEnabled());
  EXPECT_FALSE(f.Invoke(99, {}));
  // "1.234,50" fills all 8 bytes and leaves no room for a terminating zero, so the check below
  // builds its string from an explicit length.
  char buffer[8];
  EXPECT_TRUE(f.Invoke(DISPID_COPYEDITTEXT, {QVariant::fromValue<void*>(buffer), 8}));
  EXPECT_EQ(std::string(buffer, 8), "1.234,50");

  EXPECT_TRUE(f.SetProperty(DISPID_EDITTYPE, "Date DD MM YYYY"));
  EXPECT_TRUE(f.SetProperty(DISPID_FORMATTED, true));
  // Choosing the type also sets the width: it was 15 for the Real field and becomes 10, the length
  // of DD/MM/YYYY.
  EXPECT_EQ(f.GetProperty(DISPID_WIDTH).toString(), "10");
  EXPECT_EQ(f.text(), "");  // a new type empties the field
  // The same value can be read by name through Qt's property system.
  EXPECT_EQ(f.property("EditType").toString(), "Date DD MM YYYY");
  EXPECT_TRUE(f.Invoke(DISPID_SETEDITDMY, {25, 12, 2024}));
  EXPECT_EQ(f.text(), "25/12/2024");
  EXPECT_EQ(changes, 0);  // no Set method fires Change

  CZEFInputCtrl text(nullptr, zef_input_ctrl::Field("Alpha", "10"));
  // An Alpha field takes no number, yet Invoke still returns true: the refusal shows only in the
  // message, which points to SetEditText.
  EXPECT_TRUE(text.Invoke(DISPID_SETEDITVALUE, {5}));
  EXPECT_EQ(box.Texts(),
            std::vector<std::string>{"SetEditValue non permessa su campi alfanumerici\n\nUsare SetEditText"});
  box.Clear();
}

// Covers how properties influence one another: the edge styles, and the read-only state against
// the enabled state.
TEST(ZEFInputCtrl, EdgesReadOnlyAndEnabled) {
  win::ScopedRecordingBeep beep;
  CZEFInputCtrl f(nullptr, zef_input_ctrl::Field("Alpha", "10"));
  std::vector<int> reported;
  QObject::connect(&f, &CZEFInputCtrl::OnChanged, [&](int id) { reported.push_back(id); });
  ASSERT_TRUE(f.StaticEdge());
  f.SetProperty(DISPID_BORDER, true);
  EXPECT_FALSE(f.StaticEdge());
  // Turning Border on reports the three other edge properties in this order; the id of Border
  // itself is not among them.
  EXPECT_EQ(reported, (std::vector<int>{DISPID_STATICEDGE, DISPID_CLIENTEDGE, DISPID_MODALFRAME}));
  f.SetProperty(DISPID_MODALFRAME, true);
  f.SetProperty(DISPID_CLIENTEDGE, true);
  EXPECT_TRUE(f.ModalFrame());  // ClientEdge leaves ModalFrame alone
  // Border was on until the other edges were set, so choosing one of those switches it off again.
  EXPECT_FALSE(f.Border());
  EXPECT_TRUE(f.IsModified());

  f.SetProperty(DISPID_ENABLED, false);
  f.SetReadOnly(true);  // disabled: nothing changes
  EXPECT_FALSE(f.NoEdit());
  f.SetProperty(DISPID_ENABLED, true);
  // A SetReadOnly call made while disabled is lost, not postponed: enabling the field does not
  // bring it back. The NoEdit property tested on g behaves differently.
  EXPECT_FALSE(f.NoEdit());
  f.SetReadOnly(true);
  EXPECT_TRUE(f.NoEdit());
  EXPECT_EQ(f.focusPolicy(), Qt::NoFocus);

  // The NoEdit property written while disabled is kept and applies once
  // the field is enabled again.
  CZEFInputCtrl g(nullptr, zef_input_ctrl::Field("Alpha", "10"));
  g.SetProperty(DISPID_ENABLED, false);
  g.SetProperty(DISPID_NOEDIT, true);
  EXPECT_TRUE(g.NoEdit());
  EXPECT_TRUE(g.isReadOnly());
  g.SetProperty(DISPID_ENABLED, true);
  EXPECT_TRUE(g.NoEdit());
  EXPECT_TRUE(g.isReadOnly());
  EXPECT_EQ(g.focusPolicy(), Qt::NoFocus);
  g.SetProperty(DISPID_NOEDIT, false);
  EXPECT_FALSE(g.isReadOnly());
  EXPECT_EQ(g.focusPolicy(), Qt::StrongFocus);
  f.SetProperty(DISPID_HIPHEN, true);  // the field beeps on this one
  // Just one beep for the whole test, so none of the other property changes above makes a sound.
  EXPECT_EQ(beep.beeps, std::vector<unsigned>{kBeepDefault});
}

// Keys as a clerk types them into a shown field: the main keyboard's point
// groups thousands, the keypad's decimal key is the comma, a misplaced
// point is refused with a message when the field is left, and Ctrl+A with
// Backspace empties the field.
TEST(ZEFInputCtrl, TypedAmountsWithPointsAndTheKeypad) {
  // The steps build on each other: the value accepted in one step is what a refusal in a later
  // step falls back to.
  win::ScopedRecordingBeep beep;
  win::ScopedScriptedMessageBox box;
  box.Answer(win::IDOK);
  zef_input_ctrl::Form form({zef_input_ctrl::Field("Real 2", "15", true), zef_input_ctrl::Field("Alpha", "10")});
  form[0]->SetEditValue(7);
  form.Focus(0);
  zef_input_ctrl::Type(form[0], "1.234,56");
  QTest::keyClick(form[0], Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), form[1]);
  EXPECT_EQ(form[0]->text(), "1.234,56");
  EXPECT_DOUBLE_EQ(form[0]->GetEditValue(), 1234.56);

  form.Focus(0);
  QTest::keyClicks(form[0], "12");
  // The keypad modifier is what makes this key a comma; the same key without it is the thousands
  // point.
  QTest::keyClick(form[0], Qt::Key_Period, Qt::KeypadModifier);
  QTest::keyClicks(form[0], "5");
  EXPECT_EQ(form[0]->text(), "12,5");
  QTest::keyClick(form[0], Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(form[0]->GetEditValue(), 12.5);
  EXPECT_TRUE(box.Texts().empty());

  form.Focus(0);
  zef_input_ctrl::Type(form[0], "12.5");
  // The point is not shown, since three digits are too few for a group, but the field remembers
  // it: on leaving, a point followed by a single digit is refused.
  EXPECT_EQ(form[0]->text(), "125");
  // Connected after the typing, so it can only pick up the Change fired when the old value is put
  // back.
  double changed = 0;
  QObject::connect(form[0], &CZEFInputCtrl::Change, [&] { changed = form[0]->GetEditValue(); });
  QTest::keyClick(form[0], Qt::Key_Tab);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), form[0]);
  // This is the amount accepted in the keypad step, not the typed 12.5 read as a decimal. The
  // refused entry itself was shown as 125.
  EXPECT_EQ(form[0]->text(), "12,5");
  EXPECT_DOUBLE_EQ(form[0]->GetEditValue(), 12.5);
  EXPECT_DOUBLE_EQ(changed, 12.5) << "the dialog hears of the value back";
  EXPECT_EQ(box.Texts(),
            std::vector<std::string>{"Numero non valido: il punto separa le migliaia, la virgola i decimali"});
  EXPECT_EQ(box.unexpected, 0);

  QTest::keyClick(form[0], Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form[0], Qt::Key_Backspace);
  EXPECT_EQ(form[0]->text(), "");
  QTest::keyClicks(form[0], "3.050");
  QTest::keyClick(form[0], Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), form[1]);
  // Here the point is followed by three digits, so it is a proper thousands point and the value is
  // 3050.
  EXPECT_DOUBLE_EQ(form[0]->GetEditValue(), 3050);
  // A misplaced point is reported by the message box alone, whereas a refused date also beeps.
  EXPECT_TRUE(beep.beeps.empty());
}

// Pasted text is taken or refused as a whole. A Real 2 field allows two decimals, so "12,345" is
// not cut to 12,34: the old text stays and the critical-stop beep sounds.
TEST(ZEFInputCtrl, PasteGoesThroughTheChecks) {
  win::ScopedRecordingBeep beep;
  zef_input_ctrl::Form form(
      {zef_input_ctrl::Field("Real 2", "15", true), zef_input_ctrl::Field("Date DD MM YYYY", "10", true)});
  form.Focus(0);
  QApplication::clipboard()->setText("1.234,56");
  QTest::keyClick(form[0], Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form[0]->text(), "1.234,56");
  QApplication::clipboard()->setText("12,345");
  QTest::keyClick(form[0], Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form[0]->text(), "1.234,56");
  EXPECT_EQ(beep.beeps, std::vector<unsigned>{kBeepCriticalStop});
  form.Focus(1);
  // PasteText is called directly, without the clipboard; the slashes in the text are accepted as
  // the date's own separators.
  form[1]->PasteText("15/03/1965");
  EXPECT_EQ(form[1]->text(), "15/03/1965");
}

// Item 1001 carries a written settings stream, item 1002 an empty one, which must give a usable
// field with default settings.
TEST(ZEFInputCtrl, FieldsFromTemplateData) {
  FieldSettings s = zef_input_ctrl::Field("Real 2", "15", true, true, false);
  // Default font settings count as a font of their own: the control must show Tahoma, while the
  // item without data takes the dialog's font.
  s.font = FontSettings();
  win::DialogTemplate t;
  t.caption = "Prova";
  t.cx = 200;
  t.cy = 60;
  t.items = {{1001, kProgIdInput, "", 10, 10, 60, 12, win::WS_VISIBLE | win::WS_TABSTOP, WriteFieldStream(s), {}},
             {1002, kProgIdInput, "", 10, 30, 60, 12, win::WS_VISIBLE | win::WS_TABSTOP, {}, {}}};
  win::CDialog dlg;
  dlg.CreateFromTemplate(t);
  auto* f = dlg.Item<CZEFInputCtrl>(1001);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->EditType(), "Real 2");
  EXPECT_EQ(f->Length(), 15);
  EXPECT_TRUE(f->Hiphen());
  EXPECT_EQ(f->font().family(), "Tahoma");
  EXPECT_EQ(f->Settings().editType, "Real 2");
  // Comparing the written streams covers all the settings they carry in one check, with no need to
  // compare field by field.
  EXPECT_EQ(WriteFieldStream(f->Settings()), WriteFieldStream(s));
  auto* plain = dlg.Item<CZEFInputCtrl>(1002);  // no data: a new field's defaults
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->EditType(), "Alpha");
  EXPECT_EQ(plain->font(), dlg.font());  // the container's font
  std::vector<int> events;
  dlg.OnEvent(1001, win::kEventChange, [&] { events.push_back(1); });
  dlg.OnEvent(1001, win::kEventLostFocus, [&] { events.push_back(2); });
  // The signals are emitted by hand, so this tests only the way from the control to the handlers
  // the dialog holds by item id and event.
  emit f->Change();
  emit f->LostFocus();
  EXPECT_EQ(events, (std::vector<int>{1, 2}));
  EXPECT_NE(dynamic_cast<CZEFInputCtrl*>(CreateControlByProgId(kProgIdInput, &dlg)), nullptr);
  EXPECT_NE(dynamic_cast<CZEFInputPropPage*>(CreateControlByProgId(kProgIdPropPage, &dlg)), nullptr);
  // An unknown name gives a null pointer, which callers must be ready for.
  EXPECT_EQ(CreateControlByProgId("ZEFINPUT.Other.1", &dlg), nullptr);
}

TEST(ZEFInputCtrl, PropertyPageEditsTheField) {
  win::ScopedScriptedModalRunner runner;
  win::ScopedRecordingBeep beep;
  CZEFInputCtrl field(nullptr, zef_input_ctrl::Field("Alpha", "12"));
  // The callback is queued now and runs when ShowPropertyPage opens its dialog, in place of a
  // user. The cast inside is unchecked, so the script has to meet the property page and no other
  // dialog.
  runner.Expect([&](QDialog& d) {
    auto& page = static_cast<CZEFInputPropPage&>(d);
    EXPECT_EQ(page.windowTitle(), "General");
    auto* types = page.Item<QComboBox>(IDC_EDITTYPE);
    EXPECT_EQ(types->count(), 19);
    EXPECT_EQ(types->currentText(), "Alpha");
    EXPECT_EQ(types->findText("Password"), -1);
    auto* width = page.Item<QLineEdit>(IDC_WIDTH);
    EXPECT_EQ(width->text(), "12");
    width->clear();
    QTest::keyClicks(width, "12345");
    EXPECT_EQ(width->text(), "1234");  // a fifth character is refused
    auto* enabled = page.Item<QCheckBox>(IDC_ENABLED);
    EXPECT_TRUE(page.GetDlgItem(IDC_NOEDIT)->isEnabled());
    // Two clicks, off and on again, so that the field is still enabled when the page is confirmed;
    // NoEdit can be chosen only while Enabled is ticked.
    enabled->click();
    EXPECT_FALSE(page.GetDlgItem(IDC_NOEDIT)->isEnabled());
    enabled->click();
    EXPECT_TRUE(page.GetDlgItem(IDC_NOEDIT)->isEnabled());
    types->setCurrentIndex(types->findText("Date DD MM YYYY"));
    page.CheckDlgButton(IDC_FORMATTED, true);
    page.Item<QPushButton>(win::IDOK)->click();
    // Hands on the result set by the click on OK, which is what ShowPropertyPage then returns.
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(ShowPropertyPage(&field), win::IDOK);
  EXPECT_EQ(field.EditType(), "Date DD MM YYYY");
  // The 1234 typed on the page does not survive: choosing the date type afterwards brings its own
  // width of 10.
  EXPECT_EQ(field.Width(), "10");
  EXPECT_TRUE(field.Formatted());

  // A disabled field enabled and made NoEdit on the page keeps NoEdit (the
  // page writes NoEdit before Enabled).
  field.SetProperty(DISPID_ENABLED, false);
  runner.Expect([&](QDialog& d) {
    auto& page = static_cast<CZEFInputPropPage&>(d);
    // Enabled has to be ticked first, as the NoEdit box is greyed out for a disabled field.
    page.Item<QCheckBox>(IDC_ENABLED)->click();
    page.CheckDlgButton(IDC_NOEDIT, true);
    page.Item<QPushButton>(win::IDOK)->click();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(ShowPropertyPage(&field), win::IDOK);
  EXPECT_TRUE(field.isEnabled());
  EXPECT_TRUE(field.NoEdit());
  EXPECT_TRUE(field.isReadOnly());
}

TEST(ZEFInputCtrl, AboutBoxByNumber) {
  win::ScopedScriptedModalRunner runner;
  runner.Answer(win::IDOK);
  CZEFInputCtrl f(nullptr, zef_input_ctrl::Field("Alpha", "10"));
  EXPECT_TRUE(f.Invoke(DISPID_ABOUTBOX, {}));
  // Fatal, because the next line reads the first entry.
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(runner.runs[0].caption, "Informazioni sul campo di immissione");
}

// Alt combinations must reach the dialog whether or not a button answers to them, and must not
// leave a character in a text or a number field.
TEST(ZEFInputCtrl, AltLetterBelongsToTheDialogNeverToTheText) {
  zef_input_ctrl::Form form({zef_input_ctrl::Field("Alpha", "10"), zef_input_ctrl::Field("Integer", "5")});
  auto* cerca = new QPushButton("&Cerca", &form.dialog);
  // Needed because the dialog is already visible: Qt does not show children that are added to a
  // shown parent.
  cerca->show();
  int clicks = 0;
  QObject::connect(cerca, &QPushButton::clicked, [&] { ++clicks; });
  for (size_t i : {0u, 1u}) {
    form.Focus(i);
    QTest::keyClick(form[i], Qt::Key_C, Qt::AltModifier);  // the button's mnemonic
    QTest::keyClick(form[i], Qt::Key_O, Qt::AltModifier);  // no mnemonic at all
    QTest::keyClick(form[i], Qt::Key_5, Qt::AltModifier);
    QTest::qWait(250);  // a mnemonic clicks the button after its pressed look
    EXPECT_EQ(form[i]->text(), "") << i;
  }
  // One click per field, from Alt+C; Alt+O and Alt+5 add none.
  EXPECT_EQ(clicks, 2);
  QTest::keyClicks(form[0], "ab");
  EXPECT_EQ(form[0]->text(), "ab");
}

TEST(ZEFInputCtrl, RefusedKeyThenAValueReplacesTheShownOne) {
  win::ScopedRecordingBeep beep;
  zef_input_ctrl::Form form({zef_input_ctrl::Field("Real 6", "11", true), zef_input_ctrl::Field("Alpha", "10")});
  // The old value is selected when the field is entered. If the refused letter ended that state,
  // the 5 could land inside the old digits instead of replacing them.
  form[0]->SetEditValue(0.01);
  form.Focus(0);
  zef_input_ctrl::Type(form[0], "a5");  // a letter first: refused, the value typed next is taken
  EXPECT_EQ(form[0]->text(), "5");
  QTest::keyClick(form[0], Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(form[0]->GetEditValue(), 5.0);
  EXPECT_EQ(form[0]->text(), "5,000000");
}

TEST(ZEFInputCtrl, FieldsTheFocusLeftShowNoSelection) {
  zef_input_ctrl::Form form({zef_input_ctrl::Field("Alpha", "10"), zef_input_ctrl::Field("Real 2", "10", true),
                             zef_input_ctrl::Field("Alpha", "10")});
  form[0]->SetEditText("Caffè", 0);
  form[1]->SetEditValue(12.5);
  form.Focus(2);
  // The focus goes from 2 to 0, then 1, then back to 2, so both fields have gained and lost it
  // before the final checks.
  for (size_t i : {0u, 1u}) {
    form.Focus(i);
    EXPECT_TRUE(form[i]->hasSelectedText()) << "gaining the focus selects the whole text";
  }
  form.Focus(2);
  EXPECT_FALSE(form[0]->hasSelectedText());
  EXPECT_FALSE(form[1]->hasSelectedText());
}

TEST(ZEFInputCtrl, FieldIsAsWideAsItsCharacters) {
  QWidget box;
  auto* grid = new QGridLayout(&box);
  std::vector<CZEFInputCtrl*> fields;
  for (const char* width : {"2", "5", "40", "256"}) {
    fields.push_back(new CZEFInputCtrl(&box, zef_input_ctrl::Field("Alpha", width)));
    grid->addWidget(fields.back(), static_cast<int>(fields.size()), 0);
  }
  // Far wider than any field needs, so a field that let the layout stretch it would come close to
  // 3000 and fail the limit of 1500 below.
  box.resize(3000, 200);
  box.show();
  QApplication::processEvents();
  const int a = fields[0]->fontMetrics().averageCharWidth();
  EXPECT_LT(fields[0]->width(), fields[1]->width());
  EXPECT_GE(fields[2]->width(), 40 * a) << "a 40-character field shows 40 characters";
  EXPECT_LT(fields[2]->width(), 3000 / 2) << "and is not stretched over the dialog";
  // The longest field stays at its size hint, although the layout has more room to offer.
  EXPECT_EQ(fields[3]->width(), fields[3]->sizeHint().width());
  // The hint stops growing at kMaxShownChars characters. The 4 extra characters and the a + 1 per
  // character leave some slack above the bare text width.
  EXPECT_LE(fields[3]->width(), (CZEFInputCtrl::kMaxShownChars + 4) * (a + 1)) << "long fields scroll";
}

namespace zef_input_ctrl {
namespace {
// Keys as the window system hands them: queued on the window, delivered to
// whatever has the focus when their turn comes.
void QueueKeys(QWidget* window, const QString& keys) {
  for (QChar c : keys) {
    // Qt's key codes for letters are those of the capitals, so 'a' needs the code of 'A', while
    // the event text stays lower case. Tab has a code of its own, and digits pass unchanged.
    const int key = c == u'\t' ? int(Qt::Key_Tab) : int(c.toUpper().unicode());
    QCoreApplication::postEvent(window->windowHandle(),
                                new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
    QCoreApplication::postEvent(window->windowHandle(),
                                new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
  }
}
}  // namespace
}  // namespace zef_input_ctrl

TEST(ZEFInputCtrl, KeysTypedRightAfterTabReachTheNextFieldWhileTheLeaveCheckRuns) {
  // The leave-check of the first field: a plain look-up, one that pumps the
  // event queue, one whose message box leaves the window to be activated
  // again by the window system after the keys.
  QWidget other;
  // A second top-level window that the "box" case activates for a moment, to take the activation
  // away from the dialog.
  other.resize(50, 50);
  struct Case {
    const char* what;
    std::function<void(QWidget&)> check;
  } cases[] = {
      {"look-up", [](QWidget&) {}},
      {"pumping", [](QWidget&) { QApplication::processEvents(); }},
      {"box",
       [&](QWidget& dialog) {
         other.show();
         QApplication::setActiveWindow(&other);
         other.hide();
         // Queued, so the dialog becomes active again only after the keys already waiting in the
         // queue, as when a window system is slow to answer.
         QMetaObject::invokeMethod(
             &dialog, [&dialog] { QApplication::setActiveWindow(&dialog); }, Qt::QueuedConnection);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zef_input_ctrl::Form form({zef_input_ctrl::Field("Alpha", "10"), zef_input_ctrl::Field("Integer", "5"),
                               zef_input_ctrl::Field("Alpha", "10")});
    // An old value that the typed digits must replace; if its selection were lost on the way, the
    // 4 would show up in the final text.
    form[1]->SetEditValue(4);
    QObject::connect(form[0], &CZEFInputCtrl::LostFocus, [&] { c.check(form.dialog); });
    form.Focus(0);
    // The Tab leaves field 0 and starts its check; 7 and 3 are already waiting and belong to field
    // 1.
    zef_input_ctrl::QueueKeys(&form.dialog, "\t73");
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    // The 5 must be added to the 73. If the return of the activation selected the text again, the
    // 5 would replace it and the field would show 5 instead of 735.
    zef_input_ctrl::QueueKeys(&form.dialog, "5\tab");
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(form[1]->text(), "735");
    EXPECT_EQ(form[2]->text(), "ab");
  }
}
