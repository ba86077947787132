// The key engine without a window: key sequences per edit type (typed keys
// to texts, value and beeps), focus gain and loss, the value methods with
// their misuse messages, and paste through the typing checks.
#include <gtest/gtest.h>

#include <QString>
#include <climits>
#include <cmath>
#include <limits>

#include "Beep.h"
#include "InputEngine.h"
#include "ItalianNumbers.h"
#include "MessageBox.h"

using namespace zef;
using win::kBeepCriticalStop;
using win::kBeepDefault;

namespace {

// Drives the input engine directly with characters, keys and focus changes and compares the text,
// the value and the beeps it leaves. Most tests are tables: each row builds a fresh engine from
// one of these descriptions, plays a key string or calls a value method, then reads the result
// back. Typed input usually starts with a focus gain, because that selects the old content, and
// ends with a focus loss where validation or the final format matters. Beeps and messages are
// recorded by scoped objects, which must exist before the calls they observe.
struct Field {
  const char* type;
  int width;
  bool formatted = false;
  bool hiphen = false;
};

// Builds an engine from a description, with the edit type set last. The false passed with the type
// differs from the live change tested further down, which empties the field.
InputEngine Make(const Field& f) {
  InputEngine e;
  e.SetLength(f.width);
  e.SetFormatted(f.formatted);
  e.SetHiphen(f.hiphen);
  e.SetEditType(QString::fromUtf8(f.type), false);
  return e;
}

// Plays keys: characters as typed, "{Del}", "{End}", "{Right}", "{Left}",
// "{Home}", "{Bs}", "{Kp}" (the keypad's decimal key), "{All}" (the whole
// text selected), "{In}" (focus gain), "{Out}" (focus loss). Returns the
// text after each key, "|" separated.
std::string Play(InputEngine& e, const std::string& keys) {
  // Logs the text after every step, including focus changes and refused keys, so a key that did
  // nothing appears as the same text twice.
  std::string log;
  bool first = true;
  QString k = QString::fromUtf8(keys);
  // Steps through UTF-16 units and not bytes, so a character such as the euro sign is played as
  // one key.
  for (int i = 0; i < k.size(); ++i) {
    if (k[i] == u'{') {
      int close = k.indexOf(u'}', i);
      QString name = k.mid(i + 1, close - i - 1);
      // Moves to the closing brace, and the loop's own increment then steps past it. Each name
      // therefore needs its closing brace; a name not in the list does nothing but still adds an
      // entry to the log.
      i = close;
      if (name == "Del")
        e.OnKeyDown(Qt::Key_Delete);
      else if (name == "End")
        e.OnKeyDown(Qt::Key_End);
      else if (name == "Right")
        e.OnKeyDown(Qt::Key_Right);
      else if (name == "Left")
        e.OnKeyDown(Qt::Key_Left);
      else if (name == "Home")
        e.OnKeyDown(Qt::Key_Home);
      else if (name == "Bs")
        e.OnChar(u'\b');
      else if (name == "Kp")
        e.OnChar(u'.', true);
      else if (name == "All")
        e.SetSelection(0, e.Text().size());
      else if (name == "In")
        e.FocusIn();
      else if (name == "Out")
        e.FocusOut();
    } else {
      e.OnChar(k[i]);
    }
    // A flag is needed because an empty log does not mean the first step: a focus gain on an empty
    // field logs an empty text, and its separator must still be written. That is why most expected
    // strings begin with "|".
    if (!first) log += "|";
    first = false;
    log += e.Text().toStdString();
  }
  return log;
}

// One typed sequence with what it must leave: the text after each step, the value at the end and
// the beeps in order, an empty list meaning silence.
struct KeyCase {
  Field field;
  std::string keys;
  std::string texts;  // after each key
  double value;
  std::vector<unsigned> beeps;
};

}  // namespace

