// The purchase delivery-note line edit.
#include "EditDettaglioBolleAcquisto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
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
#include "DataGlobals.h"
#include "ListMessages.h"
#include "SelectionDialogs.h"
#include "WinTypes.h"
#include "ZEFMath.h"

using bolle::F;

namespace {
constexpr size_t kContoAcquistiCategoria = 31;  // in the category record
}

CEditDettaglioBolleAcquisto::CEditDettaglioBolleAcquisto(QWidget* parent) : CEditRigaDocumento(parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  int r = 0;
  bolle::Campo(this, g, r, 0, kBarCode, "CodBar", "Alpha", 13);
  bolle::Campo(this, g, r, 2, kNumeroOrdine, "Ordine Num.", "Integer", 8);
  bolle::Campo(this, g, r, 4, kDataOrdine, "del", "Date DD MM YYYY", 10);
  g->addWidget(bolle::Bottone(this, kCercaOrdine, "...", "Ricerca ordine"), r++, 6);
  bolle::Campo(this, g, r, 0, kArticolo, "Articolo", "Integer", 8);
  bolle::Campo(this, g, r, 2, kCodice, "", "Alpha uppercase", 20);
  bolle::Campo(this, g, r, 4, kDescrizione, "", "Alpha", 40);
  g->addWidget(bolle::Bottone(this, kCercaArticolo, "...", "Ricerca articolo"), r++, 6);
  g->addWidget(new QLabel("Desc.Agg.", this), r, 0);
  m_pDesAgg = new QPlainTextEdit(this);
  m_pDesAgg->setTabChangesFocus(true);
  m_pDesAgg->setFixedHeight(48);
  SetDlgItem(kDesAgg, m_pDesAgg);
  g->addWidget(m_pDesAgg, r++, 1, 1, 5);
  g->addWidget(new QLabel("Cliente", this), r, 0);
  m_pCliente = new QComboBox(this);
  SetDlgItem(kCliente, m_pCliente);
  g->addWidget(m_pCliente, r++, 1, 1, 5);
  bolle::Campo(this, g, r, 0, kUM, "Unità di misura", "Alpha", 2);
  bolle::Campo(this, g, r, 2, kQuantita, "Quantità", "Real 3", 12);
  bolle::Campo(this, g, r++, 4, kPrezzo, "Prezzo", "Real 2", 14);
  bolle::Campo(this, g, r, 0, kSconto1, "% Sco.", "Real 2", 6);
  bolle::Campo(this, g, r, 2, kSconto2, "", "Real 2", 6);
  bolle::Campo(this, g, r, 4, kSconto3, "", "Real 2", 6);
  bolle::Campo(this, g, r++, 6, kAumento, "% Aum.", "Real 2", 6);
  bolle::Campo(this, g, r, 0, kCausaleIVA, "Causale IVA", "Alpha uppercase", 12);
  bolle::Campo(this, g, r, 2, kAliquota, "%", "Real 2", 6);
  bolle::Campo(this, g, r, 4, kEsenzione, "Esenzione", "Integer", 3);
  bolle::Campo(this, g, r, 6, kDesEsenzione, "", "Alpha", 20);
  g->addWidget(bolle::Bottone(this, kCercaCausaleIVA, "...", "Ricerca causale IVA"), r++, 8);
  bolle::Campo(this, g, r, 0, kCausaleMagazzino, "Causale Magaz.", "Alpha uppercase", 12);
  bolle::Campo(this, g, r, 2, kDesCausaleMagazzino, "", "Alpha", 32, 3);
  g->addWidget(bolle::Bottone(this, kCercaCausaleMagazzino, "...", "Ricerca causale di magazzino"), r++, 6);
  bolle::Campo(this, g, r, 0, kEsistenza, "Esist.", "Real 3", 12);
  bolle::Campo(this, g, r, 2, kDisponibilita, "Disp.", "Real 3", 12);
  bolle::Campo(this, g, r, 4, kImponibile, "Imponibile", "Real 2", 14);
  bolle::Campo(this, g, r++, 6, kPezzoUnitario, "Prezzo Unitario", "Real 2", 14);
  bolle::Campo(this, g, r, 0, kMMA, "MMA", "Integer", 8);
  bolle::Campo(this, g, r, 2, kRigaMMA, "", "Integer", 4);
  g->addWidget(bolle::Bottone(this, kCercaMMA, "...", "Ricerca movimento di magazzino"), r++, 4);
  outer->addLayout(g);
  auto* basso = new QHBoxLayout();
  auto* stato = new QLabel(this);
  SetDlgItem(kStato, stato);
  basso->addWidget(stato, 1);
  basso->addWidget(bolle::Bottone(this, win::IDOK, "OK", "Conferma"));
  basso->addWidget(bolle::Bottone(this, win::IDCANCEL, "Esci", "Esci dal programma"));
  outer->addLayout(basso);
  for (int id : {kEsistenza, kDisponibilita, kImponibile, kPezzoUnitario, kDesEsenzione, kDesCausaleMagazzino})
    F(this, id).SetReadOnly(true);
  for (int id : {kArticolo, kBarCode, kCodice, kDescrizione, kQuantita, kPrezzo, kSconto1, kSconto2, kSconto3, kAumento,
                 kCausaleIVA, kAliquota, kNumeroOrdine, kDataOrdine, kCausaleMagazzino, kEsenzione, kUM, kMMA, kRigaMMA})
    OnEvent(id, win::kEventChange, [this] { OnModificaDettaglio(); });
  connect(m_pDesAgg, &QPlainTextEdit::textChanged, this, [this] { OnModificaDettaglio(); });
  connect(m_pCliente, &QComboBox::activated, this, [this] { OnSelChangeCliente(); });
  OnEvent(kArticolo, win::kEventLostFocus, [this] { OnLostFocusArticolo(); });
  OnEvent(kDescrizione, win::kEventLostFocus, [this] { OnLostFocusArticolo(); });
  OnEvent(kBarCode, win::kEventLostFocus, [this] { OnLostFocusBarCode(); });
  OnEvent(kCodice, win::kEventLostFocus, [this] { OnLostFocusCodiceArticolo(); });
  OnCommandId(kCercaArticolo, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kCercaCausaleIVA, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnCommandId(kCercaCausaleMagazzino, [this] { PostMessage(WM_FIELD_SEARCH, 2, 0); });
  OnCommandId(kCercaOrdine, [this] { PostMessage(WM_FIELD_SEARCH, 3, 0); });
  OnCommandId(kCercaMMA, [this] { OnSelezionaMovimento(); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM l) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w), static_cast<int>(l));
    return 1;
  });
}

