// The input-field wrapper and data exchange: a 1024-byte record's fields
// moved both ways through real fields (cp1252 text, truncation at the
// field width, doubles at odd offsets, whole numbers refused out of
// range), DATE and time round trips, read-only and enable exchange.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <cstring>

#include "Dialog.h"
#include "Cp1252.h"
#include "MessageBox.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using namespace win;

namespace zef_input_ddx {
namespace {

// A record of 1024 bytes with fields at fixed offsets.
constexpr size_t kRecordSize = 1024;
// The fields are packed without gaps: 0 + 4 = 4, 4 + 40 = 44, 44 + 5 = 49, 49 + 8 = 57, 57 + 8 =
// 65, 65 + 2 = 67. The last one ends at 87, and the bytes after it belong to no field, so a write
// past a field shows up in a comparison of the whole record.
constexpr size_t kCodice = 0;     // int32
constexpr size_t kNomeCampo = 4;  // 40 cp1252 bytes
constexpr size_t kSigla = 44;     // 5 bytes
constexpr size_t kImporto = 49;   // double, odd offset
constexpr size_t kData = 57;      // double date-time value
constexpr size_t kPezzi = 65;     // int16
constexpr size_t kVia = 67;       // 20 bytes, shown in a 10-character field

enum { IDC_CODICE = 1001, IDC_NOME, IDC_SIGLA, IDC_IMPORTO, IDC_DATA, IDC_PEZZI, IDC_VIA, IDC_BUTTON };

zef::FieldSettings Settings(const char* type, const char* width, bool formatted, bool hiphen = false) {
  zef::FieldSettings s;
  s.editType = type;
  s.width = width;
  s.formatted = formatted;
  s.hiphen = hiphen;
  return s;
}

// IDC_IMPORTO and IDC_PEZZI, the two fields given negative values, are the ones with the hyphen
// set. IDC_PEZZI is also left unformatted. IDC_VIA is ten characters wide for twenty bytes of
// record, so that a cut can be seen.
DialogTemplate RecordTemplate() {
  auto field = [](int id, int y, const zef::FieldSettings& s) {
    return DialogItemTemplate{
        id, zef::kProgIdInput, "", 60, y, 100, 12, WS_VISIBLE | WS_TABSTOP, zef::WriteFieldStream(s), {}};
  };
  DialogTemplate t;
  t.caption = "Record";
  t.cx = 200;
  t.cy = 150;
  t.items = {
      field(IDC_CODICE, 5, Settings("Integer", "10", true)),
      field(IDC_NOME, 20, Settings("Alpha", "40", false)),
      field(IDC_SIGLA, 35, Settings("Alpha uppercase", "5", false)),
      field(IDC_IMPORTO, 50, Settings("Real 2", "15", true, true)),
      field(IDC_DATA, 65, Settings("Date DD MM YYYY", "10", true)),
      field(IDC_PEZZI, 80, Settings("Integer", "6", false, true)),
      field(IDC_VIA, 95, Settings("Alpha", "10", false)),
      {IDC_BUTTON, "BUTTON", "Cerca", 170, 5, 25, 12, WS_VISIBLE | WS_TABSTOP, {}, {}},
  };
  return t;
}

class RecordDialog : public CDialog {
 public:
  // The controls must exist before UpdateData runs the exchange, since each call below looks its
  // field up by id.
  RecordDialog() { CreateFromTemplate(RecordTemplate()); }
  void DoDataExchange(CDataExchange* pDX) override {
    // The same list serves both directions, and pDX says which one. The character lengths are
    // those of the record, not of the field on screen: 20 for IDC_VIA, although it shows 10.
    DDX_ZEFInputLong(pDX, IDC_CODICE, record + kCodice);
    DDX_ZEFInputChars(pDX, IDC_NOME, reinterpret_cast<char*>(record + kNomeCampo), 40);
    DDX_ZEFInputChars(pDX, IDC_SIGLA, reinterpret_cast<char*>(record + kSigla), 5);
    DDX_ZEFInputDouble(pDX, IDC_IMPORTO, record + kImporto);
    DDX_ZEFInputDate(pDX, IDC_DATA, record + kData);
    DDX_ZEFInputShort(pDX, IDC_PEZZI, record + kPezzi);
    DDX_ZEFInputChars(pDX, IDC_VIA, reinterpret_cast<char*>(record + kVia), 20);
    // These two lines apply codeLocked to the controls in both directions. NoEditAndEnableBothWays
    // relies on it: it clears the flag, saves, and expects the controls to follow.
    DDX_ZEFInputNoEdit(pDX, IDC_CODICE, codeLocked);
    DDX_EnableCtrl(pDX, IDC_BUTTON, !codeLocked);
  }
  unsigned char record[kRecordSize] = {};
  bool codeLocked = false;
};

template <typename T>
void Put(unsigned char* r, size_t at, T v) {
  // Copied byte by byte because a double at offset 49 is not aligned, and access through a cast
  // pointer would be undefined behaviour.
  std::memcpy(r + at, &v, sizeof v);
}
template <typename T>
T Get(const unsigned char* r, size_t at) {
  T v;
  std::memcpy(&v, r + at, sizeof v);
  return v;
}

void Fill(unsigned char* r) {
  Put<int32_t>(r, kCodice, 1234567);
  // These 24 bytes go in without a terminator. The other 16 of the field are zero only because the
  // record starts out zeroed, so Fill expects a fresh record.
  std::memcpy(r + kNomeCampo, "Caff\xE8 Societ\xE0 s.n.c. \x80 1", 24);  // è, à, €
  std::memcpy(r + kSigla, "ABCDE", 5);                                   // fills it: no terminator
  Put<double>(r, kImporto, -1234.5);
  Put<double>(r, kData, gUtil.SecondsFromYMD(1965, 3, 15));
  Put<int16_t>(r, kPezzi, -42);
  // The text has 21 characters and 20 are copied: the record holds "Lungotevere Marzio 1", filling
  // the field with no terminator.
  std::memcpy(r + kVia, "Lungotevere Marzio 12", 20);
  r[kRecordSize - 1] = 0x5A;  // bytes outside the fields stay as they are
}

CZEFInput In(RecordDialog& d, int id) { return CZEFInput::FromItem(&d, id); }

}  // namespace
}  // namespace zef_input_ddx

