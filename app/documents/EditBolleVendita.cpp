// The sales delivery-note header edit.
#include "EditBolleVendita.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstring>

#include "BolleUi.h"
#include "CommonBDV.h"
#include "CommonCombo.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DettagliBollaVendita.h"
#include "EditAnaDatiFatturazione.h"
#include "EditBolleDatiTrasporto.h"
#include "Filiali.h"
#include "ListMessages.h"
#include "MagKey.h"
#include "MessageBox.h"
#include "MyListCtrl.h"
#include "SelectionDialogs.h"
#include "EditFatturaDiVenditaPagine.h"
#include "StampaBollaDiVendita.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using bolle::F;

namespace {
// The reserved tail of the header, after the mail date, cleared on every
// change.
constexpr size_t kInizioRiservatoEditBolleVendita = 880;
constexpr int kNomiTuttiEditBolleVendita = 99;
constexpr size_t kDatiFatturazione = 139;  // the header's invoicing-data block

// The sum of the quantities of the note's lines (key 0: date, number, line).
double QuantitaRigheBolleVendita(double data, int32_t numero) {
  MagKey k;
  k.F64(data).I32(numero).I16(0);
  tag_DBV r;
  double quantita = 0;
  for (int st = gBtFile.GetGreaterRec(FileOf(PB_DBV), &r, k.b, 0, "", 1);
       st == 0 && r.Data() == data && r.Numero() == numero;
       st = gBtFile.GetGreaterRec(FileOf(PB_DBV), &r, k.b, 0, "", 1))
    quantita = gMath.AdjustDouble(quantita + r.Quantita());
  return quantita;
}
}  // namespace