void CEditDettaglioBolleAcquisto::RiempiClienti(int32_t cliente) {
  const QSignalBlocker blocca(m_pCliente);
  CCommonCombo().FillComboArtCli(m_pCliente, m_Dettaglio.Articolo(), cliente);
}

bool CEditDettaglioBolleAcquisto::OnInitDialog() {
  std::string titolo = "Scheda Dettaglio Bolla di Acquisto - ";
  AppendEditModeText(titolo, m_nModo);
  setWindowTitle(win::Cp1252ToQString(titolo.data(), titolo.size()));
  F(this, kPrezzo).SetEditType(bolle::TipoPrezzi());
  F(this, kPezzoUnitario).SetEditType(bolle::TipoPrezzi());
  F(this, kImponibile).SetEditType(bolle::TipoTotali());
  m_bInAggiornamento = true;
  if (m_pTestata && m_pTestata->NumeroOrdine() != 0) {
    F(this, kNumeroOrdine).SetReadOnly(true);
    F(this, kDataOrdine).SetReadOnly(true);
    GetDlgItem(kCercaOrdine)->setEnabled(false);
  }
  m_Articolo.Clear();
  if (m_nModo != EDIT_INSERIMENTO) {
    if (gCommonRecord.GetRecordDettaglioBollaDiAcquisto(&m_Dettaglio) && m_Dettaglio.Articolo() != 0) {
      m_Articolo.SetNumero(m_Dettaglio.Articolo());
      if (!gCommonRecord.CheckRecordArticolo(&m_Articolo)) m_Articolo.Clear();
    }
  } else if (m_pTestata) {
    m_Dettaglio.SetCausaleMagazzino(m_pTestata->CausaleMagazzino());
    if (m_pTestata->NumeroOrdine() != 0) {
      m_Dettaglio.SetDataOrdine(m_pTestata->DataOrdine());
      m_Dettaglio.SetNumeroOrdine(m_pTestata->NumeroOrdine());
    }
  }
  m_DettaglioSalvato = m_Dettaglio;
  m_DettaglioArticolo = m_Dettaglio;
  RiempiClienti(0);
  MostraDettaglio();
  MostraImporti();
  GetDlgItem(win::IDOK)->setEnabled(m_nModo == EDIT_CANCELLAZIONE);
  if (m_nModo == EDIT_CANCELLAZIONE) SetDlgItemText(kStato, "Cancellazione Dettaglio");
  m_bInAggiornamento = false;
  return true;
}

