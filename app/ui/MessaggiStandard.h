// The dialogs' standard questions and messages: each shows its box and
// returns the button pressed (IDYES, IDNO ...). Texts are cp1252: a
// literal with accents is written "..."_cp.
#pragma once

#include "Cp1252.h"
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
// The system's text for an error number; nothing for 0.
int ShowSystemError(int code);
// A failed file operation: the text of the cause and the file's path.
int ShowFileError(int cause, const win::SystemPath& file);

// Work outside the open fiscal year: 1 to go on, 0 to stop.
int CheckEsercizioAnnoCorrente();
int CheckEsercizioDocumento(int year, int kind);
