// The editing engine of the input field: key filters, numeric, date and
// time entry, focus handling and the value methods.
#include "InputEngine.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <vector>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Beep.h"
#include "Cp1252.h"
#include "Format.h"
#include "MessageBox.h"
#include "NumberField.h"

namespace zef {

namespace {

// Keeps the content of one input field and changes it as keys, pasted text and program calls
// arrive. Text kinds edit text_ directly; numeric, date and time kinds keep a number in value_ and
// draw text_ again from it. FocusIn saves the value and text, and FocusOut validates the entry,
// goes back to the saved state if it is refused, and otherwise notes whether the text changed.
// Dates and times are held as their digits read as one number, so 31/12/2024 is 31122024. A value
// of 0 stands for an empty date or time.
struct TypeRow {
  const char* name;
  int kind;
  bool right, upper, password;
  // Widths in characters with and without separators, such as 8 for 31/12/24 and 6 for 311224; 0
  // leaves the width to the caller.
  int decimals, widthFormatted, widthPlain;
};

// Names are matched exactly, including case. The Real rows carry their decimals in the kind as
// well, and ResetValue gets them back as kind - 600, so the two must stay in step.
const TypeRow kTypes[] = {
    {"Alpha", kKindAlpha, false, false, false, 0, 0, 0},
    {"Password", kKindAlpha, false, false, true, 0, 0, 0},
    {"Alpha uppercase", kKindUpper, false, true, false, 0, 0, 0},
    {"Alpha A...Z /", kKindAZ, false, true, false, 0, 0, 0},
    {"Alpha Digit", kKindDigit, false, true, false, 0, 0, 0},
    {"Alpha Postel", kKindPostel, false, false, false, 0, 0, 0},
    {"Date DD MM YY", kKindDateDMY, true, false, false, 0, 8, 6},
    {"Date DD MM YYYY", kKindDateDMYYYY, true, false, false, 0, 10, 8},
    {"Date DD MM", kKindDateDM, true, false, false, 0, 5, 4},
    {"Date MM YY", kKindDateMY, true, false, false, 0, 5, 4},
    {"Date MM YYYY", kKindDateMYYYY, true, false, false, 0, 7, 6},
    {"Time HH MM", kKindTimeHM, true, false, false, 0, 5, 4},
    {"Time HH MM SS", kKindTimeHMS, true, false, false, 0, 8, 6},
    {"Integer", kKindInteger, true, false, false, 0, 0, 0},
    {"Integer padded", kKindIntegerPadded, true, false, false, 0, 0, 0},
    {"Real 1", kKindReal + 1, true, false, false, 1, 0, 0},
    {"Real 2", kKindReal + 2, true, false, false, 2, 0, 0},
    {"Real 3", kKindReal + 3, true, false, false, 3, 0, 0},
    {"Real 4", kKindReal + 4, true, false, false, 4, 0, 0},
    {"Real 5", kKindReal + 5, true, false, false, 5, 0, 0},
    {"Real 6", kKindReal + 6, true, false, false, 6, 0, 0},
};

// Shown under the program's own caption: the user never meets the control's name.
void Misuse(const char* text) { win::AfxMessageBox(text, win::MB_OK | win::MB_ICONEXCLAMATION); }

// 0 to 9 fall in 2000-2009 and 10 to 99 in 1910-1999: 9 gives 2009, 10 gives 1910.
int TwoDigitYear(int yy) { return yy < 10 ? 2000 + yy : 1900 + yy; }

// The whole part of a packed date or time; values no field can hold
// (non-finite or beyond ten digits) are no date or time.
long long Whole(double v) { return std::fabs(v) < 1e10 ? static_cast<long long>(v) : 0; }

// Counts days from 1970-01-01 in the Gregorian calendar. Years are taken to start on 1 March,
// which puts the leap day at the end, and are grouped in eras of 400 years, each 146097 days long.
// For 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 -
// 719468 is 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February belong to the year that began the March before.
  y -= m <= 2;
  // Negative years are shifted by 399 so that the division rounds down instead of towards zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March years and 400-year eras.
void CivilFromDays(int64_t z, int* y, int* m, int* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of the day count before dividing by 365, so the last day of a leap
  // year does not spill into the next one.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months counted from March, 0 to 11; 10 and 11 are January and February, which the lines below
  // move to the following calendar year.
  const unsigned mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yy + (*m <= 2));
}

// Days from 1970-01-01 to 1899-12-30, the automation DATE's day 0.
constexpr int64_t kDateEpochDays = -25569;

}  // namespace

double DateFromCivil(int year, int month, int day) {
  // Moves the zero from 1970-01-01 to 1899-12-30: 1970-01-01 gives 25569 and 1900-01-01 gives 2.
  return static_cast<double>(DaysFromCivil(year, month, day) - kDateEpochDays);
}

void CivilFromDate(double date, int* year, int* month, int* day) {
  // The fraction is the time of day; floor drops it, so 45657.75 is still 31 December 2024.
  CivilFromDays(static_cast<int64_t>(std::floor(date)) + kDateEpochDays, year, month, day);
}