void CEditDettaglioBolleAcquisto::MostraDettaglio() {
  const bool prima = m_bInAggiornamento;
  m_bInAggiornamento = true;
  const tag_DBA& d = m_Dettaglio;
  F(this, kBarCode).SetEditText(d.BarCode(), 13);
  F(this, kDataOrdine).SetEditDate(d.DataOrdine());
  F(this, kNumeroOrdine).SetEditValueLong(d.NumeroOrdine());
  F(this, kArticolo).SetEditValueLong(d.Articolo());
  F(this, kCodice).SetEditText(d.CodiceArticolo(), 20);
  F(this, kDescrizione).SetEditText(d.Descrizione(), 40);
  {
    const QSignalBlocker blocca(m_pDesAgg);
    m_pDesAgg->setPlainText(win::Cp1252ToQString(d.DesAggPtr(), 180));
  }
  F(this, kUM).SetEditText(d.UM(), 2);
  F(this, kQuantita).SetEditValue(d.Quantita());
  F(this, kPrezzo).SetEditValue(d.Prezzo());
  F(this, kSconto1).SetEditValue(d.Sconto1());
  F(this, kSconto2).SetEditValue(d.Sconto2());
  F(this, kSconto3).SetEditValue(d.Sconto3());
  F(this, kAumento).SetEditValue(d.Aumento());
  F(this, kCausaleIVA).SetEditText(d.CausaleIVA(), 12);
  F(this, kAliquota).SetEditValue(d.AliquotaIVA());
  F(this, kEsenzione).SetEditValueLong(d.Esenzione());
  F(this, kCausaleMagazzino).SetEditText(d.CausaleMagazzino(), 12);
  if (!IsNullField(d.CausaleMagazzinoPtr(), 12)) {
    CZEFInput cm = F(this, kCausaleMagazzino), cmd = F(this, kDesCausaleMagazzino);
    CCommonMaschere().ShowCausaleMagazzino(d.CausaleMagazzinoPtr(), &cm, &cmd);
  }
  F(this, kMMA).SetEditValueLong(d.NumeroMMA());
  F(this, kRigaMMA).SetEditValueLong(d.RigaMMA());
  m_bInAggiornamento = prima;
}

void CEditDettaglioBolleAcquisto::MostraImporti() {
  F(this, kImponibile).SetEditValue(m_Dettaglio.Importo());
  if (m_Dettaglio.Quantita() != 0)
    F(this, kPezzoUnitario).SetEditValue(gMath.AdjustDouble(m_Dettaglio.Importo() / m_Dettaglio.Quantita()));
}

void CEditDettaglioBolleAcquisto::OnModificaDettaglio() {
  if (m_bInAggiornamento) return;
  tag_DBA& d = m_Dettaglio;
  if (m_pTestata) {
    d.SetData(m_pTestata->Data());
    d.SetNumero(m_pTestata->Numero());
  }
  d.SetArticolo(static_cast<int32_t>(F(this, kArticolo).GetEditValue()));
  d.SetDataOrdine(F(this, kDataOrdine).GetEditDate());
  d.SetNumeroOrdine(static_cast<int32_t>(F(this, kNumeroOrdine).GetEditValue()));
  d.SetBarCode(bolle::TestoCampo(this, kBarCode, 13));
  d.SetCodiceArticolo(bolle::TestoCampo(this, kCodice, 20));
  d.SetDescrizione(bolle::TestoCampo(this, kDescrizione, 40));
  d.SetUM(bolle::TestoCampo(this, kUM, 2));
  d.SetCausaleIVA(bolle::TestoCampo(this, kCausaleIVA, 12));
  std::string agg = win::QStringToCp1252(m_pDesAgg->toPlainText());
  if (agg.size() > 180) agg.resize(180);
  d.SetDesAgg(agg);
  d.SetQuantita(F(this, kQuantita).GetEditValue());
  d.SetPrezzo(F(this, kPrezzo).GetEditValue());
  d.SetSconto1(F(this, kSconto1).GetEditValue());
  d.SetSconto2(F(this, kSconto2).GetEditValue());
  d.SetSconto3(F(this, kSconto3).GetEditValue());
  d.SetAumento(F(this, kAumento).GetEditValue());
  d.SetAliquotaIVA(F(this, kAliquota).GetEditValue());
  d.SetEsenzione(static_cast<int16_t>(F(this, kEsenzione).GetEditValue()));
  d.SetCausaleMagazzino(bolle::TestoCampo(this, kCausaleMagazzino, 12));
  d.SetClienteCollegato(m_pCliente->currentIndex() >= 0 ? m_pCliente->currentData().toInt() : 0);
  d.SetNumeroMMA(static_cast<int32_t>(F(this, kMMA).GetEditValue()));
  d.SetRigaMMA(static_cast<int16_t>(F(this, kRigaMMA).GetEditValue()));
  if (m_pTestata) CCommonBDA().CalcImportoRigaBDA(m_pTestata, &d);
  MostraImporti();
  m_bModificato = std::memcmp(d.bytes, m_DettaglioSalvato.bytes, tag_DBA::kSize) != 0 &&
                  (m_nModo == EDIT_INSERIMENTO || d.Data() != 0 || d.Numero() != 0);
  if (m_nModo != EDIT_CANCELLAZIONE) GetDlgItem(win::IDOK)->setEnabled(m_bModificato);
}

