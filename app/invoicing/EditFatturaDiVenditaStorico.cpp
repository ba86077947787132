// The history page of the sales-invoice edit.
#include "EditFatturaDiVenditaStorico.h"

#include <climits>
#include <cstring>

#include "Btrieve.h"
#include "DaPagare.h"
#include "DataFiles.h"
#include "DocumentiVendita.h"
#include "RecordKey.h"
#include "MyListCtrl.h"
#include "ZEFInput.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

// Lists the invoices of one customer, with what is still due on them. The customer number is the
// only input and must be set before a refresh, since 0 counts as no reference. Range, starting key
// and row check all rest on a key that leads with the customer, followed by date and number. The
// page overrides no edit, so its rows are for reading.
CEditFatturaDiVenditaStorico::CEditFatturaDiVenditaStorico(QWidget* parent) : CPaginaListaFattura(parent, PB_FDV, 1) {
  CreaColonne({{"Data", 80, LVCFMT_CENTER},
               {"Numero", 70, LVCFMT_LEFT},
               {"Totale", 100, LVCFMT_RIGHT},
               {"Pagato", 100, LVCFMT_RIGHT},
               {"Da Pagare", 100, LVCFMT_RIGHT}});
}

void CEditFatturaDiVenditaStorico::ChiaviRange(unsigned char* primo, unsigned char* ultimo) {
  orv::RecordKey p, u;
  p.I32(m_nCliente).F64(0).I32(0);
  u.I32(m_nCliente).F64(kDataMax).I32(INT32_MAX);
  std::memcpy(primo, p.b, p.len);
  std::memcpy(ultimo, u.b, u.len);
}

void CEditFatturaDiVenditaStorico::ChiaveRicerca(unsigned char* key) {
  orv::RecordKey k;
  k.I32(m_nCliente).F64(0).I32(0);
  std::memcpy(key, k.b, k.len);
}

// The first record of another customer ends the list.
bool CEditFatturaDiVenditaStorico::NelRange(const unsigned char* record) {
  tag_FDV t;
  std::memcpy(t.bytes, record, sizeof t.bytes);
  return t.Cliente() == m_nCliente;
}

void CEditFatturaDiVenditaStorico::Riga(int row, const unsigned char* record) {
  tag_FDV t;
  std::memcpy(t.bytes, record, sizeof t.bytes);
  const int n = m_pList->InsertItem(row, gUtil.Format10D(t.Data()));
  m_pList->SetItemText(n, 1, orv::invoicing::NumeroConSerie(t.Numero()));
  m_pList->SetItemText(n, 2, Importo(t.Totale()));
  m_pList->SetItemText(n, 3, Importo(t.Pagato()));
  // Without its customer's flags (the engine said why) no figure is shown.
  int32_t flags = 0;
  // The flags are read again for each row, from that row's own invoice; an empty cell therefore
  // means "unknown", not zero.
  m_pList->SetItemText(
      n, 4, orv::scadenze::LeggiFlagsCliente(t, &flags) ? Importo(orv::scadenze::AncoraDovuto(t, flags)) : "");
}
