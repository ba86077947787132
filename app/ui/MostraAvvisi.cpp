// Notices shown as message boxes.
#include "MostraAvvisi.h"

#include "MessageBox.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"

namespace {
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
  const int risposta = win::AfxMessageBox(avviso.testo, Box(avviso.tipo));
  return avviso.Chiede() && risposta == win::IDYES;
}

void MostraAvvisi(const std::vector<Avviso>& avvisi) {
  for (const Avviso& a : avvisi) MostraAvviso(a);
}