void CEditDettaglioBolleAcquisto::CaricaArticolo() {
  tag_DBA& d = m_Dettaglio;
  const RecArt_T& a = m_Articolo;
  const int32_t fornitore = m_pTestata ? m_pTestata->Fornitore() : 0;
  d.SetCodiceArticolo(a.Codice());
  d.SetDescrizione(a.Descrizione());
  d.SetDesAgg(a.DesAgg());
  tag_CAC cac;
  const bool codifica = gCommonRecord.SearchRecordCodificaArticoloCliente(&cac, a.Numero(), fornitore) != 0;
  if (codifica) ApplicaCodifica(d, cac);
  d.SetArticolo(a.Numero());
  d.SetBarCode(a.BarCode());
  d.SetUM(a.UM());
  const tag_DFC fat = m_pTestata ? m_pTestata->AnaFat() : tag_DFC();
  d.SetCausaleIVA(IsNullField(fat.CausaleIVAPtr(), 12) ? a.CausaleIVA() : fat.CausaleIVA());
  m_CausaleIVA.Clear();
  if (!IsBlankField(d.CausaleIVAPtr(), 12) && gCommonRecord.GetRecordCausaleIVA(&m_CausaleIVA, d.CausaleIVAPtr())) {
    d.SetAliquotaIVA(m_CausaleIVA.Aliquota());
    d.SetEsenzione(m_CausaleIVA.Esenzione());
  }
  d.SetPrezzo(a.Qta().UltimoPrezzoAcquisto());
  tag_ARC arc;
  if (d.ClienteCollegato() != 0 && gCommonRecord.SearchRecordArticoloCliente(&arc, a.Numero(), d.ClienteCollegato()))
    d.SetPrezzo(arc.Qta().UltimoPrezzoAcquisto());
  if (codifica) {
    if (cac.Prezzo() != 0) d.SetPrezzo(cac.Prezzo());
    if (cac.Sconto1() != 0) d.SetSconto1(cac.Sconto1());
    if (cac.Sconto2() != 0) d.SetSconto2(cac.Sconto2());
    if (cac.Valore() != 0) d.SetSconto3(cac.Valore());
    if (cac.Aumento() != 0) d.SetAumento(cac.Aumento());
  }
  int32_t conto = a.ContoAcquisti();
  if (conto == 0 && a.Categoria() != 0) {
    tag_CTG ctg;
    if (gCommonRecord.CheckRecordCategoria(&ctg, a.Categoria())) conto = ctg.GetI32(kContoAcquistiCategoria);
  }
  if (conto == 0) conto = fat.ContoVendite();
  d.SetContoAcquisti(conto);
  m_DettaglioArticolo = d;
  MostraDettaglio();
}

void CEditDettaglioBolleAcquisto::OnLostFocusArticolo() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  const int32_t numero = static_cast<int32_t>(F(this, kArticolo).GetEditValue());
  if (numero == 0) {
    m_Dettaglio.SetArticolo(0);
    m_DettaglioArticolo.SetArticolo(0);
    return;
  }
  if (numero != m_DettaglioArticolo.Articolo()) {
    RecArt_T a;
    a.SetNumero(numero);
    if (gCommonRecord.GetRecordArticolo(&a)) {
      m_Articolo = a;
      m_Dettaglio.SetArticolo(numero);
      RiempiClienti(0);
      CaricaArticolo();
      OnModificaDettaglio();
    } else {
      F(this, kArticolo).SetEditValueLong(m_DettaglioArticolo.Articolo());
    }
  }
  if (QWidget* w = GetDlgItem(kQuantita)) w->setFocus();
}

