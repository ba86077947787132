// Rules' notices shown as message boxes.
#include "MostraAvvisi.h"

#include "MessageBox.h"
#include "WinTypes.h"

namespace {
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
  }
  return win::MB_OK;
}
}  // namespace

bool MostraAvviso(const Avviso& avviso) {
  const int risposta = win::AfxMessageBox(avviso.testo, Box(avviso.tipo));
  return avviso.Chiede() && risposta == win::IDYES;
}

void MostraAvvisi(const std::vector<Avviso>& avvisi) {
  for (const Avviso& a : avvisi) MostraAvviso(a);
}
