// CEditAnaNote, the page "Note" of the customer and supplier edits:
// contact persons with phones and e-mail addresses, fax, the invoice
// e-mail, the electronic-invoice recipient code and certified e-mail, and
// a free note of 350 characters. It shows the owner's working notes record
// and writes every change straight back into it, then tells the owner.
#pragma once

#include <functional>

#include "Dialog.h"
#include "RecordsAnagrafica.h"

class QPlainTextEdit;

class CEditAnaNote : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditAnaNote(QWidget* parent = nullptr);

  void SetNote(const tag_NPC* rec);
  // Writes the page into the owner's notes copy (kind 2 or 3 only).
  void GetNote();
  void OnModificaDati();
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  int m_nTipoAnagrafica = 0;           // 2 customer edit, 3 supplier edit
  tag_NPC* m_pNote = nullptr;          // the owner's working notes
  std::function<void()> m_OnModifica;  // the owner's change check

  static constexpr int kNominativo[3] = {1202, 1203, 1206};
  static constexpr int kTelefono[3] = {1213, 1219, 1225};
  static constexpr int kEmail[3] = {1215, 1222, 1229};
  static constexpr int kEmailFatture = 1230, kPEC = 1231, kCodiceDestinatario = 1232, kFax = 1251, kNote = 1019;
  static constexpr int kMaxNote = 350;

  QPlainTextEdit* NoteEdit() const { return m_pNoteEdit; }

 private:
  QPlainTextEdit* m_pNoteEdit = nullptr;
  bool m_bShowing = false;
};
