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

namespace pagamenti {

std::vector<ComandoMenu> MenuDialogs() {
  return {{kElencoPagamenti, [](QWidget* p) { return std::unique_ptr<QDialog>(new CElencoPagamenti(p)); }},
          {kAggiornaPagamentiInContabilita,
           [](QWidget* p) { return std::unique_ptr<QDialog>(new CAggiornaPagamentiInContabilita(p)); }},
          {kControlloPagamentiContabilizzati,
           [](QWidget* p) { return std::unique_ptr<QDialog>(new CControlloPagamentiContabilizzati(p)); }},
          {kResiduoPagamentiPerZona,
           [](QWidget* p) { return std::unique_ptr<QDialog>(new CResiduoPagamentiPerZona(p)); }},
          {kScadenzeClienti, [](QWidget* p) { return std::unique_ptr<QDialog>(new CScadenzeClienti(p)); }},
          {kScadenzeFornitori, [](QWidget* p) { return std::unique_ptr<QDialog>(new CScadenzeFornitori(p)); }},
          {kRiallineamentoPagamenti,
           [](QWidget* p) { return std::unique_ptr<QDialog>(new CRiallineaPagamentiFDV(p)); }},
          {kListaRiBa, [](QWidget* p) { return std::unique_ptr<QDialog>(new CStampaListaRiBa(p)); }},
          {kStampaScadenzario, [](QWidget* p) { return std::unique_ptr<QDialog>(new CStampaScadenzario(p)); }},
          {kScadenzarioClienti,
           [](QWidget* p) {
             auto d = std::make_unique<CScadenzarioClientiFornitori>(p);
             d->m_nCliFor = 0;
             return std::unique_ptr<QDialog>(d.release());
           }},
          {kScadenzarioFornitori, [](QWidget* p) {
             auto d = std::make_unique<CScadenzarioClientiFornitori>(p);
             d->m_nCliFor = 1;
             return std::unique_ptr<QDialog>(d.release());
           }}};
}

}  // namespace pagamenti
