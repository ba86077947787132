// The supplier-order header edit.
#include "EditOrdineFornitore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "CommonCombo.h"
#include "CommonMaschere.h"
#include "CommonOFO.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "CommonTabelle.h"
#include "DatiFatturazioneOrdine.h"
#include "DettagliOrdineFornitore.h"
#include "FieldPort.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MyListCtrl.h"
#include "OrdiniClienti.h"
#include "StampaOrdine.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace {

constexpr int kBloccoEditOrdineFornitore = 133;  // invoicing-data block
constexpr int kCodaEditOrdineFornitore = 389;    // after the block the header keeps zeros
bool DiversiEditOrdineFornitore(const tag_OFO& a, const tag_OFO& b) { return std::memcmp(a.bytes, b.bytes, tag_OFO::kSize) != 0; }

}  // namespace

CEditOrdineFornitore::CEditOrdineFornitore(QWidget* parent) : CEditTestataOrdine(parent) {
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
  campo(kFornitore, "Fornitore", "Integer", 8, 1, 0);
  campo(kCodiceFornitore, "", "Alpha", 15, 1, 2);
  campo(kNomeFornitore, "", "Alpha", 40, 1, 4, 3);
  grid->addWidget(bottone(kCercaFornitore, "...", "Cerca un fornitore"), 1, 8);
  grid->addWidget(new QLabel("Filiale", this), 2, 0);
  m_pFiliale = new QComboBox(this);
  SetDlgItem(kFiliale, m_pFiliale);
  grid->addWidget(m_pFiliale, 2, 1, 1, 3);
  m_pTab = new CXTabCtrl(this);
  SetDlgItem(kTab, m_pTab);
  m_pTab->setMinimumSize(760, 300);
  outer->addWidget(m_pTab, 1);
  auto* totali = new QHBoxLayout();
  m_pStato = new QLabel(this);
  SetDlgItem(kStato, m_pStato);
  totali->addWidget(m_pStato, 1);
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

  for (int id : {kData, kNumero, kFornitore, kCodiceFornitore})
    OnEvent(id, win::kEventChange, [this] { OnModificaTestata(); });
  OnEvent(kData, win::kEventLostFocus, [this] { OnLostFocusData(); });
  OnEvent(kFornitore, win::kEventLostFocus, [this] { OnLostFocusFornitore(false); });
  OnEvent(kCodiceFornitore, win::kEventLostFocus, [this] { OnLostFocusFornitore(true); });
  connect(m_pFiliale, &QComboBox::currentIndexChanged, this, [this] { OnModificaTestata(); });
  OnCommandId(kCercaFornitore, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    OnFieldSearch();
    return 0;
  });
  OnCommandId(kMemorizza, [this] {
    MemorizzaTestata();
    OnModificaTestata();
  });
  OnCommandId(kStampa, [this] { StampaOrdine(); });
}

void CEditOrdineFornitore::MostraCaption() { CEditTestataOrdine::MostraCaption("Scheda Ordine Fornitore - "); }