bool IsCalendarDay(int day, int month, int year) {
  // Tested first because the month indexes the table below.
  if (month < 1 || month > 12 || day < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The full Gregorian rule: 2000 is a leap year, 1900 is not.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int max = month == 2 && leap ? 29 : days[month - 1];
  return day <= max;
}

EditTypeStyle ParseEditType(const QString& editType) {
  EditTypeStyle style;
  for (const auto& row : kTypes) {
    if (editType == QLatin1String(row.name)) {
      style.kind = row.kind;
      style.rightAligned = row.right;
      style.upperCase = row.upper;
      style.password = row.password;
      style.decimals = row.decimals;
      style.forcedWidth = row.widthFormatted;
      style.forcedWidthPlain = row.widthPlain;
      return style;
    }
  }
  // An unknown name is reported through known and right-aligned; callers must test known before
  // using the kind.
  style.known = false;
  style.rightAligned = true;
  return style;
}

QString NormalizeWidth(const QString& width, const QString& editType, bool formatted) {
  EditTypeStyle style = ParseEditType(editType);
  // Fixed-width types ignore the width asked for: "Date DD MM YYYY" gives 10 when formatted and 8
  // when not.
  if (style.known && style.forcedWidth > 0)
    return QString::number(formatted ? style.forcedWidth : style.forcedWidthPlain);
  // Numeric and unknown types are held to 30 characters, so "45" on an Integer becomes "30". A
  // width that is not a number converts to 0 and passes through unchanged.
  if (!editType.startsWith(QLatin1String("Alpha")) && editType != QLatin1String("Password") && width.toInt() > 30)
    return QStringLiteral("30");
  return width;
}

// decimalsTyped_ is the state of the comma in a numeric field: 0 before it is typed, -1 when it
// has been typed with no digit after it, and then the number of decimals entered. negative_ is
// kept apart from value_ because a minus can be typed before any digit, when value_ is still 0.
InputEngine::InputEngine() { ResetValue(); }

void InputEngine::SetEditType(const QString& editType, bool live) {
  editType_ = editType;
  EditTypeStyle style = ParseEditType(editType);
  if (style.known) kind_ = style.kind;  // an unknown type keeps the kind
  upperCase_ = style.upperCase;
  // Must follow the change of kind_, from which ResetValue works out the decimals allowed.
  ResetValue();
  // Without live the text is left as it stands, although the value has been reset.
  if (live) {
    text_.clear();
    savedText_.clear();
    selStart_ = selEnd_ = 0;
  }
}

void InputEngine::ResetValue() {
  afterRefusedComma_ = false;
  typedNumber_.clear();
  pointTyped_ = false;
  value_ = 0;
  decimalsTyped_ = 0;
  negative_ = false;
  // Kinds 601 to 606 allow 1 to 6 decimals; other kinds allow none.
  decimalsAllowed_ = kind_ > 600 && kind_ <= 606 ? kind_ - 600 : 0;
}

// Keeps 0 <= selStart_ <= selEnd_ <= text length, which the insert and delete code relies on when
// it computes lengths from the pair.
void InputEngine::SetSelection(int start, int end) {
  int n = static_cast<int>(text_.size());
  start = std::clamp(start, 0, n);
  end = std::clamp(end, 0, n);
  selStart_ = std::min(start, end);
  selEnd_ = std::max(start, end);
}

void InputEngine::SetTextFromEdit(const QString& text, int caret) {
  // The text comes first because the caret is clamped to its length. value_ is not touched.
  text_ = text;
  SetSelection(caret, caret);
}

// ---- Text kinds --------------------------------------------------------

bool InputEngine::TextKindAccepts(QChar c) const {
  const char16_t u = c.unicode();
  switch (kind_) {
    case kKindAZ:
      // Small letters are let in here; InsertText turns them into capitals when the type asks for
      // it.
      return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == ' ' || u == '/' ||
             u == '\b';
    case kKindDigit:
      return (u >= '0' && u <= '9') || u == '\b';
    case kKindPostel:
      // Backspace is let through so the user can delete as in every field.
      if (u == '\b') return true;
      // Printable ASCII without ! < > ? and @.
      return u >= 0x20 && u <= 0x7E && u != 0x21 && u != 0x3C && u != 0x3E && u != 0x3F && u != 0x40;
    default:
      return u != '\r' && u != '\n';
  }
}

bool InputEngine::InsertText(const QString& insert, bool beepOnLimit) {
  QString s = insert;
  // Done before the length is counted, since upper-casing can lengthen a text: the German sharp s
  // becomes SS.
  if (upperCase_) s = s.toUpper();
  // Characters left once the selection is replaced. With length_ 10, eight characters and three of
  // them selected, kept is 5 and five more fit.
  int kept = static_cast<int>(text_.size()) - (selEnd_ - selStart_);
  if (length_ > 0 && kept + s.size() > length_) {
    s.truncate(std::max(0, length_ - kept));
    if (beepOnLimit) win::MessageBeep(win::kBeepDefault);
  }
  // Empty text over a selection still goes on, and deletes the selection.
  if (s.isEmpty() && selStart_ == selEnd_) return false;
  text_.replace(selStart_, selEnd_ - selStart_, s);
  selStart_ = selEnd_ = selStart_ + static_cast<int>(s.size());
  return true;
}

bool InputEngine::DeleteBack() {
  if (selStart_ != selEnd_) {
    text_.remove(selStart_, selEnd_ - selStart_);
    selEnd_ = selStart_;
    return true;
  }
  if (selStart_ == 0) return false;
  text_.remove(selStart_ - 1, 1);
  selStart_ = selEnd_ = selStart_ - 1;
  return true;
}

bool InputEngine::DeleteForward() {
  // With a selection both delete keys do the same thing.
  if (selStart_ != selEnd_) return DeleteBack();
  if (selStart_ >= text_.size()) return false;
  text_.remove(selStart_, 1);
  return true;
}

// ---- Keys --------------------------------------------------------------

bool InputEngine::OnChar(QChar c, bool keypad) {
  const QString before = text_;
  if (IsText()) {
    // The result tells whether the text changed, so a character that is not accepted gives false.
    if (!TextKindAccepts(c)) return false;
    if (c == u'\b') {
      DeleteBack();
    } else if (c.unicode() >= 0x20) {
      if (win::CodePointToCp1252(c.unicode()) < 0) {
        // A record field cannot hold it: refuse rather than store '?'.
        win::MessageBeep(win::kBeepDefault);
        return false;
      }
      InsertText(QString(c), true);
    }
  } else if (IsDateTime()) {
    // A typed point is dropped here because DateTimeKey reads '.' as the Delete key.
    if (c != u'.') DateTimeKey(c);
  } else {
    // The keypad's decimal key is the comma whatever the keyboard prints;
    // a point of the main keyboard groups thousands (1.234,56), as a
    // clerk types it.
    if (c == u'.' && !keypad) {
      // Handled apart from the other keys because NumericKey, too, reads '.' as Delete.
      ThousandsPoint();
      return text_ != before;
    }
    const QChar k = keypad && c == u'.' ? QChar(u',') : c;
    // The digits after a comma a whole-number field refused would be its
    // decimals: they are refused too (24,5 stays 24, never 245).
    if (afterRefusedComma_ && k >= u'0' && k <= u'9') {
      win::MessageBeep(win::kBeepDefault);
      return false;
    }
    // Set again at each key that gets here, so a key other than a digit, such as Backspace, ends
    // the refusal of digits.
    afterRefusedComma_ = k == u',' && decimalsAllowed_ == 0;
    NumericKey(k);
  }
  return text_ != before;
}

bool InputEngine::OnKeyDown(int qtKey) {
  const QString before = text_;
  const int n = static_cast<int>(text_.size());
  switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return false;
    case Qt::Key_End:
      SetSelection(n, n);
      return false;
    case Qt::Key_Right:
      // A selection collapses to its end; without one the caret moves one place, and SetSelection
      // stops it at the end of the text.
      SetSelection(selEnd_ + (selStart_ == selEnd_ ? 1 : 0), selEnd_ + (selStart_ == selEnd_ ? 1 : 0));
      return false;
    case Qt::Key_Escape:
      return false;
    case Qt::Key_Delete:
      // Delete takes back the refused comma, so digits are accepted again.
      afterRefusedComma_ = false;
      if (IsText())
        DeleteForward();
      else if (IsDateTime())
        DateTimeKey(u'.');
      else
        NumericKey(u'.');
      return text_ != before;
    default:
      break;
  }
  if (!IsText()) return false;  // Left, Home, Up, Down ... are dropped
  switch (qtKey) {
    case Qt::Key_Left:
      SetSelection(selStart_ - (selStart_ == selEnd_ ? 1 : 0), selStart_ - (selStart_ == selEnd_ ? 1 : 0));
      break;
    case Qt::Key_Home:
      SetSelection(0, 0);
      break;
    default:
      break;
  }
  return false;
}

