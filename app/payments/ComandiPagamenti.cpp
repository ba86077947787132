// The menu commands of due dates and bank receipts.
#include "ComandiPagamenti.h"

#include "AggiornaPagamentiInContabilita.h"
#include "ControlloPagamentiContabilizzati.h"
#include "ElencoPagamenti.h"
#include "ResiduoPagamentiPerZona.h"
#include "RiallineaPagamentiFDV.h"
#include "ScadenzarioDlg.h"
#include "Scadenze.h"
#include "StampaListaRiBa.h"

namespace orv::payments {

// Builds the table that pairs each menu command id of this group with a factory for its dialog. A
// factory takes the parent widget and returns a new dialog as std::unique_ptr<QDialog>, so the
// caller owns it; building the table creates no dialog. The customer and supplier registers share
// one class and differ only in the m_nCliFor set before the dialog is handed over.
std::vector<cmd::MenuDialog> MenuDialogs() {
  return {{cmd::kElencoPagamenti, [](QWidget* p) { return std::unique_ptr<QDialog>(new CElencoPagamenti(p)); }},
          {cmd::kAggiornaPagamentiInContabilita,
           [](QWidget* p) { return std::unique_ptr<QDialog>(new CAggiornaPagamentiInContabilita(p)); }},
          {cmd::kControlloPagamentiContabilizzati,
           [](QWidget* p) { return std::unique_ptr<QDialog>(new CControlloPagamentiContabilizzati(p)); }},
          {cmd::kResiduoPagamentiPerZona,
           [](QWidget* p) { return std::unique_ptr<QDialog>(new CResiduoPagamentiPerZona(p)); }},
          {cmd::kScadenzeClienti, [](QWidget* p) { return std::unique_ptr<QDialog>(new CScadenzeClienti(p)); }},
          {cmd::kScadenzeFornitori, [](QWidget* p) { return std::unique_ptr<QDialog>(new CScadenzeFornitori(p)); }},
          {cmd::kRiallineamentoPagamenti,
           [](QWidget* p) { return std::unique_ptr<QDialog>(new CRiallineaPagamentiFDV(p)); }},
          {cmd::kListaRiBa, [](QWidget* p) { return std::unique_ptr<QDialog>(new CStampaListaRiBa(p)); }},
          {cmd::kStampaScadenzario, [](QWidget* p) { return std::unique_ptr<QDialog>(new CStampaScadenzario(p)); }},
          {cmd::kScadenzarioClienti,
           [](QWidget* p) {
             // The pointer keeps the concrete type until m_nCliFor is set, since QDialog has no
             // such member; release() then passes ownership to the returned pointer.
             auto d = std::make_unique<CScadenzarioClientiFornitori>(p);
             d->m_nCliFor = 0;
             return std::unique_ptr<QDialog>(d.release());
           }},
          {cmd::kScadenzarioFornitori, [](QWidget* p) {
             auto d = std::make_unique<CScadenzarioClientiFornitori>(p);
             // 1 opens the supplier register, where the entry above sets 0 for customers.
             d->m_nCliFor = 1;
             return std::unique_ptr<QDialog>(d.release());
           }}};
}

}  // namespace orv::payments
