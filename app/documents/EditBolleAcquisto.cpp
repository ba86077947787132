// The purchase delivery-note header edit.
#include "EditBolleAcquisto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "BolleUi.h"
#include "CommonBDA.h"
#include "CommonCombo.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "Cp1252.h"
#include "DettagliBollaAcquisto.h"
#include "ListMessages.h"
#include "MyListCtrl.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFUtil.h"

using bolle::F;

namespace {
// The tail of the header cleared on every change.
constexpr size_t kInizioRiservato = 517;
constexpr int kNomiTutti = 99;
constexpr int16_t kCausaleAcquisto = 50;
}  // namespace

CEditBolleAcquisto::CEditBolleAcquisto(QWidget* parent) : win::CDialog(parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  bolle::Campo(this, g, 0, 0, kNumero, "Bolla", "Integer", 8);
  bolle::Campo(this, g, 0, 2, kData, "del", "Date DD MM YYYY", 10);
  bolle::Campo(this, g, 0, 4, kNumeroVs, "Vs. bolla", "Alpha", 12);
  bolle::Campo(this, g, 0, 6, kDataVs, "del", "Date DD MM YYYY", 10);
  bolle::Campo(this, g, 1, 0, kNumeroOrdine, "Ordine", "Integer", 8);
  bolle::Campo(this, g, 1, 2, kDataOrdine, "del", "Date DD MM YYYY", 10);
  g->addWidget(bolle::Bottone(this, kCercaOrdine, "...", "Cerca un ordine fornitore"), 1, 4);
  bolle::Campo(this, g, 2, 0, kCausale, "Causale", "Integer", 4);
  bolle::Campo(this, g, 2, 2, kDesCausale, "", "Alpha", 24, 2);
  g->addWidget(bolle::Bottone(this, kCercaCausale, "...", "Cerca una causale"), 2, 5);
  bolle::Campo(this, g, 3, 0, kCausaleMagazzino, "Cau.Mag", "Alpha uppercase", 12);
  bolle::Campo(this, g, 3, 2, kDesCausaleMagazzino, "", "Alpha", 32, 2);
  g->addWidget(bolle::Bottone(this, kCercaCausaleMagazzino, "...", "Cerca una causale di magazzino"), 3, 5);
  bolle::Campo(this, g, 4, 0, kFornitore, "Fornitore", "Integer", 8);
  bolle::Campo(this, g, 4, 2, kCodiceFornitore, "", "Alpha uppercase", 15);
  bolle::Campo(this, g, 4, 4, kNomeFornitore, "", "Alpha", 40, 2);
  g->addWidget(bolle::Bottone(this, kCercaFornitore, "...", "Cerca un fornitore"), 4, 7);
  g->addWidget(new QLabel("Filiale", this), 5, 0);
  m_pFiliale = new QComboBox(this);
  m_pFiliale->setEnabled(false);
  SetDlgItem(kFiliale, m_pFiliale);
  g->addWidget(m_pFiliale, 5, 1, 1, 3);
  g->addWidget(new QLabel("Tipo Rag.", this), 6, 0);
  m_pRaggruppamento = new QComboBox(this);
  SetDlgItem(kTipoRaggruppamento, m_pRaggruppamento);
  g->addWidget(m_pRaggruppamento, 6, 1, 1, 3);
  outer->addLayout(g);
  m_pTab = new CXTabCtrl(this);
  m_pTab->setMinimumSize(900, 300);
  SetDlgItem(kTab, m_pTab);
  outer->addWidget(m_pTab, 1);
  auto* tot = new QGridLayout();
  bolle::Campo(this, tot, 0, 0, kQuantita, "Tot.Q.tà.", "Real 3", 12);
  bolle::Campo(this, tot, 0, 2, kImponibile, "Imponibile", "Real 2", 14);
  bolle::Campo(this, tot, 0, 4, kIVA, "IVA", "Real 2", 14);
  bolle::Campo(this, tot, 0, 6, kTotale, "Totale", "Real 2", 14);
  for (int id : {kQuantita, kImponibile, kIVA, kTotale, kNomeFornitore, kDesCausale, kDesCausaleMagazzino})
    F(this, id).SetReadOnly(true);
  outer->addLayout(tot);
  auto* basso = new QHBoxLayout();
  auto* messaggio = new QLabel(this);
  SetDlgItem(kMessaggio, messaggio);
  basso->addWidget(messaggio, 1);
  basso->addWidget(bolle::Bottone(this, kMemorizza, "&Memorizza", "Memorizza le variazioni"));
  basso->addWidget(bolle::Bottone(this, win::IDOK, "&OK", "Conferma"));
  basso->addWidget(bolle::Bottone(this, win::IDCANCEL, "Esci", "Esci dal programma"));
  outer->addLayout(basso);
  m_pDettagli = new CDettagliBollaAcquisto(m_pTab);
  m_pTab->AddTab(m_pDettagli, "Dettagli");

  for (int id : {kData, kNumero, kDataOrdine, kNumeroOrdine, kDataVs, kNumeroVs, kCausale, kCausaleMagazzino,
                 kFornitore, kCodiceFornitore})
    OnEvent(id, win::kEventChange, [this] { OnModificaTestata(); });
  OnEvent(kCausale, win::kEventLostFocus, [this] { OnLostFocusCausale(); });
  OnEvent(kCausaleMagazzino, win::kEventLostFocus, [this] { OnLostFocusCausaleMagazzino(); });
  OnEvent(kFornitore, win::kEventLostFocus, [this] { OnLostFocusFornitore(); });
  OnEvent(kCodiceFornitore, win::kEventLostFocus, [this] { OnLostFocusCodiceFornitore(); });
  OnEvent(kNumeroOrdine, win::kEventLostFocus, [this] { OnLostFocusNumeroOrdine(); });
  OnEvent(kDataOrdine, win::kEventLostFocus, [this] { OnLostFocusDataOrdine(); });
  OnCommandId(kMemorizza, [this] {
    MemorizzaTestata();
    OnModificaTestata();
  });
  OnCommandId(kCercaFornitore, [this] { PostMessage(WM_FIELD_SEARCH, 0); });
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 1); });
  OnCommandId(kCercaCausaleMagazzino, [this] { PostMessage(WM_FIELD_SEARCH, 2); });
  OnCommandId(kCercaOrdine, [this] { PostMessage(WM_FIELD_SEARCH, 3); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 1;
  });
  connect(m_pFiliale, &QComboBox::activated, this, [this] { OnModificaTestata(); });
  connect(m_pRaggruppamento, &QComboBox::activated, this, [this] { OnModificaTestata(); });
}

