// Layout helpers of the names dialogs.
#include "NamesLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>

#include <cstring>

#include "Beep.h"
#include "CampiGriglia.h"
#include "CommonRecord.h"
#include "EditAnaSaldi.h"
#include "TableDecl.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFInputCtrl.h"

namespace orv::names {

// Supplies the parts that names dialogs share, tied together by item ids on the dialog. AddField
// and AddSearch append to a row the caller owns, and AddOkEsci registers its two buttons under
// IDOK and IDCANCEL. EnterPremeOk later finds the OK button through that id, so it depends on the
// registration. The two record helpers differ: AddSaldi hands the page a pointer to the caller's
// record, while LeggiAnagrafica works on a typed copy and writes the bytes back.
CZEFInput AddField(win::CDialog* dlg, QBoxLayout* row, const char* label, int id, const char* editType, int width,
                   bool noEdit, bool formatted) {
  if (label && *label) {
    if (row->count() > 0) row->addSpacing(10);  // a label inside a row keeps apart from the field before
    row->addWidget(new QLabel(QString::fromUtf8(label), dlg));
  }
  CZEFInput f = CZEFInput::CreateTyped(dlg, id, editType, width, formatted);
  orv::ui::FitWidth(f.Control(), width);
  if (noEdit) f.SetNoEdit(true);
  row->addWidget(f.Control());
  return f;
}

QPushButton* AddSearch(win::CDialog* dlg, QBoxLayout* row, int id, const char* tip) {
  QPushButton* b = orv::ui::BottoneCerca(dlg, id, tip);
  row->addWidget(b);
  return b;
}

void AddOkEsci(win::CDialog* dlg, QLayout* outer) {
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* ok = new QPushButton("&OK", dlg);
  ok->setToolTip("Conferma");
  ok->setEnabled(false);
  ok->setDefault(true);
  auto* esci = new QPushButton("Esci", dlg);
  esci->setToolTip("Esci dal programma");
  // Qt makes dialog push buttons auto-default; left so, this one would take Enter from OK once
  // focused.
  esci->setAutoDefault(false);
  buttons->addWidget(ok);
  buttons->addWidget(esci);
  dlg->SetDlgItem(win::IDOK, ok);
  dlg->SetDlgItem(win::IDCANCEL, esci);
  dlg->SetButtonsPart(buttons);
  // A box takes the buttons at its end; in a grid rowCount() is the first row past those in use,
  // and a span of -1 reaches the right edge.
  if (auto* box = qobject_cast<QBoxLayout*>(outer))
    box->addLayout(buttons);
  else if (auto* grid = qobject_cast<QGridLayout*>(outer))
    grid->addLayout(buttons, grid->rowCount(), 0, 1, -1);
}

bool EnterPremeOk(win::CDialog* dlg, QWidget* target, QKeyEvent* event, QWidget* pages) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
  // Enter on the numeric pad carries KeypadModifier, so it must pass; Ctrl or Alt with Enter is
  // left alone.
  if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
  if (qobject_cast<QAbstractButton*>(target) || qobject_cast<QPlainTextEdit*>(target)) return false;
  // In a field Enter moves to the next one and confirms on the last.
  if (qobject_cast<zef::CZEFInputCtrl*>(target)) return false;
  // isAncestorOf is false for the widget itself, hence the separate comparison.
  if (pages && (pages == target || pages->isAncestorOf(target))) return false;
  QWidget* ok = dlg->GetDlgItem(win::IDOK);
  if (ok && ok->isEnabled())
    dlg->OnCommand(win::IDOK);
  else
    win::MessageBeep();
  // Consumed also when OK is disabled and only the beep was given.
  return true;
}

// The page keeps rec as a pointer, so the record must outlive it.
CEditAnaSaldi* AddSaldi(CXTabCtrl* tab, int tipo, tag_RecAna* rec) {
  auto* saldi = new CEditAnaSaldi(tab);
  saldi->m_nTipoAnagrafica = tipo;
  saldi->m_pRecordAnagrafica = rec;
  tab->AddTab(saldi, "Saldi");
  return saldi;
}

bool LeggiAnagrafica(unsigned char* record, int32_t numero, int64_t* identita) {
  tag_RecAna r = orv::RecordFrom<tag_RecAna>(record);
  if (numero != 0) {
    r.SetNumero(numero);
    std::memcpy(record, r.bytes, tag_RecAna::kSize);
  }
  // A failed read leaves identita and the rest of record as they were, though a nonzero numero has
  // already been written into record.
  if (!gCommonRecord.GetRecordAnagrafica(&r, 0)) return false;
  std::memcpy(record, r.bytes, tag_RecAna::kSize);
  *identita = r.identita;
  return true;
}

}  // namespace orv::names
