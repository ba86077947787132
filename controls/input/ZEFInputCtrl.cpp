// The input-field widget: properties, dispatch by DISPID, keys through
// the engine, focus, colours, read-only fields and the factory.
#include "ZEFInputCtrl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <cstring>

#include "Beep.h"
#include "Cp1252.h"
#include "Dialog.h"
#include "MessageBox.h"
#include "WinTypes.h"
#include "ZEFInputPropPage.h"

namespace zef {

namespace {

// The widget that has the focus, updated after every focus change: during
// a FocusIn it still names the widget that lost the focus.
QPointer<QWidget>& CurrentFocus() {
  static QPointer<QWidget> current;
  static bool hooked = false;
  if (!hooked && qApp) {
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) { current = now; });
    current = QApplication::focusWidget();
    hooked = true;
  }
  return current;
}

// The field that is taking its focus back after a refused date or time;
// fields the focus crosses meanwhile do nothing.
QPointer<CZEFInputCtrl>& Retaking() {
  static QPointer<CZEFInputCtrl> field;
  return field;
}

uint32_t OleFromColor(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

bool IsPassiveReason(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

QColor ColorFromOle(uint32_t ole, const QPalette& palette) {
  if (ole & 0x80000000u) {
    switch (ole & 0xFF) {
      case 5:
        return palette.color(QPalette::Base);  // window
      case 8:
        return palette.color(QPalette::Text);  // window text
      case 15:
        return palette.color(QPalette::Button);  // button face
      case 17:
        return palette.color(QPalette::Disabled, QPalette::Text);  // grey text
      case 18:
        return palette.color(QPalette::ButtonText);
      default:
        return palette.color(QPalette::Base);
    }
  }
  return QColor(ole & 0xFF, (ole >> 8) & 0xFF, (ole >> 16) & 0xFF);
}

CZEFInputCtrl::CZEFInputCtrl(QWidget* parent, const FieldSettings& s) : QLineEdit(parent) {
  CurrentFocus();
  setAcceptDrops(false);
  setDragEnabled(false);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  noEditBackColor_ = s.noEditBackColor;
  noEditForeColor_ = s.noEditForeColor;
  backColor_ = (s.stockMask & kStockBackColor) ? s.backColor : OleFromColor(palette().color(QPalette::Window));
  foreColor_ = (s.stockMask & kStockForeColor) ? s.foreColor : OleFromColor(palette().color(QPalette::WindowText));
  if (s.font) {
    QFont f(win::Cp1252ToQString(s.font->name.data(), s.font->name.size()));
    f.setPointSizeF(s.font->size / 10000.0);
    f.setWeight(static_cast<QFont::Weight>(std::clamp<int>(s.font->weight, 100, 900)));
    f.setItalic(s.font->attributes & 0x02);
    f.setUnderline(s.font->attributes & 0x04);
    f.setStrikeOut(s.font->attributes & 0x08);
    setFont(f);
    fontFromSettings_ = true;
  }
  border_ = s.border;
  staticEdge_ = s.staticEdge;
  clientEdge_ = s.clientEdge;
  modalFrame_ = s.modalFrame;
  autoSize_ = s.autoSize;
  noEdit_ = s.noEdit;
  width_ = QString::fromStdString(s.width);
  extentX_ = s.extentX;
  extentY_ = s.extentY;
  // Window creation: the length comes from Width once, here.
  engine_.SetLength(width_.toInt());
  engine_.SetFormatted(s.formatted);
  engine_.SetHiphen(s.hiphen);
  engine_.SetEditType(QString::fromStdString(s.editType), false);
  setFrame(border_ || staticEdge_ || clientEdge_ || modalFrame_);
  ApplyTypeStyle();
  stockEnabled_ = s.enabled;
  setEnabled(s.enabled);
  ApplyEditStyles();
  UpdateColors();
  // Edits the line edit makes by itself (context-menu cut, undo): taken
  // into the engine for text fields, undone for the others.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (engine_.IsText()) {
      engine_.SetTextFromEdit(t, cursorPosition());
      emit Change();
    } else {
      ShowEngine();
    }
  });
}

