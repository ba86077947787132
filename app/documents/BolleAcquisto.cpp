// The purchase delivery-note list.
#include "BolleAcquisto.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>

#include "BolleUi.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataGlobals.h"
#include "EditBolleAcquisto.h"
#include "ListMessages.h"
#include "MagKey.h"
#include "MyListCtrl.h"
#include "WinTypes.h"
#include "ZEFUtil.h"

using bolle::F;

namespace {
constexpr double kDataMassima = 999999999999.0;
}

CBolleAcquisto::CBolleAcquisto(QWidget* parent) : CRecordListDlg(parent) {
  setWindowTitle("Bolle di Acquisto");
  auto* outer = new QVBoxLayout(this);
  m_pList->setMinimumSize(900, 330);
  SetDlgItem(kLista, m_pList);
  outer->addWidget(m_pList, 1);
  auto* riga = new QHBoxLayout();
  auto* cerca = new QGridLayout();
  bolle::Campo(this, cerca, 0, 0, kData, "Data Bolla", "Date DD MM YYYY", 10);
  bolle::Campo(this, cerca, 0, 2, kNumero, "Numero Bolla", "Integer", 8);
  bolle::Campo(this, cerca, 1, 0, kDataVs, "Data Vs. Bolla", "Date DD MM YYYY", 10);
  bolle::Campo(this, cerca, 1, 2, kNumeroVs, "Numero Vs. Bolla", "Alpha", 12);
  bolle::Campo(this, cerca, 2, 0, kFornitore, "Fornitore", "Integer", 8);
  bolle::Campo(this, cerca, 2, 2, kCodiceFornitore, "", "Alpha uppercase", 15);
  bolle::Campo(this, cerca, 2, 4, kNomeFornitore, "", "Alpha", 40);
  cerca->addWidget(bolle::Bottone(this, kCercaFornitore, "...", "Ricerca fornitore"), 2, 6);
  cerca->addWidget(bolle::Bottone(this, kVai, "Vai", "Vai"), 0, 6);
  riga->addLayout(cerca);
  auto* ordine = new QGroupBox(" Ordine ", this);
  auto* ordineLay = new QVBoxLayout(ordine);
  const struct {
    int id;
    const char* testo;
  } radio[3] = {{kOrdineData, "&1 Data Bolla"}, {kOrdineFornitore, "&2 Fornitore"}, {kOrdineDataVs, "&3 Dt.Vs. Bolla"}};
  for (const auto& r : radio) {
    auto* b = new QRadioButton(r.testo, ordine);
    SetDlgItem(r.id, b);
    ordineLay->addWidget(b);
    connect(b, &QRadioButton::clicked, this, [this] { OnCambiaChiave(); });
  }
  riga->addWidget(ordine);
  auto* filtro = new QGroupBox("Filtro", this);
  auto* filtroLay = new QGridLayout(filtro);
  filtroLay->addWidget(new QLabel("Periodo", filtro), 0, 0);
  bolle::Campo(this, filtroLay, 0, 1, kDal, "Dal", "Date DD MM YYYY", 10);
  bolle::Campo(this, filtroLay, 1, 1, kAl, "Al", "Date DD MM YYYY", 10);
  riga->addWidget(filtro);
  outer->addLayout(riga);
  auto* totali = new QGridLayout();
  bolle::Campo(this, totali, 0, 0, kQuantita, "Tot.Q.tà.", "Real 3", 12);
  bolle::Campo(this, totali, 0, 2, kImponibile, "Imponibile", "Real 2", 14);
  bolle::Campo(this, totali, 0, 4, kIVA, "IVA", "Real 2", 14);
  bolle::Campo(this, totali, 0, 6, kTotale, "Totale", "Real 2", 14);
  outer->addLayout(totali);
  auto* bottoni = new QHBoxLayout();
  bottoni->addWidget(bolle::Bottone(this, kNuovo, "&Nuovo", "Aggiunge un record"));
  bottoni->addWidget(bolle::Bottone(this, kModifica, "&Modifica", "Modifica un record"));
  bottoni->addWidget(bolle::Bottone(this, kElimina, "&Elimina", "Cancella un record"));
  bottoni->addStretch(1);
  bottoni->addWidget(bolle::Bottone(this, win::IDOK, "&OK", "Conferma"));
  bottoni->addWidget(bolle::Bottone(this, win::IDCANCEL, "Esci", "Esci dal programma"));
  outer->addLayout(bottoni);

  using win::LPARAM;
  using win::WPARAM;
  OnCommandId(kNuovo, [this] { EditBolla(EDIT_INSERIMENTO); });
  OnCommandId(kModifica, [this] { EditBolla(EDIT_MODIFICA); });
  OnCommandId(kElimina, [this] { EditBolla(EDIT_CANCELLAZIONE); });
  OnCommandId(kCercaFornitore, [this] { PostMessage(WM_FIELD_SEARCH, 0); });
  OnCommandId(kVai, [this] { win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0); });
  OnEvent(kFornitore, win::kEventLostFocus, [this] { OnLostFocusFornitore(); });
  OnEvent(kCodiceFornitore, win::kEventLostFocus, [this] { OnLostFocusCodiceFornitore(); });
  OnMessage(WM_LIST_ROWCHANGED, [this](WPARAM, LPARAM) -> win::LRESULT {
    if (m_pList->GetCurRow() >= 0) SetSearchFields(m_pList->GetRowRecord(-1));
    return 1;
  });
  const struct {
    unsigned msg;
    int modo;
  } edit[3] = {{WM_LIST_NEW, EDIT_INSERIMENTO}, {WM_LIST_MODIFY, EDIT_MODIFICA}, {WM_LIST_DELETE, EDIT_CANCELLAZIONE}};
  for (const auto& e : edit)
    OnMessage(e.msg, [this, e](WPARAM, LPARAM) -> win::LRESULT {
      EditBolla(e.modo);
      return 0;
    });
  OnMessage(WM_FIELD_SEARCH, [this](WPARAM, LPARAM) -> win::LRESULT {
    OnFieldSearch();
    return 1;
  });
}