bool CEditBolleAcquisto::OnInitDialog() {
  tag_TabTSPD spedizioni;
  tag_TabRINT condizioni;
  tag_TabZONE zone;
  if (!gCommonRecord.GetRecordSpedizioni(&spedizioni) || !gCommonRecord.GetRecordCondizioniDiTrasporto(&condizioni) ||
      !gCommonRecord.GetRecordZoneGeografiche(&zone)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  std::string titolo = "Scheda Bolla di Acquisto - ";
  AppendEditModeText(titolo, m_nModo);
  setWindowTitle(win::Cp1252ToQString(titolo.data(), titolo.size()));
  for (int id : {kImponibile, kIVA, kTotale}) F(this, id).SetEditType(bolle::TipoTotali());
  CCommonCombo combo;
  combo.FillComboRaggruppamento(m_pRaggruppamento);
  m_bInAggiornamento = true;
  CCommonMaschere maschere;
  m_Testata.Clear();
  if (m_nModo != EDIT_INSERIMENTO && m_pRecord) {
    m_Testata.SetData(m_pRecord->Data());
    m_Testata.SetNumero(m_pRecord->Numero());
    if (gCommonRecord.GetRecordBollaDiAcquisto(&m_Testata)) {
      m_TestataSalvata = m_Testata;
      F(this, kNumero).SetEditValueLong(m_Testata.Numero());
      F(this, kData).SetEditDate(m_Testata.Data());
      F(this, kDataOrdine).SetEditDate(m_Testata.DataOrdine());
      F(this, kNumeroOrdine).SetEditValueLong(m_Testata.NumeroOrdine());
      m_Ordine.SetData(m_Testata.DataOrdine());
      m_Ordine.SetNumero(m_Testata.NumeroOrdine());
      if (m_Testata.NumeroOrdine() == 0 || !gCommonRecord.GetRecordOrdineFornitore(&m_Ordine)) m_Ordine.Clear();
      F(this, kDataVs).SetEditDate(m_Testata.DataVsBolla());
      F(this, kNumeroVs).SetEditText(m_Testata.VsBolla(), 12);
      CZEFInput n = F(this, kFornitore), c = F(this, kCodiceFornitore), d = F(this, kNomeFornitore);
      maschere.ShowAnagrafica(m_Testata.Fornitore(), nullptr, &n, &c, &d, &m_Anagrafica);
      combo.FillComboFiliali(m_Testata.Fornitore(), m_pFiliale, m_Testata.Filiale());
      combo.SetComboRaggruppamento(m_pRaggruppamento, m_Testata.TipoRaggruppamento());
      m_Causale = m_Testata.EntryCausaleTrasporto();
      F(this, kCausale).SetEditValueLong(m_Testata.CausaleTrasporto());
      F(this, kDesCausale).SetEditText(m_Causale.Descrizione(), 24);
      if (!IsNullField(m_Testata.CausaleMagazzinoPtr(), 12)) {
        CZEFInput cc = F(this, kCausaleMagazzino), cd = F(this, kDesCausaleMagazzino);
        maschere.ShowCausaleMagazzino(m_Testata.CausaleMagazzinoPtr(), &cc, &cd, &m_CausaleMagazzino);
      }
    }
  } else if (m_nModo == EDIT_INSERIMENTO) {
    int32_t numero = 0;
    CCommonBDA().GetNextNumBDA(&numero);
    m_Testata.SetData(gUtil.DatNow());
    m_Testata.SetNumero(numero);
    F(this, kData).SetEditDate(m_Testata.Data());
    F(this, kNumero).SetEditValueLong(numero);
    const int16_t causale = bolle::CausaleProposta(kCausaleAcquisto);
    F(this, kCausale).SetEditValueLong(causale);
    m_bInAggiornamento = false;
    OnLostFocusCausale();
    m_bInAggiornamento = true;
    m_Testata.SetCausaleTrasporto(causale);
    m_Testata.SetEntryCausaleTrasporto(m_Causale);
    m_TestataSalvata = m_Testata;
  }
  MostraTotali(m_Testata);
  m_pDettagli->m_pParametriFatturazione = m_pParametriFatturazione;
  m_pDettagli->m_pModo = &m_nModo;
  m_pDettagli->m_pTestata = &m_Testata;
  m_pDettagli->m_pTestataSalvata = &m_TestataSalvata;
  m_pDettagli->m_pOwner = this;
  m_pDettagli->OnInitDialog();
  m_pDettagli->RefreshDettagli();
  win::PostMessage(m_pDettagli->m_pList, WM_LIST_HOME, 0, 0);
  GetDlgItem(kMemorizza)->setVisible(false);
  GetDlgItem(kMemorizza)->setEnabled(false);
  GetDlgItem(win::IDOK)->setEnabled(false);
  if (m_nModo == EDIT_INSERIMENTO) m_pTab->EnableTab(0, false);
  else m_pDettagli->m_pList->FocusList();
  if (m_nModo == EDIT_CANCELLAZIONE) {
    for (int id : {kData, kNumero, kDataOrdine, kNumeroOrdine, kDataVs, kNumeroVs, kCausale, kCausaleMagazzino,
                   kFornitore, kCodiceFornitore})
      F(this, id).SetReadOnly(true);
    m_pRaggruppamento->setEnabled(false);
    m_pFiliale->setEnabled(false);
    m_pTab->setEnabled(false);
    GetDlgItem(win::IDOK)->setEnabled(true);
  }
  m_bInAggiornamento = false;
  if (!CheckEsercizioAnnoCorrente() || !CheckEsercizioDocumento(gUtil.YearFromDate(m_Testata.Data()), 2)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  return true;
}

void CEditBolleAcquisto::LeggiCampi() {
  m_Testata.SetData(F(this, kData).GetEditDate());
  m_Testata.SetNumero(static_cast<int32_t>(F(this, kNumero).GetEditValue()));
  m_Testata.SetDataVsBolla(F(this, kDataVs).GetEditDate());
  m_Testata.SetVsBolla(bolle::TestoCampo(this, kNumeroVs, 12));
  m_Testata.SetDataOrdine(F(this, kDataOrdine).GetEditDate());
  m_Testata.SetNumeroOrdine(static_cast<int32_t>(F(this, kNumeroOrdine).GetEditValue()));
  m_Testata.SetCausaleTrasporto(static_cast<int16_t>(F(this, kCausale).GetEditValue()));
  m_Testata.SetFornitore(m_Anagrafica.Numero());
  m_Testata.SetTipoRaggruppamento(static_cast<int16_t>(std::max(0, m_pRaggruppamento->currentIndex())));
  m_Testata.SetEntryCausaleTrasporto(m_Causale);
  m_Testata.SetCausaleMagazzino(bolle::TestoCampo(this, kCausaleMagazzino, 12));
  if (m_pFiliale->currentIndex() >= 0) m_Testata.SetFiliale(m_pFiliale->currentData().toInt());
}

void CEditBolleAcquisto::OnModificaTestata() {
  if (m_bInAggiornamento || m_nModo == EDIT_CANCELLAZIONE) return;
  LeggiCampi();
  std::memset(m_Testata.bytes + kInizioRiservato, 0, tag_BDA::kSize - kInizioRiservato);
  const bool uguale = std::memcmp(m_Testata.bytes, m_TestataSalvata.bytes, tag_BDA::kSize) == 0;
  m_pTab->EnableTab(0, m_Testata.Fornitore() != 0 && (m_nModo == EDIT_INSERIMENTO || uguale));
  if (m_nModo == EDIT_MODIFICA) {
    SetDlgItemText(kMessaggio, uguale ? "" : "Memorizzare le variazioni");
    GetDlgItem(kMemorizza)->setVisible(!uguale);
    GetDlgItem(kMemorizza)->setEnabled(!uguale);
  }
  m_bModificato = !uguale;
  GetDlgItem(win::IDOK)->setEnabled(m_bModificato);
}

void CEditBolleAcquisto::OnFieldSearch(int campo) {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  CZEFInput n = F(this, kFornitore), c = F(this, kCodiceFornitore), d = F(this, kNomeFornitore);
  bool preso = false;
  if (campo == 0) {
    const int tipo = m_Causale.TipoRicerca() == 0 ? ANA_CLIENTE : m_Causale.TipoRicerca() == 1 ? ANA_FORNITORE : kNomiTutti;
    char codice[16] = {};
    CopyStrToField(codice, c.GetEditText(), 15);
    tag_RecAna scelto;
    if (gCommonTabelle.SelectAnagrafica(static_cast<int32_t>(n.GetEditValue()), codice, &scelto, &n, &c, &d, tipo)) {
      m_Anagrafica = scelto;
      CaricaDatiFornitore();
      preso = true;
    }
  } else if (campo == 1) {
    tag_CausaleTrasporto voce;
    CZEFInput cn = F(this, kCausale), cd = F(this, kDesCausale), cm = F(this, kCausaleMagazzino),
              cmd = F(this, kDesCausaleMagazzino);
    if (gCommonTabelle.SelectCausaleTrasporto(static_cast<int>(cn.GetEditValue()), voce.bytes, &cn, &cd, &cm, &cmd)) {
      m_Causale = voce;
      if (!IsNullField(voce.CausaleMagazzinoPtr(), 12)) {
        m_CausaleMagazzino.SetCodice(voce.CausaleMagazzino());
        gCommonRecord.GetRecordCausaleMagazzino(&m_CausaleMagazzino);
      }
      preso = true;
    }
  } else if (campo == 2) {
    CZEFInput cm = F(this, kCausaleMagazzino), cmd = F(this, kDesCausaleMagazzino);
    preso = gCommonTabelle.SelectCausaleMagazzino(bolle::TestoCampo(this, kCausaleMagazzino, 12).c_str(),
                                                  &m_CausaleMagazzino, &cm, &cmd) != 0;
  } else if (campo == 3) {
    tag_OFO ordine;
    ordine.SetData(m_Testata.DataOrdine());
    ordine.SetNumero(m_Testata.NumeroOrdine());
    CZEFInput on = F(this, kNumeroOrdine), od = F(this, kDataOrdine);
    tag_RecAna fornitore;
    if (gCommonTabelle.SelectOrdineFornitore(0, 0, 0, &ordine, &fornitore, &on, &od)) {
      m_Ordine = ordine;
      if (CCommonMaschere().ShowAnagrafica(ordine.Fornitore(), nullptr, &n, &c, &d, &m_Anagrafica))
        CaricaDatiFornitore();
      preso = true;
    }
  }
  if (preso) OnModificaTestata();
}

void CEditBolleAcquisto::CaricaDatiFornitore() {
  tag_DFC blocco;
  blocco.SetNumeroAnagrafica(m_Anagrafica.Numero());
  gCommonRecord.GetRecordAnaFat(&blocco);
  m_Testata.SetAnaFat(blocco);
  m_Testata.SetFornitore(m_Anagrafica.Numero());
  CCommonCombo().FillComboFiliali(m_Anagrafica.Numero(), m_pFiliale, m_Ordine.Numero() != 0 ? m_Ordine.Filiale() : 0);
}

void CEditBolleAcquisto::OnLostFocusCausale() {
  const int numero = static_cast<int>(F(this, kCausale).GetEditValue());
  if (numero == 0) return;
  CZEFInput cn = F(this, kCausale), cd = F(this, kDesCausale), cm = F(this, kCausaleMagazzino),
            cmd = F(this, kDesCausaleMagazzino);
  CCommonMaschere().ShowCausaleTrasporto(numero, &cn, &cd, &cm, &cmd, m_Causale.bytes);
  if (IsNullField(m_Causale.CausaleMagazzinoPtr(), 12)) return;
  m_CausaleMagazzino.SetCodice(m_Causale.CausaleMagazzino());
  gCommonRecord.CheckRecordCausaleMagazzino(&m_CausaleMagazzino);
  // On to the supplier, unless Shift+Tab is taking the user back to the fields before.
  if (QWidget* w = GetDlgItem(kFornitore); w && !m_bIndietro) w->setFocus();
  OnModificaTestata();
}

void CEditBolleAcquisto::OnLostFocusCausaleMagazzino() {
  const std::string codice = bolle::TestoCampo(this, kCausaleMagazzino, 12);
  if (codice.empty()) return;
  CZEFInput cm = F(this, kCausaleMagazzino), cmd = F(this, kDesCausaleMagazzino);
  CCommonMaschere().ShowCausaleMagazzino(codice.c_str(), &cm, &cmd, &m_CausaleMagazzino);
  if (QWidget* w = GetDlgItem(kFornitore); w && !m_bIndietro) w->setFocus();
}

void CEditBolleAcquisto::OnLostFocusFornitore() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  CZEFInput n = F(this, kFornitore), c = F(this, kCodiceFornitore), d = F(this, kNomeFornitore);
  const int32_t numero = static_cast<int32_t>(n.GetEditValue());
  if (numero == 0 || numero == m_Anagrafica.Numero()) return;
  if (CCommonMaschere().ShowAnagrafica(numero, nullptr, &n, &c, &d, &m_Anagrafica)) {
    CaricaDatiFornitore();
    OnModificaTestata();
  }
}

void CEditBolleAcquisto::OnLostFocusCodiceFornitore() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  CZEFInput n = F(this, kFornitore), c = F(this, kCodiceFornitore), d = F(this, kNomeFornitore);
  const std::string codice = c.GetEditText();
  if (codice.empty() || codice == m_Anagrafica.Codice()) return;
  if (CCommonMaschere().ShowAnagrafica(0, codice.c_str(), &n, &c, &d, &m_Anagrafica)) {
    CaricaDatiFornitore();
    OnModificaTestata();
  }
}