CEditBolleVendita::CEditBolleVendita(QWidget* parent) : win::CDialog(parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  bolle::Campo(this, g, 0, 0, kNumero, "Bolla", "Integer", 8);
  bolle::Campo(this, g, 0, 2, kData, "del", "Date DD MM YYYY", 10);
  bolle::Campo(this, g, 0, 4, kRifOrdineCliente, "Vs. Ordine", "Alpha", 12);
  bolle::Campo(this, g, 0, 6, kDataOrdineCliente, "del", "Date DD MM YYYY", 10);
  bolle::Campo(this, g, 1, 0, kNumeroOrdine, "Ordine", "Integer", 8);
  bolle::Campo(this, g, 1, 2, kDataOrdine, "del", "Date DD MM YYYY", 10);
  g->addWidget(bolle::Bottone(this, kCercaOrdine, "...", "Cerca un ordine cliente"), 1, 4);
  bolle::Campo(this, g, 2, 0, kCausale, "Causale", "Integer", 4);
  bolle::Campo(this, g, 2, 2, kDesCausale, "", "Alpha", 24, 2);
  g->addWidget(bolle::Bottone(this, kCercaCausale, "...", "Cerca una causale"), 2, 5);
  bolle::Campo(this, g, 3, 0, kCausaleMagazzino, "Cau.Mag.", "Alpha uppercase", 12);
  bolle::Campo(this, g, 3, 2, kDesCausaleMagazzino, "", "Alpha", 32, 2);
  g->addWidget(bolle::Bottone(this, kCercaCausaleMagazzino, "...", "Cerca una causale di magazzino"), 3, 5);
  bolle::Campo(this, g, 4, 0, kCliente, "Cliente", "Integer", 8);
  bolle::Campo(this, g, 4, 2, kCodiceCliente, "", "Alpha uppercase", 15);
  bolle::Campo(this, g, 4, 4, kNomeCliente, "", "Alpha", 40, 2);
  g->addWidget(bolle::Bottone(this, kCercaCliente, "...", "Cerca un cliente"), 4, 7);
  g->addWidget(new QLabel("Filiale", this), 5, 0);
  m_pFiliale = new QComboBox(this);
  SetDlgItem(kFiliale, m_pFiliale);
  g->addWidget(m_pFiliale, 5, 1, 1, 3);
  g->addWidget(bolle::Bottone(this, kNuovaFiliale, "+", "Inserisci una filiane"), 5, 4);
  g->addWidget(new QLabel("Tipo Rag.", this), 6, 0);
  m_pRaggruppamento = new QComboBox(this);
  SetDlgItem(kTipoRaggruppamento, m_pRaggruppamento);
  g->addWidget(m_pRaggruppamento, 6, 1, 1, 3);
  g->addWidget(new QLabel("Numero raggruppamento", this), 6, 4);
  m_pNumeroRaggruppamento = new QSpinBox(this);
  m_pNumeroRaggruppamento->setRange(0, 9);
  SetDlgItem(kNumeroRaggruppamento, m_pNumeroRaggruppamento);
  g->addWidget(m_pNumeroRaggruppamento, 6, 5);
  g->addWidget(new QLabel("Note cliente", this), 7, 0);
  m_pNote = new QComboBox(this);
  m_pNote->setEnabled(false);
  SetDlgItem(kNoteCliente, m_pNote);
  g->addWidget(m_pNote, 7, 1, 1, 5);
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
  for (int id : {kQuantita, kImponibile, kIVA, kTotale, kNomeCliente, kDesCausale, kDesCausaleMagazzino})
    F(this, id).SetReadOnly(true);
  outer->addLayout(tot);
  auto* stato = new QHBoxLayout();
  auto* s1 = new QLabel(this);
  auto* s2 = new QLabel(this);
  SetDlgItem(kStato, s1);
  SetDlgItem(kMessaggio, s2);
  stato->addWidget(s1, 1);
  stato->addWidget(s2, 1);
  outer->addLayout(stato);
  auto* bottoni = new QHBoxLayout();
  bottoni->addWidget(bolle::Bottone(this, kCollegaFattura, "Controlla estremi fattura",
                                    "Cerca il collegamento tra la bolla e la fattura"));
  bottoni->addStretch(1);
  bottoni->addWidget(bolle::Bottone(this, kMemorizza, "&Memorizza", "Memorizza le variazioni"));
  bottoni->addWidget(bolle::Bottone(this, kStampa, "&Stampa", "Stampa"));
  bottoni->addWidget(bolle::Bottone(this, win::IDOK, "&OK", "Conferma"));
  bottoni->addWidget(bolle::Bottone(this, win::IDCANCEL, "Esci", "Esci dal programma"));
  outer->addLayout(bottoni);

  m_pDettagli = new CDettagliBollaVendita(m_pTab);
  m_pDatiFatturazione = new CEditAnaDatiFatturazione(m_pTab);
  m_pTrasporto = new CEditBolleDatiTrasporto(m_pTab);
  m_pTab->AddTab(m_pDettagli, "Dettagli");
  m_pTab->AddTab(m_pDatiFatturazione, "Dati Fatturazione");
  m_pTab->AddTab(m_pTrasporto, "Dati Trasporto");
  m_pStorico = new CEditFatturaDiVenditaStorico(m_pTab);
  m_pTab->AddTab(m_pStorico, "Storico");

  for (int id : {kData, kNumero, kDataOrdine, kNumeroOrdine, kDataOrdineCliente, kRifOrdineCliente, kCausale,
                 kCausaleMagazzino})
    OnEvent(id, win::kEventChange, [this] { OnModificaTestata(); });
  OnEvent(kCausale, win::kEventLostFocus, [this] { OnLostFocusCausale(); });
  OnEvent(kCausaleMagazzino, win::kEventLostFocus, [this] { OnLostFocusCausaleMagazzino(); });
  OnEvent(kCliente, win::kEventLostFocus, [this] { OnLostFocusCliente(); });
  OnEvent(kCodiceCliente, win::kEventLostFocus, [this] { OnLostFocusCodiceCliente(); });
  OnEvent(kNumeroOrdine, win::kEventLostFocus, [this] { OnLostFocusNumeroOrdine(); });
  OnEvent(kDataOrdine, win::kEventLostFocus, [this] { OnLostFocusDataOrdine(); });
  OnCommandId(kNuovaFiliale, [this] { OnNuovaFiliale(); });
  OnCommandId(kCollegaFattura, [this] { CollegaFattura(); });
  OnCommandId(kMemorizza, [this] {
    MemorizzaTestata();
    OnModificaTestata();
  });
  OnCommandId(kStampa, [this] { StampaBolla(); });
  OnCommandId(kCercaCliente, [this] { PostMessage(WM_FIELD_SEARCH, 0); });
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 1); });
  OnCommandId(kCercaCausaleMagazzino, [this] { PostMessage(WM_FIELD_SEARCH, 2); });
  OnCommandId(kCercaOrdine, [this] { PostMessage(WM_FIELD_SEARCH, 3); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 1;
  });
  connect(m_pFiliale, &QComboBox::activated, this, [this] { OnSelezionaFiliale(); });
  connect(m_pRaggruppamento, &QComboBox::activated, this, [this] { OnModificaTestata(); });
  connect(m_pNumeroRaggruppamento, &QSpinBox::valueChanged, this, [this] { OnModificaTestata(); });
}