TEST(ZEFInputDDX, RecordMovesBothWays) {
  zef_input_ddx::RecordDialog dlg;
  zef_input_ddx::Fill(dlg.record);
  ASSERT_TRUE(dlg.UpdateData(false));
  EXPECT_EQ(zef_input_ddx::In(dlg, zef_input_ddx::IDC_CODICE).GetEditText(), "1.234.567");
  EXPECT_EQ(zef_input_ddx::In(dlg, zef_input_ddx::IDC_NOME).GetEditText(), "Caffè Società s.n.c. € 1"_cp);
  // GetEditText gives cp1252 bytes, while the control itself holds Unicode. Both are checked, so a
  // wrong conversion on one side cannot hide behind the other.
  EXPECT_EQ(zef_input_ddx::In(dlg, zef_input_ddx::IDC_NOME).Control()->text(),
            QString::fromUtf8("Caffè Società s.n.c. € 1"));  // what the user sees
  EXPECT_EQ(zef_input_ddx::In(dlg, zef_input_ddx::IDC_SIGLA).GetEditText(), "ABCDE");
  EXPECT_EQ(zef_input_ddx::In(dlg, zef_input_ddx::IDC_IMPORTO).GetEditText(), "-1.234,50");
  EXPECT_EQ(zef_input_ddx::In(dlg, zef_input_ddx::IDC_DATA).GetEditText(), "15/03/1965");
  EXPECT_EQ(zef_input_ddx::In(dlg, zef_input_ddx::IDC_PEZZI).GetEditText(), "-42");
  EXPECT_EQ(zef_input_ddx::In(dlg, zef_input_ddx::IDC_VIA).GetEditText(), "Lungotever");  // cut at the field's width

  unsigned char expected[zef_input_ddx::kRecordSize];
  std::memcpy(expected, dlg.record, zef_input_ddx::kRecordSize);
  // Saving writes back what the field holds. The ten characters that did not fit are lost, and
  // their bytes become zeros. Everything else in the record must come back bit for bit.
  std::memcpy(expected + zef_input_ddx::kVia, "Lungotever\0\0\0\0\0\0\0\0\0\0", 20);
  ASSERT_TRUE(dlg.UpdateData(true));
  EXPECT_EQ(std::memcmp(dlg.record, expected, zef_input_ddx::kRecordSize), 0);

  // Changed fields are written back into the same bytes.
  zef_input_ddx::In(dlg, zef_input_ddx::IDC_NOME)
      .Control()
      ->SetEditText(QString::fromUtf8("Città di Forlì €"), 0);  // as typed
  zef_input_ddx::In(dlg, zef_input_ddx::IDC_SIGLA).SetEditText("AB", 2);
  zef_input_ddx::In(dlg, zef_input_ddx::IDC_IMPORTO).SetEditValue(0.1 + 0.2);
  zef_input_ddx::In(dlg, zef_input_ddx::IDC_DATA).SetEditDate(gUtil.SecondsFromYMD(2024, 2, 29));
  ASSERT_TRUE(dlg.UpdateData(true));
  // The new name takes 16 bytes and the old one took 24, so the remaining 24 of the 40 must be
  // zeroed or the end of the old name would survive.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dlg.record + zef_input_ddx::kNomeCampo), 40),
            std::string("Città di Forlì €"_cp) + std::string(24, '\0'));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dlg.record + zef_input_ddx::kSigla), 5), std::string("AB\0\0\0", 5));
  // In binary 0.1 + 0.2 is slightly more than 0.3, so the comparison allows for a few units in the
  // last place.
  EXPECT_DOUBLE_EQ(zef_input_ddx::Get<double>(dlg.record, zef_input_ddx::kImporto), 0.3);
  EXPECT_EQ(zef_input_ddx::Get<double>(dlg.record, zef_input_ddx::kData), gUtil.SecondsFromYMD(2024, 2, 29));
  EXPECT_EQ(dlg.record[zef_input_ddx::kRecordSize - 1], 0x5A);
}

