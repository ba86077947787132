// The due-date page of the sales-invoice edit.
#include "EditFatturaDiVenditaScadenze.h"

#include <cstring>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DaPagare.h"
#include "EditScadenza.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"
#include "MyListCtrl.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFUtil.h"

namespace {
// Lists the customer due dates of one invoice and opens their edit. The base page drives it: a
// refresh takes the range from the invoice header, then records are checked and formatted one by
// one. VAT and total depend on the customer's flags as well as on the due date, so a row may need
// further reads. The header pointer must be set first. The table gives the text for payment types
// 0 to 4.
const char* const kTipi[5] = {"Rim.Dir.", "Ric.Ban.", "Bon.Ban.", "Tratta", "R,I.D."};
}  // namespace

CEditFatturaDiVenditaScadenze::CEditFatturaDiVenditaScadenze(QWidget* parent) : CPaginaListaFattura(parent, PB_SCL, 3) {
  CreaColonne({{"Scadenza", 80, LVCFMT_CENTER},
               {"Tipo", 60, LVCFMT_CENTER},
               {"Imponibile", 100, LVCFMT_RIGHT},
               {"Importo IVA", 100, LVCFMT_RIGHT},
               {"Totale Scadenza", 100, LVCFMT_RIGHT},
               {"Banca", 410, LVCFMT_LEFT}});
}

void CEditFatturaDiVenditaScadenze::ChiaviRange(unsigned char* primo, unsigned char* ultimo) {
  orv::RecordKey p, u;
  p.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I32(m_pTestata->Cliente()).F64(0).I16(0);
  u.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I32(m_pTestata->Cliente()).F64(kDataMax).I16(9);
  std::memcpy(primo, p.b, p.len);
  std::memcpy(ultimo, u.b, u.len);
}

// The lowest key of the invoice, so a reload restarts from its first due date whatever row was
// current.
void CEditFatturaDiVenditaScadenze::ChiaveRicerca(unsigned char* key) {
  if (!m_pTestata) return;
  orv::RecordKey k;
  k.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I32(m_pTestata->Cliente()).F64(0).I16(0);
  std::memcpy(key, k.b, k.len);
}

// A missing header refuses the record and so ends the list.
bool CEditFatturaDiVenditaScadenze::NelRange(const unsigned char* record) {
  tag_SCL s;
  std::memcpy(s.bytes, record, sizeof s.bytes);
  return m_pTestata && s.DataFattura() == m_pTestata->Data() && s.NumeroFattura() == m_pTestata->Numero();
}

void CEditFatturaDiVenditaScadenze::Riga(int row, const unsigned char* record) {
  tag_SCL s;
  std::memcpy(s.bytes, record, sizeof s.bytes);
  const int n = m_pList->InsertItem(row, gUtil.Format10D(s.DataScadenza()));
  const int tipo = s.TipoPagamento();
  m_pList->SetItemText(n, 1, tipo >= 0 && tipo <= 4 ? kTipi[tipo] : "?????");
  m_pList->SetItemText(n, 2, Importo(s.Imponibile()));
  // What the due date asks by the rule of this invoice, whatever VAT share
  // it holds; without its customer's flags (the engine said why), nothing.
  int32_t flags = 0;
  if (m_pTestata && orv::scadenze::LeggiFlagsCliente(*m_pTestata, &flags)) {
    // With split payment the customer does not pay the VAT to the seller: a due date of 100 plus
    // 22 VAT shows 0 in this column, not 22. If the flags cannot be read, this cell and the total
    // stay unset while the rest of the row is filled.
    m_pList->SetItemText(n, 3, Importo(orv::scadenze::ScissionePagamenti(*m_pTestata, flags) ? 0.0 : s.IVA()));
    m_pList->SetItemText(n, 4, Importo(orv::scadenze::DaPagareScadenza(s, *m_pTestata, flags)));
  }
  tag_RecAna banca;
  std::string testo;
  if (s.BancaEffetti() != 0 && gCommonRecord.GetRecordAnagrafica(&banca, 0, s.BancaEffetti()))
    testo = (FormatStr("%5ld - %-.*s - %-.*s", static_cast<long>(banca.Numero()), 15, banca.CodicePtr(), 40,
                       banca.RagioneSocialePtr()));
  m_pList->SetItemText(n, 5, testo);
}

void CEditFatturaDiVenditaScadenze::EditScadenza(int modo) {
  tag_SCL rec;
  const bool riga = m_pList->GetCurRow() >= 0;
  if (modo != EDIT_INSERIMENTO) {
    if (!riga) {
      m_pList->FocusList();
      return;
    }
    // The dialog receives the key alone; the amounts of the row are not passed on.
    std::memcpy(rec.bytes, m_pList->GetRowRecord(-1), tag_SCL::kKeySize);
  }
  CEditScadenzaCliente dlg;
  dlg.m_nModo = modo;
  dlg.m_pRecord = &rec;
  if (dlg.DoModal() == win::IDOK) RefreshScadenze();
  m_pList->FocusList();
}