// The text length at which one more digit of the whole part is refused, with room kept for the
// comma, the decimals, the group points and the sign. For length_ 10 and two decimals, 10 - 2 - 1
// leaves 7: "123.456" fits in front of ",78".
int InputEngine::MaxIntegerLength() const {
  int n = length_;
  int m = 0;
  if (decimalsTyped_ == 0) {
    if (decimalsAllowed_ > 0) n = length_ - decimalsAllowed_ - 1;
    // Grouped text cannot use a width that is a multiple of 4: of 4 places only "123" can be used,
    // since "1.234" takes 5.
    if (n % 4 == 0 && formatted_) {
      n -= 1;
      m = 1;
    }
    if (!hiphen_) return n;
    // Here the sign would push out a whole group: "-1.234" needs 6 places, so a width of 5 goes
    // down to 3.
    if (n % 4 == 1 && formatted_) {
      n -= 2;
      m = 1;
    }
  }
  // m is 1 when a step above has already left a free place for the sign, which must not be taken
  // off twice.
  return hiphen_ && m == 0 ? n - 1 : n;
}

void InputEngine::SetTextCaretEnd(const QString& text) {
  text_ = text;
  selStart_ = selEnd_ = static_cast<int>(text_.size());
}

QString InputEngine::RenderReal(int decimals) const {
  unsigned options = kNumTrim | (formatted_ ? 0 : kNumNoPoints);
  return QString::fromStdString(FormatNumberField(value_, length_, decimals, options).text);
}

void InputEngine::ShowNumber() {
  QString text;
  if (value_ != 0) {
    if (kind_ == kKindIntegerPadded) {
      text = QString::fromStdString(FormatNumberField(value_, length_, 0, kNumZeroFill | kNumNoPoints).text);
    } else {
      // With -1 the number is drawn without decimals and the comma added by hand, so 12 followed
      // by a comma shows "12,".
      text = RenderReal(std::max(decimalsTyped_, 0));
      if (decimalsTyped_ == -1) text += u',';
    }
  } else {
    // A zero value shows just what was typed around it: nothing, a lone minus, "0," or "0,0". This
    // is what lets 0,05 be entered digit by digit.
    QString sign = negative_ ? QStringLiteral("-") : QString();
    if (decimalsTyped_ == -1)
      text = sign + QStringLiteral("0,");
    else if (decimalsTyped_ == 0)
      text = sign;
    else
      text = sign + QStringLiteral("0,") + QString(decimalsTyped_, u'0');
  }
  SetTextCaretEnd(text);
}