void CEditDettaglioBolleAcquisto::OnLostFocusBarCode() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  const std::string bar = bolle::TestoCampo(this, kBarCode, 13);
  if (bar.empty() || bar == m_DettaglioArticolo.BarCode() || !TrovaArticolo(bar, 2)) return;
  m_Dettaglio.SetArticolo(m_Articolo.Numero());
  RiempiClienti(0);
  CaricaArticolo();
  OnModificaDettaglio();
  if (QWidget* w = GetDlgItem(kQuantita)) w->setFocus();
}

void CEditDettaglioBolleAcquisto::OnLostFocusCodiceArticolo() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  const std::string codice = bolle::TestoCampo(this, kCodice, 20);
  if (codice.empty() || codice == m_DettaglioArticolo.CodiceArticolo() || !TrovaArticolo(codice, 1)) return;
  m_Dettaglio.SetArticolo(m_Articolo.Numero());
  RiempiClienti(0);
  CaricaArticolo();
  OnModificaDettaglio();
  if (QWidget* w = GetDlgItem(kQuantita)) w->setFocus();
}

void CEditDettaglioBolleAcquisto::OnSelChangeCliente() {
  if (m_pCliente->currentIndex() >= 0) m_Dettaglio.SetClienteCollegato(m_pCliente->currentData().toInt());
  if (m_Articolo.Numero() != 0) CaricaArticolo();
  OnModificaDettaglio();
}

void CEditDettaglioBolleAcquisto::ScegliDaOrdine(double data, int32_t numero) {
  tag_DOF riga;
  tag_OFO testata;
  SelArtFromOrdCli selezione;
  selezione.cliente = m_pTestata ? m_pTestata->Fornitore() : 0;
  selezione.filiale = m_pTestata ? m_pTestata->Filiale() : 0;
  selezione.dataOrdine = data;
  selezione.numeroOrdine = numero;
  SelectionRequest request;
  request.parent = this;
  request.record = &riga;
  request.record2 = &testata;
  request.selection = &selezione;
  if (RunSelectionDialog("CHelpArtFromOrdFor", request) != win::IDOK) return;
  tag_DBA& d = m_Dettaglio;
  d.SetBarCode(riga.BarCode());
  d.SetDataOrdine(riga.Data());
  d.SetNumeroOrdine(riga.Numero());
  d.SetArticolo(riga.Articolo());
  d.SetCodiceArticolo(riga.CodiceArticolo());
  d.SetDescrizione(riga.Descrizione());
  d.SetDesAgg(riga.DesAgg());
  d.SetUM(riga.UM());
  d.SetQuantita(riga.Residuo());
  d.SetPrezzo(riga.Prezzo());
  d.SetSconto1(riga.Sconto1());
  d.SetSconto2(riga.Sconto2());
  d.SetSconto3(riga.PercAggiuntiva());
  d.SetAumento(riga.Aumento());
  d.SetCausaleIVA(riga.CausaleIVA());
  d.SetAliquotaIVA(riga.AliquotaIVA());
  d.SetEsenzione(riga.Esenzione());
  m_Articolo.Clear();
  m_Articolo.SetNumero(riga.Articolo());
  if (!gCommonRecord.CheckRecordArticolo(&m_Articolo)) m_Articolo.Clear();
  RiempiClienti(riga.ClienteCollegato());
  MostraDettaglio();
  OnModificaDettaglio();
  m_DettaglioArticolo = m_Dettaglio;
}

