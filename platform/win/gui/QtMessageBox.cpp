// QMessageBox behind the message-box service.
#include "QtMessageBox.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>

#include "Cp1252.h"

namespace win {

namespace {
// Shows a request as a QMessageBox and turns the clicked button back into its ID. The type is
// split by masks: one part picks a list of ButtonSpec entries, one the icon, and one an index into
// that list for the default button. Show adds the Qt buttons in list order, so the position of the
// clicked button leads to its ID.
struct ButtonSpec {
  int id;
  const char* text;
  QMessageBox::ButtonRole role;
};

std::vector<ButtonSpec> ButtonsFor(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK", QMessageBox::AcceptRole}, {IDCANCEL, "Annulla", QMessageBox::RejectRole}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Interrompi", QMessageBox::RejectRole},
              {IDRETRY, "&Riprova", QMessageBox::AcceptRole},
              {IDIGNORE, "&Ignora", QMessageBox::ActionRole}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Sì", QMessageBox::YesRole},
              {IDNO, "&No", QMessageBox::NoRole},
              {IDCANCEL, "Annulla", QMessageBox::RejectRole}};
    case MB_YESNO:
      return {{IDYES, "&Sì", QMessageBox::YesRole}, {IDNO, "&No", QMessageBox::NoRole}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Riprova", QMessageBox::AcceptRole}, {IDCANCEL, "Annulla", QMessageBox::RejectRole}};
    default:
      return {{IDOK, "OK", QMessageBox::AcceptRole}};
  }
}

QMessageBox::Icon IconFor(unsigned type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}
}  // namespace

int QtMessageBox::Show(const MessageBoxRequest& request) {
  // Only the program's own title needs decoding from cp1252; a caption in the request is UTF-8
  // already.
  const std::string caption = request.caption.empty() ? Cp1252ToUtf8(MessageBoxCaption()) : request.caption;
  QMessageBox box(IconFor(request.type), QString::fromStdString(caption), QString::fromStdString(request.text),
                  QMessageBox::NoButton, QApplication::activeWindow());
  const auto specs = ButtonsFor(request.type);
  std::vector<QAbstractButton*> buttons;
  for (const auto& spec : specs) buttons.push_back(box.addButton(QString::fromUtf8(spec.text), spec.role));
  // The shift turns the masked bits into a zero-based index: 0x100 becomes 1, the second button.
  // An index past the last button is ignored and Qt picks the default.
  size_t def = (request.type & MB_DEFMASK) >> 8;
  if (def < buttons.size()) box.setDefaultButton(static_cast<QPushButton*>(buttons[def]));
  // A wait cursor set around long work must not cover the box.
  const bool waiting = QApplication::overrideCursor() != nullptr;
  if (waiting) QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  box.exec();
  // Takes off only the arrow pushed above, so the caller's wait cursor shows again.
  if (waiting) QApplication::restoreOverrideCursor();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return specs[i].id;
  // Closed with Esc or the window's close button.
  for (const auto& spec : specs)
    if (spec.id == IDCANCEL) return IDCANCEL;
  // Without a Cancel button, a lone OK answers IDOK and a Yes/No box answers IDNO, so closing the
  // window never counts as a yes.
  return specs.size() == 1 ? specs[0].id : IDNO;
}

void InstallQtMessageBox() {
  static QtMessageBox service;
  SetMessageBoxService(&service);
}

}  // namespace win
