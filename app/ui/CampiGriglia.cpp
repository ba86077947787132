// The grid items of the dialogs.
#include "CampiGriglia.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ReportList.h"
#include "ZEFInputCtrl.h"

namespace {
// Turns F1 in a field into its look-up button's command.
class CF1Griglia : public QObject {
 public:
  CF1Griglia(win::CDialog* dlg, QWidget* campo, int id) : QObject(campo), m_pDlg(dlg), m_nId(id) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier)) return false;
    QWidget* b = m_pDlg->GetDlgItem(m_nId);
    if (b && b->isEnabled())
      QMetaObject::invokeMethod(m_pDlg, [d = m_pDlg, id = m_nId] { d->OnCommand(id); }, Qt::QueuedConnection);
    return true;
  }

 private:
  win::CDialog* m_pDlg;
  int m_nId;
};
}  // namespace

namespace orv::ui {

CZEFInput Campo(win::CDialog* dlg, QGridLayout* grid, int row, int col, int id, const char* label,
                const char* editType, int width, int span) {
  if (label && *label) grid->addWidget(new QLabel(QString::fromUtf8(label), dlg), row, col);
  CZEFInput f = CZEFInput::CreateTyped(dlg, id, editType, width, true);
  grid->addWidget(f.Control(), row, col + 1, 1, span);
  return f;
}

QPushButton* Bottone(win::CDialog* dlg, int id, const char* text, const char* tooltip) {
  auto* b = new QPushButton(QString::fromUtf8(text), dlg);
  if (tooltip) b->setToolTip(QString::fromUtf8(tooltip));
  b->setAutoDefault(false);
  dlg->SetDlgItem(id, b);
  return b;
}

QPushButton* BottoneCerca(win::CDialog* dlg, int id, const char* tooltip, std::initializer_list<int> campi) {
  QPushButton* b = Bottone(dlg, id, "...", tooltip);
  b->setMaximumWidth(30);
  b->setFocusPolicy(Qt::NoFocus);
  for (int campo : campi) F1Preme(dlg, campo, id);
  return b;
}

void F1Preme(win::CDialog* dlg, int campo, int id) {
  if (QWidget* w = dlg->GetDlgItem(campo)) w->installEventFilter(new CF1Griglia(dlg, w, id));
}

CReportList* ListaReport(win::CDialog* dlg, int id, int width, int height) {
  auto* l = new CReportList(dlg);
  l->setSelectionBehavior(QAbstractItemView::SelectRows);
  l->setShowGrid(true);
  l->setMinimumSize(width, height);
  dlg->SetDlgItem(id, l);
  return l;
}

}  // namespace orv::ui
