// The sales delivery-note list.
#include "BolleVendita.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cstring>

#include "BolleUi.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataGlobals.h"
#include "EditBolleVendita.h"
#include "ListMessages.h"
#include "MagKey.h"
#include "MyListCtrl.h"
#include "StampaBollaDiVendita.h"
#include "WinTypes.h"
#include "ZEFUtil.h"

using bolle::F;

namespace {
constexpr double kDataMassimaBolleVendita = 999999999999.0;
}

CBolleVendita::CBolleVendita(QWidget* parent) : CRecordListDlg(parent) {
  setWindowTitle("Bolle di Vendita");
  auto* outer = new QVBoxLayout(this);
  m_pList->setMinimumSize(900, 330);
  SetDlgItem(kLista, m_pList);
  outer->addWidget(m_pList, 1);

  auto* riga = new QHBoxLayout();
  auto* cerca = new QGridLayout();
  bolle::Campo(this, cerca, 0, 0, kData, "Data Bolla", "Date DD MM YYYY", 10);
  bolle::Campo(this, cerca, 0, 2, kNumero, "Numero Bolla", "Integer", 8);
  bolle::Campo(this, cerca, 1, 0, kCliente, "Cliente", "Integer", 8);
  bolle::Campo(this, cerca, 1, 2, kCodiceCliente, "", "Alpha uppercase", 15);
  bolle::Campo(this, cerca, 1, 4, kNomeCliente, "", "Alpha", 40);
  cerca->addWidget(bolle::Bottone(this, kCercaCliente, "...", "Cerca cliente"), 1, 6);
  cerca->addWidget(bolle::Bottone(this, kInvio, "Invio", "Invio"), 0, 6);
  riga->addLayout(cerca);
  auto* ordine = new QGroupBox(" Ordine ", this);
  auto* ordineLay = new QVBoxLayout(ordine);
  auto* r1 = new QRadioButton("&1 Data Bolla", ordine);
  auto* r2 = new QRadioButton("&2 Cliente", ordine);
  SetDlgItem(kOrdineData, r1);
  SetDlgItem(kOrdineCliente, r2);
  ordineLay->addWidget(r1);
  ordineLay->addWidget(r2);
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
  bottoni->addWidget(bolle::Bottone(this, kStampa, "&Stampa", "Stampa"));
  bottoni->addStretch(1);
  bottoni->addWidget(bolle::Bottone(this, win::IDOK, "&OK", "Conferma"));
  bottoni->addWidget(bolle::Bottone(this, win::IDCANCEL, "Esci", "Annulla l'operazione"));
  outer->addLayout(bottoni);

  using win::LPARAM;
  using win::WPARAM;
  OnCommandId(kNuovo, [this] { EditBolla(EDIT_INSERIMENTO); });
  OnCommandId(kModifica, [this] { EditBolla(EDIT_MODIFICA); });
  OnCommandId(kElimina, [this] { EditBolla(EDIT_CANCELLAZIONE); });
  OnCommandId(kStampa, [this] { PostMessage(WM_PRINT_DOCUMENT); });
  OnCommandId(kCercaCliente, [this] { PostMessage(WM_FIELD_SEARCH, 0); });
  OnCommandId(kInvio, [this] { win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0); });
  for (int id : {kOrdineData, kOrdineCliente})
    connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, [this] { OnCambiaFiltro(); });
  OnEvent(kCliente, win::kEventLostFocus, [this] { OnLostFocusCliente(); });
  OnEvent(kCodiceCliente, win::kEventLostFocus, [this] { OnLostFocusCodiceCliente(); });
  OnMessage(WM_LIST_ROWCHANGED, [this](WPARAM, LPARAM) -> win::LRESULT {
    m_nRiga = m_pList->GetCurRow();
    if (m_nRiga >= 0) SetSearchFields(m_pList->GetRowRecord(-1));
    return 1;
  });
  OnMessage(WM_LIST_NEW, [this](WPARAM, LPARAM) -> win::LRESULT {
    EditBolla(EDIT_INSERIMENTO);
    return 0;
  });
  OnMessage(WM_LIST_MODIFY, [this](WPARAM, LPARAM) -> win::LRESULT {
    EditBolla(EDIT_MODIFICA);
    return 0;
  });
  OnMessage(WM_LIST_DELETE, [this](WPARAM, LPARAM) -> win::LRESULT {
    EditBolla(EDIT_CANCELLAZIONE);
    return 0;
  });
  OnMessage(WM_FIELD_SEARCH, [this](WPARAM, LPARAM) -> win::LRESULT {
    OnFieldSearch();
    return 1;
  });
  OnMessage(WM_PRINT_DOCUMENT, [this](WPARAM, LPARAM) -> win::LRESULT {
    StampaBolla();
    return 1;
  });
}