QSize CZEFInputCtrl::sizeHint() const {
  const QSize line = QLineEdit::sizeHint();
  const QFontMetrics fm = fontMetrics();
  const int a = fm.averageCharWidth(), m = fm.maxWidth();
  const int n = std::clamp(width_.toInt(), 1, kMaxShownChars);
  const QString type = engine_.EditType();
  int w;
  if (type.startsWith(QLatin1String("Alpha")) || type == QLatin1String("Password")) {
    w = (a + 1) * n;
  } else {
    const int c = (m - a) / 2 + a, d = (a + m) / 3;
    w = n < 4 ? n * c : n < 20 ? 3 * c + (n - 3) * d : 3 * c + 16 * d + (n - 19) * a;
  }
  // QLineEdit's own hint is 17 "x" plus its frame and margins.
  return QSize(w + line.width() - fm.horizontalAdvance(QLatin1Char('x')) * 17, line.height());
}

FieldSettings CZEFInputCtrl::Settings() const {
  FieldSettings s;
  s.extentX = extentX_;
  s.extentY = extentY_;
  s.foreColor = foreColor_;
  s.backColor = backColor_;
  if (fontFromSettings_) {
    FontSettings f;
    f.name = win::QStringToCp1252(font().family());
    f.size = static_cast<int32_t>(std::lround(font().pointSizeF() * 10000));
    f.weight = static_cast<int16_t>(font().weight());
    f.attributes = (font().italic() ? 0x02 : 0) | (font().underline() ? 0x04 : 0) | (font().strikeOut() ? 0x08 : 0);
    s.font = f;
  }
  s.enabled = stockEnabled_;
  s.noEditBackColor = noEditBackColor_;
  s.noEditForeColor = noEditForeColor_;
  s.border = border_;
  s.clientEdge = clientEdge_;
  s.modalFrame = modalFrame_;
  s.staticEdge = staticEdge_;
  s.formatted = engine_.Formatted();
  s.hiphen = engine_.Hiphen();
  s.noEdit = noEdit_;
  s.autoSize = autoSize_;
  s.width = width_.toStdString();
  s.editType = engine_.EditType().toStdString();
  return s;
}

// ---- Styles and colours ------------------------------------------------

void CZEFInputCtrl::ApplyTypeStyle() {
  EditTypeStyle style = ParseEditType(engine_.EditType());
  setAlignment((style.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  if (style.password) setEchoMode(QLineEdit::Password);
  setMaxLength(engine_.IsText() && engine_.Length() > 0 ? engine_.Length() : 32767);
}

void CZEFInputCtrl::ApplyEditStyles() {
  const bool editable = isEnabled() && !noEdit_;
  setReadOnly(!editable);
  setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

void CZEFInputCtrl::UpdateColors() {
  QPalette p = palette();
  const QPalette base = parentWidget() ? parentWidget()->palette() : QApplication::palette();
  QColor bg, fg;
  if (!isEnabled()) {
    bg = ColorFromOle(0x8000000F, base);
    fg = ColorFromOle(0x80000011, base);
  } else if (hasFocus()) {
    bg = ColorFromOle(backColor_, base);
    fg = ColorFromOle(foreColor_, base);
  } else {
    bg = ColorFromOle(noEditBackColor_, base);
    fg = ColorFromOle(noEditForeColor_, base);
  }
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Base, bg);
    p.setColor(group, QPalette::Text, fg);
  }
  setPalette(p);
}

void CZEFInputCtrl::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    ApplyEditStyles();
    UpdateColors();
  }
}

// ---- Properties --------------------------------------------------------

void CZEFInputCtrl::SetNoEditBackColor(uint c) {
  noEditBackColor_ = c;
  Modified();
  UpdateColors();
}

void CZEFInputCtrl::SetNoEditForeColor(uint c) {
  noEditForeColor_ = c;
  Modified();
  UpdateColors();
}

// Turning an edge style on clears the styles it excludes and tells the
// container they changed.
void CZEFInputCtrl::SetEdge(bool& edge, bool on, std::initializer_list<ExcludedEdge> excluded) {
  edge = on;
  if (on) {
    for (const ExcludedEdge& e : excluded) *e.flag = false;
    for (const ExcludedEdge& e : excluded) emit OnChanged(e.dispid);
  }
  Modified();
  update();
}

