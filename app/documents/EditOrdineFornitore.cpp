// The supplier-order header edit: waits for the supplier-order line runner.
#include "EditOrdineFornitore.h"

#include "MessageBox.h"
#include "WinTypes.h"

int EseguiEditOrdineFornitore(QWidget*, int, unsigned char*, const tag_TabF1*) {
  win::AfxMessageBox("Attenzione!\nLa gestione delle righe degli ordini fornitori non è ancora disponibile.",
                     win::MB_OK | win::MB_ICONEXCLAMATION);
  return win::IDCANCEL;
}
