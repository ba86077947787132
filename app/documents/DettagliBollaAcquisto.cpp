// The line list of the purchase delivery-note edit.
#include "DettagliBollaAcquisto.h"

#include "CommonMessaggi.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "EditDettaglioBolleAcquisto.h"
#include "MessaggiStandard.h"

// Gives the shared delivery-note list its purchase side: the DBA file and profile names, ten
// columns without the commission, and rows that carry a third discount. EditDettaglio checks the
// header before ApriDettaglio opens the line edit.
CDettagliBollaAcquisto::CDettagliBollaAcquisto(QWidget* parent) : CDettagliBollaDi(parent, "DBA", false, PB_DBA) {}

QWidget* CDettagliBollaAcquisto::CampoTestata() const {
  return m_pOwner ? m_pOwner->GetDlgItem(LatoEditBolleAcquisto::kVoci.anagrafica) : nullptr;
}

void CDettagliBollaAcquisto::FormatRow(int row, const unsigned char* record) {
  tag_DBA r;
  std::memcpy(r.bytes, record, tag_DBA::kSize);
  FormatRigaBolla(row, r, r.Sconto3());
}

void CDettagliBollaAcquisto::EditDettaglio(int modo) {
  if (!m_pTestata) return;
  // Both checks run before the refusal, so a header lacking the payment and the supplier's
  // reference gives both warnings in one go.
  bool rifiuta = false;
  if (IsNullField(m_pTestata->PagamentoPtr(), m_pTestata->kPagamentoWidth)) {
    ShowWarning(CCommonMessaggi().MsgTipoPagamentoMancante());
    rifiuta = true;
  }
  if (IsNullField(m_pTestata->VsBollaPtr(), m_pTestata->kVsBollaWidth) || m_pTestata->DataVsBolla() == 0) {
    ShowWarning(CCommonMessaggi().MsgVsBollaMancante());
    rifiuta = true;
  }
  if (rifiuta) return;
  ApriDettaglio<CEditDettaglioBolleAcquisto>(modo, m_pTestata, m_pTestataSalvata, m_pOwner);
}