void CZEFInputCtrl::SetBorder(bool on) {
  SetEdge(border_, on,
          {{&staticEdge_, DISPID_STATICEDGE}, {&clientEdge_, DISPID_CLIENTEDGE}, {&modalFrame_, DISPID_MODALFRAME}});
}

void CZEFInputCtrl::SetStaticEdge(bool on) {
  SetEdge(staticEdge_, on,
          {{&border_, DISPID_BORDER}, {&clientEdge_, DISPID_CLIENTEDGE}, {&modalFrame_, DISPID_MODALFRAME}});
}

void CZEFInputCtrl::SetClientEdge(bool on) {
  SetEdge(clientEdge_, on, {{&border_, DISPID_BORDER}, {&staticEdge_, DISPID_STATICEDGE}});
}

void CZEFInputCtrl::SetModalFrame(bool on) {
  SetEdge(modalFrame_, on, {{&border_, DISPID_BORDER}, {&staticEdge_, DISPID_STATICEDGE}});
}

void CZEFInputCtrl::SetNoEdit(bool on) {
  // The property is kept while the field is disabled too (SetReadOnly
  // would drop it) and takes effect when the field is enabled.
  noEdit_ = on;
  ApplyEditStyles();
  UpdateColors();
  Modified();
}

void CZEFInputCtrl::SetHiphen(bool on) {
  engine_.SetHiphen(on);
  win::MessageBeep(win::kBeepDefault);
  Modified();
}

void CZEFInputCtrl::SetFormatted(bool on) {
  engine_.SetFormatted(on);
  NormalizeWidthProperty();
  Modified();
}

void CZEFInputCtrl::SetWidth(const QString& width) {
  width_ = width;
  NormalizeWidthProperty();
  Modified();
}

void CZEFInputCtrl::SetEditType(const QString& type) {
  engine_.SetEditType(type, true);
  ApplyTypeStyle();
  ShowEngine();
  NormalizeWidthProperty();
  Modified();
}

void CZEFInputCtrl::NormalizeWidthProperty() {
  width_ = NormalizeWidth(width_, engine_.EditType(), engine_.Formatted());
  emit OnChanged(DISPID_WIDTH);
}

void CZEFInputCtrl::SetAutoSize(bool on) {
  autoSize_ = on;
  Modified();
}

void CZEFInputCtrl::SetBackColor(uint c) {
  backColor_ = c;
  Modified();
  UpdateColors();
}

void CZEFInputCtrl::SetForeColor(uint c) {
  foreColor_ = c;
  Modified();
  UpdateColors();
}

void CZEFInputCtrl::SetFont(const QFont& f) {
  setFont(f);
  fontFromSettings_ = true;
  Modified();
}

void CZEFInputCtrl::SetEnabledProperty(bool on) {
  stockEnabled_ = on;
  setEnabled(on);
  ApplyEditStyles();
  UpdateColors();
  Modified();
}

// ---- Methods -----------------------------------------------------------

void CZEFInputCtrl::SetEditText(const QString& text, int16_t len) {
  engine_.SetEditText(text, len);
  ShowEngine();
}

void CZEFInputCtrl::SetEditValue(double value) {
  engine_.SetEditValue(value);
  ShowEngine();
}

void CZEFInputCtrl::CopyEditText(char* out, int16_t len) const {
  if (!out || len <= 0) return;
  std::string bytes = engine_.CopyEditText(len);
  std::memcpy(out, bytes.data(), static_cast<size_t>(len));
}

void CZEFInputCtrl::SetEditDate(double date) {
  engine_.SetEditDate(date);
  ShowEngine();
}

void CZEFInputCtrl::SetEditTime(double time) {
  engine_.SetEditTime(time);
  ShowEngine();
}

void CZEFInputCtrl::SetEditDMY(int16_t day, int16_t month, int16_t year) {
  engine_.SetEditDMY(day, month, year);
  ShowEngine();
}

