// The masked date-and-time edit field.
#include "EditDate.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <cmath>

#include "Clock.h"
#include "Dialog.h"
#include "WinMessages.h"
#include "ZEFUtil.h"

// Keeps a date and time as masked text: the text is the only stored value, which Parse turns into
// an EditDateTime and Show writes back from one. Typed characters go through OnChar, which works
// on the mask position under the caret, and the Up and Down keys through Step, which changes one
// part. focusOutEvent takes the focus back when the text does not come through Parse and Show
// unchanged. The registered message is posted by Show, so typing alone does not announce anything.
unsigned WM_DATETIME_EDIT() {
  static const unsigned number = win::RegisterWindowMessage("WM_DATETIME_EDIT");
  return number;
}

namespace {

// Case matters: M is the month and m the minute. Every other mask character is a literal that the
// text must repeat.
bool IsLetter(QChar c) { return QStringLiteral("DMYhms").contains(c); }

// Read and written ranges of each part.
void Range(QChar letter, bool reading, int* low, int* high) {
  switch (letter.unicode()) {
    case 'D':
      *low = reading ? 1 : 0;
      *high = 31;
      break;
    case 'M':
      *low = 1;
      *high = 12;
      break;
    case 'Y':
      *low = 1900;
      *high = 9990;
      break;
    case 'h':
      *low = 0;
      *high = 23;
      break;
    default:
      *low = 0;
      *high = 59;
      break;
  }
}

int* Part(EditDateTime& v, QChar letter) {
  switch (letter.unicode()) {
    case 'D':
      return &v.day;
    case 'M':
      return &v.month;
    case 'Y':
      return &v.year;
    case 'h':
      return &v.hour;
    case 'm':
      return &v.minute;
    default:
      return &v.second;
  }
}

bool IsRealDate(const EditDateTime& v) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (v.month < 1 || v.month > 12 || v.day < 1) return false;
  // Centuries are leap only when divisible by 400: 29/02/2000 is a real date, 29/02/1900 is not.
  bool leap = (v.year % 4 == 0 && v.year % 100 != 0) || v.year % 400 == 0;
  return v.day <= (v.month == 2 && leap ? 29 : days[v.month - 1]);
}

EditDateTime Now() {
  const win::LocalDateTime n = win::ClockService().LocalNow();
  return {n.year, n.month, n.day, n.hour, n.minute, n.second, true};
}

}  // namespace

CEditDate::CEditDate(QWidget* parent) : QLineEdit(parent) {
  setAcceptDrops(false);
  UpdateColors();
  Show(Now());
}

bool CEditDate::IsFieldLetter(int pos) const { return pos >= 0 && pos < mask_.size() && IsLetter(mask_[pos]); }

void CEditDate::SetMask(const QString& mask) {
  // Read through the old mask before it is replaced. Text that does not fit it comes back as
  // 31/12/1899, which Show can display.
  EditDateTime shown = GetDateTime();
  mask_ = mask;
  Show(shown);
}

void CEditDate::Show(const EditDateTime& value) {
  EditDateTime v = value;
  QString out;
  for (int i = 0; i < mask_.size();) {
    QChar c = mask_[i];
    if (!IsLetter(c)) {
      out += c;
      ++i;
      continue;
    }
    // A run of one letter is one part, and its length is the width padded with zeros: DD with day
    // 5 gives 05. Padding never cuts, so a run must be wide enough for its part.
    int n = 0;
    while (i + n < mask_.size() && mask_[i + n] == c) ++n;
    int low, high;
    Range(c, false, &low, &high);
    // The no-date day 31/12/1899 is shown as it is.
    if (c == u'Y' && v.year == 1899 && v.month == 12 && v.day == 31) low = 1899;
    int part = std::clamp(*Part(v, c), low, high);
    out += QString::number(part).rightJustified(n, u'0');
    i += n;
  }
  // setText drops the selection and moves the cursor to the end, so both are noted first and put
  // back after it.
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  const int length = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
  setText(out);
  if (length > 0)
    setSelection(start, length);
  else
    setCursorPosition(std::min(start, static_cast<int>(out.size())));
  if (QWidget* owner = win::OwnerWindow(this)) win::PostMessage(owner, WM_DATETIME_EDIT(), 1, 0);
}

