// The line list of the sales delivery-note edit.
#include "DettagliBollaVendita.h"

#include "CommonMessaggi.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "EditDettaglioBolleVendita.h"
#include "MessaggiStandard.h"

// Gives the shared delivery-note list its sales side: the DBV file and profile names, and an
// eleventh column that FormatRow fills after the shared ten. EditDettaglio asks only for a payment
// before opening the line edit.
CDettagliBollaVendita::CDettagliBollaVendita(QWidget* parent) : CDettagliBollaDi(parent, "DBV", true, PB_DBV) {}

QWidget* CDettagliBollaVendita::CampoTestata() const {
  return m_pOwner ? m_pOwner->GetDlgItem(LatoEditBolleVendita::kVoci.anagrafica) : nullptr;
}

void CDettagliBollaVendita::FormatRow(int row, const unsigned char* record) {
  tag_DBV r;
  std::memcpy(r.bytes, record, tag_DBV::kSize);
  FormatRigaBolla(row, r, 0);
  // Column 10 exists only because the constructor passes true for provvigioni.
  m_pList->SetItemText(row, 10, FormatNumberStr(r.Provvigione(), 15, gDecimaliTotaliVen, 4));
}

void CDettagliBollaVendita::EditDettaglio(int modo) {
  if (!m_pTestata) return;
  if (IsNullField(m_pTestata->PagamentoPtr(), m_pTestata->kPagamentoWidth)) {
    ShowWarning(CCommonMessaggi().MsgTipoPagamentoMancante());
    return;
  }
  ApriDettaglio<CEditDettaglioBolleVendita>(modo, m_pTestata, m_pTestataSalvata, m_pOwner);
}