void CEditBolleAcquisto::OnLostFocusNumeroOrdine() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  if (F(this, kNumeroOrdine).GetEditValue() == 0) F(this, kDataOrdine).SetEditDate(0);
  else if (F(this, kDataOrdine).GetEditDate() != 0) LeggiOrdine();
  OnModificaTestata();
}

void CEditBolleAcquisto::OnLostFocusDataOrdine() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  if (F(this, kDataOrdine).GetEditDate() == 0) F(this, kNumeroOrdine).SetEditValueLong(0);
  else if (F(this, kNumeroOrdine).GetEditValue() != 0) LeggiOrdine();
  OnModificaTestata();
}

void CEditBolleAcquisto::LeggiOrdine() {
  tag_OFO o;
  o.SetData(F(this, kDataOrdine).GetEditDate());
  o.SetNumero(static_cast<int32_t>(F(this, kNumeroOrdine).GetEditValue()));
  if (!gCommonRecord.GetRecordOrdineFornitore(&o)) return;
  m_Ordine = o;
  CZEFInput n = F(this, kFornitore), c = F(this, kCodiceFornitore), d = F(this, kNomeFornitore);
  if (CCommonMaschere().ShowAnagrafica(o.Fornitore(), nullptr, &n, &c, &d, &m_Anagrafica)) CaricaDatiFornitore();
}