TEST(InputEngine, KeySequencesPerEditType) {
  // How to read a row: "1,256" in "Real 2" ends in two equal entries, since the third decimal is
  // refused with a beep and the value stays 1.25. Leaving the field pads "1.234,5" to "1.234,50"
  // and entering trims it again. In "{In}123{In}{Del}" the second focus gain selects everything,
  // so Delete empties the field, while without it only the last digit goes. A minus toggles the
  // sign wherever it is typed, and is ignored silently when not allowed.
  const KeyCase cases[] = {
      // Numbers.
      {{"Real 2", 15, true}, "{In}1234,5{Out}{In}", "|1|12|123|1.234|1.234,|1.234,5|1.234,50|1.234,5", 1234.5, {}},
      {{"Real 2", 15, true}, "{In}1,256", "|1|1,|1,2|1,25|1,25", 1.25, {kBeepDefault}},
      {{"Real 2", 15, true}, "{In}1234,5{Bs}{Bs}", "|1|12|123|1.234|1.234,|1.234,5|1.234,|1.234", 1234, {}},
      {{"Real 2", 15, true}, "{In}100,00{Out}{In}", "|1|10|100|100,|100,0|100,00|100,00|100", 100, {}},
      {{"Integer", 10}, "{In}5-7", "|5|5|57", 57, {}},
      {{"Integer", 10, false, true}, "{In}-12-", "|-|-1|-12|12", 12, {}},
      {{"Integer", 10, false, true}, "{In}5-", "|5|-5", -5, {}},
      {{"Real 2", 10, false, true}, "{In}-,5", "|-|-0,|-0,5", -0.5, {}},
      {{"Integer", 10}, "{In}123{Del}", "|1|12|123|12", 12, {}},
      {{"Integer", 10}, "{In}123{In}{Del}", "|1|12|123|123|", 0, {}},
      // Width 4 keeps a place for the thousands point, formatted or not.
      {{"Integer", 4}, "{In}1234", "|1|12|123|123", 123, {kBeepCriticalStop}},
      {{"Integer", 5}, "{In}123456", "|1|12|123|1234|12345|12345", 12345, {kBeepCriticalStop}},
      {{"Integer", 4, true}, "{In}1234", "|1|12|123|123", 123, {kBeepCriticalStop}},
      // A whole number refuses the comma and the decimals after it; any
      // other key ends the refusal.
      {{"Integer", 10}, "{In}24,5", "|2|24|24|24", 24, {kBeepDefault, kBeepDefault}},
      {{"Integer", 10}, "{In}24,56{Bs}3", "|2|24|24|24|24|2|23", 23, {kBeepDefault, kBeepDefault, kBeepDefault}},
      {{"Integer", 10}, "{In}24{Kp}", "|2|24|24", 24, {kBeepDefault}},
      {{"Integer", 10, true}, "{In}1.000", "|1|1|10|100|1.000", 1000, {}},
      {{"Integer padded", 4}, "{In}42135", "|0004|0042|0421|4213|4213", 4213, {kBeepCriticalStop}},
      {{"Integer", 10}, "{In}12{Left}{Home}3", "|1|12|12|12|123", 123, {}},
      {{"Real 3", 17, true}, "{In}0,001", "||0,|0,0|0,00|0,001", 0.001, {}},
      // Dates and times: digits enter from the right.
      {{"Date DD MM YYYY", 10, true}, "{In}251", "|00/00/0002|00/00/0025|00/00/0251", 251, {}},
      {{"Date DD MM YYYY", 10, true},
       "{In}251220249",
       "|00/00/0002|00/00/0025|00/00/0251|00/00/2512|00/02/5122|00/25/1220|02/51/2202|25/12/2024|25/12/2024",
       25122024,
       {kBeepDefault}},
      {{"Date DD MM YYYY", 8},
       "{In}01012024{Bs}",
       "||00000001|00000010|00000101|00001012|00010120|00101202|01012024|00101202",
       101202,
       {}},
      {{"Date DD MM YY", 8, true}, "{In}3112.{Del}", "|00/00/03|00/00/31|00/03/11|00/31/12|00/31/12|00/03/11", 311, {}},
      {{"Time HH MM SS", 8, true}, "{In}140509", "|00:00:01|00:00:14|00:01:40|00:14:05|01:40:50|14:05:09", 140509, {}},
      {{"Time HH MM", 5, true}, "{In}0930", "||00:09|00:93|09:30", 930, {}},
      // Text kinds.
      {{"Alpha uppercase", 10}, "{In}abc", "|A|AB|ABC", 0, {}},
      {{"Alpha A...Z /", 10}, "{In}a-b/1.", "|A|A|AB|AB/|AB/1|AB/1", 0, {}},
      {{"Alpha Digit", 10}, "{In}1a2", "|1|1|12", 0, {}},
      {{"Alpha Postel", 10}, "{In}a@b?c{Bs}", "|a|a|ab|ab|abc|ab", 0, {}},
      {{"Alpha", 3}, "{In}abcd{Left}{Bs}", "|a|ab|abc|abc|abc|ac", 0, {kBeepDefault}},
      {{"Alpha", 10},
       "{In}\r\xE2\x82\xAC\xC4\x80x",
       "||\xE2\x82\xAC|\xE2\x82\xAC|\xE2\x82\xAC"
       "x",
       0,
       {kBeepDefault}},
  };
  for (const auto& c : cases) {
    // A new recorder for each case keeps the beeps of one sequence out of the next.
    win::ScopedRecordingBeep beep;
    InputEngine e = Make(c.field);
    EXPECT_EQ(Play(e, c.keys), c.texts) << c.field.type << " keys " << c.keys;
    EXPECT_DOUBLE_EQ(e.GetEditValue(), c.value) << c.field.type << " keys " << c.keys;
    EXPECT_EQ(beep.beeps, c.beeps) << c.field.type << " keys " << c.keys;
  }
}

