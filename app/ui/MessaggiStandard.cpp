// The standard questions and messages through the message-box service.
#include "MostraAvvisi.h"
#include "MessaggiStandard.h"

#include <string>
#include <cctype>

#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "Format.h"
#include "MessageBox.h"
#include "SystemError.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

// Puts fixed Italian questions and texts given by callers into message boxes, where the button
// flags decide what a bare Enter answers. The warnings, errors and yes/no questions return the
// button pressed, while the fiscal-year checks turn it into 1 or 0. DettoDalPasso works by
// difference: it notes the running counters when it is built and compares them later, so it must
// be constructed before the step it watches.
int AskSaveChanges() {
  return win::AfxMessageBox("Memorizzo le variazioni ?",
                            win::MB_YESNOCANCEL | win::MB_ICONQUESTION | win::MB_DEFBUTTON3);
}
int AskConfirmDelete() {
  return win::AfxMessageBox("Confermi la cancellazione ?",
                            win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_DEFBUTTON2);
}
int AskConfirmCancel() {
  return win::AfxMessageBox("Confermi l'annullamento ?", win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_DEFBUTTON2);
}
int AskConfirmOperation() {
  return win::AfxMessageBox("Confermi l'operazione ?", win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_DEFBUTTON1);
}
int AskExitDialog() {
  return win::AfxMessageBox("Vuoi chiudere la finestra ?", win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2);
}
int AskExitProgram() {
  return win::AfxMessageBox("Vuoi uscire dal programma ?", win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2);
}
int AskYesNo(win::CpText text) {
  return win::AfxMessageBox(text, win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_DEFBUTTON1);
}
int ShowError(win::CpText text) { return win::AfxMessageBox(text, win::MB_OK | win::MB_ICONSTOP); }
int ShowErrorBox(win::CpText text) { return ShowError(text); }

// The counters are global and keep growing, so only their change since this point tells anything
// about the step.
DettoDalPasso::DettoDalPasso()
    : m_Inizio(win::MessageBoxesShown()), m_Tecnici(MessaggiTecniciMostrati()), m_nIncerti(gBtFile.CommitIncerti()) {}

bool DettoDalPasso::EsitoIncerto() const { return gBtFile.CommitIncerti() != m_nIncerti; }

bool DettoDalPasso::HaDetto() const {
  // Technical boxes are subtracted from the total. Two boxes of which one was technical give 2 >
  // 1, so the step has spoken; a single technical box gives 1 > 1, so it has not.
  return win::MessageBoxesShown().shown - m_Inizio.shown > MessaggiTecniciMostrati() - m_Tecnici;
}

void DettoDalPasso::SeNonDetto(win::CpText testo) const {
  if (!HaDetto() && !EsitoIncerto()) ShowError(testo);
}
int ShowWarning(win::CpText text) { return win::AfxMessageBox(text, win::MB_OK | win::MB_ICONEXCLAMATION); }

int ShowSystemError(int code) {
  // Zero means no error: no box appears and the result is 0 rather than a button.
  if (code == 0) return 0;
  std::string testo = win::SystemErrorText(code);
  // The cast to unsigned char is needed because accented cp1252 letters can be negative as char,
  // which toupper does not accept.
  testo[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(testo[0])));
  return win::AfxMessageBox(testo + ".", win::MB_OK | win::MB_ICONSTOP);
}

int ShowSystemError(int code, const std::string& fallito) {
  if (code == 0) return 0;
  return ShowError(fallito + " (" + win::SystemErrorText(code) + ").");
}

int ShowFileError(int cause, const win::SystemPath& file) {
  return win::AfxMessageBox(win::Format("%s\n%s", FileErrorCauseText(cause), win::PathToCp1252(file).c_str()),
                            win::MB_OK | win::MB_ICONSTOP);
}

int CheckEsercizioAnnoCorrente() {
  // Matching years pass without a question.
  if (gUtil.YearFromDate(gUtil.DatNow()) == gEsercizio) return 1;
  return AskYesNo("L'esercizio è diverso dall'anno corrente.\nVuoi continuare?"_cp) == win::IDYES ? 1 : 0;
}

namespace {
// An empty result marks a kind with no wording of its own; CheckEserciziDocumento tests for it
// before building the joint question.
const char* SoggettoEsercizio(int kind) {
  if (kind >= 0 && kind <= 4) return "Il documento";
  if (kind == 7) return "Il movimento";
  return "";
}
}  // namespace

int CheckEsercizioDocumento(int year, int kind) {
  if (year == gEsercizio) return 1;
  std::string text = std::string(SoggettoEsercizio(kind)) + " è di un esercizio diverso.\nVuoi continuare?"_cp;
  return AskYesNo(text) == win::IDYES ? 1 : 0;
}

int CheckEserciziDocumento(int year, int kind) {
  const bool altroAnno = gUtil.YearFromDate(gUtil.DatNow()) != gEsercizio;
  // The joint question needs both years to differ and a subject to name. Otherwise the two checks
  // run in turn, and a No to the first skips the second.
  if (!altroAnno || year == gEsercizio || !*SoggettoEsercizio(kind))
    return CheckEsercizioAnnoCorrente() && CheckEsercizioDocumento(year, kind);
  std::string soggetto = SoggettoEsercizio(kind);
  // The subject now stands in mid-sentence, so "Il documento" becomes "il documento".
  soggetto[0] = 'i';
  return AskYesNo("L'esercizio è diverso dall'anno corrente\ne "_cp + soggetto +
                  " è di un esercizio diverso.\nVuoi continuare?"_cp) == win::IDYES
             ? 1
             : 0;
}
