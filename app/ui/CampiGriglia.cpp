// The grid items of the dialogs.
#include "CampiGriglia.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ReportList.h"
#include "TableDecl.h"
#include "ZEFInputCtrl.h"

namespace {
// Turns F1 in a field into its look-up button's command.
class CF1Griglia : public QObject {
 public:
  // The field is the filter's parent, so Qt deletes the filter with the field.
  CF1Griglia(win::CDialog* dlg, QWidget* campo, int id) : QObject(campo), m_pDlg(dlg), m_nId(id) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is ignored; F1 with Shift, Ctrl or Alt goes on to the field.
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier)) return false;
    QWidget* b = m_pDlg->GetDlgItem(m_nId);
    // The dialog is the context of the queued call, so Qt drops the call if the dialog is
    // destroyed first.
    if (b && b->isEnabled())
      QMetaObject::invokeMethod(
          m_pDlg, [d = m_pDlg, id = m_nId] { d->OnCommand(id); }, Qt::QueuedConnection);
    // F1 is consumed even when the button is missing or disabled.
    return true;
  }

 private:
  win::CDialog* m_pDlg;
  int m_nId;
};
}  // namespace

namespace orv::ui {

CZEFInput Campo(win::CDialog* dlg, QGridLayout* grid, int row, int col, int id, const char* label, const char* editType,
                int width, int span) {
  // The field starts at col + 1 with or without a label, so fields of one column stay aligned.
  if (label && *label) grid->addWidget(new QLabel(QString::fromUtf8(label), dlg), row, col);
  CZEFInput f = CZEFInput::CreateTyped(dlg, id, editType, width, true);
  grid->addWidget(f.Control(), row, col + 1, 1, span);
  return f;
}

QPushButton* Bottone(win::CDialog* dlg, int id, const char* text, const char* tooltip) {
  auto* b = new QPushButton(QString::fromUtf8(text), dlg);
  if (tooltip) b->setToolTip(QString::fromUtf8(tooltip));
  // A push button in a QDialog is auto-default, and Enter in a field could otherwise press it.
  b->setAutoDefault(false);
  dlg->SetDlgItem(id, b);
  return b;
}

QHBoxLayout* RigaOkEsci(win::CDialog* dlg, const char* ok, const char* esci) {
  auto* riga = new QHBoxLayout();
  riga->addStretch(1);
  QPushButton* b = Bottone(dlg, win::IDOK, ok, "Conferma");
  b->setEnabled(false);
  riga->addWidget(b);
  riga->addWidget(Bottone(dlg, win::IDCANCEL, "Esci", esci));
  dlg->SetButtonsPart(riga);
  return riga;
}

QPushButton* BottoneCerca(win::CDialog* dlg, int id, const char* tooltip, std::initializer_list<int> campi) {
  QPushButton* b = Bottone(dlg, id, "...", tooltip);
  b->setMaximumWidth(30);
  b->setFocusPolicy(Qt::NoFocus);
  for (int campo : campi) F1Preme(dlg, campo, id);
  return b;
}

void F1Preme(win::CDialog* dlg, int campo, int id) {
  // An id without an item is passed over silently, so a field made later gets no F1.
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

CRighe& CRighe::Riga(const char* etichetta) {
  // The row starts at -1, so the first call gives row 0. Etichetta moves the column on to 1, and
  // the branch without a label sets it by hand, so the next item lands in column 1 either way.
  Vai(m_nRiga + 1, 0);
  if (etichetta && *etichetta)
    Etichetta(etichetta);
  else
    m_nColonna = 1;
  return *this;
}

CRighe& CRighe::Colonna(int c) {
  m_nColonna = c;
  return *this;
}

CRighe& CRighe::Vai(int r, int c) {
  m_nRiga = r;
  m_nColonna = c;
  return *this;
}

CRighe& CRighe::Etichetta(const char* testo, int id) {
  auto* l = new QLabel(QString::fromUtf8(testo), m_pDlg);
  if (id) m_pDlg->SetDlgItem(id, l);
  Aggiungi(l, 1);
  return *this;
}

CRighe& CRighe::Campo(int id, const std::string& tipo, int larghezza, int span) {
  m_Ultimo = CZEFInput::CreateTyped(m_pDlg, id, tipo.c_str(), larghezza, m_bFormattati);
  // The width passed on is capped: with m_nAdatta at 30, a field of 50 characters is fitted to 30
  // and one of 10 to 10.
  if (m_nAdatta > 0) FitWidth(m_Ultimo.Control(), std::min(larghezza, m_nAdatta));
  if (m_Modifica) m_pDlg->OnEvent(id, win::kEventChange, m_Modifica);
  Aggiungi(m_Ultimo.Control(), span);
  return *this;
}

CRighe& CRighe::Vista(int id, const std::string& tipo, int larghezza, int span) {
  Campo(id, tipo, larghezza, span);
  // Campo has just stored the new field in m_Ultimo, so this locks that field only.
  m_Ultimo.SetNoEdit(true);
  return *this;
}

CRighe& CRighe::Cerca(int id, const char* tooltip, std::initializer_list<int> campi) {
  Aggiungi(BottoneCerca(m_pDlg, id, tooltip, campi), 1);
  return *this;
}

CRighe& CRighe::Pulsante(int id, const char* testo, const char* tooltip) {
  Aggiungi(Bottone(m_pDlg, id, testo, tooltip), 1);
  return *this;
}

CRighe& CRighe::Metti(QWidget* w, int id, int span) {
  if (id) m_pDlg->SetDlgItem(id, w);
  Aggiungi(w, span);
  return *this;
}

CRighe& CRighe::Formattati(bool si) {
  m_bFormattati = si;
  return *this;
}

CRighe& CRighe::Adatta(int caratteri) {
  m_nAdatta = caratteri;
  return *this;
}

CRighe& CRighe::AlCambio(std::function<void()> modifica) {
  // An empty function switches the notification off for the fields made afterwards, since Campo
  // tests it.
  m_Modifica = std::move(modifica);
  return *this;
}

void CRighe::Aggiungi(QWidget* w, int span) {
  // An item added before any Riga goes into row 0, and the next Riga then starts row 1.
  if (m_nRiga < 0) m_nRiga = 0;
  m_pGrid->addWidget(w, m_nRiga, m_nColonna, 1, span);
  // A field with span 3 in column 1 leaves column 4 for the next item.
  m_nColonna += span;
}

}  // namespace orv::ui