CEditBolleVendita::~CEditBolleVendita() = default;

bool CEditBolleVendita::OnInitDialog() {
  if (!gCommonRecord.GetRecordSpedizioni(&m_Spedizioni) || !gCommonRecord.GetRecordCondizioniDiTrasporto(&m_Condizioni) ||
      !gCommonRecord.GetRecordZoneGeografiche(&m_Zone)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  std::string titolo = "Scheda Bolla di Vendita - ";
  AppendEditModeText(titolo, m_nModo);
  setWindowTitle(win::Cp1252ToQString(titolo.data(), titolo.size()));
  for (int id : {kImponibile, kIVA, kTotale}) F(this, id).SetEditType(bolle::TipoTotali());
  CCommonCombo combo;
  combo.FillComboRaggruppamento(m_pRaggruppamento);
  m_bInAggiornamento = true;
  CCommonBDV bdv;
  CCommonMaschere maschere;
  m_Testata.Clear();
  if (m_nModo == EDIT_INSERIMENTO) {
    int32_t numero = 0;
    bdv.GetNextNumBDV(&numero);
    m_Testata.SetData(gUtil.DatNow());
    m_Testata.SetNumero(numero);
    tag_DatiTrasporto tr = m_Testata.Trasporto();
    tr.SetInizioTrasporto(gUtil.NowHHMM());
    tr.SetAspetto("A Vista");
    tr.SetTrasportoACura("Destinatario");
    m_Testata.SetTrasporto(tr);
    const int16_t causale = bolle::CausaleProposta(1);
    m_Testata.SetCausaleTrasporto(causale);
    F(this, kData).SetEditDate(m_Testata.Data());
    F(this, kNumero).SetEditValueLong(m_Testata.Numero());
    F(this, kCausale).SetEditValueLong(causale);
    OnLostFocusCausale();
    m_Testata.SetEntryCausaleTrasporto(m_Causale);
    m_TestataSalvata = m_Testata;
  } else if (m_pRecord && gCommonRecord.GetRecordBollaDiVendita(&m_Testata, m_pRecord->Data(), m_pRecord->Numero())) {
    m_TestataSalvata = m_Testata;
    tag_DatiTrasporto tr = m_Testata.Trasporto();
    bool cambiato = false;
    if (!IsNullField(tr.AspettoPtr(), 20) && IsBlankField(tr.AspettoPtr(), 20)) {
      std::memset(tr.AspettoPtr(), 0, 20);
      cambiato = true;
    }
    if (!IsNullField(tr.TrasportoACuraPtr(), 20) && IsBlankField(tr.TrasportoACuraPtr(), 20)) {
      std::memset(tr.TrasportoACuraPtr(), 0, 20);
      cambiato = true;
    }
    if (cambiato) {
      m_Testata.SetTrasporto(tr);
      gCommonRecord.UpdateRecordBollaDiVendita(&m_Testata);
    }
    m_TestataSalvata = m_Testata;
    F(this, kData).SetEditDate(m_Testata.Data());
    F(this, kNumero).SetEditValueLong(m_Testata.Numero());
    F(this, kDataOrdine).SetEditDate(m_Testata.DataOrdine());
    F(this, kNumeroOrdine).SetEditValueLong(m_Testata.NumeroOrdine());
    F(this, kDataOrdineCliente).SetEditDate(m_Testata.DataOrdineCliente());
    F(this, kRifOrdineCliente).SetEditText(m_Testata.RifOrdineCliente(), 12);
    CZEFInput n = F(this, kCliente), c = F(this, kCodiceCliente), d = F(this, kNomeCliente);
    maschere.ShowAnagrafica(m_Testata.Cliente(), nullptr, &n, &c, &d, &m_Anagrafica);
    combo.FillComboFiliali(m_Testata.Cliente(), m_pFiliale, m_Testata.Filiale());
    combo.FillComboNote(m_Anagrafica.bytes, m_pNote);
    combo.SetComboRaggruppamento(m_pRaggruppamento, m_Testata.TipoRaggruppamento());
    m_pNumeroRaggruppamento->setValue(m_Testata.NumeroRaggruppamento());
    m_Causale = m_Testata.EntryCausaleTrasporto();
    F(this, kCausale).SetEditValueLong(m_Testata.CausaleTrasporto());
    F(this, kDesCausale).SetEditText(m_Causale.Descrizione(), 24);
    if (!IsNullField(m_Testata.CausaleMagazzinoPtr(), 12)) {
      CZEFInput cc = F(this, kCausaleMagazzino), cd = F(this, kDesCausaleMagazzino);
      maschere.ShowCausaleMagazzino(m_Testata.CausaleMagazzinoPtr(), &cc, &cd, &m_CausaleMagazzino);
    }
  }
  m_pTrasporto->m_nTipoDatiFatt = DATIFATT_BDV;
  m_pTrasporto->m_OnModificaTestata = [this] { OnModificaTestata(); };
  m_pDatiFatturazione->SetOwner(DATIFATT_BDV, m_Testata.bytes + kDatiFatturazione, [this] { OnModificaTestata(); },
                                [this] { return m_Testata.Cliente(); });
  // The pages take their set-up when first shown: show each once.
  for (int i = m_pTab->GetItemCount() - 1; i >= 0; --i) m_pTab->SelectTab(i);
  MostraDatiFatturazione();
  m_pTrasporto->m_pDatiTrasporto = reinterpret_cast<tag_DatiTrasporto*>(m_Testata.TrasportoPtr());
  m_pTrasporto->ShowDatiTrasporto();
  m_pStorico->m_nCliente = m_Testata.Cliente();
  m_pStorico->RefreshStorico();
  MostraTotali(m_Testata, false);
  m_pDettagli->m_pParametriFatturazione = m_pParametriFatturazione;
  m_pDettagli->m_pModo = &m_nModo;
  m_pDettagli->m_pTestata = &m_Testata;
  m_pDettagli->m_pTestataSalvata = &m_TestataSalvata;
  m_pDettagli->m_pOwner = this;
  m_pDettagli->OnInitDialog();
  m_pDettagli->RefreshDettagli();
  win::PostMessage(m_pDettagli->m_pList, WM_LIST_HOME, 0, 0);
  if (QWidget* w = GetDlgItem(kMemorizza)) {
    w->setVisible(false);
    w->setEnabled(false);
  }
  if (QWidget* ok = GetDlgItem(win::IDOK)) ok->setEnabled(false);
  if (m_nModo == EDIT_INSERIMENTO) m_pTab->EnableTab(0, false);
  else m_pDettagli->m_pList->FocusList();
  if (m_nModo == EDIT_CANCELLAZIONE) {
    for (int id : {kData, kNumero, kDataOrdine, kNumeroOrdine, kDataOrdineCliente, kRifOrdineCliente, kCausale,
                   kCausaleMagazzino, kCliente, kCodiceCliente})
      F(this, id).SetReadOnly(true);
    m_pRaggruppamento->setEnabled(false);
    m_pFiliale->setEnabled(false);
    m_pTab->setEnabled(false);
    GetDlgItem(win::IDOK)->setEnabled(true);
    GetDlgItem(kStampa)->setEnabled(false);
    SetDlgItemText(kMessaggio, "Cancellazione della bolla");
  }
  m_bInAggiornamento = false;
  if (!CheckEsercizioAnnoCorrente() || !CheckEsercizioDocumento(gUtil.YearFromDate(m_Testata.Data()), 3)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  return true;
}

void CEditBolleVendita::LeggiCampi() {
  m_Testata.SetData(F(this, kData).GetEditDate());
  m_Testata.SetNumero(static_cast<int32_t>(F(this, kNumero).GetEditValue()));
  m_Testata.SetDataOrdineCliente(F(this, kDataOrdineCliente).GetEditDate());
  m_Testata.SetRifOrdineCliente(bolle::TestoCampo(this, kRifOrdineCliente, 12));
  m_Testata.SetDataOrdine(F(this, kDataOrdine).GetEditDate());
  m_Testata.SetNumeroOrdine(static_cast<int32_t>(F(this, kNumeroOrdine).GetEditValue()));
  m_Testata.SetCausaleTrasporto(static_cast<int16_t>(F(this, kCausale).GetEditValue()));
  m_Testata.SetCliente(m_Anagrafica.Numero());
  if (m_pRaggruppamento->currentIndex() >= 0)
    m_Testata.SetTipoRaggruppamento(static_cast<int16_t>(m_pRaggruppamento->currentIndex()));
  m_Testata.SetNumeroRaggruppamento(static_cast<int16_t>(m_pNumeroRaggruppamento->value()));
  m_Testata.SetEntryCausaleTrasporto(m_Causale);
  m_Testata.SetCausaleMagazzino(bolle::TestoCampo(this, kCausaleMagazzino, 12));
  if (m_pFiliale->currentIndex() >= 0) m_Testata.SetFiliale(m_pFiliale->currentData().toInt());
}

void CEditBolleVendita::OnModificaTestata() {
  if (m_bInAggiornamento || m_nModo == EDIT_CANCELLAZIONE) return;
  LeggiCampi();
  std::memset(m_Testata.bytes + kInizioRiservatoEditBolleVendita, 0, tag_BDV::kSize - kInizioRiservatoEditBolleVendita);
  m_pTrasporto->StoreDatiTrasporto();
  m_pDatiFatturazione->GetDatiFatturazione();
  const bool uguale = std::memcmp(m_Testata.bytes, m_TestataSalvata.bytes, tag_BDV::kSize) == 0;
  const bool dettagli = m_Anagrafica.Numero() != 0 && (m_nModo == EDIT_INSERIMENTO || uguale);
  m_pTab->EnableTab(0, dettagli);
  if (m_nModo == EDIT_MODIFICA) {
    SetDlgItemText(kMessaggio, uguale ? "" : "Memorizzare le variazioni");
    GetDlgItem(kMemorizza)->setVisible(!uguale);
    GetDlgItem(kMemorizza)->setEnabled(!uguale);
    GetDlgItem(kStampa)->setEnabled(uguale);
  }
  m_bModificato = !uguale;
  GetDlgItem(win::IDOK)->setEnabled(m_bModificato);
}

void CEditBolleVendita::OnFieldSearch(int campo) {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  CZEFInput n = F(this, kCliente), c = F(this, kCodiceCliente), d = F(this, kNomeCliente);
  bool preso = false;
  if (campo == 0) {
    const int tipo = m_Causale.TipoRicerca() == 0 ? ANA_CLIENTE : m_Causale.TipoRicerca() == 1 ? ANA_FORNITORE : kNomiTuttiEditBolleVendita;
    tag_RecAna scelto;
    char codice[16] = {};
    CopyStrToField(codice, c.GetEditText(), 15);
    if (gCommonTabelle.SelectAnagrafica(static_cast<int32_t>(n.GetEditValue()), codice, &scelto, &n, &c, &d, tipo) &&
        (scelto.Tipo() == ANA_CLIENTE || scelto.Tipo() == ANA_FORNITORE)) {
      m_Anagrafica = scelto;
      CaricaCliente(false);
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
    char codice[13] = {};
    CopyStrToField(codice, cm.GetEditText(), 12);
    preso = gCommonTabelle.SelectCausaleMagazzino(codice, &m_CausaleMagazzino, &cm, &cmd) != 0;
  } else if (campo == 3) {
    tag_OCL ordine;
    ordine.SetData(m_Testata.DataOrdine());
    ordine.SetNumero(m_Testata.NumeroOrdine());
    CZEFInput on = F(this, kNumeroOrdine), od = F(this, kDataOrdine);
    tag_RecAna cliente;
    if (gCommonTabelle.SelectOrdineCliente(0, 0, 0, &ordine, &cliente, &on, &od)) {
      PrendiOrdine(ordine);
      preso = true;
    }
  }
  if (preso) {
    m_Testata.SetCliente(m_Anagrafica.Numero());
    OnModificaTestata();
  }
}

void CEditBolleVendita::CaricaCliente(bool daOrdine) {
  tag_DFC blocco = m_Testata.AnaFat();
  if (!daOrdine) {
    blocco.Clear();
    blocco.SetNumeroAnagrafica(m_Anagrafica.Numero());
    gCommonRecord.GetRecordAnaFat(&blocco);
  }
  blocco.SetNumeroAnagrafica(m_Anagrafica.Numero());
  m_Testata.SetAnaFat(blocco);
  MostraDatiFatturazione();
  CCommonCombo combo;
  combo.FillComboFiliali(m_Anagrafica.Numero(), m_pFiliale, m_Ordine.Numero() != 0 ? m_Ordine.Filiale() : 0);
  combo.FillComboNote(m_Anagrafica.bytes, m_pNote);
  m_Testata.SetTipoRaggruppamento(blocco.TipoRaggruppamento());
  combo.SetComboRaggruppamento(m_pRaggruppamento, blocco.TipoRaggruppamento());
}

void CEditBolleVendita::OnLostFocusCliente() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  CZEFInput n = F(this, kCliente), c = F(this, kCodiceCliente), d = F(this, kNomeCliente);
  CCommonMaschere().ShowAnagraficaNumero(m_Anagrafica.Numero(), &n, &c, &d, &m_Anagrafica);
  if (m_Anagrafica.Numero() != 0 && m_Anagrafica.Numero() != m_Testata.Cliente()) CaricaCliente(false);
  OnModificaTestata();
}

void CEditBolleVendita::OnLostFocusCodiceCliente() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  CZEFInput n = F(this, kCliente), c = F(this, kCodiceCliente), d = F(this, kNomeCliente);
  CCommonMaschere().ShowAnagraficaCodice(m_Anagrafica.CodicePtr(), &n, &c, &d, &m_Anagrafica);
  if (m_Anagrafica.Numero() != 0 && m_Anagrafica.Numero() != m_Testata.Cliente()) CaricaCliente(false);
  OnModificaTestata();
}

void CEditBolleVendita::OnLostFocusNumeroOrdine() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  if (F(this, kNumeroOrdine).GetEditValue() == 0) F(this, kDataOrdine).SetEditDate(0);
  else if (F(this, kDataOrdine).GetEditDate() != 0) CaricaOrdine();
  OnModificaTestata();
}