TEST(ZEFInputDDX, CharsWidthAndZeroBytes) {
  zef_input_ddx::RecordDialog dlg;
  // An exchange object made by hand lets single DDX functions be called outside DoDataExchange,
  // with lengths other than those of the record.
  CDataExchange save(&dlg, true);
  char five[6] = "zzzzz";
  zef_input_ddx::In(dlg, zef_input_ddx::IDC_NOME).SetEditText("AB", 2);
  DDX_ZEFInputChars(&save, zef_input_ddx::IDC_NOME, five, 5);
  EXPECT_EQ(std::string(five, 6), std::string("AB\0\0\0\0", 6));
  zef_input_ddx::In(dlg, zef_input_ddx::IDC_NOME).SetEditText("ABCDEFG   ", 10);
  // Filled again so that zeros left by the first call cannot pass for the result of the second.
  std::memcpy(five, "zzzzz", 6);
  DDX_ZEFInputChars(&save, zef_input_ddx::IDC_NOME, five, 5);
  EXPECT_EQ(std::string(five, 6), std::string("ABCDE\0", 6));  // no terminator written
  std::string text;
  // This variant has no length, so the text comes back whole instead of being cut to five.
  DDX_ZEFInputText(&save, zef_input_ddx::IDC_NOME, text);
  EXPECT_EQ(text, "ABCDEFG");  // trailing blanks removed
}

