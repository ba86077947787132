// The grid items of the dialogs.
#include "CampiGriglia.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "ReportList.h"
#include "ZEFInputCtrl.h"

namespace griglia {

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

CReportList* ListaReport(win::CDialog* dlg, int id, int width, int height) {
  auto* l = new CReportList(dlg);
  l->setSelectionBehavior(QAbstractItemView::SelectRows);
  l->setShowGrid(true);
  l->setMinimumSize(width, height);
  dlg->SetDlgItem(id, l);
  return l;
}

}  // namespace griglia