void CZEFInputCtrl::SetEditHMS(int16_t hour, int16_t minute, int16_t second) {
  engine_.SetEditHMS(hour, minute, second);
  ShowEngine();
}

void CZEFInputCtrl::SetReadOnly(bool readOnly) {
  if (!stockEnabled_) return;
  noEdit_ = readOnly;
  ApplyEditStyles();
  UpdateColors();
}

void CZEFInputCtrl::SetEnable(bool enable) {
  SetReadOnly(!enable);
  setEnabled(enable);
}

void CZEFInputCtrl::AboutBox() {
  win::DialogTemplate t;
  t.caption = "Informazioni sul campo di immissione";
  t.cx = 160;
  t.cy = 50;
  t.items = {
      {-1, "STATIC", "Campo di immissione", 40, 10, 100, 8, win::WS_VISIBLE, {}, {}},
      {win::IDOK, "BUTTON", "OK", 55, 28, 50, 14, win::WS_VISIBLE | win::WS_TABSTOP | win::BS_DEFPUSHBUTTON, {}, {}},
  };
  win::CDialog about(window());
  about.CreateFromTemplate(t);
  about.DoModal();
}

// ---- Dispatch ----------------------------------------------------------

bool CZEFInputCtrl::Invoke(int dispid, const QVariantList& args, QVariant* result) {
  auto isNumber = [&](int i) { return args[i].canConvert<double>(); };
  auto count = [&](int n, bool numbers) {
    if (args.size() != n) return false;
    if (numbers)
      for (int i = 0; i < n; ++i)
        if (!isNumber(i)) return false;
    return true;
  };
  QVariant r;
  switch (dispid) {
    case DISPID_SETEDITTEXT:
      if (args.size() != 2 || !isNumber(1)) return false;
      SetEditText(args[0].toString(), static_cast<int16_t>(args[1].toInt()));
      break;
    case DISPID_SETEDITVALUE:
      if (!count(1, true)) return false;
      SetEditValue(args[0].toDouble());
      break;
    case DISPID_GETEDITTEXT:
      if (!count(0, false)) return false;
      r = GetEditText();
      break;
    case DISPID_COPYEDITTEXT:
      if (args.size() != 2 || !args[0].canConvert<void*>() || !isNumber(1)) return false;
      CopyEditText(static_cast<char*>(args[0].value<void*>()), static_cast<int16_t>(args[1].toInt()));
      break;
    case DISPID_GETEDITVALUE:
      if (!count(0, false)) return false;
      r = GetEditValue();
      break;
    case DISPID_GETEDITDATE:
      if (!count(0, false)) return false;
      r = GetEditDate();
      break;
    case DISPID_GETEDITTIME:
      if (!count(0, false)) return false;
      r = GetEditTime();
      break;
    case DISPID_SETEDITDATE:
      if (!count(1, true)) return false;
      SetEditDate(args[0].toDouble());
      break;
    case DISPID_SETEDITTIME:
      if (!count(1, true)) return false;
      SetEditTime(args[0].toDouble());
      break;
    case DISPID_SETEDITDMY:
      if (!count(3, true)) return false;
      SetEditDMY(static_cast<int16_t>(args[0].toInt()), static_cast<int16_t>(args[1].toInt()),
                 static_cast<int16_t>(args[2].toInt()));
      break;
    case DISPID_SETEDITHMS:
      if (!count(3, true)) return false;
      SetEditHMS(static_cast<int16_t>(args[0].toInt()), static_cast<int16_t>(args[1].toInt()),
                 static_cast<int16_t>(args[2].toInt()));
      break;
    case DISPID_SETREADONLY:
      if (!count(1, true)) return false;
      SetReadOnly(args[0].toBool());
      break;
    case DISPID_SETENABLE:
      if (!count(1, true)) return false;
      SetEnable(args[0].toBool());
      break;
    case DISPID_ISCHANGED:
      if (!count(0, false)) return false;
      r = static_cast<int32_t>(IsChanged() ? 1 : 0);
      break;
    case DISPID_ABOUTBOX:
      if (!count(0, false)) return false;
      AboutBox();
      break;
    default:
      return false;
  }
  if (result) *result = r;
  return true;
}

