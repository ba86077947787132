// Rules. notices shown as message boxes.
#include "AvvisiDocumentoUi.h"

#include "CommonRoutines.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "ZEFBtFile.h"

// Shows the notices in order: one with text through ShowError, one without as a file error through
// BtError.
void MostraAvvisi(const std::vector<AvvisoRiepilogo>& avvisi) {
  for (const AvvisoRiepilogo& a : avvisi) {
    if (!a.testo.empty())
      ShowError(a.testo);
    else
      gBtFile.BtError(a.operazione, a.stato, a.where.c_str());
  }
}