// Applies one key to value_, negative_ and decimalsTyped_ and draws the text again. '.' stands for
// Delete here. When refused is given, a key that does not fit sets it instead of beeping, so
// PasteNumber can undo the whole paste.
void InputEngine::NumericKey(QChar c, bool* refused) {
  // The state before the key, compared at the end to see whether it did anything.
  const double v0 = value_;
  const bool n0 = negative_;
  const int d0 = decimalsTyped_;
  const int start = Start();
  const int len = static_cast<int>(text_.size());
  const char16_t u = c.unicode();
  auto refuse = [&](unsigned beep) {
    if (refused)
      *refused = true;
    else
      win::MessageBeep(beep);
  };

  // Digits and the comma typed over a selected text replace it; into an
  // empty field they add to what was typed (points, a zero).
  const bool replace = start == 0 && len > 0;
  if (u == '%' || u == '\'') {
    // These two characters just drop the selection, leaving the caret at its end.
    selStart_ = selEnd_;
    return;
  }
  // Backspace over the whole text selected clears it, as in any field.
  const bool clear = u == '.' ? start == 0 : u == '\b' && start == 0 && len > 0 && selEnd_ >= len;
  if (!clear && (u == '\b' || u == '.')) {
    // A lone minus has no digit to remove, so the key removes the sign.
    if (text_ == QLatin1String("-")) {
      negative_ = false;
    } else if (decimalsTyped_ == -1) {
      // The comma was the last thing typed: it goes, together with its trace in typedNumber_.
      decimalsTyped_ = 0;
      const int comma = static_cast<int>(typedNumber_.lastIndexOf(u','));
      if (comma >= 0) typedNumber_.truncate(comma);
    } else if (value_ == 0 && decimalsTyped_ <= 0) {
      // nothing to take away but points typed
      while (typedNumber_.endsWith(u'.')) typedNumber_.chop(1);
    } else {
      while (typedNumber_.endsWith(u'.')) typedNumber_.chop(1);
      typedNumber_.chop(1);
      // Large enough for any finite double, which has at most 309 digits before the point.
      char buffer[400];
      win::FormatInto(buffer, sizeof buffer, "%.*f", std::max(decimalsTyped_, 0), value_);
      std::string printed(buffer);
      // Drops the last digit typed (with the point after the first decimal).
      printed.erase(printed.size() - std::min<size_t>(printed.size(), decimalsTyped_ == 1 ? 2 : 1));
      // The shortened print becomes the value: 12,34 prints "12.34" and leaves 12.3. From 12,5 the
      // digit and the point both go, leaving 12 with decimalsTyped_ at -1, so the comma stays on
      // show.
      value_ = win::ReadDouble(printed.c_str(), nullptr);
      if (decimalsTyped_ == 1)
        decimalsTyped_ = -1;
      else if (decimalsTyped_ >= 2)
        decimalsTyped_ -= 1;
    }
  } else if (clear) {
    value_ = 0;
    negative_ = false;
    decimalsTyped_ = 0;
    typedNumber_.clear();
  } else if (u >= '0' && u <= '9') {
    const int d = u - '0';
    // At the start of the field the digit begins a new number.
    if (start == 0) {
      value_ = d;
      negative_ = false;
      decimalsTyped_ = 0;
      if (replace) typedNumber_.clear();
      typedNumber_ += c;
    } else if (len >= MaxIntegerLength() && !(kind_ == kKindIntegerPadded && text_.startsWith(u'0'))) {
      // A padded field is filled with zeros from its first digit, so its length says nothing about
      // room; it is let past this test while a leading zero remains to be pushed out.
      refuse(win::kBeepCriticalStop);
      return;
    } else if (!negative_ && len == length_ - 1 && length_ % 4 == 0) {
      refuse(win::kBeepCriticalStop);
      return;
    } else if (decimalsTyped_ == 0) {
      // Below zero the digit is subtracted: -12 followed by 3 becomes -123.
      value_ = negative_ ? 10 * value_ - d : 10 * value_ + d;
      typedNumber_ += c;
    } else if (decimalsTyped_ < decimalsAllowed_) {
      // The value is read from the decimal text typed, so it is the nearest
      // double to it however long the whole part (adding d / 10^D would
      // carry the rounding of both terms).
      char buffer[400];
      // Printed without its sign, which negative_ gives back below. A value still at 0 would
      // otherwise lose the minus of -0,5.
      win::FormatInto(buffer, sizeof buffer, "%.*f", std::max(decimalsTyped_, 0), std::fabs(value_));
      std::string typed(buffer);
      if (decimalsTyped_ == -1) typed += '.';
      typed += static_cast<char>(u);
      // 12, then 5 builds "12.5" and goes from -1 to 1; 12,3 then 4 builds "12.34" and goes from 1
      // to 2.
      decimalsTyped_ = decimalsTyped_ == -1 ? 1 : decimalsTyped_ + 1;
      const double v = win::ReadDouble(typed.c_str(), nullptr);
      value_ = negative_ ? -v : v;
      typedNumber_ += c;
    } else {
      refuse(win::kBeepDefault);
      return;
    }
  } else if (u == '-') {
    // The signs act on the number in place, even when its text is selected. A second minus takes
    // the first one off, and plus turns a negative number positive.
    if (negative_) {
      value_ = -value_;
      negative_ = false;
    } else if (hiphen_ && len < length_) {
      value_ = -value_;
      negative_ = true;
    }
  } else if (u == '+') {
    if (negative_) {
      value_ = -value_;
      negative_ = false;
    }
  } else if (u == ',' && decimalsAllowed_ > 0) {
    if (start == 0) {
      value_ = 0;
      negative_ = false;
      decimalsTyped_ = -1;
      if (replace) typedNumber_.clear();
      typedNumber_ += u',';
    } else if (decimalsTyped_ == 0 && len < length_) {
      decimalsTyped_ = -1;
      typedNumber_ += u',';
    }
  } else if (u == ',') {
    refuse(win::kBeepDefault);  // a whole number takes no decimals
    return;
  }
  // Negating 0 gives -0.0, which compares equal to 0 but can be printed with a minus.
  if (value_ == 0) value_ = 0;  // no negative zero
  // A key that changes nothing and enters nothing (a letter, a sign the
  // field does not take) leaves text and selection as they are, so the
  // value typed next still replaces the selected one.
  const bool entry = (u >= '0' && u <= '9') || u == '\b' || u == '.' || (u == ',' && decimalsAllowed_ > 0);
  // An entry key at the start draws again even if nothing changed: 5 typed over a selected 5 must
  // drop the selection, or the next digit would replace it.
  if (value_ == v0 && negative_ == n0 && decimalsTyped_ == d0 && (start != 0 || !entry)) return;
  ShowNumber();
}

// Notes a typed grouping point in typedNumber_ without adding it to the text shown, which gets its
// own points from the formatter. Whether it was well placed is decided by PointsFitThousands when
// the field is left.
void InputEngine::ThousandsPoint() {
  pointTyped_ = true;
  if (Start() == 0 && !text_.isEmpty()) {
    // Typed over the selected text, it replaces it as a digit would.
    value_ = 0;
    negative_ = false;
    decimalsTyped_ = 0;
    typedNumber_ = QStringLiteral(".");
    ShowNumber();
    return;
  }
  typedNumber_ += u'.';
}