TEST(ZEFInputDDX, WholeNumbersCutTowardsZeroAndRefuseOverflow) {
  // Set up before the exchange that refuses a value, so that its message lands here and can be
  // compared.
  ScopedScriptedMessageBox box;
  zef_input_ddx::RecordDialog dlg;
  zef_input_ddx::In(dlg, zef_input_ddx::IDC_IMPORTO).SetEditValue(-2.75);
  CDataExchange save(&dlg, true);
  int whole = 0;
  DDX_ZEFInputInt(&save, zef_input_ddx::IDC_IMPORTO, whole);
  // Cut towards zero: -2.75 gives -2, where rounding down or to the nearest would give -3.
  EXPECT_EQ(whole, -2);
  // 40000 is above 32767; forced into 16 bits it would become 40000 - 65536 = -25536. The start
  // value 7 shows that a refusal leaves the variable untouched.
  zef_input_ddx::In(dlg, zef_input_ddx::IDC_PEZZI).SetEditValue(40000);
  int16_t pieces = 7;
  EXPECT_THROW(DDX_ZEFInputShort(&save, zef_input_ddx::IDC_PEZZI, pieces), DataExchangeFailure);
  EXPECT_EQ(pieces, 7);  // never wrapped to a negative count
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"Valore fuori dai limiti consentiti (da -32768 a 32767)."});
  box.Clear();
}

TEST(ZEFInputDDX, DateRoundTrips) {
  zef_input_ddx::RecordDialog dlg;
  CZEFInput date = zef_input_ddx::In(dlg, zef_input_ddx::IDC_DATA);
  // The days include both sides of 1970, where the sign of a Unix time changes, a leap day, and 1
  // January 1900, the day after a date that is refused further down.
  const double cases[] = {
      gUtil.SecondsFromYMD(2000, 1, 1),   gUtil.SecondsFromYMD(1965, 3, 15), gUtil.SecondsFromYMD(1900, 1, 1),
      gUtil.SecondsFromYMD(1969, 12, 31), gUtil.SecondsFromYMD(1970, 1, 1),  gUtil.SecondsFromYMD(2024, 2, 29),
      gUtil.SecondsFromYMD(2099, 12, 31),
  };
  for (double v : cases) {
    date.SetEditDate(v);
    EXPECT_EQ(date.GetEditDate(), v) << date.GetEditText();
    // 14:05 adds 50700 seconds to the day. Reading the field back must give the start of the day
    // again.
    date.SetEditDate(v + 14 * 3600 + 5 * 60);  // a time of day: only the day shows
    EXPECT_EQ(date.GetEditDate(), v) << date.GetEditText();
  }
  date.SetEditDate(gUtil.SecondsFromYMD(2000, 1, 1));
  // A fixed number is needed here: the round trips above would still pass if conversion and
  // reading were shifted by the same amount.
  EXPECT_EQ(date.GetEditDate(), 946702800);
  EXPECT_EQ(date.GetEditText(), "01/01/2000");
  for (double none : {0.0, std::nan(""), gUtil.SecondsFromYMD(1899, 12, 31), HUGE_VAL, -HUGE_VAL, 1e300}) {
    date.SetEditDate(none);
    EXPECT_EQ(date.GetEditText(), "");
    EXPECT_EQ(date.GetEditDate(), 0);
  }
}