QVariant CZEFInputCtrl::GetProperty(int dispid) const {
  switch (dispid) {
    case DISPID_NOEDITBACKCOLOR:
      return NoEditBackColor();
    case DISPID_NOEDITFORECOLOR:
      return NoEditForeColor();
    case DISPID_BORDER:
      return Border();
    case DISPID_STATICEDGE:
      return StaticEdge();
    case DISPID_CLIENTEDGE:
      return ClientEdge();
    case DISPID_MODALFRAME:
      return ModalFrame();
    case DISPID_NOEDIT:
      return NoEdit();
    case DISPID_HIPHEN:
      return Hiphen();
    case DISPID_FORMATTED:
      return Formatted();
    case DISPID_WIDTH:
      return Width();
    case DISPID_EDITTYPE:
      return EditType();
    case DISPID_AUTOSIZE:
      return AutoSize();
    case DISPID_BACKCOLOR:
      return BackColor();
    case DISPID_FORECOLOR:
      return ForeColor();
    case DISPID_FONT:
      return font();
    case DISPID_ENABLED:
      return Enabled();
    default:
      return QVariant();
  }
}

bool CZEFInputCtrl::SetProperty(int dispid, const QVariant& v) {
  switch (dispid) {
    case DISPID_NOEDITBACKCOLOR:
      SetNoEditBackColor(v.toUInt());
      break;
    case DISPID_NOEDITFORECOLOR:
      SetNoEditForeColor(v.toUInt());
      break;
    case DISPID_BORDER:
      SetBorder(v.toBool());
      break;
    case DISPID_STATICEDGE:
      SetStaticEdge(v.toBool());
      break;
    case DISPID_CLIENTEDGE:
      SetClientEdge(v.toBool());
      break;
    case DISPID_MODALFRAME:
      SetModalFrame(v.toBool());
      break;
    case DISPID_NOEDIT:
      SetNoEdit(v.toBool());
      break;
    case DISPID_HIPHEN:
      SetHiphen(v.toBool());
      break;
    case DISPID_FORMATTED:
      SetFormatted(v.toBool());
      break;
    case DISPID_WIDTH:
      SetWidth(v.toString());
      break;
    case DISPID_EDITTYPE:
      SetEditType(v.toString());
      break;
    case DISPID_AUTOSIZE:
      SetAutoSize(v.toBool());
      break;
    case DISPID_BACKCOLOR:
      SetBackColor(v.toUInt());
      break;
    case DISPID_FORECOLOR:
      SetForeColor(v.toUInt());
      break;
    case DISPID_FONT:
      SetFont(v.value<QFont>());
      break;
    case DISPID_ENABLED:
      SetEnabledProperty(v.toBool());
      break;
    default:
      return false;
  }
  return true;
}

// ---- Keys --------------------------------------------------------------

void CZEFInputCtrl::SyncFromEdit() {
  if (engine_.IsText() && text() != engine_.Text()) engine_.SetTextFromEdit(text(), cursorPosition());
  if (hasSelectedText())
    engine_.SetSelection(selectionStart(), selectionEnd());
  else
    engine_.SetSelection(cursorPosition(), cursorPosition());
}

void CZEFInputCtrl::ShowEngine() {
  if (text() != engine_.Text()) setText(engine_.Text());
  if (engine_.SelStart() != engine_.SelEnd()) {
    setSelection(engine_.SelStart(), engine_.SelEnd() - engine_.SelStart());
  } else {
    deselect();
    setCursorPosition(engine_.SelEnd());
  }
}

void CZEFInputCtrl::Feed(const std::function<bool()>& step) {
  SyncFromEdit();
  const bool changed = step();
  ShowEngine();
  if (changed) emit Change();
}

void CZEFInputCtrl::PasteText(const QString& pasted) {
  if (noEdit_ || !isEnabled()) return;
  Feed([&] { return engine_.Paste(pasted); });
}