bool InputEngine::PointsFitThousands() const {
  // typedNumber_ begins as the text shown at the focus gain, so 5 added to 1.234 makes it "1.2345"
  // while the field correctly shows 12.345. It is therefore tested only when the user typed a
  // point.
  if (!pointTyped_) return true;
  // Points only between groups of three digits of the whole part, the
  // first group without a leading zero: 1.234,56 and 12.345, never 12.5,
  // 1234.567, 0.500 or a point after the comma.
  static const QRegularExpression grouped(QStringLiteral("^(\\d*|[1-9]\\d{0,2}(\\.\\d{3})+)(,\\d*)?$"));
  return grouped.match(typedNumber_).hasMatch();
}

// Explains the last FocusOut that returned false; badNumber_ is cleared at the start of each
// FocusOut.
const char* InputEngine::LeaveRefusal() const {
  if (badNumber_) return "Numero non valido: il punto separa le migliaia, la virgola i decimali";
  return IsTime() ? "Ora non valida" : "Data non valida";
}

void InputEngine::ShowDateTime() {
  if (value_ == 0) {
    SetTextCaretEnd(QString());
    return;
  }
  char buffer[400];
  // Ten digits with leading zeros, so each part has a fixed place: 31122024 becomes "0031122024",
  // where places 2-3 are the day, 4-5 the month and 6-9 the year.
  win::FormatInto(buffer, sizeof buffer, "%010.0lf", value_);
  QString s = QString::fromLatin1(buffer).right(10);
  auto part = [&](int from, int to) { return s.mid(from, to - from + 1); };
  QString text;
  switch (kind_) {
    case kKindDateDMY:
      text = formatted_ ? part(4, 5) + u'/' + part(6, 7) + u'/' + part(8, 9) : part(4, 9);
      break;
    case kKindDateDMYYYY:
      text = formatted_ ? part(2, 3) + u'/' + part(4, 5) + u'/' + part(6, 9) : part(2, 9);
      break;
    case kKindDateDM:
    case kKindDateMY:
      text = formatted_ ? part(6, 7) + u'/' + part(8, 9) : part(6, 9);
      break;
    case kKindDateMYYYY:
      text = formatted_ ? part(4, 5) + u'/' + part(6, 9) : part(4, 9);
      break;
    case kKindTimeHM:
      text = formatted_ ? part(6, 7) + u':' + part(8, 9) : part(6, 9);
      break;
    case kKindTimeHMS:
      text = formatted_ ? part(4, 5) + u':' + part(6, 7) + u':' + part(8, 9) : part(4, 9);
      break;
    default:
      text = s;
  }
  SetTextCaretEnd(text);
}

// Digits enter from the right, as on a calculator: in a DD/MM/YY field 3 shows 00/00/03, and 1
// after it 00/00/31. '.' stands for Delete. The calendar is not checked until the field is left.
void InputEngine::DateTimeKey(QChar c, bool* refused) {
  const double v0 = value_;
  const int start = Start();
  const char16_t u = c.unicode();
  // Backspace over the whole text selected clears it, as in any field.
  const bool clear = u == '.' ? start == 0 : u == '\b' && start == 0 && !text_.isEmpty() && selEnd_ >= text_.size();
  if (clear) {
    value_ = 0;
  } else if (u == '\b' || u == '.') {
    // Takes off the last digit: 311224 becomes 31122, shown as 03/11/22.
    value_ = std::floor(value_ / 10);
  } else if (u >= '0' && u <= '9') {
    const int d = u - '0';
    if (start == 0) {
      value_ = d;
    } else if (text_.size() >= length_ && !text_.startsWith(u'0')) {
      if (refused)
        *refused = true;
      else
        win::MessageBeep(win::kBeepDefault);
      return;
    } else {
      value_ = 10 * value_ + d;
    }
  }
  if (value_ != v0) ShowDateTime();
}

bool InputEngine::Paste(const QString& pasted) {
  const QString before = text_;
  if (IsText()) {
    QString accepted;
    for (QChar c : pasted) {
      // Text drops the characters it cannot take and keeps the others, whereas a number or date is
      // pasted whole or not at all.
      if (c.unicode() < 0x20 || !TextKindAccepts(c)) continue;
      if (win::CodePointToCp1252(c.unicode()) < 0) continue;
      accepted += c;
    }
    if (accepted.size() < pasted.size()) win::MessageBeep(win::kBeepDefault);
    InsertText(accepted, true);
    return text_ != before;
  }
  return IsDateTime() ? PasteDateTime(pasted) : PasteNumber(pasted);
}

// Plays the pasted characters through NumericKey, so length, sign and decimals obey the same
// limits as typing. If one is refused the field goes back to the state saved here: "12,50" enters
// a Real 2 field, "12,50 EUR" leaves it unchanged.
bool InputEngine::PasteNumber(const QString& pasted) {
  QString s;
  for (QChar c : pasted)
    if (!c.isSpace()) s += c;
  if (s.isEmpty()) return false;
  const double v0 = value_;
  const bool n0 = negative_;
  const int d0 = decimalsTyped_;
  const QString t0 = text_;
  const int s0 = selStart_, e0 = selEnd_;
  selStart_ = 0;  // the pasted number replaces the field
  selEnd_ = static_cast<int>(text_.size());
  bool refused = false;
  const QString typed0 = typedNumber_;
  const bool point0 = pointTyped_;
  for (QChar c : s) {
    // Must not reach NumericKey, where '.' would delete.
    if (c == u'.') {
      ThousandsPoint();  // as typed: checked when the field is left
      continue;
    }
    const char16_t u = c.unicode();
    bool meaningful = (u >= '0' && u <= '9') || u == '+' || (u == '-' && hiphen_) || (u == ',' && decimalsAllowed_ > 0);
    if (!meaningful) {
      refused = true;
      break;
    }
    NumericKey(c, &refused);
    if (refused) break;
  }
  if (refused) {
    value_ = v0;
    negative_ = n0;
    decimalsTyped_ = d0;
    typedNumber_ = typed0;
    pointTyped_ = point0;
    text_ = t0;
    selStart_ = s0;
    selEnd_ = e0;
    win::MessageBeep(win::kBeepCriticalStop);
    return false;
  }
  return text_ != t0;
}