void CEditBolleVendita::OnLostFocusDataOrdine() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  if (F(this, kDataOrdine).GetEditDate() == 0) F(this, kNumeroOrdine).SetEditValueLong(0);
  else if (F(this, kNumeroOrdine).GetEditValue() != 0) CaricaOrdine();
  OnModificaTestata();
}

void CEditBolleVendita::CaricaOrdine() {
  tag_OCL ordine;
  const double data = F(this, kDataOrdine).GetEditDate();
  const int32_t numero = static_cast<int32_t>(F(this, kNumeroOrdine).GetEditValue());
  if (ordine.Data() == data && m_Ordine.Numero() == numero && m_Ordine.Data() == data) return;
  if (!gCommonRecord.GetRecordOrdineCliente(&ordine, data, numero)) return;
  PrendiOrdine(ordine);
}

// The order's customer, invoicing data and transport causal, whether the
// order was typed by number or chosen from the list.
void CEditBolleVendita::PrendiOrdine(const tag_OCL& ordine) {
  m_Ordine = ordine;
  m_Testata.SetCliente(ordine.Cliente());
  CZEFInput n = F(this, kCliente), c = F(this, kCodiceCliente), d = F(this, kNomeCliente);
  m_bInAggiornamento = true;
  if (CCommonMaschere().ShowAnagrafica(ordine.Cliente(), nullptr, &n, &c, &d, &m_Anagrafica)) {
    m_Testata.SetAnaFat(ordine.AnaFat());
    CaricaCliente(true);
  }
  F(this, kCausale).SetEditValueLong(ordine.CausaleTrasporto());
  m_bInAggiornamento = false;
  OnLostFocusCausale();
}

