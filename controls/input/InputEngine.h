// The editing engine of the input field, free of widgets: edit types and
// their kinds, the key filters, numbers built key by key with the Italian
// comma and points, dates and times typed as on a calculator, focus gain
// and loss with validation and the changed flag, and the value methods.
// The field widget feeds it keys and shows its text; tests drive it alone.
// Beeps and misuse messages go through the beep and message-box services.
#pragma once

#include <QString>
#include <string>

namespace zef {

// Edit kinds: below 200 text, 300-360 dates and times, 400 and above
// numbers, above 500 numbers with decimals.
enum EditKind : int {
  kKindAlpha = 100,
  kKindUpper = 110,
  kKindAZ = 120,
  kKindDigit = 130,
  kKindPostel = 140,
  kKindDateDMY = 300,
  kKindDateDMYYYY = 310,
  kKindDateDM = 320,
  kKindDateMY = 330,
  kKindDateMYYYY = 335,
  kKindTimeHM = 350,
  kKindTimeHMS = 360,
  kKindInteger = 400,
  kKindIntegerPadded = 410,
  kKindReal = 600,  // Real n is 600 + n
};

// Style flags an edit type asks of the window.
struct EditTypeStyle {
  int kind = kKindAlpha;
  bool known = true;  // the text names one of the edit types
  bool rightAligned = false;
  bool upperCase = false;
  bool password = false;
  int decimals = 0;     // Real n: n
  int forcedWidth = 0;  // dates and times: Width when Formatted / not
  int forcedWidthPlain = 0;
};
// Parses an EditType text (exact, case included).
EditTypeStyle ParseEditType(const QString& editType);

// The Width text after normalisation for a type and the Formatted flag.
QString NormalizeWidth(const QString& width, const QString& editType, bool formatted);

// Calendar helpers of the automation DATE (days since 30 December 1899).
double DateFromCivil(int year, int month, int day);
void CivilFromDate(double date, int* year, int* month, int* day);
bool IsCalendarDay(int day, int month, int year);

class InputEngine {
 public:
  InputEngine();

  // Settings. SetEditType at creation sets the kind; on a live field it
  // also empties the field (OnEditTypeChanged).
  void SetEditType(const QString& editType, bool live);
  const QString& EditType() const { return editType_; }
  int Kind() const { return kind_; }
  void SetLength(int length) { length_ = length; }
  int Length() const { return length_; }
  void SetFormatted(bool on) { formatted_ = on; }
  bool Formatted() const { return formatted_; }
  void SetHiphen(bool on) { hiphen_ = on; }
  bool Hiphen() const { return hiphen_; }
  void ResetValue();

  bool IsText() const { return kind_ < 200; }
  bool IsDateTime() const { return kind_ > 200 && kind_ < 399; }
  bool IsTime() const { return kind_ == kKindTimeHM || kind_ == kKindTimeHMS; }
  bool IsNumber() const { return kind_ >= 400; }
  int DecimalsAllowed() const { return decimalsAllowed_; }

  // The edit state: text, selection [start, end), caret at end.
  const QString& Text() const { return text_; }
  int SelStart() const { return selStart_; }
  int SelEnd() const { return selEnd_; }
  void SetSelection(int start, int end);
  // The edit window changed the text by itself (text kinds only).
  void SetTextFromEdit(const QString& text, int caret);

  // Keys. Each returns whether the text changed (the field then fires
  // Change). OnChar takes typed characters, '\b' for Backspace and '\r'
  // for Enter, keypad for the keys of the numeric keypad (its decimal key
  // is the decimal comma; a point of the main keyboard is a thousands
  // point); OnKeyDown the keys without a character (Qt key codes).
  bool OnChar(QChar c, bool keypad = false);
  bool OnKeyDown(int qtKey);
  // Pasted text: into text kinds through the character filter; into
  // numbers, dates and times as typed keys that replace the field, taken
  // whole or refused whole (error beep) when any key would be refused.
  bool Paste(const QString& text);

  // Focus.
  void FocusIn();
  // False when an invalid date or time, or a number with a point that is
  // no thousands point, keeps the focus (value and text are back to those
  // of the focus gain); LeaveRefusal then names the fault.
  bool FocusOut();
  const char* LeaveRefusal() const;
  bool IsChanged() const { return changed_; }

  // Value methods of the field.
  void SetEditText(const QString& text, int len);
  void SetEditValue(double value);
  QString GetEditText() const { return text_; }
  std::string CopyEditText(int len) const;  // exactly len cp1252 bytes
  double GetEditValue() const { return value_; }
  double GetEditDate() const;
  double GetEditTime() const;
  void SetEditDate(double date);
  void SetEditTime(double time);
  void SetEditDMY(int day, int month, int year);
  void SetEditHMS(int hour, int minute, int second);

  // Number state, for tests.
  int DecimalsTyped() const { return decimalsTyped_; }
  bool Negative() const { return negative_; }

 private:
  bool TextKindAccepts(QChar c) const;
  bool InsertText(const QString& s, bool beepOnLimit);
  bool DeleteBack();
  bool DeleteForward();
  // Numeric and date entry; refused reports a refused key (beep).
  void NumericKey(QChar c, bool* refused = nullptr);
  void DateTimeKey(QChar c, bool* refused = nullptr);
  int MaxIntegerLength() const;
  int Start() const { return selStart_; }
  void ShowNumber();
  void ShowDateTime();
  QString RenderReal(int decimals) const;
  void SetTextCaretEnd(const QString& text);
  // A setter used on the wrong kind of field: the field empties, the
  // programmer is told.
  void RefuseSet(const char* text);
  bool CheckDate(int day, int month, int year, bool anyYear, bool withDay);
  bool CheckTime(int hours, int minutes, int seconds);
  void FailCheck();
  bool PasteNumber(const QString& text);
  // A point typed on the main keyboard in a number: a thousands point,
  // checked when the field is left.
  void ThousandsPoint();
  bool PointsFitThousands() const;
  bool PasteDateTime(const QString& text);

  QString editType_ = QStringLiteral("Alpha");
  int kind_ = kKindAlpha;
  int length_ = 10;
  bool formatted_ = false;
  bool hiphen_ = false;
  bool upperCase_ = false;

  QString text_;
  int selStart_ = 0;
  int selEnd_ = 0;

  double value_ = 0;
  int decimalsTyped_ = 0;
  int decimalsAllowed_ = 0;
  bool negative_ = false;
  bool afterRefusedComma_ = false;  // a whole-number field refused a comma: no decimals follow
  // A number as typed since the focus gain (digits, points, comma), kept
  // once a thousands point is typed so the leave check can see where the
  // points fell.
  QString typedNumber_;
  bool pointTyped_ = false;
  bool badNumber_ = false;  // the last leave check refused a point
  double savedValue_ = 0;
  QString savedText_;
  bool changed_ = false;
};

}  // namespace zef