bool InputEngine::PasteDateTime(const QString& pasted) {
  const QString s = pasted.trimmed();
  if (s.isEmpty()) return false;
  std::vector<int> widths;
  switch (kind_) {
    case kKindDateDMY:
      widths = {2, 2, 2};
      break;
    case kKindDateDMYYYY:
      widths = {2, 2, 4};
      break;
    case kKindDateDM:
    case kKindDateMY:
      widths = {2, 2};
      break;
    case kKindDateMYYYY:
      widths = {2, 4};
      break;
    case kKindTimeHM:
      widths = {2, 2};
      break;
    case kKindTimeHMS:
      widths = {2, 2, 2};
      break;
    default:
      break;
  }
  QString digits;
  bool ok = true;
  QStringList parts = s.split(QRegularExpression(QStringLiteral("[/\\-.: ]")));
  for (const auto& p : parts)
    for (QChar c : p)
      if (!c.isDigit() || c.unicode() > '9') ok = false;
  if (ok && parts.size() > 1) {
    // Text with separators must have as many parts as the field. Two separators in a row give an
    // empty part, which is refused below.
    if (parts.size() != static_cast<qsizetype>(widths.size())) ok = false;
    for (qsizetype i = 0; ok && i < parts.size(); ++i) {
      QString p = parts[i];
      if (p.isEmpty() || p.size() > widths[i]) {
        ok = false;
      } else {
        // In a DD MM YYYY field, 1/2/5 becomes 01022005 and 1/2/24 becomes 01021924.
        if (widths[i] == 4 && p.size() <= 2) p = QString::number(TwoDigitYear(p.toInt()));
        digits += p.rightJustified(widths[i], u'0');
      }
    }
  } else if (ok) {
    // Digits without separators are taken as they are; DateTimeKey refuses those that do not fit.
    digits = s;
  }
  const double v0 = value_;
  const QString t0 = text_;
  const int s0 = selStart_, e0 = selEnd_;
  bool refused = !ok;
  if (ok) {
    selStart_ = 0;
    selEnd_ = static_cast<int>(text_.size());
    value_ = 0;
    for (QChar c : digits) {
      // The caret goes to the end once there is a value, so later digits are appended. Until then
      // the selection stays at the start, where a leading zero leaves value_ at 0.
      if (value_ != 0) selStart_ = selEnd_ = static_cast<int>(text_.size());
      DateTimeKey(c, &refused);
      if (refused) break;
    }
    // DateTimeKey does not draw when the value stays the same, so pasted zeros alone would leave
    // the old text on show.
    if (!refused) ShowDateTime();
  }
  if (refused) {
    value_ = v0;
    text_ = t0;
    selStart_ = s0;
    selEnd_ = e0;
    win::MessageBeep(win::kBeepCriticalStop);
    return false;
  }
  return text_ != t0;
}

// ---- Focus -------------------------------------------------------------

void InputEngine::FocusIn() {
  // The text is saved as shown before the focus, so that leaving a
  // decimal field untouched (shown again with all its decimals) does not
  // count as a change.
  savedValue_ = value_;
  savedText_ = text_;
  afterRefusedComma_ = false;
  if (decimalsAllowed_ > 0 && value_ != 0) {
    // Assumes the text carries all its decimals and counts down the zeros at its end: "12,50"
    // gives 1 and "12,00" gives 0. The count stops at 0, so the zeros of 100 are kept.
    decimalsTyped_ = decimalsAllowed_;
    while (decimalsTyped_ > 0 && text_.endsWith(u'0')) {
      text_.chop(1);
      --decimalsTyped_;
    }
    // Drawn again rather than kept, since stripping "12,00" leaves "12,".
    text_ = RenderReal(std::max(decimalsTyped_, 0));
  }
  // All selected, so the first digit typed replaces the value.
  selStart_ = 0;
  selEnd_ = static_cast<int>(text_.size());
  typedNumber_ = text_;
  // The pattern in PointsFitThousands has no place for a sign.
  typedNumber_.remove(u'-');
  pointTyped_ = false;
}

// Goes back to what FocusIn saved and selects it, ready to be typed over.
void InputEngine::FailCheck() {
  win::MessageBeep(win::kBeepDefault);
  value_ = savedValue_;
  text_ = savedText_;
  selStart_ = 0;
  selEnd_ = static_cast<int>(text_.size());
}

// With anyYear, 29 February is accepted because the field has no year to test it against. Without
// withDay just the month is tested and the day passed is ignored. A failure has already put the
// saved value back when this returns.
bool InputEngine::CheckDate(int day, int month, int year, bool anyYear, bool withDay) {
  bool ok = month >= 1 && month <= 12;
  if (ok && withDay) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int max = days[month - 1];
    if (month == 2 && (anyYear || year % 4 == 0)) max = 29;
    ok = day >= 1 && day <= max;
  }
  if (!ok) FailCheck();
  return ok;
}

bool InputEngine::CheckTime(int hours, int minutes, int seconds) {
  bool ok = hours <= 23 && minutes < 60 && seconds < 60;
  if (!ok) FailCheck();
  return ok;
}