// Typing accepts any digits, and the check comes when the field is left. 29 February passes in
// 2024, fails in 2023 and passes where the type has no year. With two digits, year 00 passes and
// 01 fails, so they stand for 2000, a leap year, and 2001.
TEST(InputEngine, DateValidationOnFocusLoss) {
  struct Case {
    Field field;
    std::string keys;
    bool accepted;
  } cases[] = {
      {{"Date DD MM YYYY", 10, true}, "29022024", true},
      {{"Date DD MM YYYY", 10, true}, "29022023", false},
      {{"Date DD MM YYYY", 10, true}, "31042024", false},
      {{"Date DD MM YYYY", 10, true}, "15031965", true},   // before 1970: a date like any other
      {{"Date DD MM YYYY", 10, true}, "01011850", false},  // before 1900: no date value exists
      {{"Date DD MM YY", 8, true}, "290200", true},
      {{"Date DD MM YY", 8, true}, "290201", false},
      {{"Date DD MM", 5, true}, "2902", true},
      {{"Date MM YY", 5, true}, "1324", false},
      {{"Time HH MM", 5, true}, "2360", false},
      {{"Time HH MM SS", 8, true}, "235959", true},
  };
  for (const auto& c : cases) {
    win::ScopedRecordingBeep beep;
    InputEngine e = Make(c.field);
    // The content before the focus gain, to which a refused entry must return; here the field is
    // new and empty.
    const QString before = e.Text();
    e.FocusIn();
    Play(e, c.keys);
    // The result tells whether the field may be left: false for a refused date or time.
    EXPECT_EQ(e.FocusOut(), c.accepted) << c.field.type << " " << c.keys;
    if (!c.accepted) {
      EXPECT_EQ(e.Text(), before);
      // Exactly one beep, from the refusal itself; the digits typed before it were all accepted in
      // silence.
      EXPECT_EQ(beep.beeps, std::vector<unsigned>{kBeepDefault});
    } else {
      EXPECT_TRUE(e.IsChanged());
    }
  }
}

// The flag covers the latest stay in the field. It compares the value at focus gain with the one
// at focus loss, so retyping 10 over 10 is no change, 11 over 10 is one, and a later visit without
// typing clears it again.
TEST(InputEngine, ChangedFlagComparesWithFocusGain) {
  InputEngine e = Make({"Real 2", 15, true});
  e.SetEditValue(10);
  e.FocusIn();
  // The focus gain left the old text selected, so these keys replace it and are not added to it.
  Play(e, "10");
  e.FocusOut();
  EXPECT_FALSE(e.IsChanged());  // typed back the same value
  e.FocusIn();
  Play(e, "11");
  e.FocusOut();
  EXPECT_TRUE(e.IsChanged());
  e.FocusIn();   // shows 11
  e.FocusOut();  // shows 11,00 again: nothing changed
  EXPECT_FALSE(e.IsChanged());
}

// Values set by the program follow other rules than typed ones. Real fields cut the extra
// decimals, so 2.999 becomes 2,99; "Integer" rounds, so -2.5 becomes -3; "Integer padded" cuts, so
// 42.9 becomes 000042. A field without a minus drops the sign, and zero empties a "Real 2" field.
TEST(InputEngine, SetEditValueTable) {
  struct Case {
    Field field;
    double x;
    const char* text;
    double value;
  } cases[] = {
      {{"Real 2", 15, true}, 2.999, "2,99", 2.99},
      {{"Real 2", 15, true}, 1234.5, "1.234,50", 1234.5},
      {{"Real 2", 15, true, true}, -0.5, "-0,50", -0.5},
      {{"Real 2", 15, true, false}, -0.5, "0,50", 0.5},
      {{"Integer", 10}, -5, "5", 5},
      {{"Integer", 10, false, true}, -2.5, "-3", -3},
      {{"Integer", 10, true}, 1234567, "1.234.567", 1234567},
      {{"Integer padded", 6}, 42.9, "000042", 42},
      {{"Real 5", 17, true}, 0.12345, "0,12345", 0.12345},
      {{"Real 2", 15, true}, 0, "", 0},
      // Longer than the field: shown whole, read back unchanged.
      {{"Integer", 4}, 1234567, "1234567", 1234567},
      {{"Real 2", 6, true}, 98765.25, "98.765,25", 98765.25},
      {{"Integer padded", 4}, 123456, "123456", 123456},
      {{"Date DD MM YYYY", 10, true}, 25122024, "25/12/2024", 25122024},
  };
  for (const auto& c : cases) {
    InputEngine e = Make(c.field);
    e.SetEditValue(c.x);
    EXPECT_EQ(e.Text().toStdString(), c.text) << c.field.type << " " << c.x;
    // The value read back agrees with the text shown and not with the number passed in: after
    // 2.999 it is 2.99.
    EXPECT_DOUBLE_EQ(e.GetEditValue(), c.value) << c.field.type << " " << c.x;
  }
}

