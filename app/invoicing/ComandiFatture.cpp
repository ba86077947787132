// The menu commands of sales invoicing.
#include "ComandiFatture.h"

#include "FattureVendita.h"
#include "GenerazioneFattureDaBolle.h"
#include "SelectionDialogs.h"
#include "StampaFattureDiVendita.h"
#include "WinTypes.h"

namespace orv::invoicing {

// Ties each menu command to a factory for its dialog and registers the sales-document list as a
// picker. The document lists share one dialog class and differ only in the kind set on it before
// it is shown. A factory passes the new dialog to its caller in a unique_ptr, while the picker
// runs its dialog modally on the stack and returns only the outcome. What a dialog must know
// beforehand is set inside its lambda, since a factory receives nothing but the parent.
std::vector<cmd::MenuDialog> MenuDialogs() {
  auto lista = [](int tipo) {
    // tipo is captured by value because the factory runs after lista has returned, when a
    // reference would dangle.
    return [tipo](QWidget* parent) {
      auto dlg = std::make_unique<CFattureVendita>(parent);
      dlg->m_nTipoDocVendita = tipo;
      return std::unique_ptr<QDialog>(std::move(dlg));
    };
  };
  std::vector<cmd::MenuDialog> comandi = {{cmd::kFattureVendita, lista(DOCVEN_FATTURA)},
                                          {cmd::kFattureAccompagnatorie, lista(DOCVEN_ACCOMPAGNATORIA)},
                                          {cmd::kBuoniConsegna, lista(DOCVEN_BUONO)},
                                          {cmd::kNoteAccredito, lista(DOCVEN_NOTA_ACCREDITO)},
                                          {cmd::kStampaFattureVendita, [](QWidget* parent) {
                                             auto dlg = std::make_unique<CStampaFattureDiVendita>(parent);
                                             dlg->m_bBatch = 1;
                                             return std::unique_ptr<QDialog>(std::move(dlg));
                                           }}};
  // Invoices from delivery notes.
  comandi.push_back({cmd::kGenerazioneFattureDaBolle, [](QWidget* parent) {
                       return std::unique_ptr<QDialog>(std::make_unique<CGenerazioneFattureDaBolle>(parent));
                     }});
  return comandi;
}

void RegisterSelectionDialogs() {
  RegisterSelectionDialog("CFattureVendita", [](SelectionRequest& req) {
    CFattureVendita dlg(req.parent);
    dlg.m_bSelezione = true;
    // The record arrives untyped, so its size can't be checked here: the caller must supply a full
    // header buffer that stays alive until DoModal returns.
    dlg.m_pRecordSel = static_cast<unsigned char*>(req.record);
    return dlg.DoModal() == win::IDOK ? win::IDOK : win::IDCANCEL;
  });
}

}  // namespace orv::invoicing