// Returns false when the entry is refused; the saved value is then already back and selected, and
// changed_ keeps its earlier result.
bool InputEngine::FocusOut() {
  badNumber_ = false;
  if (IsNumber() && !PointsFitThousands()) {
    // No amount is guessed from a misplaced point: back to the value of
    // the focus gain, the field keeps the focus and the user is told.
    badNumber_ = true;
    value_ = savedValue_;
    negative_ = value_ < 0;
    // The saved text shows all the decimals, so the count is set to match it.
    decimalsTyped_ = decimalsAllowed_;
    text_ = savedText_;
    typedNumber_ = text_;
    typedNumber_.remove(u'-');
    pointTyped_ = false;
    selStart_ = 0;
    selEnd_ = static_cast<int>(text_.size());
    return false;
  }
  // An empty date or time passes without a check.
  if (IsDateTime() && value_ != 0) {
    const long long v = Whole(value_);
    bool ok = true;
    switch (kind_) {
      case kKindDateDMY:
        // Splits the packed number: 311224 gives day 31, month 12 and year 24.
        ok = CheckDate(v / 10000, v / 100 % 100, TwoDigitYear(v % 100), false, true);
        break;
      case kKindDateDMYYYY:
        ok = CheckDate(v / 1000000, v / 10000 % 100, v % 10000, false, true);
        // Years before 1900 have no date value: refuse them here rather
        // than let them read back as no date.
        if (ok && v % 10000 < 1900) {
          FailCheck();
          ok = false;
        }
        break;
      case kKindDateDM:
        ok = CheckDate(v / 100, v % 100, 0, true, true);
        break;
      case kKindDateMY:
        ok = CheckDate(0, v / 100, 0, true, false);
        break;
      case kKindDateMYYYY:
        ok = CheckDate(0, v / 10000, 0, true, false);
        if (ok && v % 10000 < 1900) {
          FailCheck();
          ok = false;
        }
        break;
      case kKindTimeHM:
        ok = CheckTime(v / 100, v % 100, 0);
        break;
      case kKindTimeHMS:
        ok = CheckTime(v / 10000, v / 100 % 100, v % 100);
        break;
      default:
        break;
    }
    if (!ok) return false;
  }
  if (decimalsAllowed_ > 0) {
    // Shows the full decimals, so 12,5 becomes 12,50 in a Real 2 field; zero is shown as an empty
    // field.
    text_ = value_ != 0 ? RenderReal(decimalsAllowed_) : QString();
    decimalsTyped_ = decimalsAllowed_;
  }
  // A field without the focus shows no selection.
  selStart_ = selEnd_ = 0;
  changed_ = text_ != savedText_;
  return true;
}

// ---- Value methods -----------------------------------------------------

void InputEngine::SetEditText(const QString& text, int len) {
  // Text set by the program goes in without the key filters or upper-casing, but is still cut to
  // the field's length. A len below 1 takes the whole text.
  if (!IsText()) {
    Misuse("SetEditText non permessa su campi numerici");
    return;
  }
  int n = len >= 1 ? len : static_cast<int>(text.size());
  if (length_ > 0) n = std::min(n, length_);
  QString t = text.left(n);
  // The text ends at the first NUL, so the unused rest of a fixed-size record field is not shown.
  int zero = static_cast<int>(t.indexOf(QChar(u'\0')));
  if (zero >= 0) t.truncate(zero);
  text_ = t;
  selStart_ = selEnd_ = 0;
}

void InputEngine::SetEditValue(double x) {
  if (IsText()) {
    Misuse("SetEditValue non permessa su campi alfanumerici\n\nUsare SetEditText");
    return;
  }
  negative_ = false;
  value_ = 0;
  decimalsTyped_ = 0;
  pointTyped_ = false;
  if (IsDateTime()) {
    // A packed date or time has at most ten digits: anything else is none.
    value_ = std::fabs(x) < 1e10 ? x : 0;
    ShowDateTime();
    selStart_ = selEnd_ = 0;
    return;
  }
  if (kind_ == kKindIntegerPadded) {
    // A padded field holds neither sign nor decimals: -12.7 is set as 12 and filled with zeros on
    // the left.
    NumberText r = FormatNumberField(std::floor(std::fabs(x)), length_, 0, kNumZeroFill | kNumNoPoints);
    value_ = r.value;
    text_ = QString::fromStdString(r.text);
    selStart_ = selEnd_ = 0;
    return;
  }
  if (x < 0) {
    // A field that takes no sign stores the absolute value.
    if (hiphen_)
      negative_ = true;
    else
      x = std::fabs(x);
  }
  if (x == std::floor(x)) {
    value_ = x;
  } else if (decimalsAllowed_ == 0) {
    value_ = std::floor(x);
  } else {
    double whole = std::floor(std::fabs(x));
    char buffer[64];
    // Extra decimals are cut, not rounded: 12.349 with two decimals gives 12.34. Printing six
    // digits first absorbs the binary error, since 1.15 is stored slightly below and a direct cut
    // would give 1.14.
    win::FormatInto(buffer, sizeof buffer, "%.6f", std::fabs(x) - whole);
    std::string fraction(buffer);
    // The 2 is the leading "0."; the decimals allowed follow it.
    fraction.resize(std::min(fraction.size(), static_cast<size_t>(2 + decimalsAllowed_)));
    double v = whole + win::ReadDouble(fraction.c_str(), nullptr);
    value_ = x < 0 ? -v : v;
  }
  decimalsTyped_ = decimalsAllowed_;
  unsigned options = kNumTrim | (formatted_ ? 0 : kNumNoPoints);
  NumberText r = FormatNumberField(value_, length_, decimalsAllowed_, options);
  // Taken back from the formatter, so that value and sign agree with the text it returned.
  value_ = r.value;
  negative_ = value_ < 0;
  text_ = QString::fromStdString(r.text);
  selStart_ = selEnd_ = 0;
  typedNumber_ = text_;
  typedNumber_.remove(u'-');
}

// Returns exactly len bytes for a fixed-size record field, with no terminator added. Text is
// left-aligned and numbers and dates right-aligned with spaces: with len 5, "12" in a numeric
// field gives three spaces and 12.
std::string InputEngine::CopyEditText(int len) const {
  if (len <= 0) return std::string();
  std::string bytes = win::QStringToCp1252(text_);
  std::string out;
  if (IsText()) {
    out = bytes.substr(0, len);
    out.resize(len, ' ');
    size_t end = out.find_last_not_of(' ');
    // Trailing spaces, typed or added as filling, become NULs; a text of spaces alone becomes all
    // NULs.
    for (size_t i = end == std::string::npos ? 0 : end + 1; i < out.size(); ++i) out[i] = '\0';
  } else if (static_cast<int>(bytes.size()) >= len) {
    out = bytes.substr(0, len);
  } else {
    out = std::string(len - bytes.size(), ' ') + bytes;
  }
  return out;
}