// A number that cannot be shown must not look like a valid amount. The field fills with asterisks
// but keeps the value, so reading and storing it again does not turn it into 0.
TEST(InputEngine, ValuesNoFieldCanShowAreMarkedAndKept) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Field fields[] = {{"Real 2", 15, true, true}, {"Integer", 10, true, true}, {"Integer padded", 6}};
  for (const Field& f : fields) {
    // The two infinities, NaN and numbers of 31 digits or more. The last field is made without a
    // minus, so the check below compares magnitudes and leaves the sign out.
    for (double x : {inf, -inf, nan, 1e300, -1e30, 1e30}) {
      InputEngine e = Make(f);
      e.SetEditValue(x);
      const int width = std::max(f.width, 1);
      // The asterisks fill exactly the width of the field. NaN needs its own check below, because
      // it is not equal even to itself.
      EXPECT_EQ(e.Text(), QString(width, u'*')) << f.type << " " << x;
      // Never read back as another number (0 above all).
      if (std::isnan(x))
        EXPECT_TRUE(std::isnan(e.GetEditValue())) << f.type;
      else
        EXPECT_EQ(std::fabs(e.GetEditValue()), std::fabs(x)) << f.type << " " << x;
    }
  }
  // The largest value a field holds whole is still shown in digits.
  InputEngine big = Make({"Integer", 30});
  // 9e29 has 30 digits, just the width of this field, while 1e30 above has 31 and is marked.
  big.SetEditValue(9e29);
  EXPECT_EQ(big.Text().size(), 30);
  EXPECT_EQ(big.GetEditValue(), 9e29);

  // Dates and times: anything beyond ten digits is no date.
  for (double x : {inf, nan, 1e300, -1e12}) {
    // Date fields do not use asterisks: an impossible value leaves the field empty and reads back
    // as 0, both as number and as date.
    InputEngine d = Make({"Date DD MM YYYY", 10, true});
    d.SetEditValue(x);
    EXPECT_EQ(d.Text(), "") << x;
    EXPECT_EQ(d.GetEditValue(), 0) << x;
    EXPECT_EQ(d.GetEditDate(), 0) << x;
  }
  InputEngine dmy = Make({"Date DD MM YYYY", 10, true});
  // Extreme parts must end as no date at all and not as some number produced by an integer
  // overflow when day, month and year are put together.
  dmy.SetEditDMY(INT_MAX, INT_MAX, INT_MAX);
  EXPECT_EQ(dmy.GetEditValue(), 0);
  dmy.SetEditDMY(INT_MIN, 1, INT_MIN);
  EXPECT_EQ(dmy.GetEditValue(), 0);
  InputEngine hms = Make({"Time HH MM SS", 8, true});
  hms.SetEditHMS(INT_MAX, INT_MAX, INT_MAX);
  // Out of range parts give 0, but 99, 99, 99 below is kept because each part still fits its two
  // digits.
  EXPECT_EQ(hms.GetEditValue(), 0);
  EXPECT_EQ(hms.GetEditTime(), 0);
  hms.SetEditHMS(99, 99, 99);  // no check when set, as before
  EXPECT_EQ(hms.Text(), "99:99:99");
}

// The amounts are ones that a sum of digits times powers of ten could miss by the last bit. The
// comparison is therefore exact and not the tolerant one used elsewhere, which allows a difference
// of a few units in the last place.
TEST(InputEngine, TypedAmountIsTheNearestDoubleToTheText) {
  const struct {
    const char* keys;
    const char* text;
    double value;
  } cases[] = {
      {"123456789012,99", "123.456.789.012,99", 123456789012.99},
      {"-98765432109,01", "-98.765.432.109,01", -98765432109.01},
      {"0,07", "0,07", 0.07},
      {"1,1", "1,1", 1.1},
      {"12345678901234,5", "12.345.678.901.234,5", 12345678901234.5},
  };
  for (const auto& c : cases) {
    // Width 22 leaves room for the longest text of the table, which takes 20 characters with its
    // points and comma.
    InputEngine e = Make({"Real 2", 22, true, true});
    e.FocusIn();
    Play(e, c.keys);
    EXPECT_EQ(e.Text().toStdString(), c.text) << c.keys;
    EXPECT_EQ(e.GetEditValue(), c.value) << c.keys;  // exactly: the nearest double
  }
}