bool CBolleAcquisto::OnInitDialog() {
  m_pList->CreateList(1, 0, 0);
  m_pList->List().setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  struct Col {
    const char* titolo;
    int larghezza, formato;
  };
  const Col colonne[10] = {{"Data", 80, LVCFMT_CENTER},       {"Numero", 70, LVCFMT_CENTER},
                           {"Vs. Data", 80, LVCFMT_CENTER},   {"Vs. Numero", 90, LVCFMT_CENTER},
                           {"N.For.", 50, LVCFMT_CENTER},     {"Codice For.", 110, LVCFMT_LEFT},
                           {"Fornitore", 250, LVCFMT_LEFT},   {"Imponibile", 100, LVCFMT_RIGHT},
                           {"Importo IVA", 100, LVCFMT_RIGHT}, {"Totale", 100, LVCFMT_RIGHT}};
  for (int c = 0; c < 10; ++c) {
    m_pList->InsertColumn(c, colonne[c].titolo, LVCFMT_CENTER, colonne[c].larghezza);
    m_pList->SetColumnFormat(c, colonne[c].formato);
  }
  CheckDlgButton(kOrdineData, true);
  m_pList->m_pFile = &gPB[PB_BDA];
  for (int id : {kFornitore, kCodiceFornitore, kNomeFornitore, kQuantita, kImponibile, kIVA, kTotale})
    F(this, id).SetReadOnly(true);
  for (int id : {kImponibile, kIVA, kTotale}) F(this, id).SetEditType(bolle::TipoTotali());
  if (!gCommonRecord.GetParametriFatturazione(&m_ParametriFatturazione)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  UpdateData(false);
  m_nChiave = -1;
  OnCambiaChiave();
  win::PostMessage(m_pList, WM_LIST_END, 0, 0);
  return true;
}

void CBolleAcquisto::DoDataExchange(win::CDataExchange* pDX) {
  DDX_ZEFInputDate(pDX, kData, m_dData);
  DDX_ZEFInputLong(pDX, kNumero, m_nNumero);
  DDX_ZEFInputDate(pDX, kDataVs, m_dDataVs);
  DDX_ZEFInputText(pDX, kNumeroVs, m_strNumeroVs);
  DDX_ZEFInputLong(pDX, kFornitore, m_nFornitore);
  DDX_ZEFInputDate(pDX, kDal, m_dDal);
  DDX_ZEFInputDate(pDX, kAl, m_dAl);
}

void CBolleAcquisto::OnCambiaChiave() {
  const int prima = m_nChiave;
  UpdateData(true);
  const int chiave = IsDlgButtonChecked(kOrdineDataVs) ? 2 : IsDlgButtonChecked(kOrdineFornitore) ? 1 : 0;
  if (chiave != prima) {
    m_nChiave = chiave;
    F(this, kData).SetReadOnly(chiave == 2);
    F(this, kNumero).SetReadOnly(chiave == 2);
    F(this, kDataVs).SetReadOnly(chiave != 2);
    F(this, kNumeroVs).SetReadOnly(chiave != 2);
    F(this, kFornitore).SetReadOnly(chiave != 1);
    F(this, kCodiceFornitore).SetReadOnly(chiave != 1);
    m_pList->m_nKeyNumber = static_cast<int8_t>(chiave);
  }
  std::memset(m_pList->m_FirstKey, 0, sizeof m_pList->m_FirstKey);
  std::memset(m_pList->m_LastKey, 0, sizeof m_pList->m_LastKey);
  MagKey primo, ultimo;
  if (m_nChiave == 0) {
    primo.F64(0).I32(0);
    ultimo.F64(kDataMassima).I32(INT32_MAX);
  } else if (m_nChiave == 1) {
    primo.I32(0).F64(0).I32(0);
    ultimo.I32(INT32_MAX).F64(kDataMassima).I32(INT32_MAX);
  } else {
    char zero[12] = {}, alto[12];
    std::memset(alto, 0x7F, sizeof alto);
    primo.F64(0).Add(zero, 12);
    ultimo.F64(kDataMassima).Add(alto, 12);
  }
  std::memcpy(m_pList->m_FirstKey, primo.b, primo.len);
  std::memcpy(m_pList->m_LastKey, ultimo.b, ultimo.len);
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

void CBolleAcquisto::BuildKey(unsigned char* keyBuffer) {
  UpdateData(true);
  MagKey k;
  if (m_nChiave == 2) {
    char numero[12] = {};
    CopyStrToField(numero, m_strNumeroVs, 12);
    k.F64(m_dDataVs).Add(numero, 12);
  } else {
    if (m_nChiave == 1) k.I32(m_nFornitore);
    k.F64(m_dData).I32(m_nNumero);
  }
  std::memcpy(keyBuffer, k.b, k.len);
}

void CBolleAcquisto::FormatRow(int row, const unsigned char* record) {
  tag_BDA h;
  std::memcpy(h.bytes, record, tag_BDA::kSize);
  tag_RecAna a;
  if (h.Fornitore() != 0) {
    a.SetNumero(h.Fornitore());
    if (!gCommonRecord.GetRecordAnagrafica(&a)) {
      a.SetCodice(std::string(15, '*'));
      a.SetRagioneSociale(std::string(40, '*'));
    }
  }
  m_pList->InsertItem(row, FormatStr("%10.10s", gUtil.Format10D(h.Data()).c_str()));
  m_pList->SetItemText(row, 1, FormatStr("%ld", static_cast<long>(h.Numero())));
  m_pList->SetItemText(row, 2, FormatStr("%10.10s", gUtil.Format10D(h.DataVsBolla()).c_str()));
  m_pList->SetItemText(row, 3, h.VsBolla());
  m_pList->SetItemText(row, 4, FormatStr("%ld", static_cast<long>(h.Fornitore())));
  m_pList->SetItemText(row, 5, a.Codice());
  m_pList->SetItemText(row, 6, a.RagioneSociale());
  m_pList->SetItemText(row, 7, FormatNumberStr(h.Imponibile(), 15, gDecimaliTotaliVen, 0));
  m_pList->SetItemText(row, 8, FormatNumberStr(h.IVA(), 15, 2, 0));
  m_pList->SetItemText(row, 9, FormatNumberStr(h.Totale(), 15, 2, 0));
}

int CBolleAcquisto::SkipRow(const unsigned char* record) {
  double data;
  std::memcpy(&data, record, 8);
  return (m_dDal != 0 && data < m_dDal) || (m_dAl != 0 && data > m_dAl) ? 1 : 0;
}

void CBolleAcquisto::SetSearchFields(const unsigned char* record) {
  tag_BDA h;
  std::memcpy(h.bytes, record, tag_BDA::kSize);
  F(this, kData).SetEditDate(h.Data());
  F(this, kNumero).SetEditValueLong(h.Numero());
  F(this, kDataVs).SetEditDate(h.DataVsBolla());
  F(this, kNumeroVs).SetEditText(h.VsBolla(), 12);
  m_Anagrafica.Clear();
  if (h.Fornitore() != 0) {
    m_Anagrafica.SetNumero(h.Fornitore());
    if (!gCommonRecord.CheckRecordAnagrafica(&m_Anagrafica)) m_Anagrafica.Clear();
  }
  CZEFInput n = F(this, kFornitore), c = F(this, kCodiceFornitore), d = F(this, kNomeFornitore);
  CCommonMaschere().ShowAnagraficaRecord(&m_Anagrafica, &n, &c, &d);
  MostraTotali(h);
}

void CBolleAcquisto::MostraTotali(const tag_BDA& t) {
  F(this, kQuantita).SetEditValue(t.TotaleQuantita());
  F(this, kImponibile).SetEditValue(t.Imponibile());
  F(this, kIVA).SetEditValue(t.IVA());
  F(this, kTotale).SetEditValue(t.Totale());
}

void CBolleAcquisto::OnLostFocusFornitore() {
  CCommonMaschere m;
  CZEFInput n = F(this, kFornitore), c = F(this, kCodiceFornitore), d = F(this, kNomeFornitore);
  const int32_t numero = static_cast<int32_t>(n.GetEditValue());
  if (numero != 0 && m.ShowAnagrafica(numero, nullptr, &n, &c, &d, &m_Anagrafica)) PosizionaSuFornitore();
  else m.ShowAnagrafica(0, nullptr, &n, &c, &d);
}

void CBolleAcquisto::OnLostFocusCodiceFornitore() {
  CCommonMaschere m;
  CZEFInput n = F(this, kFornitore), c = F(this, kCodiceFornitore), d = F(this, kNomeFornitore);
  char campo[16] = {};
  CopyStrToField(campo, c.GetEditText(), 15);
  if (!IsBlankField(campo, 15) && m.ShowAnagrafica(0, campo, &n, &c, &d, &m_Anagrafica)) PosizionaSuFornitore();
  else m.ShowAnagrafica(0, nullptr, &n, &c, &d);
}

void CBolleAcquisto::OnFieldSearch() {
  if (m_nChiave != 1) return;
  UpdateData(true);
  const int32_t prima = m_nFornitore;
  CZEFInput n = F(this, kFornitore), c = F(this, kCodiceFornitore), d = F(this, kNomeFornitore);
  tag_RecAna scelto;
  if (!gCommonTabelle.SelectFornitore(m_nFornitore, nullptr, &scelto, &n, &c, &d)) return;
  if (scelto.Numero() != prima) {
    m_Anagrafica = scelto;
    PosizionaSuFornitore();
  }
}

void CBolleAcquisto::PosizionaSuFornitore() {
  if (m_nChiave != 1) return;
  UpdateData(true);
  MagKey k;
  k.I32(m_Anagrafica.Numero()).F64(m_dData).I32(m_nNumero);
  tag_BDA h;
  const int st = gBtFile.GetLessEqualRec(&gPB[PB_BDA], h.bytes, k.b, 1, "BDA(1)", 1);
  if (st != 0 || h.Fornitore() < m_Anagrafica.Numero()) return;
  F(this, kData).SetEditDate(h.Data());
  F(this, kNumero).SetEditValueLong(h.Numero());
  m_pList->SetRowRecord(h.bytes, -1);
  m_pList->SetRowKey(k.b, -1);
  OnCambiaChiave();
}

void CBolleAcquisto::EditBolla(int modo) {
  tag_BDA buffer;
  const bool riga = m_pList->GetCurRow() >= 0;
  if (riga) {
    tag_BDA r;
    std::memcpy(r.bytes, m_pList->GetRowRecord(-1), tag_BDA::kSize);
    buffer.SetData(r.Data());
    buffer.SetNumero(r.Numero());
  }
  if (modo == EDIT_INSERIMENTO || riga) {
    CEditBolleAcquisto edit(this);
    edit.m_nModo = modo;
    edit.m_pRecord = &buffer;
    edit.m_pParametriFatturazione = &m_ParametriFatturazione;
    edit.m_MostraTotaliLista = [this](const tag_BDA& t) { MostraTotali(t); };
    const int esito = edit.DoModal();
    // A new note is stored with its first line: the list shows it however
    // the edit was closed.
    if (modo == EDIT_INSERIMENTO && edit.m_nModo == EDIT_MODIFICA) buffer = edit.m_Testata;
    if (esito == win::IDOK || (modo == EDIT_INSERIMENTO && edit.m_nModo == EDIT_MODIFICA)) {
      F(this, kData).SetEditDate(buffer.Data());
      F(this, kNumero).SetEditValueLong(buffer.Numero());
    }
    OnCambiaChiave();
  }
  m_pList->FocusList();
}

int CBolleAcquisto::RunEditDialog(int mode, unsigned char*) {
  EditBolla(mode);
  return win::IDCANCEL;
}

void CBolleAcquisto::OnOK() { EditBolla(EDIT_MODIFICA); }

bool CBolleAcquisto::IsSearchField(const QWidget* w) const {
  for (int id : {kData, kNumero, kDataVs, kNumeroVs, kFornitore, kCodiceFornitore, kDal, kAl}) {
    QWidget* f = GetDlgItem(id);
    if (f && (f == w || f->isAncestorOf(w))) return true;
  }
  return false;
}

bool CBolleAcquisto::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F1) {
    for (int id : {kFornitore, kCodiceFornitore}) {
      QWidget* f = GetDlgItem(id);
      if (f && (f == target || f->isAncestorOf(target))) {
        PostMessage(WM_FIELD_SEARCH, 0);
        return true;
      }
    }
    return false;
  }
  return CRecordListDlg::PreTranslateMessage(target, event);
}