EditDateTime CEditDate::GetDateTime() const { return Parse(nullptr); }

EditDateTime CEditDate::Parse(int* typedYear) const {
  // Starts from now, so a part the mask lacks or the text leaves blank keeps its current value:
  // "05/03/" reads as 5 March of this year. A wrong literal or a character that is no digit gives
  // the invalid default, while 31/04/2024 returns its parts with valid false.
  EditDateTime v = Now();
  if (typedYear) *typedYear = v.year;
  const QString t = text();
  int pos = 0;
  for (int i = 0; i < mask_.size();) {
    QChar c = mask_[i];
    if (!IsLetter(c)) {
      if (pos >= t.size() || t[pos] != c) return EditDateTime();
      ++pos;
      ++i;
      continue;
    }
    int n = 0;
    while (i + n < mask_.size() && mask_[i + n] == c) ++n;
    QString part = t.mid(pos, n).trimmed();
    pos += std::min(n, static_cast<int>(t.size()) - pos);
    i += n;
    if (part.isEmpty()) continue;
    for (QChar d : part)
      if (d < u'0' || d > u'9') return EditDateTime();
    int low, high;
    Range(c, true, &low, &high);
    // Noted before the clamp, so that GetValue can tell a typed 1850, which is read as 1900, from
    // a real 1900 and return 0 for it.
    if (c == u'Y' && typedYear) *typedYear = part.toInt();
    *Part(v, c) = std::clamp(part.toInt(), low, high);
  }
  v.valid = IsRealDate(v);
  return v;
}

void CEditDate::SetDateTime(const EditDateTime& value) { Show(value); }

void CEditDate::SetValue(double x) {
  EditDateTime v;  // 31/12/1899 00:00:00
  if (!std::isnan(x) && x != 0 && gUtil.YearFromDate(x) >= 1900) {
    const double day = gUtil.MakeDate(x);
    // What is left after the start of the day is the time in seconds: 45296 gives 12 hours, 34
    // minutes and 56 seconds.
    const long long seconds = static_cast<long long>(x - day);
    v = {gUtil.YearFromDate(x),
         gUtil.MonthFromDate(x),
         gUtil.DayFromDate(x),
         static_cast<int>(seconds / 3600),
         static_cast<int>(seconds / 60 % 60),
         static_cast<int>(seconds % 60),
         true};
  }
  Show(v);
}

double CEditDate::GetValue() const {
  int typedYear = 0;
  EditDateTime v = Parse(&typedYear);
  if (!v.valid || typedYear < 1900) return 0;
  return gUtil.SecondsFromYMD(v.year, v.month, v.day);
}

void CEditDate::OnChar(QChar c) {
  int s = hasSelectedText() ? selectionStart() : cursorPosition();
  int caret = hasSelectedText() ? selectionEnd() : cursorPosition();
  QString t = text();
  if (c >= u'0' && c <= u'9') {
    // The first digit after the field takes the focus goes to the start of the mask, wherever the
    // caret stands.
    if (firstKey_) s = caret = 0;
    if (t.isEmpty()) {
      for (QChar m : mask_) t += IsLetter(m) ? QChar(u'0') : m;
    }
    // The digit replaces the one at the caret, then the literals that follow are written and
    // skipped: 7 typed at position 1 of "05/03/2024" gives "07/03/2024" with the caret at 3, past
    // the slash.
    if (caret < mask_.size()) {
      if (caret < t.size())
        t[caret] = c;
      else
        t += c;
      ++caret;
      while (caret < mask_.size() && !IsLetter(mask_[caret])) {
        if (caret < t.size())
          t[caret] = mask_[caret];
        else
          t += mask_[caret];
        ++caret;
      }
    }
  } else if (c == u'\b' || c == u'.') {
    // Without a selection Backspace removes the character before the caret and '.' the one at it.
    // A literal goes together with the character before it: Backspace at position 3 of
    // "05/03/2024" leaves "003/2024" with the caret at 1.
    if (c == u'\b' && s > 0) {
      --s;
      --caret;
    }
    if (caret >= 0 && caret < mask_.size() && !IsLetter(mask_[caret]) && s > 0) --s;
    if (s >= 0 && s < t.size()) {
      t.remove(s, std::min(caret, static_cast<int>(t.size()) - 1) - s + 1);
    }
    caret = std::max(s, 0);
  } else if (c == u'&') {
    caret = std::max(caret - 1, 0);
  } else {
    return;
  }
  firstKey_ = false;
  setText(t);
  setCursorPosition(std::min(caret, static_cast<int>(t.size())));
}

