// The notes page of the customer and supplier edits.
#include "EditAnaNote.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include "CampiGriglia.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "FieldPort.h"
#include "NamesLayout.h"
#include "UiGlobals.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace edit_ana_note {
namespace {
// The width goes along with the pointer because record texts are fixed-width fields; GetChars
// passes the same width on the way back, so both must use the same constant of the record.
void SetChars(const win::CDialog* d, int id, const char* p, int width) {
  CZEFInput f = orv::ui::F(d, id);
  orv::FieldSetChars(&f, p, static_cast<size_t>(width));
}
void GetChars(const win::CDialog* d, int id, char* p, int width) {
  CZEFInput f = orv::ui::F(d, id);
  CopyStrToField(p, orv::FieldGetText(&f), width);
}
}  // namespace
}  // namespace edit_ana_note

// Builds the grid and routes the edits of the fields, through AlCambio, and of the note, through
// textChanged, into OnModificaDati.
CEditAnaNote::CEditAnaNote(QWidget* parent) : win::CDialog(parent) {
  setWindowFlags(Qt::Widget);
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel("Nominativo", this), 0, 1);
  g->addWidget(new QLabel("Tel.", this), 0, 2);
  g->addWidget(new QLabel("E-mail", this), 0, 3);
  orv::ui::CRighe righe(this, g);
  // Fields 40 characters wide at most (the e-mails scroll): the card with
  // this page fits a 1280-pixel screen.
  righe.AlCambio([this] { OnModificaDati(); }).Adatta(40).Vai(0, 0);
  // Index i ties a row together: the same i picks the three item numbers here and the contact's
  // name, phone and e-mail in SetNote and GetNote.
  for (int i = 0; i < 3; ++i) {
    righe.Riga().Campo(kNominativo[i], "Alpha", 50).Campo(kTelefono[i], "Alpha Digit", 20);
    righe.Campo(kEmail[i], "Alpha", 255);
  }
  righe.Riga("E-mail per invio fatture").Campo(kEmailFatture, "Alpha", 255);
  righe.Etichetta("Fax").Campo(kFax, "Alpha Digit", 20);
  righe.Riga("Codice Destinatario (XML)").Campo(kCodiceDestinatario, "Alpha", 7);
  righe.Etichetta("PEC Destinatario (XML)").Campo(kPEC, "Alpha", 256);
  righe.Riga("Note");
  m_pNoteEdit = new QPlainTextEdit(this);
  SetDlgItem(kNote, m_pNoteEdit);
  // Grid row 6 is counted by hand: 0 holds the headings, 1 to 3 the contacts, 4 the invoice
  // e-mail, 5 the recipient code. A row added above must move this number too.
  g->addWidget(m_pNoteEdit, 6, 1, 1, 3);
  m_pNoteEdit->installEventFilter(this);
  connect(m_pNoteEdit, &QPlainTextEdit::textChanged, this, [this] {
    // Typing beyond 350 characters is refused.
    const QString t = m_pNoteEdit->toPlainText();
    if (t.size() > kMaxNote) {
      // Without the blocker setPlainText would fire textChanged again and run this handler inside
      // itself. The cut falls at the end of the whole text: 20 characters pasted into 340 give
      // 360, and the last 10 go, wherever the paste was made.
      const QSignalBlocker block(m_pNoteEdit);
      m_pNoteEdit->setPlainText(t.left(kMaxNote));
      m_pNoteEdit->moveCursor(QTextCursor::End);
    }
    OnModificaDati();
  });
  g->setColumnStretch(3, 1);
}

// Null leaves the page as it was. The record is only read here and not remembered: changes go to
// m_pNote, which the owner sets itself.
void CEditAnaNote::SetNote(const tag_NPC* r) {
  if (r == nullptr) return;
  // Filling the note fires textChanged; with the flag up OnModificaDati returns at once, so
  // showing a record neither writes it back nor reports a change.
  m_bShowing = true;
  for (int i = 0; i < 3; ++i) {
    edit_ana_note::SetChars(this, kNominativo[i], r->NominativoPtr(i), r->kNominativoWidth);
    edit_ana_note::SetChars(this, kTelefono[i], r->TelefonoPtr(i), r->kTelefonoWidth);
    edit_ana_note::SetChars(this, kEmail[i], r->EmailPtr(i), r->kEmailWidth);
  }
  edit_ana_note::SetChars(this, kFax, r->FaxPtr(), r->kFaxWidth);
  edit_ana_note::SetChars(this, kEmailFatture, r->EmailFatturePtr(), r->kEmailFattureWidth);
  edit_ana_note::SetChars(this, kPEC, r->PECDestinatarioPtr(), r->kPECDestinatarioWidth);
  edit_ana_note::SetChars(this, kCodiceDestinatario, r->CodiceDestinatarioPtr(), r->kCodiceDestinatarioWidth);
  const char* note = r->NotePtr();
  // A note of the full 350 bytes may have no terminator, so strnlen bounds the read.
  m_pNoteEdit->setPlainText(QString::fromStdString(win::Cp1252ToUtf8(note, strnlen(note, kMaxNote))));
  m_bShowing = false;
}

// Does nothing until the owner has set both the kind and m_pNote, as they start at 0 and null.
void CEditAnaNote::GetNote() {
  if ((m_nTipoAnagrafica != 2 && m_nTipoAnagrafica != 3) || m_pNote == nullptr) return;
  tag_NPC* r = m_pNote;
  for (int i = 0; i < 3; ++i) {
    edit_ana_note::GetChars(this, kNominativo[i], r->NominativoPtr(i), r->kNominativoWidth);
    edit_ana_note::GetChars(this, kTelefono[i], r->TelefonoPtr(i), r->kTelefonoWidth);
    edit_ana_note::GetChars(this, kEmail[i], r->EmailPtr(i), r->kEmailWidth);
  }
  edit_ana_note::GetChars(this, kFax, r->FaxPtr(), r->kFaxWidth);
  edit_ana_note::GetChars(this, kEmailFatture, r->EmailFatturePtr(), r->kEmailFattureWidth);
  edit_ana_note::GetChars(this, kPEC, r->PECDestinatarioPtr(), r->kPECDestinatarioWidth);
  edit_ana_note::GetChars(this, kCodiceDestinatario, r->CodiceDestinatarioPtr(), r->kCodiceDestinatarioWidth);
  CopyStrToField(r->NotePtr(), win::Utf8ToCp1252(m_pNoteEdit->toPlainText().toStdString()), kMaxNote);
}

void CEditAnaNote::OnModificaDati() {
  if (m_bShowing || (m_nTipoAnagrafica != 2 && m_nTipoAnagrafica != 3)) return;
  // The record is updated first, so that the owner's handler already finds the new values in it.
  GetNote();
  if (m_OnModifica) m_OnModifica();
}

bool CEditAnaNote::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pNoteEdit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // The note takes the edit colour while the caret is in it.
    QPalette p = m_pNoteEdit->palette();
    const bool focus = event->type() == QEvent::FocusIn;
    p.setColor(QPalette::Base, focus ? gColoreEdit : QColor(255, 255, 255));
    p.setColor(QPalette::Text, focus ? gColoreEditTesto : QColor(0, 0, 0));
    m_pNoteEdit->setPalette(p);
  }
  // The event is passed on after the recolouring, so the note still handles its own focus change.
  return win::CDialog::eventFilter(watched, event);
}

// Esc takes the focus out of the field to the enclosing window and stops here, without reaching
// the base class.
bool CEditAnaNote::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (window() != this) window()->setFocus();
    return true;
  }
  return win::CDialog::PreTranslateMessage(target, event);
}
