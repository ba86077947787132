// The customer-order header edit.
#include "EditOrdineCliente.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "CommonCombo.h"
#include "CommonMaschere.h"
#include "CommonOCL.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DatiFatturazioneOrdine.h"
#include "DettagliOrdineCliente.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MyListCtrl.h"
#include "OrdiniClienti.h"
#include "StampaOrdine.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "FieldPort.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace {

constexpr int kCoda = 1015;  // the header's unused tail, kept zero
bool Diversi(const tag_OCL& a, const tag_OCL& b) { return std::memcmp(a.bytes, b.bytes, tag_OCL::kSize) != 0; }

}  // namespace

CEditOrdineCliente::CEditOrdineCliente(QWidget* parent) : CEditTestataOrdine(parent) {
  m_Testata.Clear();
  m_TestataSalvata.Clear();
  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  outer->addLayout(grid);
  auto campo = [&](int id, const char* label, const char* type, int width, int row, int col, int span = 1) {
    if (label && *label) grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, col);
    grid->addWidget(CZEFInput::CreateTyped(this, id, type, width).Control(), row, col + 1, 1, span);
  };
  auto bottone = [&](int id, const char* text, const char* tip) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setToolTip(QString::fromUtf8(tip));
    b->setAutoDefault(false);
    SetDlgItem(id, b);
    return b;
  };
  campo(kNumero, "Ordine", "Integer", 8, 0, 0);
  campo(kData, "del", "Date DD MM YYYY", 10, 0, 2);
  campo(kRif, "Vs.Ordine", "Alpha", 12, 0, 4);
  campo(kDataRif, "del", "Date DD MM YYYY", 10, 0, 6);
  campo(kCliente, "Cliente", "Integer", 8, 1, 0);
  campo(kCodiceCliente, "", "Alpha", 15, 1, 2);
  campo(kNomeCliente, "", "Alpha", 40, 1, 4, 3);
  grid->addWidget(bottone(kCercaCliente, "...", "Cerca un cliente"), 1, 8);
  campo(kCausale, "Causale", "Integer", 3, 2, 0);
  campo(kDesCausale, "", "Alpha", 24, 2, 2, 2);
  grid->addWidget(bottone(kCercaCausale, "...", "Cerca una causale"), 2, 4);
  grid->addWidget(new QLabel("Filiale", this), 3, 0);
  m_pFiliale = new QComboBox(this);
  SetDlgItem(kFiliale, m_pFiliale);
  grid->addWidget(m_pFiliale, 3, 1, 1, 3);
  grid->addWidget(new QLabel("Note cliente", this), 3, 4);
  m_pNoteCliente = new QComboBox(this);
  SetDlgItem(kNoteCliente, m_pNoteCliente);
  grid->addWidget(m_pNoteCliente, 3, 5, 1, 3);
  grid->addWidget(new QLabel("Note", this), 4, 0);
  m_pNote = new QPlainTextEdit(this);
  m_pNote->setTabChangesFocus(true);
  m_pNote->setFixedHeight(48);
  SetDlgItem(kNote, m_pNote);
  grid->addWidget(m_pNote, 4, 1, 1, 4);
  grid->addWidget(new QLabel("Nota in stampa accanto al totale", this), 4, 5);
  m_pNotaTotale = new QPlainTextEdit(this);
  m_pNotaTotale->setTabChangesFocus(true);
  m_pNotaTotale->setFixedHeight(48);
  SetDlgItem(kNotaTotale, m_pNotaTotale);
  grid->addWidget(m_pNotaTotale, 4, 6, 1, 3);

  m_pTab = new CXTabCtrl(this);
  SetDlgItem(kTab, m_pTab);
  m_pTab->setMinimumSize(760, 300);
  outer->addWidget(m_pTab, 1);

  auto* totali = new QHBoxLayout();
  m_pStato = new QLabel(this);
  SetDlgItem(kStato, m_pStato);
  totali->addWidget(m_pStato, 1);
  m_pStampato = new QLabel(this);
  SetDlgItem(kStampato, m_pStampato);
  totali->addWidget(m_pStampato);
  for (auto [id, label] : {std::pair{kImponibile, "Imponibile"}, std::pair{kIVA, "IVA"}, std::pair{kTotale, "Totale"}}) {
    totali->addWidget(new QLabel(label, this));
    totali->addWidget(CZEFInput::CreateTyped(this, id, "Real 2", 14).Control());
  }
  outer->addLayout(totali);
  auto* bottoni = new QHBoxLayout();
  bottoni->addStretch(1);
  m_pMemorizza = bottone(kMemorizza, "&Memorizza", "Memorizza le variazioni");
  m_pMemorizza->hide();
  m_pMemorizza->setEnabled(false);
  bottoni->addWidget(m_pMemorizza);
  bottoni->addWidget(bottone(kStampa, "&Stampa", "Stampa"));
  QPushButton* ok = bottone(win::IDOK, "&OK", "Conferma");
  ok->setEnabled(false);
  bottoni->addWidget(ok);
  bottoni->addWidget(bottone(win::IDCANCEL, "Esci", "Esci dal programma"));
  outer->addLayout(bottoni);

  for (int id : {kData, kNumero, kCliente, kCodiceCliente})
    OnEvent(id, win::kEventChange, [this] { OnModificaTestata(); });
  OnEvent(kData, win::kEventLostFocus, [this] { OnLostFocusData(); });
  OnEvent(kCliente, win::kEventLostFocus, [this] { OnLostFocusCliente(false); });
  OnEvent(kCodiceCliente, win::kEventLostFocus, [this] { OnLostFocusCliente(true); });
  // Reference, causal and notes reach the header at the next refresh.
  for (int id : {kRif, kDataRif, kCausale}) OnEvent(id, win::kEventLostFocus, [this] { OnModificaTestata(); });
  connect(m_pFiliale, &QComboBox::currentIndexChanged, this, [this] { OnModificaTestata(); });
  for (QPlainTextEdit* e : {m_pNote, m_pNotaTotale})
    connect(e, &QPlainTextEdit::textChanged, this, [this] { OnModificaTestata(); });
  OnCommandId(kCercaCliente, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 0;
  });
  OnCommandId(kMemorizza, [this] {
    MemorizzaTestata();
    OnModificaTestata();
  });
  OnCommandId(kStampa, [this] { StampaOrdine(); });
}