void CEditBolleAcquisto::MostraTotali(const tag_BDA& t, bool conChiave) {
  if (conChiave) {
    const bool prima = m_bInAggiornamento;
    m_bInAggiornamento = true;
    F(this, kData).SetEditDate(t.Data());
    F(this, kNumero).SetEditValueLong(t.Numero());
    m_bInAggiornamento = prima;
  }
  F(this, kQuantita).SetEditValue(t.TotaleQuantita());
  F(this, kImponibile).SetEditValue(t.Imponibile());
  F(this, kIVA).SetEditValue(t.IVA());
  F(this, kTotale).SetEditValue(t.Totale());
}

bool CEditBolleAcquisto::MemorizzaTestata() {
  tag_TabF1 f1;
  if (m_pParametriFatturazione) f1 = *m_pParametriFatturazione;
  else gCommonRecord.GetParametriFatturazione(&f1);
  if (!CCommonBDA().MemorizzaTestataBDA(&f1, &m_TestataSalvata, &m_Testata)) {
    ShowError("Attenzione!\nLe variazioni della bolla non sono state memorizzate."_cp);
    return false;
  }
  m_TestataSalvata = m_Testata;
  SetDlgItemText(kMessaggio, "");
  GetDlgItem(kMemorizza)->setVisible(false);
  GetDlgItem(kMemorizza)->setEnabled(false);
  MostraTotali(m_Testata, true);
  m_pDettagli->RefreshDettagli();
  return true;
}