void CEditBolleVendita::OnLostFocusCausale() {
  const int numero = static_cast<int>(F(this, kCausale).GetEditValue());
  if (numero == 0) return;
  CZEFInput cn = F(this, kCausale), cd = F(this, kDesCausale), cm = F(this, kCausaleMagazzino),
            cmd = F(this, kDesCausaleMagazzino);
  CCommonMaschere().ShowCausaleTrasporto(numero, &cn, &cd, &cm, &cmd, m_Causale.bytes);
  if (!IsNullField(m_Causale.CausaleMagazzinoPtr(), 12)) {
    m_CausaleMagazzino.SetCodice(m_Causale.CausaleMagazzino());
    gCommonRecord.CheckRecordCausaleMagazzino(&m_CausaleMagazzino);
  }
  if (QWidget* w = GetDlgItem(kCliente)) w->setFocus();
}

void CEditBolleVendita::OnLostFocusCausaleMagazzino() {
  const std::string codice = F(this, kCausaleMagazzino).GetEditText();
  if (codice.empty()) return;
  char campo[13] = {};
  CopyStrToField(campo, codice, 12);
  CZEFInput cm = F(this, kCausaleMagazzino), cmd = F(this, kDesCausaleMagazzino);
  CCommonMaschere().ShowCausaleMagazzino(campo, &cm, &cmd, &m_CausaleMagazzino);
  if (QWidget* w = GetDlgItem(kCliente)) w->setFocus();
}

