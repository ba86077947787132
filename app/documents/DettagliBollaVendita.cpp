// The line list of the sales delivery-note edit.
#include "DettagliBollaVendita.h"

#include "CommonMessaggi.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "EditBolleVendita.h"
#include "EditDettaglioBolleVendita.h"

namespace {

const ColonnaDettaglio kColonneDettagliBollaVendita[11] = {
    {"N.Art.", LVCFMT_CENTER, "Width Col LC DBV NumArt", 50},
    {"Barcode", LVCFMT_LEFT, "Width Col LC DBV CodBar", 70},
    {"Cod.Art.", LVCFMT_LEFT, "Width Col LC DBV CodArt", 110},
    {"Articolo", LVCFMT_LEFT, "Width Col LC DBV DesArt", 250},
    {"U.M.", LVCFMT_CENTER, "Width Col LC DBV UniMis", 40},
    {"Quantità", LVCFMT_RIGHT, "Width Col LC DBV QuaArt", 100},
    {"Prezzo", LVCFMT_RIGHT, "Width Col LC DBV ValArt", 100},
    {"Sconti", LVCFMT_CENTER, "Width Col LC DBV ScoRig", 60},
    {"Aumento", LVCFMT_CENTER, "Width Col LC DBV AumRig", 60},
    {"Importo", LVCFMT_RIGHT, "Width Col LC DBV TotArt", 100},
    {"Provvigioni", LVCFMT_RIGHT, "Width Col LC DBV ImpPro", 100},
};

}  // namespace

CDettagliBollaVendita::CDettagliBollaVendita(QWidget* parent) : CDettagliBolla(parent, kColonneDettagliBollaVendita, 11, PB_DBV) {}

bool CDettagliBollaVendita::Chiave(double* data, int32_t* numero) const {
  if (!m_pTestata) return false;
  *data = m_pTestata->Data();
  *numero = m_pTestata->Numero();
  return true;
}

QWidget* CDettagliBollaVendita::CampoTestata() const {
  return m_pOwner ? m_pOwner->GetDlgItem(CEditBolleVendita::kCliente) : nullptr;
}

void CDettagliBollaVendita::FormatRow(int row, const unsigned char* record) {
  tag_DBV r;
  std::memcpy(r.bytes, record, tag_DBV::kSize);
  m_pList->InsertItemWithImage(row, FormatStr("%5d", r.Articolo()), IsBlankField(r.DesAggPtr(), 180) ? 0 : 1);
  m_pList->SetItemText(row, 1, r.BarCode());
  m_pList->SetItemText(row, 2, r.CodiceArticolo());
  m_pList->SetItemText(row, 3, r.Descrizione());
  m_pList->SetItemText(row, 4, r.UM());
  m_pList->SetItemText(row, 5, FormatNumberStr(r.Quantita(), 15, 3, 4));
  m_pList->SetItemText(row, 6, FormatNumberStr(r.Prezzo(), 15, gDecimaliPrezziVen, 4));
  m_pList->SetItemText(row, 7, FormatSconti(r.Sconto1(), r.Sconto2(), 0));
  m_pList->SetItemText(row, 8, FormatSconti(r.Aumento(), 0, 0));
  m_pList->SetItemText(row, 9, FormatNumberStr(r.ImportoScontato(), 15, gDecimaliTotaliVen, 4));
  m_pList->SetItemText(row, 10, FormatNumberStr(r.Provvigione(), 15, gDecimaliTotaliVen, 4));
}

void CDettagliBollaVendita::EditDettaglio(int modo) {
  if (!m_pTestata) return;
  if (IsNullField(m_pTestata->PagamentoPtr(), 16)) {
    CCommonMessaggi().MsgTipoPagamentoMancante();
    return;
  }
  ApriDettaglio<CEditDettaglioBolleVendita>(modo, m_pTestata, m_pTestataSalvata, m_pOwner);
}
