// The detail page of the sales-invoice edit.
#include "DettagliFatturaVendita.h"

#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <cstring>

#include "CommonMessaggi.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "DocumentiVendita.h"
#include "EditDettaglioFatturaDiVendita.h"
#include "FieldText.h"
#include "MessaggiStandard.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "MyListCtrl.h"
#include "WinTypes.h"

namespace {

// Shows the lines of one sales document in a list and opens the line edit on them. Lines are keyed
// by date, document number and line number: one method gives the bounds of that range, one the key
// to position on, one tells whether a record still belongs to the document, and Riga writes a
// record into the columns. m_nRigaCorrente links edit and list: the line edit gets its address and
// the search key is built from it. m_pTestata must be bound first. Column widths are read at
// construction and saved under the same entry names.
struct Colonna {
  const char* titolo;
  int formato;
  const char* voce;
  int larghezza;
};
const Colonna kColonne[14] = {
    {"N.Art.", LVCFMT_CENTER, "Width Col LC DFV NumArt", 50},
    {"Barcode", LVCFMT_LEFT, "Width Col LC DFV CodBar", 70},
    {"Cod.Art.", LVCFMT_LEFT, "Width Col LC DFV CodArt", 110},
    {"Articolo", LVCFMT_LEFT, "Width Col LC DFV DesArt", 250},
    {"U.M.", LVCFMT_CENTER, "Width Col LC DFV UniMis", 40},
    {"Quantità"_cp, LVCFMT_RIGHT, "Width Col LC DFV QuaArt", 100},
    {"Prezzo", LVCFMT_RIGHT, "Width Col LC DFV ValArt", 100},
    {"Sconti", LVCFMT_CENTER, "Width Col LC DFV ScoRig", 60},
    {"Aumento", LVCFMT_CENTER, "Width Col LC DFV AumRig", 60},
    {"Importo", LVCFMT_RIGHT, "Width Col LC DFV TotArt", 100},
    {"Provvigioni", LVCFMT_RIGHT, "Width Col LC DFV ImpPro", 100},
    {"N.Ven.", LVCFMT_CENTER, "Width Col LC DFV NumVen", 50},
    {"Cod.Ven.", LVCFMT_LEFT, "Width Col LC DFV CodVen", 110},
    {"Des.Ven.", LVCFMT_LEFT, "Width Col LC DFV DesVen", 250},
};

// Draws a framed square, with two strokes inside when the line has an additional description.
QIcon Icona(bool descrizioneAggiuntiva) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(QColor(60, 60, 60));
  g.drawRect(2, 2, 11, 11);
  if (descrizioneAggiuntiva) {
    g.drawLine(4, 6, 11, 6);
    g.drawLine(4, 9, 11, 9);
  }
  return QIcon(p);
}

}  // namespace

CDettagliFatturaVendita::CDettagliFatturaVendita(QWidget* parent) : CPaginaListaFattura(parent, PB_DFV, 0) {
  // The order matters: Riga picks the icon by position, 0 for a line without additional
  // description and 1 for one with it.
  m_pList->SetImageList({Icona(false), Icona(true)});
  for (int i = 0; i < 14; ++i) {
    m_pList->InsertColumn(i, kColonne[i].titolo, LVCFMT_CENTER,
                          orv::invoicing::LarghezzaColonna(kColonne[i].voce, kColonne[i].larghezza));
    m_pList->SetColumnFormat(i, kColonne[i].formato);
  }
  m_pList->List().FitColumnToText(0, "99999", true);  // the article number, "%5d", beside the row icon
}

// Both keys carry the header's date and number and differ only in the line number, 0 and 9999, so
// lines numbered outside those bounds are not covered. m_pTestata is used without a test, so
// Riferimento() must be true, and both buffers must have room for the whole key.
void CDettagliFatturaVendita::ChiaviRange(unsigned char* primo, unsigned char* ultimo) {
  orv::RecordKey p, u;
  p.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I16(0);
  u.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I16(9999);
  std::memcpy(primo, p.b, p.len);
  std::memcpy(ultimo, u.b, u.len);
}

// Without a header the key buffer is left as the caller passed it.
void CDettagliFatturaVendita::ChiaveRicerca(unsigned char* key) {
  if (!m_pTestata) return;
  orv::RecordKey k;
  k.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I16(m_nRigaCorrente);
  std::memcpy(key, k.b, k.len);
}