void CEditBolleVendita::OnSelezionaFiliale() {
  if (m_pFiliale->currentIndex() < 0) return;
  const int32_t filiale = m_pFiliale->currentData().toInt();
  if (m_Anagrafica.Numero() != 0 && filiale != 0) {
    tag_FIL f;
    f.SetNumeroAnagrafica(m_Anagrafica.Numero());
    f.SetNumeroFiliale(filiale);
    // The branch's grouping number keeps its notes apart in the invoicing.
    if (gCommonRecord.GetRecordFiliale(&f)) m_pNumeroRaggruppamento->setValue(f.Raggruppamento());
  }
  OnModificaTestata();
}

void CEditBolleVendita::MostraDatiFatturazione() {
  const bool prima = m_bInAggiornamento;
  m_bInAggiornamento = true;
  m_pDatiFatturazione->SetDatiFatturazione(m_Testata.bytes + kDatiFatturazione, &m_Spedizioni, &m_Condizioni, &m_Zone);
  m_bInAggiornamento = prima;
}

void CEditBolleVendita::OnNuovaFiliale() {
  if (m_nModo == EDIT_CANCELLAZIONE || m_Anagrafica.Numero() == 0) return;
  const int32_t nuova = names::InserisciFiliale(this, m_Anagrafica.Numero());
  if (nuova == 0) return;
  CCommonCombo combo;
  combo.FillComboFiliali(m_Anagrafica.Numero(), m_pFiliale, nuova);
  combo.FillComboNote(m_Anagrafica.bytes, m_pNote);
  OnModificaTestata();
}