void CZEFInputCtrl::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  if (noEdit_) {
    if (key == Qt::Key_Escape)
      e->ignore();
    else if (key == Qt::Key_End || key == Qt::Key_Right)
      QLineEdit::keyPressEvent(e);
    else
      e->accept();
    return;
  }
  // Alt+letter belongs to the dialog (its mnemonics), never to the text.
  if ((e->modifiers() & Qt::AltModifier) && !(e->modifiers() & Qt::ControlModifier)) {
    e->ignore();
    return;
  }
  // A key typed right after Tab can come before the field's focus-in (the
  // leave-check of the field left pumps events, or the window is activated
  // again only after the keys): the field is entered first, so the focus-in
  // that follows does not select what was typed for the next key to replace.
  if (!focused_ && key != Qt::Key_Escape && isEnabled() && window()->focusWidget() == this) Enter();
  if (e->matches(QKeySequence::Paste) || (key == Qt::Key_Insert && e->modifiers() == Qt::ShiftModifier)) {
    PasteText(QApplication::clipboard()->text());
    return;
  }
  if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll)) {
    QLineEdit::keyPressEvent(e);
    SyncFromEdit();
    return;
  }
  if (e->matches(QKeySequence::Cut)) {
    if (engine_.IsText() && hasSelectedText() && echoMode() == QLineEdit::Normal) {
      QApplication::clipboard()->setText(selectedText());
      Feed([&] { return engine_.OnKeyDown(Qt::Key_Delete); });
    }
    return;
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      e->accept();  // the dialog's own meaning of Enter came first
      EnterKey();
      return;
    case Qt::Key_Escape:
      e->ignore();
      return;
    case Qt::Key_Backspace:
      Feed([&] { return engine_.OnChar(u'\b'); });
      return;
    case Qt::Key_Delete:
      Feed([&] { return engine_.OnKeyDown(Qt::Key_Delete); });
      return;
    default:
      break;
  }
  const QString typed = e->text();
  const bool control = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  if (!control && !typed.isEmpty() && typed[0].unicode() >= 0x20 && typed[0] != QChar(0x7F)) {
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    for (QChar c : typed) Feed([&] { return engine_.OnChar(c, keypad); });
    return;
  }
  if (engine_.IsText()) {
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) return;
    QLineEdit::keyPressEvent(e);  // caret and selection keys
    SyncFromEdit();
    return;
  }
  if ((key == Qt::Key_End || key == Qt::Key_Right) && !control) {
    QLineEdit::keyPressEvent(e);
    SyncFromEdit();
    return;
  }
  e->accept();  // every other key is dropped in numbers, dates and times
}

void CZEFInputCtrl::inputMethodEvent(QInputMethodEvent* e) {
  if (noEdit_) return;
  for (QChar c : e->commitString()) Feed([&] { return engine_.OnChar(c); });
  e->accept();
}

// ---- Mouse -------------------------------------------------------------

void CZEFInputCtrl::mousePressEvent(QMouseEvent* e) {
  if (noEdit_) return;
  if (!engine_.IsText() && e->button() == Qt::RightButton) return;
  QLineEdit::mousePressEvent(e);
}

void CZEFInputCtrl::mouseReleaseEvent(QMouseEvent* e) {
  if (noEdit_) return;
  QLineEdit::mouseReleaseEvent(e);
  if (!engine_.IsText() && e->button() == Qt::LeftButton) end(false);  // as the End key
}

void CZEFInputCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  if (noEdit_) return;
  QLineEdit::mouseDoubleClickEvent(e);
}

void CZEFInputCtrl::contextMenuEvent(QContextMenuEvent* e) {
  if (noEdit_ || !engine_.IsText()) return;
  QMenu* menu = createStandardContextMenu();
  for (QAction* action : menu->actions()) {
    if (action->objectName() == QLatin1String("edit-paste")) {
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { PasteText(QApplication::clipboard()->text()); });
    }
  }
  menu->exec(e->globalPos());
  delete menu;
}

// ---- Focus -------------------------------------------------------------

QWidget* CZEFInputCtrl::NextTabStop(bool forward) const {
  QWidget* w = const_cast<CZEFInputCtrl*>(this);
  for (int guard = 0; guard < 10000; ++guard) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == this) return nullptr;
    if (w->parentWidget() == parentWidget() && w->isEnabled() && !w->isHidden() && (w->focusPolicy() & Qt::TabFocus))
      return w;
  }
  return nullptr;
}