bool CDettagliFatturaVendita::NelRange(const unsigned char* record) {
  tag_DFV r;
  std::memcpy(r.bytes, record, sizeof r.bytes);
  // The line number is left out on purpose: any line with the same date and number belongs to the
  // document, and the first record of another document fails the test.
  return m_pTestata && r.Data() == m_pTestata->Data() && r.Numero() == m_pTestata->Numero();
}

void CDettagliFatturaVendita::Riga(int row, const unsigned char* record) {
  tag_DFV r;
  std::memcpy(r.bytes, record, sizeof r.bytes);
  // The texts that follow use the row index InsertItemWithImage returns, not the one asked for.
  const int n = m_pList->InsertItemWithImage(row, FormatStr("%5d", r.Articolo()),
                                             IsBlankField(r.DesAggPtr(), r.kDesAggWidth) ? 0 : 1);
  m_pList->SetItemText(n, 1, r.BarCode());
  m_pList->SetItemText(n, 2, r.CodiceArticolo());
  m_pList->SetItemText(n, 3, r.Descrizione());
  m_pList->SetItemText(n, 4, r.UM());
  m_pList->SetItemText(n, 5, FormatNumberStr(r.Quantita(), 15, 3, FN_COMPATTO));
  m_pList->SetItemText(n, 6, FormatNumberStr(r.Prezzo(), 15, gDecimaliPrezziVen, FN_COMPATTO));
  m_pList->SetItemText(n, 7, FormatSconti(r.Sconto1(), r.Sconto2(), 0));
  m_pList->SetItemText(n, 8, FormatSconti(r.Aumento(), 0, 0));
  m_pList->SetItemText(n, 9, FormatNumberStr(r.ImportoScontato(), 15, gDecimaliTotaliVen, FN_COMPATTO));
  m_pList->SetItemText(n, 10, FormatNumberStr(r.Provvigione(), 15, gDecimaliTotaliVen, FN_COMPATTO));
  tag_RecAna conto;
  // With account 0, or one whose record can't be read, the last three columns stay empty.
  if (r.ContoVendite() != 0 && gCommonRecord.GetRecordAnagrafica(&conto, 0, r.ContoVendite())) {
    m_pList->SetItemText(n, 11, FormatStr("%5d", r.ContoVendite()));
    m_pList->SetItemText(n, 12, conto.Codice());
    m_pList->SetItemText(n, 13, conto.RagioneSociale());
  }
}

void CDettagliFatturaVendita::EditDettaglio(int modo) {
  if (!m_pTestata) return;
  // The payment type is required in every mode, so without it no line can be added, changed or
  // deleted.
  if (IsNullField(m_pTestata->PagamentoPtr(), m_pTestata->kPagamentoWidth)) {
    ShowWarning(CCommonMessaggi().MsgTipoPagamentoMancante());
    return;
  }
  tag_DFV riga;
  // An insertion starts from a freshly constructed line. The other modes work on a copy of the
  // selected row's record, and without a selection nothing opens.
  if (modo != EDIT_INSERIMENTO) {
    if (m_pList->GetCurRow() < 0) return;
    std::memcpy(riga.bytes, m_pList->GetRowRecord(-1), sizeof riga.bytes);
  }
  CEditDettaglioFatturaDiVendita dlg;
  dlg.m_nModo = modo;
  // The kind is read through the pointer at each opening, so a change made in the owner is picked
  // up; an unbound pointer counts as a plain invoice.
  dlg.m_nTipoDocVendita = m_pTipoDocVendita ? *m_pTipoDocVendita : DOCVEN_FATTURA;
  dlg.m_pParametriFatturazione = m_pParametriFatturazione;
  dlg.m_pTestata = m_pTestata;
  dlg.m_pTestataSalvata = m_pTestataSalvata;
  dlg.m_pModoTestata = m_pModoTestata;
  dlg.m_pRigaCorrente = &m_nRigaCorrente;
  dlg.m_Dettaglio = riga;
  // The list reloads only after OK, but the totals callback runs after a cancel too.
  if (dlg.DoModal() == win::IDOK) RefreshDettagli();
  if (m_OnMostraTotali) m_OnMostraTotali();
}

void CDettagliFatturaVendita::SalvaLarghezzeColonne() {
  for (int i = 0; i < 14; ++i) orv::invoicing::SalvaLarghezzaColonna(kColonne[i].voce, m_pList->List().columnWidth(i));
}
