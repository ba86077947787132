// The payment page of the sales-invoice edit.
#include "EditFatturaDiVenditaPagamenti.h"

#include <cstring>

#include "Btrieve.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "EditPagamentoFattura.h"
#include "RecordKey.h"
#include "MyListCtrl.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFUtil.h"

// Lists the payments of one sales document and opens the dialog that edits them. The base page is
// given PB_PFV and asks this class for the document's key range, the search key, the range test
// and the text of a row. Keys are built from the header's date, number and customer, followed by
// payment date and progressive number, and this order must be the same in ChiaviRange and
// ChiaveRicerca.
CEditFatturaDiVenditaPagamenti::CEditFatturaDiVenditaPagamenti(QWidget* parent)
    : CPaginaListaFattura(parent, PB_PFV, 0) {
  CreaColonne({{"Data", 80, LVCFMT_CENTER}, {"Descrizione", 250, LVCFMT_LEFT}, {"Importo", 100, LVCFMT_RIGHT}});
}

void CEditFatturaDiVenditaPagamenti::ChiaviRange(unsigned char* primo, unsigned char* ultimo) {
  orv::RecordKey p, u;
  p.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I32(m_pTestata->Cliente()).F64(0).I16(0);
  // The first three parts equal those of the low key; only the tail runs from 0 and 0 up to
  // kDataMax and 32767, the largest 16-bit progressive.
  u.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I32(m_pTestata->Cliente()).F64(kDataMax).I16(32767);
  std::memcpy(primo, p.b, p.len);
  std::memcpy(ultimo, u.b, u.len);
}

void CEditFatturaDiVenditaPagamenti::ChiaveRicerca(unsigned char* key) {
  if (!m_pTestata) return;
  // With no row selected these zeros stay, giving the same key as the low end of the range.
  double data = 0;
  int16_t prog = 0;
  if (m_pList->GetCurRow() >= 0) {
    tag_PFV p;
    std::memcpy(p.bytes, m_pList->GetRowRecord(-1), sizeof p.bytes);
    data = p.DataPagamento();
    prog = p.Progressivo();
  }
  orv::RecordKey k;
  k.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I32(m_pTestata->Cliente()).F64(data).I16(prog);
  std::memcpy(key, k.b, k.len);
}

bool CEditFatturaDiVenditaPagamenti::NelRange(const unsigned char* record) {
  tag_PFV p;
  std::memcpy(p.bytes, record, sizeof p.bytes);
  return m_pTestata && p.DataFattura() == m_pTestata->Data() && p.NumeroFattura() == m_pTestata->Numero();
}

void CEditFatturaDiVenditaPagamenti::Riga(int row, const unsigned char* record) {
  tag_PFV p;
  std::memcpy(p.bytes, record, sizeof p.bytes);
  const int n = m_pList->InsertItem(row, gUtil.Format10D(p.DataPagamento()));
  // The precision stops reading the description after 40 characters.
  m_pList->SetItemText(n, 1, FormatStr("%-.*s", 40, p.DescrizionePtr()));
  m_pList->SetItemText(n, 2, Importo(p.Importo()));
}

void CEditFatturaDiVenditaPagamenti::EditPagamento(int modo) {
  tag_PFV rec;
  const bool riga = m_pList->GetCurRow() >= 0;
  if (riga) std::memcpy(rec.bytes, m_pList->GetRowRecord(-1), sizeof rec.bytes);
  // Insertion can start from an empty list; any other mode needs a selected row.
  if (modo != EDIT_INSERIMENTO && !riga) {
    m_pList->FocusList();
    return;
  }
  CEditPagamentoFattura dlg;
  dlg.m_nModo = modo;
  dlg.m_pRecord = &rec;
  dlg.m_pTestataFattura = m_pTestata;
  if (dlg.DoModal() == win::IDOK) {
    // Only a confirmed dialog updates the owner's totals and reloads the list.
    if (m_OnMostraTotali) m_OnMostraTotali();
    RefreshPagamenti();
  }
  m_pList->FocusList();
}