void CEditBolleAcquisto::OnOK() {
  OnModificaTestata();
  m_pDettagli->SalvaLarghezzeColonne();
  if (!m_bModificato && m_nModo != EDIT_CANCELLAZIONE) {
    if (m_pRecord) *m_pRecord = m_Testata;
    EndDialog(win::IDCANCEL);
    return;
  }
  if (m_nModo == EDIT_CANCELLAZIONE) {
    if (AskConfirmDelete() != win::IDYES) {
      if (m_pRecord) *m_pRecord = m_Testata;
      EndDialog(win::IDCANCEL);
      return;
    }
    tag_TabF1 f1;
    if (m_pParametriFatturazione) f1 = *m_pParametriFatturazione;
    if (!CCommonBDA().CancellaBollaBDA(&f1, &m_Testata)) {
      ShowError("Attenzione!\nLa bolla non è stata cancellata."_cp);
      return;
    }
    if (m_pRecord) *m_pRecord = m_Testata;
    EndDialog(win::IDOK);
    return;
  }
  const int r = AskSaveChanges();
  if (r == win::IDCANCEL) return;
  if (r == win::IDNO) {
    if (m_pRecord) *m_pRecord = m_Testata;
    EndDialog(win::IDCANCEL);
    return;
  }
  if (m_nModo == EDIT_MODIFICA && !MemorizzaTestata()) return;
  if (m_pRecord) *m_pRecord = m_Testata;
  EndDialog(win::IDOK);
}