TEST(InputEngine, DatesAndTimesInAndOut) {
  InputEngine yy = Make({"Date DD MM YY", 8, true});
  yy.SetEditDMY(1, 1, 24);
  int y, m, d;
  CivilFromDate(yy.GetEditDate(), &y, &m, &d);
  // Two-digit years are split between two centuries: 24 is read as 1924 and 5 as 2005, so the
  // boundary lies somewhere between them.
  EXPECT_EQ(y, 1924);
  yy.SetEditDMY(1, 1, 5);
  CivilFromDate(yy.GetEditDate(), &y, &m, &d);
  EXPECT_EQ(y, 2005);

  InputEngine full = Make({"Date DD MM YYYY", 10, true});
  // The whole part of a date counts the days and the fraction is the time, so 0.75 is six in the
  // evening. The field keeps the day only, and the value read back is whole.
  full.SetEditDate(DateFromCivil(1965, 3, 15) + 0.75);  // the time of day is dropped
  EXPECT_EQ(full.Text(), "15/03/1965");
  EXPECT_DOUBLE_EQ(full.GetEditDate(), DateFromCivil(1965, 3, 15));
  full.SetEditDate(1);  // 31/12/1899: before 1900, no date
  EXPECT_EQ(full.Text(), "");
  EXPECT_EQ(full.GetEditDate(), 0);
  // Setting a date does not check the calendar, while leaving the field after typing does. 31
  // February is therefore shown as given.
  full.SetEditDMY(31, 2, 2024);  // no calendar check when set
  EXPECT_EQ(full.Text(), "31/02/2024");
  // Fixes the origin of the day count: 1 is 31/12/1899 and 36526 is 1 January 2000.
  EXPECT_DOUBLE_EQ(DateFromCivil(2000, 1, 1), 36526);

  InputEngine time = Make({"Time HH MM SS", 8, true});
  time.SetEditHMS(14, 5, 9);
  EXPECT_EQ(time.Text(), "14:05:09");
  // Times are fractions of a day: 14 x 3600 + 5 x 60 + 9 = 50709 seconds, divided by 86400.
  EXPECT_DOUBLE_EQ(time.GetEditTime() * 86400, 50709);
  time.SetEditTime(50700 / 86400.0);
  EXPECT_EQ(time.Text(), "14:05:00");
  // Zero empties the field, so midnight set this way is not shown as 00:00:00.
  time.SetEditTime(0);
  EXPECT_EQ(time.Text(), "");

  InputEngine my = Make({"Date MM YYYY", 7, true});
  // The type has no day, so the 30 is dropped and only month and year remain.
  my.SetEditDate(DateFromCivil(2024, 6, 30));
  EXPECT_EQ(my.Text(), "06/2024");
}

// Each value method works on certain edit types. On another type it shows a message that names the
// method and leaves the field as it was, and the program goes on.
TEST(InputEngine, MisuseShowsTheFieldsMessages) {
  win::ScopedScriptedMessageBox box;
  InputEngine text = Make({"Alpha", 10});
  text.SetEditValue(5);
  InputEngine number = Make({"Integer", 10});
  number.SetEditText("abc", 0);
  InputEngine my = Make({"Date MM YY", 5, true});
  // Setting the parts is allowed on any date type, so this call gives no message; the day 0 has no
  // place in a month and year field. Reading a full date from it is refused, as there is no day to
  // build it from.
  my.SetEditDMY(0, 6, 24);
  EXPECT_EQ(my.GetEditDate(), 0);
  text.SetEditDate(36526);
  text.SetEditTime(0.5);
  text.SetEditDMY(1, 1, 2000);
  text.SetEditHMS(1, 0, 0);
  number.GetEditTime();
  // Eight misuses give eight messages, in the order of the calls. An extra or missing one fails
  // the comparison, which also proves that the permitted SetEditDMY stayed silent.
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{
                             "SetEditValue non permessa su campi alfanumerici\n\nUsare SetEditText",
                             "SetEditText non permessa su campi numerici",
                             "GetEditDate permessa solo su campi DATE DD/MM/YY e DD/MM/YYYY",
                             "SetEditDate permessa solo su campi DATE",
                             "SetEditTime permessa solo su campi TIME HH:MM:SS e HH:MM",
                             "SetEditDMY permessa solo su campi DATE",
                             "SetEditHMS permessa solo su campi TIME",
                             "GetEditTime permessa solo su campi TIME HH:MM:SS e HH:MM",
                         }));
  for (const auto& r : box.shown) {
    EXPECT_EQ(r.caption, "") << "the program's own caption";
    EXPECT_EQ(r.type, win::MB_OK | win::MB_ICONEXCLAMATION);
  }
  // The permitted call took effect, while the refused ones on the text field left it empty.
  EXPECT_EQ(my.Text(), "06/24");
  EXPECT_EQ(text.Text(), "");
  box.Clear();
}

