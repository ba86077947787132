// Rules. notices shown as message boxes.
#include "AvvisiDocumentoUi.h"

#include "CommonRoutines.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "ZEFBtFile.h"

bool MostraAvvisoDocumento(const AvvisoDocumento& avviso) {
  switch (avviso.tipo) {
    case AvvisoDocumento::Tipo::Errore:
      ShowError(avviso.testo);
      return false;
    case AvvisoDocumento::Tipo::Attenzione:
      ShowWarning(avviso.testo);
      return false;
    case AvvisoDocumento::Tipo::Domanda:
      return AskYesNo(avviso.testo) == win::IDYES;
    case AvvisoDocumento::Tipo::DomandaNo:
      return win::AfxMessageBox(avviso.testo, win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_DEFBUTTON2) ==
             win::IDYES;
  }
  return false;
}

void MostraAvvisi(const std::vector<AvvisoRiepilogo>& avvisi) {
  for (const AvvisoRiepilogo& a : avvisi) {
    if (!a.testo.empty())
      ShowError(a.testo);
    else
      gBtFile.BtError(a.operazione, a.stato, a.where.c_str());
  }
}