bool CBolleVendita::OnInitDialog() {
  m_pList->CreateList(1, 0, 0);
  m_pList->List().setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QStyle* s = style();
  m_pList->SetImageList({s->standardIcon(QStyle::SP_DialogNoButton), s->standardIcon(QStyle::SP_DialogYesButton),
                         s->standardIcon(QStyle::SP_MessageBoxWarning), s->standardIcon(QStyle::SP_FileIcon)});
  struct Col {
    const char* titolo;
    int larghezza, formato;
  };
  const Col colonne[10] = {{"", 20, LVCFMT_CENTER},          {"", 20, LVCFMT_CENTER},
                           {"Data", 80, LVCFMT_CENTER},      {"Numero", 70, LVCFMT_CENTER},
                           {"N.Cli.", 50, LVCFMT_CENTER},    {"Codice Cli.", 110, LVCFMT_LEFT},
                           {"Cliente", 250, LVCFMT_LEFT},    {"Totale", 100, LVCFMT_RIGHT},
                           {"Imponibile", 100, LVCFMT_RIGHT}, {"Importo IVA", 100, LVCFMT_RIGHT}};
  for (int c = 0; c < 10; ++c) {
    m_pList->InsertColumn(c, colonne[c].titolo, LVCFMT_CENTER, colonne[c].larghezza);
    m_pList->SetColumnFormat(c, colonne[c].formato);
  }
  CheckDlgButton(kOrdineData, true);
  m_pList->m_pFile = &gPB[PB_BDV];
  for (int id : {kCliente, kCodiceCliente, kNomeCliente}) F(this, id).SetReadOnly(true);
  for (int id : {kImponibile, kIVA, kTotale}) F(this, id).SetEditType("Real 2");
  if (!gCommonRecord.GetParametriFatturazione(&m_ParametriFatturazione)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  UpdateData(false);
  m_nChiave = -1;
  OnCambiaFiltro();
  win::PostMessage(m_pList, WM_LIST_END, 0, 0);
  return true;
}

void CBolleVendita::DoDataExchange(win::CDataExchange* pDX) {
  DDX_ZEFInputDate(pDX, kData, m_dData);
  DDX_ZEFInputLong(pDX, kNumero, m_nNumero);
  DDX_ZEFInputLong(pDX, kCliente, m_nCliente);
  DDX_ZEFInputDate(pDX, kDal, m_dDal);
  DDX_ZEFInputDate(pDX, kAl, m_dAl);
}

void CBolleVendita::OnCambiaFiltro() {
  const int prima = m_nChiave;
  UpdateData(true);
  const int chiave = IsDlgButtonChecked(kOrdineCliente) ? 1 : 0;
  if (chiave != prima) {
    m_nChiave = chiave;
    F(this, kCliente).SetReadOnly(chiave == 0);
    F(this, kCodiceCliente).SetReadOnly(chiave == 0);
    m_pList->m_nKeyNumber = static_cast<int8_t>(chiave);
  }
  std::memset(m_pList->m_FirstKey, 0, sizeof m_pList->m_FirstKey);
  std::memset(m_pList->m_LastKey, 0, sizeof m_pList->m_LastKey);
  MagKey primo, ultimo;
  if (m_nChiave == 0) {
    primo.F64(0).I32(0);
    ultimo.F64(kDataMassimaBolleVendita).I32(INT32_MAX);
  } else {
    primo.I32(0).F64(0).I32(0);
    ultimo.I32(INT32_MAX).F64(kDataMassimaBolleVendita).I32(INT32_MAX);
  }
  std::memcpy(m_pList->m_FirstKey, primo.b, primo.len);
  std::memcpy(m_pList->m_LastKey, ultimo.b, ultimo.len);
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

void CBolleVendita::BuildKey(unsigned char* keyBuffer) {
  UpdateData(true);
  MagKey k;
  if (m_nChiave == 1) k.I32(m_nCliente);
  k.F64(m_dData).I32(m_nNumero);
  std::memcpy(keyBuffer, k.b, k.len);
}

void CBolleVendita::FormatRow(int row, const unsigned char* record) {
  tag_BDV h;
  std::memcpy(h.bytes, record, tag_BDV::kSize);
  const int printed = h.DataStampa() != 0 ? 1 : 0;
  m_pList->InsertItemWithImage(row, "", printed);
  int icona = -1;
  if (h.FlagFatturazione() != 'S') icona = 2;
  if (h.DataFattura() != 0) icona = 3;
  if (icona >= 0 && m_pList->List().item(row, 1)) m_pList->List().item(row, 1)->setIcon(QIcon());
  m_pList->SetItemText(row, 1, "");
  if (icona >= 0) {
    QStyle* s = style();
    m_pList->List().item(row, 1)->setIcon(icona == 2 ? s->standardIcon(QStyle::SP_MessageBoxWarning)
                                                     : s->standardIcon(QStyle::SP_FileIcon));
  }
  m_pList->SetItemText(row, 2, FormatStr("%10.10s", gUtil.Format10D(h.Data()).c_str()));
  m_pList->SetItemText(row, 3, FormatStr("%ld", static_cast<long>(h.Numero())));
  tag_RecAna a;
  a.SetNumero(h.Cliente());
  if (h.Cliente() == 0 || !gCommonRecord.CheckRecordAnagrafica(&a)) a.Clear();
  m_pList->SetItemText(row, 4, FormatStr("%ld", static_cast<long>(a.Numero())));
  m_pList->SetItemText(row, 5, a.Codice());
  m_pList->SetItemText(row, 6, a.RagioneSociale());
  m_pList->SetItemText(row, 7, FormatNumberStr(h.Totale(), 15, 2, 4));
  m_pList->SetItemText(row, 8, FormatNumberStr(h.Imponibile(), 15, gDecimaliTotaliVen, 4));
  m_pList->SetItemText(row, 9, FormatNumberStr(h.IVA(), 15, 2, 4));
}

int CBolleVendita::SkipRow(const unsigned char* record) {
  double data;
  std::memcpy(&data, record, 8);
  return (m_dDal != 0 && data < m_dDal) || (m_dAl != 0 && data > m_dAl) ? 1 : 0;
}

void CBolleVendita::SetSearchFields(const unsigned char* record) {
  tag_BDV h;
  std::memcpy(h.bytes, record, tag_BDV::kSize);
  m_dData = h.Data();
  m_nNumero = h.Numero();
  F(this, kData).SetEditDate(m_dData);
  F(this, kNumero).SetEditValueLong(m_nNumero);
  m_Anagrafica.Clear();
  if (h.Cliente() != 0) {
    m_Anagrafica.SetNumero(h.Cliente());
    if (!gCommonRecord.GetRecordAnagrafica(&m_Anagrafica)) m_Anagrafica.Clear();
  }
  CCommonMaschere maschere;
  CZEFInput n = F(this, kCliente), c = F(this, kCodiceCliente), d = F(this, kNomeCliente);
  maschere.ShowAnagraficaRecord(&m_Anagrafica, &n, &c, &d);
  m_nCliente = m_Anagrafica.Numero();
  MostraTotali(h);
}

void CBolleVendita::MostraTotali(const tag_BDV& t) {
  F(this, kImponibile).SetEditValue(t.Imponibile());
  F(this, kIVA).SetEditValue(t.IVA());
  F(this, kTotale).SetEditValue(t.Totale());
}

void CBolleVendita::OnLostFocusCliente() {
  if (m_nChiave != 1) return;
  CCommonMaschere maschere;
  CZEFInput n = F(this, kCliente), c = F(this, kCodiceCliente), d = F(this, kNomeCliente);
  const int32_t numero = static_cast<int32_t>(n.GetEditValue());
  if (numero != 0 && maschere.ShowAnagrafica(numero, nullptr, &n, &c, &d, &m_Anagrafica)) PosizionaSuCliente();
  else maschere.ShowAnagrafica(0, nullptr, &n, &c, &d);
}

void CBolleVendita::OnLostFocusCodiceCliente() {
  if (m_nChiave != 1) return;
  CCommonMaschere maschere;
  CZEFInput n = F(this, kCliente), c = F(this, kCodiceCliente), d = F(this, kNomeCliente);
  const std::string codice = c.GetEditText();
  char campo[16] = {};
  CopyStrToField(campo, codice, 15);
  if (!IsBlankField(campo, 15) && maschere.ShowAnagrafica(0, campo, &n, &c, &d, &m_Anagrafica)) PosizionaSuCliente();
  else maschere.ShowAnagrafica(0, nullptr, &n, &c, &d);
}

void CBolleVendita::OnFieldSearch() {
  if (m_nChiave != 1) return;
  UpdateData(true);
  const int32_t prima = m_nCliente;
  CZEFInput n = F(this, kCliente), c = F(this, kCodiceCliente), d = F(this, kNomeCliente);
  tag_RecAna scelto;
  if (!gCommonTabelle.SelectCliente(m_nCliente, nullptr, &scelto, &n, &c, &d)) return;
  m_Anagrafica = scelto;
  if (m_Anagrafica.Numero() != prima) PosizionaSuCliente();
}

void CBolleVendita::PosizionaSuCliente() {
  if (m_nChiave != 1) return;
  UpdateData(true);
  MagKey k;
  k.I32(m_Anagrafica.Numero()).F64(m_dData).I32(m_nNumero);
  tag_BDV h;
  const int st = gBtFile.GetLessEqualRec(&gPB[PB_BDV], h.bytes, k.b, 1, "BDV(1)", 1);
  if (st != 0 || h.Cliente() != m_Anagrafica.Numero()) return;
  F(this, kData).SetEditDate(h.Data());
  F(this, kNumero).SetEditValueLong(h.Numero());
  m_pList->SetRowRecord(h.bytes, -1);
  m_pList->SetRowKey(k.b, -1);
  OnCambiaFiltro();
}

void CBolleVendita::EditBolla(int modo) {
  tag_BDV buffer;
  if (modo != EDIT_INSERIMENTO) {
    if (m_pList->GetCurRow() < 0) return;
    tag_BDV riga;
    std::memcpy(riga.bytes, m_pList->GetRowRecord(-1), tag_BDV::kSize);
    buffer.SetData(riga.Data());
    buffer.SetNumero(riga.Numero());
  }
  {
    CEditBolleVendita edit(this);
    edit.m_nModo = modo;
    edit.m_pRecord = &buffer;
    edit.m_pParametriFatturazione = &m_ParametriFatturazione;
    edit.m_MostraTotaliLista = [this](const tag_BDV& t) { MostraTotali(t); };
    if (edit.DoModal() == win::IDOK) {
      F(this, kData).SetEditDate(buffer.Data());
      F(this, kNumero).SetEditValueLong(buffer.Numero());
    }
  }
  OnCambiaFiltro();
  m_pList->FocusList();
}

int CBolleVendita::RunEditDialog(int mode, unsigned char*) {
  EditBolla(mode);
  return win::IDCANCEL;
}

void CBolleVendita::StampaBolla() {
  if (m_pList->GetCurRow() < 0) {
    ShowWarning("Selezionare un documento");
    return;
  }
  tag_BDV riga, h;
  std::memcpy(riga.bytes, m_pList->GetRowRecord(-1), tag_BDV::kSize);
  if (!gCommonRecord.GetRecordBollaDiVendita(&h, riga.Data(), riga.Numero())) return;
  CStampaBollaDiVendita stampa(this);
  stampa.m_Testata = h;
  stampa.m_pTestata = &h;
  if (stampa.DoModal() == win::IDOK) {
    h.SetDataStampa(gUtil.NowHHMM());
    if (gCommonRecord.GetRecordBollaDiVendita(&riga, h.Data(), h.Numero())) gCommonRecord.UpdateRecordBollaDiVendita(&h);
    OnCambiaFiltro();
  }
}

void CBolleVendita::OnOK() { EditBolla(EDIT_MODIFICA); }

bool CBolleVendita::IsSearchField(const QWidget* w) const {
  for (int id : {kData, kNumero, kCliente, kCodiceCliente, kDal, kAl}) {
    QWidget* f = GetDlgItem(id);
    if (f && (f == w || f->isAncestorOf(w))) return true;
  }
  return false;
}

bool CBolleVendita::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (event->key() == Qt::Key_F10) {
      PostMessage(WM_PRINT_DOCUMENT);
      return true;
    }
    if (event->key() == Qt::Key_F1) {
      for (int id : {kCliente, kCodiceCliente}) {
        QWidget* f = GetDlgItem(id);
        if (f && (f == target || f->isAncestorOf(target))) {
          PostMessage(WM_FIELD_SEARCH, 0);
          return true;
        }
      }
      return false;
    }
  }
  return CRecordListDlg::PreTranslateMessage(target, event);
}