TEST(InputEngine, TextAndCopyMethods) {
  InputEngine e = Make({"Alpha", 10});
  e.SetEditText("ABCDEFGHIJKLMNO", 0);
  // Text set by the program is cut to the field's length, here 10 of 15 characters.
  EXPECT_EQ(e.Text(), "ABCDEFGHIJ");
  e.SetEditText("ABC", 0);
  // Text is filled up with null bytes to the length asked for. The expected string needs its
  // explicit length, or it would end at the first null.
  EXPECT_EQ(e.CopyEditText(8), std::string("ABC\0\0\0\0\0", 8));
  e.SetEditText(QString::fromUtf8("Città"), 0);
  // The copy is in a single-byte character set, where the accented letter is the byte E0. The word
  // fits in 5 bytes, while UTF-8 would need 6.
  EXPECT_EQ(e.CopyEditText(5), std::string("Citt\xE0"));
  EXPECT_EQ(e.CopyEditText(3), "Cit");
  InputEngine n = Make({"Real 2", 15, true});
  n.SetEditValue(1234.5);
  EXPECT_EQ(n.CopyEditText(8), "1.234,50");
  // Numbers are aligned to the right, with blanks in front, unlike text. When the room is too
  // short, as with 4 below, the left part is kept and the rest is cut.
  EXPECT_EQ(n.CopyEditText(10), "  1.234,50");
  EXPECT_EQ(n.CopyEditText(4), "1.23");
}

// Changing the type of a live field drops its content, so the 12 of the integer is not carried
// into the decimal type.
TEST(InputEngine, EditTypeChangeEmptiesLiveField) {
  InputEngine e = Make({"Integer", 15, true});
  e.SetEditValue(12);
  e.SetEditType("Real 2", true);
  EXPECT_EQ(e.Text(), "");
  EXPECT_EQ(e.GetEditValue(), 0);
  EXPECT_EQ(e.DecimalsAllowed(), 2);
  // An unknown type name is ignored, and the field stays a decimal one with two places.
  e.SetEditType("Nonsense", true);  // keeps the kind
  // The kind of a decimal field includes its number of decimals, added to the base constant.
  EXPECT_EQ(e.Kind(), kKindReal + 2);
  // For a date the requested width is replaced by the one the type needs: 10 with the separators,
  // 8 without. Numbers are limited to 30, while text keeps the 40 it asked for.
  EXPECT_EQ(NormalizeWidth("12", "Date DD MM YYYY", true), "10");
  EXPECT_EQ(NormalizeWidth("12", "Date DD MM YYYY", false), "8");
  EXPECT_EQ(NormalizeWidth("40", "Real 2", true), "30");
  EXPECT_EQ(NormalizeWidth("40", "Alpha", true), "40");
}