bool CEditOrdineFornitore::OnInitDialog() {
  MostraCaption();
  if (!gCommonRecord.GetRecordSpedizioni(&m_Spedizioni) || !gCommonRecord.GetRecordCondizioniDiTrasporto(&m_Condizioni) ||
      !gCommonRecord.GetRecordZoneGeografiche(&m_Zone)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  m_pDettagli = new CDettagliOrdineFornitore(m_pTab);
  m_pDettagli->m_pParametriFatturazione = m_pParametriFatturazione;
  m_pTab->AddTab(m_pDettagli, "Dettagli");
  m_pDatiFatturazione = CreaDatiFatturazioneOrdine(m_pTab, kDatiFattOFO, m_Testata.bytes + kBloccoEditOrdineFornitore,
                                                   [this] { OnModificaTestata(); }, [this] { return m_Testata.Fornitore(); });
  m_pTab->AddTab(m_pDatiFatturazione, "Dati Fatturazione");
  m_pDettagli->OnInitDialog();
  for (int id : {kImponibile, kIVA, kTotale}) {
    CZEFInput f = CZEFInput::FromItem(this, id);
    f.SetEditType(TipoReale(2));
    f.SetNoEdit(true);
  }
  CZEFInput::FromItem(this, kNomeFornitore).SetNoEdit(true);
  m_bMostra = true;
  CCommonOFO ofo;
  if (m_nModo != EDIT_INSERIMENTO) {
    m_Testata.SetData(m_pRecord ? m_pRecord->Data() : 0);
    m_Testata.SetNumero(m_pRecord ? m_pRecord->Numero() : 0);
    if (gCommonRecord.GetRecordOrdineFornitore(&m_Testata)) {
      m_TestataSalvata = m_Testata;
      CZEFInput::FromItem(this, kData).SetEditDate(m_Testata.Data());
      CZEFInput::FromItem(this, kNumero).SetEditValueLong(m_Testata.Numero());
      CZEFInput n = CZEFInput::FromItem(this, kFornitore), c = CZEFInput::FromItem(this, kCodiceFornitore),
                d = CZEFInput::FromItem(this, kNomeFornitore);
      CCommonMaschere().ShowAnagrafica(m_Testata.Fornitore(), nullptr, &n, &c, &d, &m_Anagrafica);
      CCommonCombo().FillComboFiliali(m_Testata.Fornitore(), m_pFiliale, m_Testata.Filiale());
      MostraTotali();
    }
  } else {
    m_Testata.SetData(gUtil.DatNow());
    int32_t numero = 0;
    if (!ofo.Get_Next_OFOR(&numero, &m_Testata)) {
      m_bMostra = false;
      EndDialog(win::IDCANCEL);
      return false;
    }
    m_Testata.SetNumero(numero);
    CZEFInput::FromItem(this, kData).SetEditDate(m_Testata.Data());
    CZEFInput::FromItem(this, kNumero).SetEditValueLong(numero);
  }
  AggiornaDatiFatturazioneOrdine(m_pDatiFatturazione, m_Testata.bytes + kBloccoEditOrdineFornitore, &m_Spedizioni, &m_Condizioni, &m_Zone);
  m_bMostra = false;
  m_pDettagli->m_pTestata = &m_Testata;
  m_pDettagli->m_pTestataSalvata = &m_TestataSalvata;
  m_pDettagli->m_OnDopoDettaglio = [this] { DopoDettaglio(); };
  m_pDettagli->RefreshDettagli();
  if (m_nModo == EDIT_INSERIMENTO) {
    m_pTab->EnableTab(0, false);
    if (QWidget* f = GetDlgItem(kFornitore)) f->setFocus();
  } else {
    m_pDettagli->m_pList->FocusList();
  }
  if (m_nModo == EDIT_CANCELLAZIONE) {
    for (int id : {kData, kNumero, kFornitore, kCodiceFornitore}) CZEFInput::FromItem(this, id).SetNoEdit(true);
    m_pFiliale->setEnabled(false);
    m_pTab->setEnabled(false);
    GetDlgItem(win::IDOK)->setEnabled(true);
  }
  if (!CheckEsercizioAnnoCorrente() || !CheckEsercizioDocumento(gUtil.YearFromDate(m_Testata.Data()), 0)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  return true;
}

void CEditOrdineFornitore::MostraTotali() {
  CZEFInput::FromItem(this, kImponibile).SetEditValue(m_Testata.Imponibile());
  CZEFInput::FromItem(this, kIVA).SetEditValue(m_Testata.IVA());
  CZEFInput::FromItem(this, kTotale).SetEditValue(m_Testata.Totale());
}

void CEditOrdineFornitore::OnModificaTestata() {
  if (m_bMostra || !IsInitialized()) return;
  m_Testata.SetData(CZEFInput::FromItem(this, kData).GetEditDate());
  m_Testata.SetNumero(static_cast<int32_t>(CZEFInput::FromItem(this, kNumero).GetEditValue()));
  m_Testata.SetFornitore(static_cast<int32_t>(CZEFInput::FromItem(this, kFornitore).GetEditValue()));
  m_Testata.SetFiliale(m_pFiliale->currentIndex() >= 0 ? m_pFiliale->currentData().toInt() : 0);
  LeggiDatiFatturazioneOrdine(m_pDatiFatturazione);
  std::memset(m_Testata.bytes + kCodaEditOrdineFornitore, 0, tag_OFO::kSize - kCodaEditOrdineFornitore);
  AggiornaAccesso(m_Testata.Fornitore() == 0, DiversiEditOrdineFornitore(m_Testata, m_TestataSalvata));
}

void CEditOrdineFornitore::OnLostFocusData() {
  if (m_nModo == EDIT_INSERIMENTO) {
    m_Testata.SetData(CZEFInput::FromItem(this, kData).GetEditDate());
    int32_t numero = 0;
    if (!CCommonOFO().Get_Next_OFOR(&numero, &m_Testata)) {
      EndDialog(win::IDCANCEL);
      return;
    }
    m_Testata.SetNumero(numero);
    MostraChiave(m_Testata.Data(), numero);
  }
  OnModificaTestata();
}

void CEditOrdineFornitore::OnLostFocusFornitore(bool perCodice) {
  if (!NomeCambiato(kFornitore, kCodiceFornitore, kNomeFornitore, perCodice)) return;
  CaricaFornitore();
  OnModificaTestata();
}

void CEditOrdineFornitore::OnFieldSearch() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  CZEFInput n = CZEFInput::FromItem(this, kFornitore), c = CZEFInput::FromItem(this, kCodiceFornitore),
            d = CZEFInput::FromItem(this, kNomeFornitore);
  const std::string codice = orv::FieldGetText(&c);
  tag_RecAna a;
  if (gCommonTabelle.SelectFornitore(static_cast<int32_t>(n.GetEditValue()), codice.empty() ? nullptr : codice.c_str(),
                                     &a, &n, &c, &d)) {
    m_Anagrafica = a;
    CaricaFornitore();
  }
  OnModificaTestata();
}

void CEditOrdineFornitore::CaricaFornitore() {
  m_bMostra = true;
  tag_DFC dfc;
  dfc.SetI32(0, m_Anagrafica.Numero());
  if (gCommonRecord.GetRecordAnaFat(&dfc)) std::memcpy(m_Testata.bytes + kBloccoEditOrdineFornitore, dfc.bytes, tag_DFC::kSize);
  m_Testata.SetFornitore(m_Anagrafica.Numero());
  AggiornaDatiFatturazioneOrdine(m_pDatiFatturazione, m_Testata.bytes + kBloccoEditOrdineFornitore, &m_Spedizioni, &m_Condizioni, &m_Zone);
  CCommonCombo().FillComboFiliali(m_Anagrafica.Numero(), m_pFiliale, -1);
  m_bMostra = false;
}

bool CEditOrdineFornitore::MemorizzaTestata() {
  if (!CCommonOFO().MemorizzaTestataOFO(m_pParametriFatturazione, &m_TestataSalvata, &m_Testata)) {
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

void CEditOrdineFornitore::DopoDettaglio() {
  MostraTotali();
  MostraChiave(m_Testata.Data(), m_Testata.Numero());
  // A new order is stored with its first line: from then on it is edited as stored.
  if (m_nModo == EDIT_INSERIMENTO && CCommonOFO().CheckPresenzaDettagliInRecOFO(&m_Testata)) {
    m_nModo = EDIT_MODIFICA;
    MostraCaption();
  }
  if (m_OnTotali) m_OnTotali(m_Testata);
  OnModificaTestata();
}

void CEditOrdineFornitore::StampaOrdine() {
  if (m_pDettagli->m_pList->GetItemCount() == 0) return;
  CStampaOrdineFornitore stampa(this);
  stampa.m_Testata.SetData(m_Testata.Data());
  stampa.m_Testata.SetNumero(m_Testata.Numero());
  if (!gCommonRecord.GetRecordOrdineFornitore(&stampa.m_Testata)) return;
  if (stampa.DoModal() != win::IDOK) return;
  tag_OFO scritta = stampa.m_Testata;
  scritta.SetDataStampa(gUtil.NowHHMM());
  tag_OFO vecchia = stampa.m_Testata;
  if (gCommonRecord.PutRecordOrdineFornitore(&scritta, &vecchia)) {
    m_Testata.SetDataStampa(scritta.DataStampa());
    m_TestataSalvata.SetDataStampa(scritta.DataStampa());
  }
}

void CEditOrdineFornitore::OnOK() {
  OnModificaTestata();
  if (m_nModo == EDIT_CANCELLAZIONE) {
    if (AskConfirmDelete() == win::IDYES && !CCommonOFO().CancellaOrdineOFO(m_pParametriFatturazione, &m_TestataSalvata)) {
      ShowError("Attenzione!\nL'ordine non è stato cancellato."_cp);
      return;
    }
    EndDialog(win::IDOK);
    return;
  }
  if (!m_bModificato) {
    if (m_pRecord) *m_pRecord = m_Testata;
    EndDialog(win::IDOK);
    return;
  }
  if (CCommonOFO().CheckPresenzaDettagliInRecOFO(&m_TestataSalvata)) {
    const int risposta = AskSaveChanges();
    if (risposta == win::IDCANCEL) return;
    if (risposta == win::IDNO) {
      EndDialog(win::IDCANCEL);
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

void CEditOrdineFornitore::OnCancel() {
  OnModificaTestata();
  if (m_bModificato && m_nModo != EDIT_CANCELLAZIONE) {
    OnOK();
    return;
  }
  m_bModificato = false;
  EndDialog(win::IDCANCEL);
}

bool CEditOrdineFornitore::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto in = [&](int id) {
    QWidget* f = GetDlgItem(id);
    return f && (f == target || f->isAncestorOf(target));
  };
  if (event->key() == Qt::Key_PageDown) return PaginaGiu(m_pDettagli->m_pList);
  if (event->key() == Qt::Key_F1 && (in(kFornitore) || in(kCodiceFornitore))) PostMessage(WM_FIELD_SEARCH, 0, 0);
  return win::CDialog::PreTranslateMessage(target, event);
}