double InputEngine::GetEditDate() const {
  int day, month, year;
  const long long v = Whole(value_);
  if (kind_ == kKindDateDMY) {
    day = v / 10000;
    month = v / 100 % 100;
    year = TwoDigitYear(v % 100);
  } else if (kind_ == kKindDateDMYYYY) {
    day = v / 1000000;
    month = v / 10000 % 100;
    year = v % 10000;
  } else {
    Misuse("GetEditDate permessa solo su campi DATE DD/MM/YY e DD/MM/YYYY");
    return 0;
  }
  // An empty field gives 0, which callers must read as no date.
  if (value_ == 0) return 0;
  return DateFromCivil(year, month, day);
}

double InputEngine::GetEditTime() const {
  if (!IsTime()) {
    Misuse("GetEditTime permessa solo su campi TIME HH:MM:SS e HH:MM");
    return 0;
  }
  if (value_ == 0) return 0;
  const long long v = Whole(value_);
  long long seconds =
      kind_ == kKindTimeHM ? (v / 100) * 3600 + (v % 100) * 60 : (v / 10000) * 3600 + (v / 100 % 100) * 60 + v % 100;
  // A fraction of a day: 12:30 is 45000 seconds, about 0.5208.
  return seconds / 86400.0;
}

// Empties the field before showing the message, so a value from an earlier call does not pass for
// the one refused.
void InputEngine::RefuseSet(const char* text) {
  value_ = 0;
  SetTextCaretEnd(QString());
  Misuse(text);
}

void InputEngine::SetEditDate(double date) {
  if (kind_ <= 200 || kind_ >= 340) {
    RefuseSet("SetEditDate permessa solo su campi DATE");
    return;
  }
  value_ = 0;
  // NaN needs its own test because it compares false with both limits. Such dates leave the field
  // empty.
  if (std::isnan(date) || date == 0 || date < DateFromCivil(1900, 1, 1) || date > DateFromCivil(9999, 12, 31)) {
    SetTextCaretEnd(QString());
    selStart_ = selEnd_ = 0;
    return;
  }
  int y, m, d;
  CivilFromDate(date, &y, &m, &d);
  // Packs the parts as GetEditDate and ShowDateTime split them: 45657 is 31/12/2024, giving
  // 31122024 with a four-digit year and 311224 with two.
  switch (kind_) {
    case kKindDateDMY:
      value_ = d * 10000 + m * 100 + y % 100;
      break;
    case kKindDateDMYYYY:
      value_ = d * 1000000.0 + m * 10000 + y;
      break;
    case kKindDateDM:
      value_ = d * 100 + m;
      break;
    case kKindDateMY:
      value_ = m * 100 + y % 100;
      break;
    case kKindDateMYYYY:
      value_ = m * 10000 + y;
      break;
    default:
      break;
  }
  ShowDateTime();
  selStart_ = selEnd_ = 0;
}

void InputEngine::SetEditTime(double time) {
  if (!IsTime()) {
    RefuseSet("SetEditTime permessa solo su campi TIME HH:MM:SS e HH:MM");
    return;
  }
  value_ = 0;
  if (!std::isnan(time) && time != 0) {
    // Uses just the time of day and rounds to the nearest second. 0.999999 rounds to 86400, a full
    // day, and the remainder brings it back to 0 instead of hour 24.
    long long seconds = std::llround((time - std::floor(time)) * 86400.0) % 86400;
    int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    // Midnight packs to 0, the same as no time, so the field is shown empty.
    value_ = kind_ == kKindTimeHM ? h * 100 + m : h * 10000 + m * 100 + s;
  }
  ShowDateTime();
  selStart_ = selEnd_ = 0;
}

void InputEngine::SetEditDMY(int day, int month, int year) {
  if (kind_ <= 200 || kind_ >= 340) {
    RefuseSet("SetEditDMY permessa solo su campi DATE");
    return;
  }
  value_ = 0;
  // Three zeros mean no date and leave the field empty.
  if (day != 0 || month != 0 || year != 0) {
    // In doubles: day, month and year are any int the caller passes.
    const double d = day, m = month, y = year, yy = year % 100;
    // The same window as TwoDigitYear for short years: 5 gives 2005 and 24 gives 1924; from 100 up
    // the year is used as passed.
    const double y4 = year >= 100 ? y : year >= 10 ? y + 1900 : y + 2000;
    switch (kind_) {
      case kKindDateDMY:
        value_ = d * 10000 + m * 100 + yy;
        break;
      case kKindDateDMYYYY:
        value_ = d * 1000000 + m * 10000 + y4;
        break;
      case kKindDateDM:
        value_ = d * 100 + m;
        break;
      case kKindDateMY:
        value_ = m * 100 + yy;
        break;
      case kKindDateMYYYY:
        value_ = m * 10000 + y;
        break;
      default:
        break;
    }
    if (!(std::fabs(value_) < 1e10)) value_ = 0;  // no packed date has more digits
  }
  ShowDateTime();
  selStart_ = selEnd_ = 0;
}

void InputEngine::SetEditHMS(int hour, int minute, int second) {
  if (!IsTime()) {
    RefuseSet("SetEditHMS permessa solo su campi TIME");
    return;
  }
  value_ = 0;
  if (hour != 0 || minute != 0 || second != 0) {
    const double h = hour, m = minute, s = second;
    // 9, 5, 0 packs to 90500, shown as 09:05:00 when formatted; an HH MM field leaves the seconds
    // out.
    value_ = kind_ == kKindTimeHM ? h * 100 + m : h * 10000 + m * 100 + s;
    if (!(std::fabs(value_) < 1e10)) value_ = 0;  // no packed time has more digits
  }
  ShowDateTime();
  selStart_ = selEnd_ = 0;
}

}  // namespace zef