// Numbers, dates and times are pasted whole or not at all: after "7", the text "12,345" would give
// a third decimal, so the 7 stays alone. Text kinds take what they can instead: "12ab34" becomes
// 1234 in a digit field, and "abcdefg" is cut to ABCDE at width 5. A date may come with short
// parts, so 1/2/05 is completed to 01/02/2005.
TEST(InputEngine, PasteGoesThroughTheTypingChecks) {
  struct Case {
    Field field;
    const char* before;  // keys typed first
    const char* pasted;
    const char* text;
    bool refused;
  } cases[] = {
      {{"Real 2", 15, true}, "", "1.234,56", "1.234,56", false},
      {{"Real 2", 15, true}, "", "1.234.567", "1.234.567", false},
      {{"Real 2", 15, true}, "7", "12,345", "7", true},  // a third decimal
      {{"Real 2", 15, true}, "7", "12abc", "7", true},
      {{"Real 2", 15, true}, "7", "-5", "7", true},  // no sign allowed
      {{"Real 2", 15, true, true}, "", "-5", "-5", false},
      {{"Integer", 4}, "", "123456", "", true},  // longer than the field
      {{"Integer", 10}, "", "1,5", "", true},    // no decimals in an integer
      {{"Date DD MM YYYY", 10, true}, "", "25/12/2024", "25/12/2024", false},
      {{"Date DD MM YYYY", 10, true}, "", "1/2/05", "01/02/2005", false},
      {{"Date DD MM YYYY", 10, true}, "", "25122024", "25/12/2024", false},
      {{"Date DD MM YYYY", 10, true}, "", "251220245", "", true},
      {{"Date DD MM YYYY", 10, true}, "", "25 dicembre", "", true},
      {{"Time HH MM", 5, true}, "", "9:30", "09:30", false},
      {{"Alpha Digit", 10}, "", "12ab34", "1234", false},
      {{"Alpha uppercase", 5}, "", "abcdefg", "ABCDE", false},
  };
  for (const auto& c : cases) {
    win::ScopedRecordingBeep beep;
    InputEngine e = Make(c.field);
    e.FocusIn();
    Play(e, c.before);
    // Puts the caret after the typed text with nothing selected, so that the paste is joined to it
    // and does not replace it.
    if (*c.before) e.SetSelection(e.Text().size(), e.Text().size());
    bool changed = e.Paste(QString::fromUtf8(c.pasted));
    EXPECT_EQ(e.Text().toStdString(), c.text) << c.field.type << " " << c.pasted;
    // A refusal is one critical beep for the whole paste, not one for each character, and the
    // result says that nothing changed. For accepted rows only the text is checked.
    if (c.refused) {
      EXPECT_FALSE(changed);
      EXPECT_EQ(beep.beeps, std::vector<unsigned>{kBeepCriticalStop}) << c.pasted;
    }
  }
}

// Under an Italian C locale the library's number conversions expect a comma: strtod reads "1.1" as
// 1. Texts and values must come out as they do under any other locale.
TEST(InputEngine, AmountsOnAnItalianDesktop) {
  ItalianNumbers italian;
  // Without the locale installed the checks would prove nothing, so the test is skipped and not
  // passed.
  if (!italian.ok()) GTEST_SKIP() << "no Italian locale (LOCPATH)";
  const struct {
    const char* keys;
    const char* text;
    double value;
  } typed[] = {{"1,1", "1,1", 1.1}, {"5,25", "5,25", 5.25}, {"-12,5{Bs}", "-12,", -12}, {"7,35{Bs}", "7,3", 7.3}};
  // Includes a Backspace that leaves a bare comma: "-12," must still be read as -12.
  for (const auto& c : typed) {
    InputEngine e = Make({"Real 2", 22, true, true});
    e.FocusIn();
    Play(e, c.keys);
    EXPECT_EQ(e.Text().toStdString(), c.text) << c.keys;
    EXPECT_EQ(e.GetEditValue(), c.value) << c.keys;
  }
  InputEngine e = Make({"Real 2", 22, true, true});
  e.SetEditValue(1234567.89);
  EXPECT_EQ(e.Text().toStdString(), "1.234.567,89");
  EXPECT_EQ(e.GetEditValue(), 1234567.89);
}

