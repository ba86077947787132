// The fields and the stock causal of the stock utilities' dialogs.
#include "CampiUtilitaMagazzino.h"

#include <QHBoxLayout>
#include <QLabel>

#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "PlainText.h"
#include "TastoF1.h"
#include "UtilitaMagazzino.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using namespace win;

namespace utilita_magazzino {

// Builds typed fields for the dialogs of the stock utilities and handles their stock causal, from
// its row of controls to the check before a run. CausaleMagazzino creates the controls through
// Campo, CollegaCausale ties the picker and the description to the same ids, and CausaleDiCarico
// checks the typed code. The handlers keep the dialog pointer and the ids, and look the fields up
// again each time they run.
CZEFInput Campo(CDialog* dlg, QHBoxLayout* riga, int id, const char* tipo, int width, bool soloLettura) {
  CZEFInput f = CZEFInput::CreateTyped(dlg, id, tipo, width);
  f.SetNoEdit(soloLettura);
  riga->addWidget(f.Control());
  return f;
}

void CausaleMagazzino(CDialog* dlg, QHBoxLayout* riga, int codice, int cerca, int descrizione) {
  riga->addWidget(new QLabel(QStringLiteral("Causale"), dlg));
  Campo(dlg, riga, codice, "Alpha uppercase", 12);
  riga->addWidget(orv::ui::BottoneCerca(dlg, cerca, "Cerca causale di magazzino"));
  Campo(dlg, riga, descrizione, "Alpha", 32, true);
}

void CollegaCausale(CDialog* dlg, int codiceId, int desId, int cercaId) {
  dlg->OnCommandId(cercaId, [dlg] { dlg->PostMessage(WM_FIELD_SEARCH, 0, 0); });
  dlg->OnMessage(WM_FIELD_SEARCH, [dlg, codiceId, desId](WPARAM w, LPARAM) -> LRESULT {
    // The causal is search number 0 of the dialog; other numbers open nothing.
    if (w == 0) {
      CZEFInput codice = CZEFInput::FromItem(dlg, codiceId), des = CZEFInput::FromItem(dlg, desId);
      tag_CMA c;
      CCommonTabelle().SelectCausaleMagazzino(codice.GetEditText().c_str(), &c, &codice, &des);
    }
    return 1;
  });
  dlg->OnEvent(codiceId, kEventLostFocus, [dlg, codiceId, desId] {
    CZEFInput codice = CZEFInput::FromItem(dlg, codiceId), des = CZEFInput::FromItem(dlg, desId);
    const std::string testo = win::TrimmedText(codice.GetEditText());
    // Without this branch an emptied code would keep the description of the previous causal.
    if (testo.empty())
      des.SetEditText("", 32);
    else
      CCommonMaschere().ShowCausaleMagazzino(testo.c_str(), &codice, &des);
  });
}

bool CausaleDiCarico(const std::string& codice, tag_CMA& c) {
  // Clearing first leaves the code as the only content of c when the search starts. The caller
  // should use c only after true: when the causal exists but does not raise the stock, the result
  // is false although the record was found.
  c.Clear();
  c.SetCodice(codice);
  if (!gCommonRecord.CheckRecordCausaleMagazzino(&c)) {
    ShowError(FormatStr("Causale di magazzino inesistente: %s", codice.c_str()));
    return false;
  }
  if (!CausaleCaricaGiacenza(c)) {
    ShowError(FormatStr("La causale %s non aumenta la giacenza:\nscegliere una causale di carico.", codice.c_str()));
    return false;
  }
  return true;
}

}  // namespace utilita_magazzino