// A date or time typed without separators into a field laid out by code
// shows them once the field is left, whatever the creator asked.
TEST(ZEFInputDDX, TypedDatesAndTimesShowTheirSeparators) {
  CDialog dlg;
  struct Case {
    const char* type;
    const char* keys;
    const char* shown;
  };
  int id = 3000;
  for (const Case& c : {Case{"Date DD MM YYYY", "15122026", "15/12/2026"}, Case{"Date DD MM YY", "150326", "15/03/26"},
                        Case{"Time HH MM", "0930", "09:30"}}) {
    SCOPED_TRACE(c.type);
    // The id goes up before use, so the three fields get 3001, 3002 and 3003 in one dialog.
    CZEFInput f = CZEFInput::CreateTyped(&dlg, ++id, c.type, 10);
    QWidget* w = f.Control();
    dlg.show();
    w->setFocus();
    QApplication::setActiveWindow(&dlg);
    QApplication::processEvents();
    QTest::keyClicks(w, c.keys);
    // The focus event is sent directly, so the separators do not depend on the window system
    // really moving the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
    EXPECT_EQ(f.GetEditText(), c.shown);
  }
}

TEST(ZEFInputDDX, TimesOfDay) {
  zef_input_ddx::RecordDialog dlg;
  CZEFInput hms = CZEFInput::Create(&dlg, 2001, QRect(0, 0, 60, 20));
  hms.SetEditType("Time HH MM SS");
  hms.Control()->SetProperty(zef::DISPID_FORMATTED, true);
  hms.Control()->SetEditHMS(14, 5, 9);
  // 14 * 3600 + 5 * 60 = 50700. The 9 seconds are dropped, so setting the same value again shows
  // "14:05:00".
  EXPECT_EQ(hms.GetEditTime(), 50700);  // seconds dropped
  hms.SetEditTime(50700);
  EXPECT_EQ(hms.GetEditText(), "14:05:00");
  // Zero stands for no time, so midnight shows as an empty field.
  hms.SetEditTime(0);
  EXPECT_EQ(hms.GetEditText(), "");
  EXPECT_EQ(hms.GetEditTime(), 0);
  for (double none : {HUGE_VAL, -HUGE_VAL, std::nan(""), 1e300}) {
    hms.SetEditTime(none);
    EXPECT_EQ(hms.GetEditText(), "") << none;
    EXPECT_EQ(hms.GetEditTime(), 0) << none;
  }
}

TEST(ZEFInputDDX, AmountNoFieldCanShowIsMarkedAndSavedUnchanged) {
  for (double stored : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300}) {
    zef_input_ddx::RecordDialog dlg;
    zef_input_ddx::Fill(dlg.record);
    zef_input_ddx::Put<double>(dlg.record, zef_input_ddx::kImporto, stored);
    ASSERT_TRUE(dlg.UpdateData(false));
    const std::string shown = zef_input_ddx::In(dlg, zef_input_ddx::IDC_IMPORTO).GetEditText();
    // Needed before the next check: an empty text contains no character other than '*' either, and
    // would pass it.
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown.find_first_not_of('*'), std::string::npos) << shown;
    ASSERT_TRUE(dlg.UpdateData(true));
    const double saved = zef_input_ddx::Get<double>(dlg.record, zef_input_ddx::kImporto);
    // NaN is not equal to itself, so it needs its own test.
    if (std::isnan(stored))
      EXPECT_TRUE(std::isnan(saved));
    else
      EXPECT_EQ(saved, stored) << "never saved as 0";
  }
}

TEST(ZEFInputDDX, NoEditAndEnableBothWays) {
  zef_input_ddx::RecordDialog dlg;
  dlg.codeLocked = true;
  ASSERT_TRUE(dlg.UpdateData(false));
  EXPECT_TRUE(zef_input_ddx::In(dlg, zef_input_ddx::IDC_CODICE).Control()->NoEdit());
  EXPECT_FALSE(dlg.GetDlgItem(zef_input_ddx::IDC_BUTTON)->isEnabled());
  dlg.codeLocked = false;
  ASSERT_TRUE(dlg.UpdateData(true));
  EXPECT_FALSE(zef_input_ddx::In(dlg, zef_input_ddx::IDC_CODICE).Control()->NoEdit());
  EXPECT_TRUE(dlg.GetDlgItem(zef_input_ddx::IDC_BUTTON)->isEnabled());
}
