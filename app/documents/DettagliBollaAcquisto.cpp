// The line list of the purchase delivery-note edit.
#include "DettagliBollaAcquisto.h"

#include "CommonMessaggi.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "EditBolleAcquisto.h"
#include "EditDettaglioBolleAcquisto.h"

namespace {

const ColonnaDettaglio kColonne[10] = {
    {"N.Art.", LVCFMT_CENTER, "Width Col LC DBA NumArt", 50},
    {"Barcode", LVCFMT_LEFT, "Width Col LC DBA CodBar", 70},
    {"Cod.Art.", LVCFMT_LEFT, "Width Col LC DBA CodArt", 110},
    {"Articolo", LVCFMT_LEFT, "Width Col LC DBA DesArt", 250},
    {"U.M.", LVCFMT_CENTER, "Width Col LC DBA UniMis", 40},
    {"Quantità", LVCFMT_RIGHT, "Width Col LC DBA QuaArt", 100},
    {"Prezzo", LVCFMT_RIGHT, "Width Col LC DBA ValArt", 100},
    {"Sconti", LVCFMT_CENTER, "Width Col LC DBA ScoRig", 60},
    {"Aumento", LVCFMT_CENTER, "Width Col LC DBA AumRig", 60},
    {"Importo", LVCFMT_RIGHT, "Width Col LC DBA TotArt", 100},
};

}  // namespace

CDettagliBollaAcquisto::CDettagliBollaAcquisto(QWidget* parent) : CDettagliBolla(parent, kColonne, 10, PB_DBA) {}

bool CDettagliBollaAcquisto::Chiave(double* data, int32_t* numero) const {
  if (!m_pTestata) return false;
  *data = m_pTestata->Data();
  *numero = m_pTestata->Numero();
  return true;
}

QWidget* CDettagliBollaAcquisto::CampoTestata() const {
  return m_pOwner ? m_pOwner->GetDlgItem(CEditBolleAcquisto::kFornitore) : nullptr;
}

void CDettagliBollaAcquisto::FormatRow(int row, const unsigned char* record) {
  tag_DBA r;
  std::memcpy(r.bytes, record, tag_DBA::kSize);
  m_pList->InsertItemWithImage(row, FormatStr("%5d", r.Articolo()), IsBlankField(r.DesAggPtr(), 180) ? 0 : 1);
  m_pList->SetItemText(row, 1, r.BarCode());
  m_pList->SetItemText(row, 2, r.CodiceArticolo());
  m_pList->SetItemText(row, 3, r.Descrizione());
  m_pList->SetItemText(row, 4, r.UM());
  m_pList->SetItemText(row, 5, FormatNumberStr(r.Quantita(), 15, 3, 4));
  m_pList->SetItemText(row, 6, FormatNumberStr(r.Prezzo(), 15, gDecimaliPrezziVen, 4));
  m_pList->SetItemText(row, 7, FormatSconti(r.Sconto1(), r.Sconto2(), r.Sconto3()));
  m_pList->SetItemText(row, 8, FormatSconti(r.Aumento(), 0, 0));
  m_pList->SetItemText(row, 9, FormatNumberStr(r.ImportoScontato(), 15, gDecimaliTotaliVen, 4));
}

void CDettagliBollaAcquisto::EditDettaglio(int modo) {
  if (!m_pTestata) return;
  bool rifiuta = false;
  if (IsNullField(m_pTestata->PagamentoPtr(), 16)) {
    CCommonMessaggi().MsgTipoPagamentoMancante();
    rifiuta = true;
  }
  if (IsNullField(m_pTestata->VsBollaPtr(), 12) || m_pTestata->DataVsBolla() == 0) {
    CCommonMessaggi().MsgVsBollaMancante();
    rifiuta = true;
  }
  if (rifiuta) return;
  ApriDettaglio<CEditDettaglioBolleAcquisto>(modo, m_pTestata, m_pTestataSalvata, m_pOwner);
}