// Amounts as a clerk types them: a point of the main keyboard groups
// thousands, the keypad's decimal key is the comma; a point that groups
// nothing is refused when the field is left, never read as another amount.
// Pasting the same text gives the same value.
TEST(InputEngine, TypedAmountsTable) {
  // The value and text expected after leaving the field. In "12.34{Bs}45,5" the point is still
  // unfinished while typing, and only the final 12.345 counts. "1234.567" is refused because four
  // digits stand before the point, "0.500" because a group cannot follow a leading zero.
  struct Case {
    Field field;
    const char* keys;
    bool accepted;
    double value;      // after the focus loss
    const char* left;  // shown after the focus loss
  } cases[] = {
      {{"Real 2", 15, true}, "1.234,56", true, 1234.56, "1.234,56"},
      {{"Real 2", 15, true}, "12.345,67", true, 12345.67, "12.345,67"},
      {{"Real 2", 15, true}, "3.050,00", true, 3050, "3.050,00"},
      {{"Real 2", 15, true}, "1.234.567", true, 1234567, "1.234.567,00"},
      {{"Real 2", 15, true}, "1234,5", true, 1234.5, "1.234,50"},
      {{"Real 2", 15, true}, "1{Kp}5", true, 1.5, "1,50"},
      {{"Real 2", 15, true}, "1.234{Kp}56", true, 1234.56, "1.234,56"},
      {{"Real 2", 15, false}, "1.234,56", true, 1234.56, "1234,56"},
      {{"Real 2", 15, true}, "12.34{Bs}45,5", true, 12345.5, "12.345,50"},
      {{"Real 2", 15, true}, "12.5", false, 7, "7,00"},
      {{"Real 2", 15, true}, "1234.567", false, 7, "7,00"},
      {{"Real 2", 15, true}, "1.23", false, 7, "7,00"},
      {{"Real 2", 15, true}, "0.500", false, 7, "7,00"},
      {{"Real 2", 15, true}, ".5", false, 7, "7,00"},
      {{"Real 2", 15, true}, "1,5.0", false, 7, "7,00"},
      {{"Real 2", 15, true}, "1.234.", false, 7, "7,00"},
      {{"Integer", 10, true}, "3.050", true, 3050, "3.050"},
      {{"Integer", 10}, "1.000", true, 1000, "1000"},
      {{"Integer", 10}, "1.5", false, 7, "7"},
  };
  for (const auto& c : cases) {
    for (bool paste : {false, true}) {
      const std::string keys = c.keys;
      // Rows with named keys are played only: in a paste, the braces would be ordinary characters.
      if (paste && keys.find('{') != std::string::npos) continue;
      win::ScopedRecordingBeep beep;
      InputEngine e = Make(c.field);
      // A starting value of 7 makes a refusal visible: the field returns to 7, which differs from
      // an empty field and from any misreading of the typed text.
      e.SetEditValue(7);
      e.FocusIn();
      if (paste)
        e.Paste(QString::fromUtf8(c.keys));
      else
        Play(e, c.keys);
      EXPECT_EQ(e.FocusOut(), c.accepted) << c.field.type << " " << c.keys << (paste ? " pasted" : " typed");
      EXPECT_DOUBLE_EQ(e.GetEditValue(), c.value) << c.keys << (paste ? " pasted" : " typed");
      EXPECT_EQ(e.Text().toStdString(), c.left) << c.keys << (paste ? " pasted" : " typed");
      // Refused amounts leave without a beep, unlike refused dates, which give one. The reason is
      // handed over through LeaveRefusal instead.
      EXPECT_TRUE(beep.beeps.empty()) << c.keys << (paste ? " pasted" : " typed");
      if (!c.accepted) {
        EXPECT_STREQ(e.LeaveRefusal(), "Numero non valido: il punto separa le migliaia, la virgola i decimali");
        // The next leave with a sound amount passes.
        e.FocusIn();
        // A refusal must not stick: the focus gain selects the restored 7, the new amount replaces
        // it and the field can be left.
        Play(e, "1.000");
        EXPECT_TRUE(e.FocusOut());
        EXPECT_DOUBLE_EQ(e.GetEditValue(), 1000);
      }
    }
  }
}

// The whole text selected (Ctrl+A, or as the focus gain leaves it):
// Backspace and Delete clear it, in numbers and dates alike.
TEST(InputEngine, BackspaceOverTheWholeSelectionClears) {
  // After clearing, the next key starts a new entry: "1234", all selected, Backspace and 5 gives
  // 5. In the date the same key empties the field, while without a selection it would move the
  // digits one place to the right.
  const KeyCase cases[] = {
      {{"Real 2", 15, true}, "{In}1234,5{All}{Bs}", "|1|12|123|1.234|1.234,|1.234,5|1.234,5|", 0, {}},
      {{"Real 2", 15, true}, "{In}1234,5{All}{Del}", "|1|12|123|1.234|1.234,|1.234,5|1.234,5|", 0, {}},
      {{"Real 2", 15, true}, "{In}1234{All}{Bs}5", "|1|12|123|1.234|1.234||5", 5, {}},
      {{"Integer", 10, false, true}, "{In}-12{All}{Bs}3", "|-|-1|-12|-12||3", 3, {}},
      {{"Date DD MM YYYY", 10, true},
       "{In}2512{All}{Bs}",
       "|00/00/0002|00/00/0025|00/00/0251|00/00/2512|00/00/2512|",
       0,
       {}},
  };
  for (const auto& c : cases) {
    win::ScopedRecordingBeep beep;
    InputEngine e = Make(c.field);
    EXPECT_EQ(Play(e, c.keys), c.texts) << c.field.type << " keys " << c.keys;
    EXPECT_DOUBLE_EQ(e.GetEditValue(), c.value) << c.field.type << " keys " << c.keys;
    EXPECT_EQ(beep.beeps, c.beeps) << c.field.type << " keys " << c.keys;
  }
  // Backspace with the caret at the end still takes one digit.
  InputEngine e = Make({"Real 2", 15, true});
  e.SetEditValue(1234.5);
  e.FocusIn();
  // The focus gain leaves everything selected, so End is needed to drop the selection; Backspace
  // would otherwise clear the field. The entry shows "1.234,5" without the padding zero, and the
  // key takes the 5.
  e.OnKeyDown(Qt::Key_End);
  e.OnChar(u'\b');
  EXPECT_EQ(e.Text().toStdString(), "1.234,");
}