void CEditDate::Step(int delta) {
  const int caret = cursorPosition();
  QChar letter;
  if (caret < mask_.size() && !IsLetter(mask_[caret]))
    letter = mask_[caret];
  else
    letter = mask_[caret == 0 ? 0 : caret - 1];
  EditDateTime v = GetDateTime();
  if (!IsLetter(letter) || !v.valid) return;
  *Part(v, letter) += delta;
  // A step is not carried into the next part: Up on the day of 31/01 would give 32/01, so the text
  // stays as it is.
  if (IsRealDate(v) && v.hour <= 23 && v.minute <= 59 && v.second <= 59 && v.hour >= 0 && v.minute >= 0 &&
      v.second >= 0)
    Show(v);
}

void CEditDate::keyPressEvent(QKeyEvent* e) {
  const int caret = cursorPosition();
  switch (e->key()) {
    case Qt::Key_Left: {
      int p = caret - 1;
      while (p > 0 && !IsFieldLetter(p)) --p;
      setCursorPosition(std::max(p, 0));
      return;
    }
    // Both side arrows pass over literals and stop on a mask letter or at an end of the text.
    case Qt::Key_Right: {
      int p = caret + 1;
      while (p < mask_.size() && !IsFieldLetter(p)) ++p;
      setCursorPosition(std::min(p, static_cast<int>(text().size())));
      return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
      QChar letter;
      if (caret < mask_.size()) {
        letter = !IsLetter(mask_[caret]) ? mask_[caret] : mask_[caret == 0 ? 0 : caret - 1];
      }
      if (caret < mask_.size() && IsLetter(letter)) {
        Step(e->key() == Qt::Key_Up ? 1 : -1);
        return;
      }
      QLineEdit::keyPressEvent(e);
      return;
    }
    case Qt::Key_Insert:
      return;
    case Qt::Key_Backspace:
      OnChar(u'\b');
      return;
    default:
      break;
  }
  const QString typed = e->text();
  // Printable text is handed over one character at a time and OnChar ignores what it does not use.
  // Ctrl combinations stay with QLineEdit.
  if (!typed.isEmpty() && typed[0].unicode() >= 0x20 && !(e->modifiers() & Qt::ControlModifier)) {
    for (QChar c : typed) OnChar(c);
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void CEditDate::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  firstKey_ = true;
  retaking_ = false;
  UpdateColors();
}

void CEditDate::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  UpdateColors();
  // Switching window or opening a popup is not leaving the field, so the text is not judged then.
  // retaking_ stays set until focusInEvent clears it, which stops the check from running again
  // while the focus is on its way back.
  if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason || retaking_) return;
  const QString left = text();
  if (left.isEmpty()) return;
  const EditDateTime v = GetDateTime();
  // Show rewrites the text in its proper form for the comparison below. "00/05/2024" reads as day
  // 1 and shows as "01/05/2024", so it differs: the typed text is put back, selected, and the
  // focus returns.
  if (v.valid) Show(v);
  if (!v.valid || text() != left) {
    setText(left);
    selectAll();
    // Back at once, before any key that followed the Tab is delivered.
    retaking_ = true;
    if (isVisible()) setFocus(Qt::OtherFocusReason);
  }
}

void CEditDate::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }

void CEditDate::UpdateColors() {
  QPalette p = palette();
  const bool focus = hasFocus();
  // Both groups are set, so the colours stay the same when the window is not the active one.
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Base, focus ? m_crFocusBk : m_crBk);
    p.setColor(group, QPalette::Text, focus ? m_crFocusText : m_crText);
  }
  setPalette(p);
}