void CEditBolleVendita::CollegaFattura() {
  CCommonBDV bdv;
  tag_FDV f;
  if (bdv.CercaFatturaBDV(&m_Testata, &f)) {
    int32_t numero = 0;
    char serie[3] = {};
    bdv.DecodificaNumSerie(f.Numero(), &numero, serie);
    std::string s(serie, 2);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    const std::string testo = FormatStr("È stata trovata la Fattura %s %d del %s\nCollego la bolla alla fattura ?"_cp,
                                        s.c_str(), numero, gUtil.Format10D(f.Data()).c_str());
    if (win::AfxMessageBox(testo, win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2) == win::IDYES) {
      m_Testata.SetDataFattura(f.Data());
      m_Testata.SetNumeroFattura(f.Numero());
    }
  } else if (win::AfxMessageBox("Non è stata trovata nessuna fattura.\nAzzero i dati di fattura attuali?"_cp,
                             win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2) == win::IDYES) {
    m_Testata.SetDataFattura(0);
    m_Testata.SetNumeroFattura(0);
  }
}

void CEditBolleVendita::MostraTotali(const tag_BDV& t, bool conChiave) {
  if (conChiave) {
    F(this, kData).SetEditDate(t.Data());
    F(this, kNumero).SetEditValueLong(t.Numero());
  }
  F(this, kQuantita).SetEditValue(QuantitaRigheBolleVendita(t.Data(), t.Numero()));
  F(this, kImponibile).SetEditValue(t.Imponibile());
  F(this, kIVA).SetEditValue(t.IVA());
  F(this, kTotale).SetEditValue(t.Totale());
  std::string stato = t.DataStampa() != 0 ? "Stampata" : "";
  if (t.DataFattura() != 0)
    stato += FormatStr("%sFatt. %ld del %10.10s", stato.empty() ? "" : " - ", static_cast<long>(t.NumeroFattura()),
                       gUtil.Format10D(t.DataFattura()).c_str());
  SetDlgItemText(kStato, stato);
}

