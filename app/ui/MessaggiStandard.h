// The dialogs' standard questions and messages: each shows its box and
// returns the button pressed (IDYES, IDNO ...). Texts are cp1252: a
// literal with accents is written "..."_cp.
#pragma once

#include <string>

#include "Cp1252.h"
#include "MessageBox.h"
#include "SystemPath.h"

int AskSaveChanges();
int AskConfirmDelete();
int AskConfirmCancel();
int AskConfirmOperation();
int AskExitDialog();
int AskExitProgram();  // leaving the program
int AskYesNo(win::CpText text);
int ShowError(win::CpText text);
int ShowErrorBox(win::CpText text);
int ShowWarning(win::CpText text);
// One box per refusal: a step that failed or went on after saying why
// (its own refusal, or a question it asked) is not followed by a generic
// box or question. Made before the step; tells what it said since.
class DettoDalPasso {
 public:
  DettoDalPasso();
  // Whether the step showed a box beside the engine's own texts of an
  // operation and status (which leave the outcome to be said).
  bool HaDetto() const;
  // Whether the step asked a question.
  bool HaChiesto() const { return win::MessageBoxesShown().questions != m_Inizio.questions; }
  // The step's failure in a generic box, unless the step said why itself
  // or a commit of the step had an outcome not known (the engine has said
  // that and asked to check the data: nothing is known to be unsaved).
  void SeNonDetto(win::CpText testo) const;
  // Whether a commit of the step had an outcome not known.
  bool EsitoIncerto() const;

 private:
  win::MessageBoxCount m_Inizio;
  int m_Tecnici = 0;
  long m_nIncerti = 0;
};

// The system's error number said in Italian; nothing for 0.
int ShowSystemError(int code);
// fallito (cp1252: what failed and what was not done) followed by what
// the error number means, in brackets; nothing for 0.
int ShowSystemError(int code, const std::string& fallito);
// A failed file operation: the text of the cause and the file's path.
int ShowFileError(int cause, const win::SystemPath& file);

// Work outside the open fiscal year: 1 to go on, 0 to stop.
int CheckEsercizioAnnoCorrente();
int CheckEsercizioDocumento(int year, int kind);
// What a document edit asks as it opens: the two checks above, as one
// question when both years differ.
int CheckEserciziDocumento(int year, int kind);