void CZEFInputCtrl::EnterKey() {
  QWidget* top = window();
  QWidget* w = this;
  for (int guard = 0; guard < 10000; ++guard) {
    w = w->nextInFocusChain();
    if (!w || w == this || w == top) break;  // past the last field
    if (w->window() != top || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w) || qobject_cast<QTabBar*>(w)) continue;
    w->setFocus(Qt::TabFocusReason);
    return;
  }
  auto* dlg = qobject_cast<win::CDialog*>(top);
  if (!dlg || dlg->GetDefID() != win::IDOK) return;
  auto* ok = dlg->Item<QPushButton>(win::IDOK);
  if (!ok || !ok->isVisible() || !ok->isEnabled()) return;
  // As a click: the field is left first, and a field that keeps the focus
  // (a refused date, a code sent back) confirms nothing.
  ok->setFocus(Qt::TabFocusReason);
  if (QApplication::focusWidget() != ok || Retaking()) return;
  dlg->OnCommand(win::IDOK);
}

void CZEFInputCtrl::PassFocus(QWidget* old) {
  QWidget* next = NextTabStop(true);
  QWidget* previous = NextTabStop(false);
  QWidget* target;
  if (!old || old == previous)
    target = next;
  else if (old == next)
    target = previous;
  else
    target = old->parentWidget() != parentWidget() ? next : old;
  if (!target) target = next;
  if (target && target != this) target->setFocus(Qt::OtherFocusReason);
}

void CZEFInputCtrl::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (focused_) {
    // Back in an active window, or already entered by a key that came first.
    ShowEngine();
    UpdateColors();
    return;
  }
  if (Retaking() && Retaking() != this) return;  // only crossing
  if (Retaking() == this) Retaking() = nullptr;
  if (noEdit_ || !isEnabled()) {
    PassFocus(CurrentFocus());
    return;
  }
  Enter();
}

void CZEFInputCtrl::Enter() {
  engine_.FocusIn();
  ShowEngine();
  focused_ = true;
  UpdateColors();
  emit SetFocus();
}

void CZEFInputCtrl::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (IsPassiveReason(e->reason()) || !focused_) {
    UpdateColors();
    return;
  }
  focused_ = false;
  const QString typed = engine_.Text();
  const bool accepted = engine_.FocusOut();
  ShowEngine();
  // A refused value is replaced by the one of the focus gain: the dialog
  // hears of it as of any change, so it keeps nothing of the refused one.
  if (!accepted && engine_.Text() != typed) emit Change();
  if (!accepted) {
    // An invalid date or time, or a misplaced point in a number: the focus
    // comes back here at once, before any key that followed the Tab is
    // delivered (the field it was going to is never entered); then the
    // message. Nothing else happens.
    if (!isVisible()) return;
    Retaking() = this;
    setFocus(Qt::OtherFocusReason);
    QPointer<CZEFInputCtrl> self(this);
    win::AfxMessageBox(engine_.LeaveRefusal(), win::MB_OK | win::MB_ICONEXCLAMATION);
    if (self && !hasFocus() && window()->isActiveWindow()) setFocus(Qt::OtherFocusReason);
    return;
  }
  UpdateColors();
  emit LostFocus();
}

// ---- Factory -----------------------------------------------------------

QWidget* CreateControlByProgId(const std::string& progId, QWidget* parent) {
  if (progId == kProgIdInput) return new CZEFInputCtrl(parent);
  if (progId == kProgIdPropPage) return new CZEFInputPropPage(parent);
  return nullptr;
}

void RegisterZEFInputClasses() {
  win::RegisterControlClass(kProgIdInput, [](QWidget* parent, const win::DialogItemTemplate& item) -> QWidget* {
    FieldSettings settings = ReadFieldStream(item.data).value_or(FieldSettings());
    return new CZEFInputCtrl(parent, settings);
  });
}

namespace {
// Registered when the library loads, as a control module registers its
// classes with the system.
const bool kClassesRegistered = (RegisterZEFInputClasses(), true);
}  // namespace

}  // namespace zef
