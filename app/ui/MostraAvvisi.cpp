// Notices shown as message boxes.
#include "MostraAvvisi.h"

#include <utility>

#include "Btrieve.h"
#include "MessageBox.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"

namespace {
// The transaction's own calls: their notices are of its start and end.
bool DellaTransazione(const Avviso& a) {
  const int op = a.operazione % 1000;
  return op == B_BEGIN_TRAN || op == B_END_TRAN || op == B_ABORT_TRAN;
}

int gTecnici = 0;

// The engine's own text of an operation and status ("Operazione 2 -
// ..."), which says nothing of what became of the clerk's work.
bool Tecnico(const Avviso& a) { return a.stato != 0 && a.testo.rfind("Operazione ", 0) == 0; }

constexpr const char* kInizioFineTransazione = "MostraAvviso: inizio o fine della transazione";

// The box of each kind of notice: buttons, icon and default button.
unsigned Box(Avviso::Tipo tipo) {
  using T = Avviso::Tipo;
  switch (tipo) {
    case T::Messaggio:
      return win::MB_OK;
    case T::Errore:
      return win::MB_OK | win::MB_ICONSTOP;
    case T::Attenzione:
      return win::MB_OK | win::MB_ICONEXCLAMATION;
    case T::Nota:
      return win::MB_OK | win::MB_ICONINFORMATION;
    case T::Domanda:
      return win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_DEFBUTTON1;
    case T::DomandaNo:
      return win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_DEFBUTTON2;
    case T::Conferma:
      return win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2;
  }
  return win::MB_OK;
}
}  // namespace

bool MostraAvviso(const Avviso& avviso) {
  if (avviso.Vuoto()) return false;
  if (avviso.testo.empty()) {
    gBtFile.BtError(avviso.operazione, avviso.stato, avviso.dove.c_str());
    return false;
  }
  // Said inside a transaction: shown once it has ended, so no box holds
  // what it took while it waits for a click.
  if (!avviso.Chiede() && !DellaTransazione(avviso) && gBtFile.DopoTransazione([avviso] { MostraAvviso(avviso); }))
    return false;
  // What the transaction's own begin or end answers is said at once: the
  // place the test programs allow inside a transaction.
  const win::PromptPlace luogo(DellaTransazione(avviso) ? kInizioFineTransazione : nullptr);
  if (Tecnico(avviso)) ++gTecnici;
  const int risposta = win::AfxMessageBox(avviso.testo, Box(avviso.tipo));
  return avviso.Chiede() && risposta == win::IDYES;
}

void MostraAvvisi(const std::vector<Avviso>& avvisi) {
  for (const Avviso& a : avvisi) MostraAvviso(a);
}

int MessaggiTecniciMostrati() { return gTecnici; }