void CEditDettaglioBolleAcquisto::OnFieldSearch(int campo, int modo) {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  if (campo == 0) {
    const bool ordine = F(this, kNumeroOrdine).GetEditValue() != 0 || (m_pTestata && m_pTestata->NumeroOrdine() != 0);
    if (ordine) {
      ScegliDaOrdine(F(this, kDataOrdine).GetEditDate(), static_cast<int32_t>(F(this, kNumeroOrdine).GetEditValue()));
      return;
    }
    std::string bar = bolle::TestoCampo(this, kBarCode, 13), codice = bolle::TestoCampo(this, kCodice, 20);
    if ((modo == 1 && codice.empty()) || (modo == 2 && bar.empty())) modo = 0;
    CZEFInput bc = F(this, kBarCode), an = F(this, kArticolo), ac = F(this, kCodice), de = F(this, kDescrizione);
    RecArt_T a;
    if (gCommonTabelle.SelectArticolo(static_cast<int32_t>(an.GetEditValue()), modo == 2 ? bar.c_str() : nullptr,
                                      modo == 1 ? codice.c_str() : nullptr, &a, &bc, &an, &ac, &de)) {
      m_Articolo = a;
      m_Dettaglio.SetArticolo(a.Numero());
      RiempiClienti(0);
      CaricaArticolo();
      OnModificaDettaglio();
      if (QWidget* w = GetDlgItem(kQuantita)) w->setFocus();
    }
  } else if (campo == 1) {
    CZEFInput ci = F(this, kCausaleIVA), al = F(this, kAliquota), en = F(this, kEsenzione), ed = F(this, kDesEsenzione);
    m_CausaleIVA.Clear();
    m_CausaleIVA.SetCodice(bolle::TestoCampo(this, kCausaleIVA, 12));
    if (gCommonTabelle.SelectCausaleIVA(&m_CausaleIVA, &ci, nullptr, &al, &en, &ed)) OnModificaDettaglio();
  } else if (campo == 2) {
    CZEFInput cm = F(this, kCausaleMagazzino), cmd = F(this, kDesCausaleMagazzino);
    tag_CMA c;
    if (gCommonTabelle.SelectCausaleMagazzino(bolle::TestoCampo(this, kCausaleMagazzino, 12).c_str(), &c, &cm, &cmd))
      OnModificaDettaglio();
  } else if (campo == 3) {
    const bool testataOrdine = m_pTestata && m_pTestata->NumeroOrdine() != 0;
    ScegliDaOrdine(testataOrdine ? m_Dettaglio.DataOrdine() : 0, testataOrdine ? m_Dettaglio.NumeroOrdine() : 0);
  }
}

void CEditDettaglioBolleAcquisto::OnSelezionaMovimento() {
  tag_MMA m;
  if (!ScegliMovimento(m_Dettaglio.NumeroMMA(), m_Dettaglio.RigaMMA(), m_Dettaglio.Articolo(), &m)) return;
  F(this, kMMA).SetEditValueLong(m.Numero());
  F(this, kRigaMMA).SetEditValueLong(m.Riga());
  OnModificaDettaglio();
}

bool CEditDettaglioBolleAcquisto::Salva() {
  if (!m_pTestata || !m_pParametriFatturazione) return false;
  CCommonBDA bda;
  if (m_nModo == EDIT_INSERIMENTO) {
    if (!bda.InsRigaBDA(m_pParametriFatturazione, m_pTestata, &m_Dettaglio)) return false;
    // The note is on file now: the header edit goes on as for a stored note.
    if (m_pModoTestata) *m_pModoTestata = EDIT_MODIFICA;
  } else {
    if (!bda.UpdRigaBDA(m_pParametriFatturazione, m_pTestata, &m_DettaglioSalvato, &m_Dettaglio)) return false;
  }
  if (m_pTestataSalvata) *m_pTestataSalvata = *m_pTestata;
  m_DettaglioSalvato = m_Dettaglio;
  if (m_pRigaCorrente) *m_pRigaCorrente = m_Dettaglio.Riga();
  return true;
}

CEditRigaDocumento::Esito CEditDettaglioBolleAcquisto::Cancella() {
  if (!CCommonBDA().DelRigaBDA(m_pParametriFatturazione, m_pTestata, &m_Dettaglio)) return Esito::Errore;
  if (m_pRigaCorrente) *m_pRigaCorrente = m_Dettaglio.Riga();
  return Esito::Fatto;
}

bool CEditDettaglioBolleAcquisto::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress || event->key() != Qt::Key_F1)
    return win::CDialog::PreTranslateMessage(target, event);
  PostaRicerca(target, {{kArticolo, 0, 0},
                        {kDescrizione, 0, 0},
                        {kCodice, 0, 1},
                        {kBarCode, 0, 2},
                        {kCausaleIVA, 1, 0},
                        {kCausaleMagazzino, 2, 0},
                        {kNumeroOrdine, 3, 0},
                        {kDataOrdine, 3, 0}});
  return false;
}
