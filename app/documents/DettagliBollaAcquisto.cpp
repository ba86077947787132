// The line list of the purchase delivery-note edit.
#include "DettagliBollaAcquisto.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

#include "CommonMessaggi.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "EditBolleAcquisto.h"
#include "EditDettaglioBolleAcquisto.h"
#include "ListMessages.h"
#include "MagKey.h"
#include "MyListCtrl.h"
#include "Settings.h"
#include "WinTypes.h"

namespace {

struct Colonna {
  const char* titolo;
  int formato;
  const char* profilo;
  int larghezza;
};
const Colonna kColonne[10] = {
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

std::unique_ptr<win::SettingsKey> Profilo() {
  return std::unique_ptr<win::SettingsKey>(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\FAT"));
}

}  // namespace

CDettagliBollaAcquisto::CDettagliBollaAcquisto(QWidget* parent) : CRecordListDlg(parent) {
  setWindowFlags(Qt::Widget);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  SetDlgItem(1128, m_pList);
  lay->addWidget(m_pList);
  using win::LPARAM;
  using win::WPARAM;
  OnMessage(WM_LIST_ROWCHANGED, [](WPARAM, LPARAM) -> win::LRESULT { return 0; });
  OnMessage(WM_LIST_NEW, [this](WPARAM, LPARAM) -> win::LRESULT {
    EditDettaglio(EDIT_INSERIMENTO);
    return 0;
  });
  OnMessage(WM_LIST_MODIFY, [this](WPARAM, LPARAM) -> win::LRESULT {
    EditDettaglio(EDIT_MODIFICA);
    return 0;
  });
  OnMessage(WM_LIST_DELETE, [this](WPARAM, LPARAM) -> win::LRESULT {
    EditDettaglio(EDIT_CANCELLAZIONE);
    return 0;
  });
}

bool CDettagliBollaAcquisto::OnInitDialog() {
  if (m_bCreata) return true;
  m_bCreata = true;
  m_pList->CreateList(0, 1, 0);
  m_pList->List().setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QStyle* s = style();
  m_pList->SetImageList({s->standardIcon(QStyle::SP_FileIcon), s->standardIcon(QStyle::SP_FileDialogDetailedView)});
  auto profilo = Profilo();
  for (int c = 0; c < 10; ++c) {
    uint32_t w = static_cast<uint32_t>(kColonne[c].larghezza);
    if (profilo) profilo->GetDword(kColonne[c].profilo, &w);
    m_pList->InsertColumn(c, win::Utf8ToCp1252(kColonne[c].titolo), kColonne[c].formato, static_cast<int>(w));
    m_pList->SetColumnFormat(c, kColonne[c].formato);
  }
  m_pList->m_pFile = &gPB[PB_DBA];
  return true;
}

void CDettagliBollaAcquisto::SalvaLarghezzeColonne() {
  auto profilo = Profilo();
  if (!profilo || !m_bCreata) return;
  for (int c = 0; c < 10; ++c)
    profilo->SetDword(kColonne[c].profilo, static_cast<uint32_t>(m_pList->List().columnWidth(c)));
}

void CDettagliBollaAcquisto::RefreshDettagli() {
  if (!m_pTestata) return;
  MagKey primo, ultimo;
  primo.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I16(0);
  ultimo.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I16(9999);
  std::memset(m_pList->m_FirstKey, 0, sizeof m_pList->m_FirstKey);
  std::memset(m_pList->m_LastKey, 0, sizeof m_pList->m_LastKey);
  std::memcpy(m_pList->m_FirstKey, primo.b, primo.len);
  std::memcpy(m_pList->m_LastKey, ultimo.b, ultimo.len);
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

void CDettagliBollaAcquisto::BuildKey(unsigned char* keyBuffer) {
  if (!m_pTestata) return;
  MagKey k;
  k.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I16(m_nRigaCorrente);
  std::memcpy(keyBuffer, k.b, k.len);
}

int CDettagliBollaAcquisto::CheckRange(const unsigned char* record) {
  tag_DBA r;
  std::memcpy(r.bytes, record, tag_DBA::kSize);
  return m_pTestata && r.Data() == m_pTestata->Data() && r.Numero() == m_pTestata->Numero() ? 0 : 9;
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
  CEditDettaglioBolleAcquisto edit(this);
  if (modo != EDIT_INSERIMENTO) {
    if (m_pList->GetCurRow() < 0) return;
    std::memcpy(edit.m_Dettaglio.bytes, m_pList->GetRowRecord(-1), tag_DBA::kSize);
  }
  edit.m_nModo = modo;
  edit.m_pParametriFatturazione = m_pParametriFatturazione;
  edit.m_pTestata = m_pTestata;
  edit.m_pTestataSalvata = m_pTestataSalvata;
  edit.m_pModoTestata = m_pModo;
  edit.m_pRigaCorrente = &m_nRigaCorrente;
  if (edit.DoModal() == win::IDOK) RefreshDettagli();
  if (m_pOwner) {
    m_pOwner->MostraTotali(*m_pTestata, true);
    m_pOwner->OnModificaTestata();
    if (m_pOwner->m_MostraTotaliLista) m_pOwner->m_MostraTotaliLista(*m_pTestata);
  }
}

bool CDettagliBollaAcquisto::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      if (qobject_cast<QAbstractButton*>(target)) return false;
      win::PostMessage(m_pList, WM_LIST_MODIFY, 0, 0);
      return true;
    }
    if (event->key() == Qt::Key_Escape) {
      if (m_pOwner)
        if (QWidget* f = m_pOwner->GetDlgItem(CEditBolleAcquisto::kFornitore)) f->setFocus();
      return true;
    }
  }
  return false;
}