CEditOrdineCliente::~CEditOrdineCliente() = default;

void CEditOrdineCliente::MostraCaption() { CEditTestataOrdine::MostraCaption("Scheda Ordine Cliente - "); }

bool CEditOrdineCliente::OnInitDialog() {
  MostraCaption();
  if (!gCommonRecord.GetRecordSpedizioni(&m_Spedizioni) || !gCommonRecord.GetRecordCondizioniDiTrasporto(&m_Condizioni) ||
      !gCommonRecord.GetRecordZoneGeografiche(&m_Zone)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  m_pDettagli = new CDettagliOrdineCliente(m_pTab);
  m_pDettagli->m_pParametriFatturazione = m_pParametriFatturazione;
  m_pTab->AddTab(m_pDettagli, "Dettagli");
  m_pDatiFatturazione = CreaDatiFatturazioneOrdine(m_pTab, kDatiFattOCL, m_Testata.bytes + 139,
                                                   [this] { OnModificaTestata(); }, [this] { return m_Testata.Cliente(); });
  m_pTab->AddTab(m_pDatiFatturazione, "Dati Fatturazione");
  m_pDettagli->OnInitDialog();
  for (int id : {kImponibile, kIVA, kTotale}) {
    CZEFInput f = CZEFInput::FromItem(this, id);
    f.SetEditType(TipoReale(2));
    f.SetNoEdit(true);
  }
  for (int id : {kNomeCliente, kDesCausale}) CZEFInput::FromItem(this, id).SetNoEdit(true);
  m_pNoteCliente->setEnabled(false);

  m_bMostra = true;
  if (m_nModo != EDIT_INSERIMENTO) {
    m_Testata.SetData(m_pRecord ? m_pRecord->Data() : 0);
    m_Testata.SetNumero(m_pRecord ? m_pRecord->Numero() : 0);
    if (gCommonRecord.GetRecordOrdineCliente(&m_Testata, m_Testata.Data(), m_Testata.Numero())) {
      m_TestataSalvata = m_Testata;
      MostraTestata();
    }
  } else {
    m_Testata.SetData(gUtil.DatNow());
    int32_t numero = 0;
    if (!CCommonOCL().Get_Next_OCLI(&numero, &m_Testata)) {
      m_bMostra = false;
      EndDialog(win::IDCANCEL);
      return false;
    }
    m_Testata.SetNumero(numero);
    CZEFInput::FromItem(this, kData).SetEditDate(m_Testata.Data());
    CZEFInput::FromItem(this, kNumero).SetEditValueLong(numero);
  }
  AggiornaDatiFatturazioneOrdine(m_pDatiFatturazione, m_Testata.bytes + 139, &m_Spedizioni, &m_Condizioni, &m_Zone);
  m_bMostra = false;
  m_pDettagli->m_pTestata = &m_Testata;
  m_pDettagli->m_pTestataSalvata = &m_TestataSalvata;
  m_pDettagli->m_OnDopoDettaglio = [this] { DopoDettaglio(); };
  m_pDettagli->RefreshDettagli();
  if (m_nModo == EDIT_INSERIMENTO) {
    m_pTab->EnableTab(0, false);
    if (QWidget* f = GetDlgItem(kCliente)) f->setFocus();
  } else {
    m_pDettagli->m_pList->FocusList();
  }
  if (m_nModo == EDIT_CANCELLAZIONE) {
    for (int id : {kData, kNumero, kDataRif, kRif, kCliente, kCodiceCliente}) CZEFInput::FromItem(this, id).SetNoEdit(true);
    m_pFiliale->setEnabled(false);
    m_pTab->setEnabled(false);
    GetDlgItem(win::IDOK)->setEnabled(true);
  }
  if (!CheckEsercizioAnnoCorrente() || !CheckEsercizioDocumento(gUtil.YearFromDate(m_Testata.Data()), 1)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  return true;
}

void CEditOrdineCliente::MostraTestata() {
  CZEFInput::FromItem(this, kData).SetEditDate(m_Testata.Data());
  CZEFInput::FromItem(this, kNumero).SetEditValueLong(m_Testata.Numero());
  CZEFInput::FromItem(this, kRif).SetEditText(m_Testata.RifOrdineCliente(), 12);
  CZEFInput::FromItem(this, kDataRif).SetEditDate(m_Testata.DataOrdineCliente());
  CZEFInput n = CZEFInput::FromItem(this, kCliente), c = CZEFInput::FromItem(this, kCodiceCliente),
            d = CZEFInput::FromItem(this, kNomeCliente);
  CCommonMaschere().ShowAnagrafica(m_Testata.Cliente(), nullptr, &n, &c, &d, &m_Anagrafica);
  CCommonCombo combo;
  combo.FillComboFiliali(m_Testata.Cliente(), m_pFiliale, m_Testata.Filiale());
  combo.FillComboNote(&m_Anagrafica, m_pNoteCliente);
  CZEFInput cn = CZEFInput::FromItem(this, kCausale), cd = CZEFInput::FromItem(this, kDesCausale);
  CCommonMaschere().ShowCausaleTrasporto(m_Testata.CausaleTrasporto(), &cn, &cd, nullptr, nullptr);
  m_pNote->setPlainText(win::Cp1252ToQString(m_Testata.NotePtr(), 500));
  m_pNotaTotale->setPlainText(win::Cp1252ToQString(m_Testata.NotaTotalePtr(), 100));
  m_pStampato->setText(m_Testata.DataStampa() != 0 ? "Stampato" : "");
  MostraTotali();
}

void CEditOrdineCliente::MostraTotali() {
  CZEFInput::FromItem(this, kImponibile).SetEditValue(m_Testata.Imponibile());
  CZEFInput::FromItem(this, kIVA).SetEditValue(m_Testata.IVA());
  CZEFInput::FromItem(this, kTotale).SetEditValue(m_Testata.Totale());
}

void CEditOrdineCliente::OnModificaTestata() {
  if (m_bMostra || !IsInitialized()) return;
  m_Testata.SetData(CZEFInput::FromItem(this, kData).GetEditDate());
  m_Testata.SetNumero(static_cast<int32_t>(CZEFInput::FromItem(this, kNumero).GetEditValue()));
  m_Testata.SetDataOrdineCliente(CZEFInput::FromItem(this, kDataRif).GetEditDate());
  m_Testata.SetRifOrdineCliente(CZEFInput::FromItem(this, kRif).GetEditText());
  m_Testata.SetCliente(static_cast<int32_t>(CZEFInput::FromItem(this, kCliente).GetEditValue()));
  m_Testata.SetFiliale(m_pFiliale->currentIndex() >= 0 ? m_pFiliale->currentData().toInt() : 0);
  m_Testata.SetCausaleTrasporto(static_cast<int16_t>(CZEFInput::FromItem(this, kCausale).GetEditValue()));
  m_Testata.SetNote(win::QStringToCp1252(m_pNote->toPlainText()));
  m_Testata.SetNotaTotale(win::QStringToCp1252(m_pNotaTotale->toPlainText()));
  std::memset(m_Testata.bytes + kCoda, 0, tag_OCL::kSize - kCoda);
  LeggiDatiFatturazioneOrdine(m_pDatiFatturazione);
  AggiornaAccesso(m_Testata.Cliente() == 0, Diversi(m_Testata, m_TestataSalvata));
}

void CEditOrdineCliente::OnLostFocusData() {
  if (m_nModo == EDIT_INSERIMENTO) {
    m_Testata.SetData(CZEFInput::FromItem(this, kData).GetEditDate());
    int32_t numero = 0;
    if (!CCommonOCL().Get_Next_OCLI(&numero, &m_Testata)) {
      EndDialog(win::IDCANCEL);
      return;
    }
    m_Testata.SetNumero(numero);
    MostraChiave(m_Testata.Data(), numero);
  }
  OnModificaTestata();
}

void CEditOrdineCliente::OnLostFocusCliente(bool perCodice) {
  if (!NomeCambiato(kCliente, kCodiceCliente, kNomeCliente, perCodice)) return;
  CaricaCliente();
  OnModificaTestata();
}

void CEditOrdineCliente::OnFieldSearch(int quale) {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  if (quale == 0) {
    CZEFInput n = CZEFInput::FromItem(this, kCliente), c = CZEFInput::FromItem(this, kCodiceCliente),
              d = CZEFInput::FromItem(this, kNomeCliente);
    const std::string codice = orv::FieldGetText(&c);
    tag_RecAna a;
    if (gCommonTabelle.SelectCliente(static_cast<int32_t>(n.GetEditValue()), codice.empty() ? nullptr : codice.c_str(),
                                     &a, &n, &c, &d)) {
      m_Anagrafica = a;
      CaricaCliente();
    }
  } else if (quale == 1) {
    CZEFInput cn = CZEFInput::FromItem(this, kCausale), cd = CZEFInput::FromItem(this, kDesCausale);
    unsigned char voce[39] = {};
    gCommonTabelle.SelectCausaleTrasporto(static_cast<int>(cn.GetEditValue()), voce, &cn, &cd);
  }
  OnModificaTestata();
}

void CEditOrdineCliente::CaricaCliente() {
  m_bMostra = true;
  tag_DFC dfc;
  dfc.SetI32(0, m_Anagrafica.Numero());
  if (gCommonRecord.GetRecordAnaFat(&dfc)) std::memcpy(m_Testata.bytes + 139, dfc.bytes, tag_DFC::kSize);
  m_Testata.SetCliente(m_Anagrafica.Numero());
  AggiornaDatiFatturazioneOrdine(m_pDatiFatturazione, m_Testata.bytes + 139, &m_Spedizioni, &m_Condizioni, &m_Zone);
  CCommonCombo combo;
  combo.FillComboFiliali(m_Anagrafica.Numero(), m_pFiliale, -1);
  combo.FillComboNote(&m_Anagrafica, m_pNoteCliente);
  m_bMostra = false;
}

bool CEditOrdineCliente::MemorizzaTestata() {
  if (!CCommonOCL().AggiornaTestataOCL(m_pParametriFatturazione, &m_TestataSalvata, &m_Testata)) {
    ShowError("Attenzione!\nLe variazioni dell'ordine non sono state memorizzate.");
    return false;
  }
  m_TestataSalvata = m_Testata;
  TestataMemorizzata();
  MostraTotali();
  m_pDettagli->RefreshDettagli();
  if (m_OnTestataMemorizzata) m_OnTestataMemorizzata();
  return true;
}

void CEditOrdineCliente::DopoDettaglio() {
  MostraTotali();
  MostraChiave(m_Testata.Data(), m_Testata.Numero());
  // A new order is stored with its first line: from then on it is edited as stored.
  if (m_nModo == EDIT_INSERIMENTO && CCommonOCL().CheckPresenzaDettagliInRecOCL(&m_Testata)) {
    m_nModo = EDIT_MODIFICA;
    MostraCaption();
  }
  if (m_OnTotali) m_OnTotali(m_Testata);
  OnModificaTestata();
}

void CEditOrdineCliente::StampaOrdine() {
  if (m_pDettagli->m_pList->GetItemCount() == 0) return;
  CStampaOrdineCliente stampa(this);
  if (!gCommonRecord.GetRecordOrdineCliente(&stampa.m_Testata, m_Testata.Data(), m_Testata.Numero())) return;
  if (stampa.DoModal() != win::IDOK) return;
  tag_OCL scritta = stampa.m_Testata;
  scritta.SetDataStampa(gUtil.NowHHMM());
  tag_OCL vecchia = stampa.m_Testata;
  if (gCommonRecord.PutRecordOrdineCliente(&scritta, &vecchia)) {
    m_Testata.SetDataStampa(scritta.DataStampa());
    m_TestataSalvata.SetDataStampa(scritta.DataStampa());
    m_pStampato->setText("Stampato");
  }
}

void CEditOrdineCliente::OnOK() {
  OnModificaTestata();
  m_pDettagli->SalvaLarghezzeColonne();
  if (m_nModo == EDIT_CANCELLAZIONE) {
    if (AskConfirmDelete() == win::IDYES && !CCommonOCL().CancellaOrdineOCL(&m_TestataSalvata)) {
      ShowError("Attenzione!\nL'ordine non è stato cancellato."_cp);
      return;
    }
    EndDialog(win::IDOK);
    return;
  }
  if (!m_bModificato) return;
  if (CCommonOCL().CheckPresenzaDettagliInRecOCL(&m_TestataSalvata)) {
    const int risposta = AskSaveChanges();
    if (risposta == win::IDCANCEL) return;
    if (risposta == win::IDNO) {
      EndDialog(win::IDOK);
      return;
    }
  } else {
    if (AskExitDialog() == win::IDYES) EndDialog(win::IDCANCEL);
    return;
  }
  if (m_nModo == EDIT_MODIFICA && !MemorizzaTestata()) return;
  if (m_pRecord) *m_pRecord = m_Testata;
  EndDialog(win::IDOK);
}

void CEditOrdineCliente::OnCancel() {
  if (m_nModo == EDIT_MODIFICA) {
    tag_OCL stored = m_TestataSalvata;
    CCommonOCL().AggImpRecOCL(&stored);
    m_Testata.SetImponibile(stored.Imponibile());
    m_Testata.SetIVA(stored.IVA());
    m_Testata.SetSpeseIncasso(stored.SpeseIncasso());
    m_Testata.SetTotale(stored.Totale());
    m_Testata.SetFlags(stored.Flags());
    m_TestataSalvata = stored;
  }
  OnModificaTestata();
  if (m_bModificato && m_nModo != EDIT_CANCELLAZIONE) {
    OnOK();
    return;
  }
  m_pDettagli->SalvaLarghezzeColonne();
  m_bModificato = false;
  EndDialog(win::IDCANCEL);
}

bool CEditOrdineCliente::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto in = [&](int id) {
    QWidget* f = GetDlgItem(id);
    return f && (f == target || f->isAncestorOf(target));
  };
  if (event->key() == Qt::Key_PageDown) return PaginaGiu(m_pDettagli->m_pList);
  if (event->key() == Qt::Key_F1) {
    if (in(kCliente) || in(kCodiceCliente)) PostMessage(WM_FIELD_SEARCH, 0, in(kCodiceCliente) ? 1 : 0);
    else if (in(kCausale)) PostMessage(WM_FIELD_SEARCH, 1, 0);
  }
  return win::CDialog::PreTranslateMessage(target, event);
}