void CEditBolleVendita::StampaBolla() {
  if (m_pDettagli->m_pList->GetItemCount() == 0) return;
  if (!gCommonRecord.GetRecordBollaDiVendita(&m_Testata, m_Testata.Data(), m_Testata.Numero())) return;
  CStampaBollaDiVendita stampa(this);
  stampa.m_Testata = m_Testata;
  stampa.m_pTestata = &m_Testata;
  if (stampa.DoModal() == win::IDOK) {
    m_Testata.SetDataStampa(gUtil.NowHHMM());
    tag_BDV pos;
    if (gCommonRecord.GetRecordBollaDiVendita(&pos, m_Testata.Data(), m_Testata.Numero()))
      gCommonRecord.UpdateRecordBollaDiVendita(&m_Testata);
    MostraTotali(m_Testata, false);
  }
}

bool CEditBolleVendita::MemorizzaTestata() {
  CCommonBDV bdv;
  tag_TabF1 f1;
  if (m_pParametriFatturazione) f1 = *m_pParametriFatturazione;
  else gCommonRecord.GetParametriFatturazione(&f1);
  if (!bdv.MemorizzaTestataBDV(&f1, &m_TestataSalvata, &m_Testata)) {
    ShowError("Attenzione!\nLe variazioni della bolla non sono state memorizzate."_cp);
    return false;
  }
  m_TestataSalvata = m_Testata;
  SetDlgItemText(kMessaggio, "");
  GetDlgItem(kMemorizza)->setVisible(false);
  GetDlgItem(kMemorizza)->setEnabled(false);
  GetDlgItem(kStampa)->setEnabled(true);
  MostraTotali(m_Testata, true);
  m_pDettagli->RefreshDettagli();
  return true;
}

void CEditBolleVendita::SalvaLarghezze() { m_pDettagli->SalvaLarghezzeColonne(); }

void CEditBolleVendita::TerminaConOK() {
  if (m_pRecord) *m_pRecord = m_Testata;
  EndDialog(win::IDOK);
}

void CEditBolleVendita::OnOK() {
  OnModificaTestata();
  SalvaLarghezze();
  if (!m_bModificato && m_nModo != EDIT_CANCELLAZIONE) return;
  CCommonBDV bdv;
  if (m_nModo == EDIT_CANCELLAZIONE) {
    if (AskConfirmDelete() == win::IDYES) {
      if (!bdv.CancellaBollaBDV(&m_Testata, m_pParametriFatturazione)) {
        ShowError("Attenzione!\nLa bolla non è stata cancellata."_cp);
        return;
      }
      if (m_pRecord) {
        m_pRecord->SetData(m_Testata.Data());
        m_pRecord->SetNumero(m_Testata.Numero());
      }
    }
    EndDialog(win::IDOK);
    return;
  }
  if (!bdv.CheckPresenzaDettagliInRecBDV(&m_Testata)) {
    if (AskExitDialog() == win::IDYES) EndDialog(win::IDCANCEL);
    return;
  }
  const int r = AskSaveChanges();
  if (r == win::IDCANCEL) return;
  if (r == win::IDNO) {
    EndDialog(win::IDCANCEL);
    return;
  }
  if (m_nModo == EDIT_MODIFICA && !MemorizzaTestata()) return;
  TerminaConOK();
}

void CEditBolleVendita::OnCancel() {
  OnModificaTestata();
  if (m_bModificato && m_nModo != EDIT_CANCELLAZIONE) {
    OnOK();
    return;
  }
  SalvaLarghezze();
  EndDialog(win::IDCANCEL);
}

bool CEditBolleVendita::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress) return win::CDialog::PreTranslateMessage(target, event);
  auto in = [&](int id) {
    QWidget* f = GetDlgItem(id);
    return f && (f == target || f->isAncestorOf(target));
  };
  if (event->key() == Qt::Key_F1) {
    if (in(kCliente) || in(kCodiceCliente)) PostMessage(WM_FIELD_SEARCH, 0, in(kCodiceCliente) ? 1 : 0);
    else if (in(kCausale)) PostMessage(WM_FIELD_SEARCH, 1);
    else if (in(kCausaleMagazzino)) PostMessage(WM_FIELD_SEARCH, 2);
    else if (in(kDataOrdine) || in(kNumeroOrdine) || in(kDataOrdineCliente) || in(kRifOrdineCliente))
      PostMessage(WM_FIELD_SEARCH, 3);
    return false;
  }
  if (event->key() == Qt::Key_PageDown) {
    if (m_pTab->isEnabled() && m_pTab->IsTabEnabled(0)) {
      m_pTab->SelectTab(0);
      m_pDettagli->m_pList->FocusList();
    }
    return true;
  }
  return win::CDialog::PreTranslateMessage(target, event);
}