void CEditBolleAcquisto::OnCancel() {
  OnModificaTestata();
  if (m_bModificato && m_nModo != EDIT_CANCELLAZIONE) {
    OnOK();
    return;
  }
  m_pDettagli->SalvaLarghezzeColonne();
  m_bModificato = false;
  EndDialog(win::IDCANCEL);
}

bool CEditBolleAcquisto::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress) return win::CDialog::PreTranslateMessage(target, event);
  m_bIndietro = event->key() == Qt::Key_Backtab ||
                (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
  auto in = [&](int id) {
    QWidget* f = GetDlgItem(id);
    return f && (f == target || f->isAncestorOf(target));
  };
  if (event->key() == Qt::Key_F1) {
    if (in(kFornitore) || in(kCodiceFornitore)) PostMessage(WM_FIELD_SEARCH, 0);
    else if (in(kCausale)) PostMessage(WM_FIELD_SEARCH, 1);
    else if (in(kCausaleMagazzino)) PostMessage(WM_FIELD_SEARCH, 2);
    else if (in(kNumeroOrdine) || in(kDataOrdine)) PostMessage(WM_FIELD_SEARCH, 3);
    return false;
  }
  if (event->key() == Qt::Key_PageDown) {
    if (m_pTab->isEnabled() && m_pTab->IsTabEnabled(0)) m_pDettagli->m_pList->FocusList();
    return true;
  }
  return win::CDialog::PreTranslateMessage(target, event);
}
