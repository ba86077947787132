// The sales delivery-note line edit.
#include "EditDettaglioBolleVendita.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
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
#include "DataGlobals.h"
#include "ListMessages.h"
#include "SelectionDialogs.h"
#include "UiGlobals.h"
#include "WinTypes.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using bolle::F;

namespace {
// The category record keeps its sales account here.
constexpr size_t kContoVenditeCategoria = 27;
}  // namespace

CEditDettaglioBolleVendita::CEditDettaglioBolleVendita(QWidget* parent) : CEditRigaDocumento(parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  int r = 0;
  bolle::Campo(this, g, r, 0, kNumeroOrdine, "Ordine Num.", "Integer", 8);
  bolle::Campo(this, g, r, 2, kDataOrdine, "del", "Date DD MM YYYY", 10);
  g->addWidget(bolle::Bottone(this, kCercaOrdine, "...", "Cerca Ordine"), r++, 4);
  bolle::Campo(this, g, r, 0, kArticolo, "Articolo", "Integer", 8);
  bolle::Campo(this, g, r, 2, kCodice, "", "Alpha uppercase", 20);
  bolle::Campo(this, g, r, 4, kBarCode, "CodBar", "Alpha", 13);
  g->addWidget(bolle::Bottone(this, kCercaArticolo, "...", "Cerca Articolo"), r++, 6);
  bolle::Campo(this, g, r, 0, kDescrizione, "Descrizione", "Alpha", 40, 3);
  g->addWidget(bolle::Bottone(this, kCercaTesto, "T", "Cerca Testo"), r++, 4);
  g->addWidget(new QLabel("Desc.Agg.", this), r, 0);
  m_pDesAgg = new QPlainTextEdit(this);
  m_pDesAgg->setTabChangesFocus(true);
  m_pDesAgg->setFixedHeight(48);
  SetDlgItem(kDesAgg, m_pDesAgg);
  g->addWidget(m_pDesAgg, r, 1, 1, 3);
  g->addWidget(bolle::Bottone(this, kCercaTestoAgg, "T", "Cerca Testo"), r++, 4);
  bolle::Campo(this, g, r, 0, kUM, "Unità di misura", "Alpha", 2);
  bolle::Campo(this, g, r, 2, kQuantita, "Quantità", "Real 3", 12);
  bolle::Campo(this, g, r++, 4, kPrezzo, "Prezzo", "Real 2", 14);
  bolle::Campo(this, g, r, 0, kSconto1, "% Sco.", "Real 2", 6);
  bolle::Campo(this, g, r, 2, kSconto2, "% Sco.", "Real 2", 6);
  bolle::Campo(this, g, r++, 4, kAumento, "%Aum.", "Real 2", 6);
  bolle::Campo(this, g, r, 0, kCausaleIVA, "Causale IVA", "Alpha uppercase", 12);
  bolle::Campo(this, g, r, 2, kAliquota, "%", "Real 2", 6);
  bolle::Campo(this, g, r, 4, kEsenzione, "Esenzione", "Integer", 3);
  bolle::Campo(this, g, r, 6, kDesEsenzione, "", "Alpha", 20);
  g->addWidget(bolle::Bottone(this, kCercaCausaleIVA, "...", "Cerca Causale IVA"), r++, 8);
  bolle::Campo(this, g, r, 0, kCausaleMagazzino, "Causale Magaz.", "Alpha uppercase", 12);
  bolle::Campo(this, g, r, 2, kDesCausaleMagazzino, "", "Alpha", 32, 3);
  g->addWidget(bolle::Bottone(this, kCercaCausaleMagazzino, "...", "Cerca Causale di Magazzino"), r++, 6);
  bolle::Campo(this, g, r, 0, kConto, "Conto Vendite", "Integer", 8);
  bolle::Campo(this, g, r, 2, kCodiceConto, "", "Alpha uppercase", 15);
  bolle::Campo(this, g, r, 4, kNomeConto, "", "Alpha", 40);
  g->addWidget(bolle::Bottone(this, kCercaConto, "...", "Cerca Conto Vendite"), r++, 6);
  bolle::Campo(this, g, r, 0, kAgente, "Agente", "Integer", 8);
  bolle::Campo(this, g, r, 2, kCodiceAgente, "", "Alpha uppercase", 15);
  bolle::Campo(this, g, r, 4, kNomeAgente, "", "Alpha", 40);
  g->addWidget(bolle::Bottone(this, kCercaAgente, "...", "Cerca Agente"), r, 6);
  bolle::Campo(this, g, r++, 7, kProvvigione, "%", "Real 2", 6);
  bolle::Campo(this, g, r, 0, kImponibile, "Imponibile", "Real 2", 14);
  bolle::Campo(this, g, r, 2, kPezzoUnitario, "Prezzo Unitario", "Real 2", 14);
  bolle::Campo(this, g, r++, 4, kContoDeposito, "Conto Deposito", "Real 3", 12);
  bolle::Campo(this, g, r, 0, kEsistenza, "Esistenza", "Real 3", 12);
  bolle::Campo(this, g, r++, 2, kDisponibilita, "Disponibilità", "Real 3", 12);
  bolle::Campo(this, g, r, 0, kMMA, "MMA", "Integer", 8);
  bolle::Campo(this, g, r, 2, kRigaMMA, "", "Integer", 4);
  g->addWidget(bolle::Bottone(this, kCercaMMA, "...", "Cerca Movimento di Magazzino"), r, 4);
  bolle::Campo(this, g, r, 5, kMMA2, "MMA1", "Integer", 8);
  bolle::Campo(this, g, r, 7, kRigaMMA2, "", "Integer", 4);
  g->addWidget(bolle::Bottone(this, kCercaMMA2, "...", "Cerca Movimento di Magazzino"), r++, 9);
  outer->addLayout(g);
  auto* basso = new QHBoxLayout();
  auto* margine = new QLabel(this);
  auto* stato = new QLabel(this);
  SetDlgItem(kMargine, margine);
  SetDlgItem(kStato, stato);
  basso->addWidget(margine);
  basso->addWidget(stato, 1);
  basso->addWidget(bolle::Bottone(this, win::IDOK, "&OK", "Conferma"));
  basso->addWidget(bolle::Bottone(this, win::IDCANCEL, "Esci", "Esci dal programma"));
  outer->addLayout(basso);

  for (int id : {kImponibile, kPezzoUnitario, kContoDeposito, kEsistenza, kDisponibilita, kDesEsenzione,
                 kDesCausaleMagazzino, kNomeConto, kNomeAgente})
    F(this, id).SetReadOnly(true);
  for (int id : {kArticolo, kBarCode, kCodice, kDescrizione, kQuantita, kPrezzo, kSconto1, kSconto2, kAumento,
                 kProvvigione, kCausaleIVA, kAliquota, kConto, kCodiceConto, kAgente, kCodiceAgente, kNumeroOrdine,
                 kDataOrdine, kCausaleMagazzino, kEsenzione, kUM, kMMA, kRigaMMA, kMMA2, kRigaMMA2})
    OnEvent(id, win::kEventChange, [this] { OnModificaDettaglio(); });
  connect(m_pDesAgg, &QPlainTextEdit::textChanged, this, [this] { OnModificaDettaglio(); });
  OnEvent(kArticolo, win::kEventLostFocus, [this] { OnLostFocusArticolo(); });
  OnEvent(kDescrizione, win::kEventLostFocus, [this] { OnLostFocusArticolo(); });
  OnEvent(kBarCode, win::kEventLostFocus, [this] { OnLostFocusBarCode(); });
  OnEvent(kCodice, win::kEventLostFocus, [this] { OnLostFocusCodiceArticolo(); });
  auto anagrafica = [this](int numero, int codice, int nome, bool perCodice) {
    CZEFInput n = F(this, numero), c = F(this, codice), d = F(this, nome);
    tag_RecAna rec;
    CCommonMaschere m;
    if (perCodice) m.ShowAnagraficaCodice(nullptr, &n, &c, &d, &rec);
    else m.ShowAnagraficaNumero(0, &n, &c, &d, &rec);
  };
  OnEvent(kConto, win::kEventLostFocus, [=] { anagrafica(kConto, kCodiceConto, kNomeConto, false); });
  OnEvent(kCodiceConto, win::kEventLostFocus, [=] { anagrafica(kConto, kCodiceConto, kNomeConto, true); });
  OnEvent(kAgente, win::kEventLostFocus, [=] { anagrafica(kAgente, kCodiceAgente, kNomeAgente, false); });
  OnEvent(kCodiceAgente, win::kEventLostFocus, [=] { anagrafica(kAgente, kCodiceAgente, kNomeAgente, true); });
  const struct {
    int id, w, l;
  } ricerche[] = {{kCercaArticolo, 0, 0},   {kCercaCausaleIVA, 1, 0}, {kCercaCausaleMagazzino, 2, 0},
                  {kCercaOrdine, 3, 0},     {kCercaConto, 4, 0},      {kCercaAgente, 5, 0},
                  {kCercaTesto, 6, 0},      {kCercaTestoAgg, 6, 1}};
  for (const auto& x : ricerche) OnCommandId(x.id, [this, x] { PostMessage(WM_FIELD_SEARCH, x.w, x.l); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM l) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w), static_cast<int>(l));
    return 1;
  });
  OnMessage(WM_LIST_F2, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    PostMessage(WM_FIELD_SEARCH, 6, 0);
    return 0;
  });
  OnCommandId(kCercaMMA, [this] { OnSelezionaMovimento(0); });
  OnCommandId(kCercaMMA2, [this] { OnSelezionaMovimento(1); });
}

bool CEditDettaglioBolleVendita::OnInitDialog() {
  std::string titolo = "Scheda Dettaglio Bolla di Vendita - ";
  AppendEditModeText(titolo, m_nModo);
  setWindowTitle(win::Cp1252ToQString(titolo.data(), titolo.size()));
  F(this, kPrezzo).SetEditType(bolle::TipoPrezzi());
  F(this, kPezzoUnitario).SetEditType(bolle::TipoPrezzi());
  F(this, kImponibile).SetEditType(bolle::TipoTotali());
  m_bInAggiornamento = true;
  m_Articolo.Clear();
  if (m_nModo != EDIT_INSERIMENTO) {
    if (gCommonRecord.GetRecordDettaglioBollaDiVendita(&m_Dettaglio) && m_Dettaglio.Articolo() != 0) {
      m_Articolo.SetNumero(m_Dettaglio.Articolo());
      if (!gCommonRecord.GetRecordArticolo(&m_Articolo)) m_Articolo.Clear();
    }
  } else if (m_pTestata) {
    m_Dettaglio.SetCausaleMagazzino(m_pTestata->EntryCausaleTrasporto().CausaleMagazzino());
  }
  m_DettaglioSalvato = m_Dettaglio;
  m_DettaglioArticolo = m_Dettaglio;
  MostraDettaglio();
  MostraImporti();
  if (m_nModo == EDIT_CANCELLAZIONE) {
    SetDlgItemText(kStato, "Cancellazione Dettaglio");
    GetDlgItem(win::IDOK)->setEnabled(true);
  } else {
    GetDlgItem(win::IDOK)->setEnabled(false);
  }
  m_bInAggiornamento = false;
  return true;
}

void CEditDettaglioBolleVendita::MostraDettaglio() {
  const bool prima = m_bInAggiornamento;
  m_bInAggiornamento = true;
  const tag_DBV& d = m_Dettaglio;
  F(this, kDataOrdine).SetEditDate(d.DataOrdine());
  F(this, kNumeroOrdine).SetEditValueLong(d.NumeroOrdine());
  F(this, kArticolo).SetEditValueLong(d.Articolo());
  F(this, kCodice).SetEditText(d.CodiceArticolo(), 20);
  F(this, kBarCode).SetEditText(d.BarCode(), 13);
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
  F(this, kAumento).SetEditValue(d.Aumento());
  F(this, kCausaleIVA).SetEditText(d.CausaleIVA(), 12);
  F(this, kAliquota).SetEditValue(d.AliquotaIVA());
  F(this, kEsenzione).SetEditValueLong(d.Esenzione());
  F(this, kCausaleMagazzino).SetEditText(d.CausaleMagazzino(), 12);
  CCommonMaschere m;
  CZEFInput cm = F(this, kCausaleMagazzino), cmd = F(this, kDesCausaleMagazzino);
  if (!IsNullField(d.CausaleMagazzinoPtr(), 12)) m.ShowCausaleMagazzino(d.CausaleMagazzinoPtr(), &cm, &cmd);
  CZEFInput cn = F(this, kConto), cc = F(this, kCodiceConto), cd = F(this, kNomeConto);
  m.ShowAnagrafica(d.ContoVendite(), nullptr, &cn, &cc, &cd);
  CZEFInput an = F(this, kAgente), ac = F(this, kCodiceAgente), ad = F(this, kNomeAgente);
  m.ShowAnagrafica(d.Agente(), nullptr, &an, &ac, &ad);
  F(this, kProvvigione).SetEditValue(d.PercProvvigione());
  F(this, kMMA).SetEditValueLong(d.NumeroMMA());
  F(this, kRigaMMA).SetEditValueLong(d.RigaMMA());
  F(this, kMMA2).SetEditValueLong(d.NumeroMMA2());
  F(this, kRigaMMA2).SetEditValueLong(d.RigaMMA2());
  m_bInAggiornamento = prima;
}

void CEditDettaglioBolleVendita::OnModificaDettaglio() {
  if (m_bInAggiornamento) return;
  tag_DBV& d = m_Dettaglio;
  if (m_pTestata) {
    d.SetData(m_pTestata->Data());
    d.SetNumero(m_pTestata->Numero());
  }
  d.SetDataOrdine(F(this, kDataOrdine).GetEditDate());
  d.SetNumeroOrdine(static_cast<int32_t>(F(this, kNumeroOrdine).GetEditValue()));
  d.SetArticolo(static_cast<int32_t>(F(this, kArticolo).GetEditValue()));
  d.SetCodiceArticolo(bolle::TestoCampo(this, kCodice, 20));
  d.SetBarCode(bolle::TestoCampo(this, kBarCode, 13));
  d.SetDescrizione(bolle::TestoCampo(this, kDescrizione, 40));
  std::string agg = win::QStringToCp1252(m_pDesAgg->toPlainText());
  if (agg.size() > 180) agg.resize(180);
  d.SetDesAgg(agg);
  d.SetUM(bolle::TestoCampo(this, kUM, 2));
  d.SetQuantita(F(this, kQuantita).GetEditValue());
  d.SetPrezzo(F(this, kPrezzo).GetEditValue());
  d.SetSconto1(F(this, kSconto1).GetEditValue());
  d.SetSconto2(F(this, kSconto2).GetEditValue());
  d.SetAumento(F(this, kAumento).GetEditValue());
  d.SetCausaleIVA(bolle::TestoCampo(this, kCausaleIVA, 12));
  d.SetAliquotaIVA(F(this, kAliquota).GetEditValue());
  d.SetEsenzione(static_cast<int16_t>(F(this, kEsenzione).GetEditValue()));
  d.SetCausaleMagazzino(bolle::TestoCampo(this, kCausaleMagazzino, 12));
  d.SetContoVendite(static_cast<int32_t>(F(this, kConto).GetEditValue()));
  d.SetAgente(static_cast<int32_t>(F(this, kAgente).GetEditValue()));
  d.SetPercProvvigione(F(this, kProvvigione).GetEditValue());
  d.SetNumeroMMA(static_cast<int32_t>(F(this, kMMA).GetEditValue()));
  d.SetRigaMMA(static_cast<int16_t>(F(this, kRigaMMA).GetEditValue()));
  d.SetNumeroMMA2(static_cast<int32_t>(F(this, kMMA2).GetEditValue()));
  d.SetRigaMMA2(static_cast<int16_t>(F(this, kRigaMMA2).GetEditValue()));
  if (m_pTestata) CCommonBDV().CalcImportoRigaBDV(m_pTestata, &d);
  MostraImporti();
  m_bModificato = std::memcmp(d.bytes, m_DettaglioSalvato.bytes, tag_DBV::kSize) != 0 &&
                  (m_nModo == EDIT_INSERIMENTO || d.Data() != 0 || d.Numero() != 0);
  if (m_nModo != EDIT_CANCELLAZIONE) GetDlgItem(win::IDOK)->setEnabled(m_bModificato);
}

void CEditDettaglioBolleVendita::MostraImporti() {
  const tag_DBV& d = m_Dettaglio;
  F(this, kImponibile).SetEditValue(d.Importo());
  if (d.Quantita() == 0) {
    SetDlgItemText(kMargine, "");
    return;
  }
  F(this, kPezzoUnitario).SetEditValue(gMath.AdjustDouble(d.Importo() / d.Quantita()));
  const double costo = m_Articolo.Qta().UltimoPrezzoAcquisto() * d.Quantita();
  SetDlgItemText(kMargine, TestoMargine(d.Importo(), costo));
}

void CEditDettaglioBolleVendita::CaricaArticolo() {
  tag_DBV& d = m_Dettaglio;
  const RecArt_T& a = m_Articolo;
  d.SetCodiceArticolo(a.Codice());
  d.SetDescrizione(a.Descrizione());
  d.SetDesAgg(a.DesAgg());
  double prezzo = a.Qta().PrezzoVendita(), sconto1 = 0, sconto2 = 0, aumento = 0;
  const int32_t cliente = m_pTestata ? m_pTestata->Cliente() : 0;
  tag_CAC cac;
  if (gCommonRecord.SearchRecordCodificaArticoloCliente(&cac, a.Numero(), cliente)) {
    ApplicaCodifica(d, cac);
    if (cac.Prezzo() != 0) prezzo = cac.Prezzo();
    if (cac.Sconto1() != 0) sconto1 = cac.Sconto1();
    if (cac.Sconto2() != 0) sconto2 = cac.Sconto2();
    if (cac.Aumento() != 0) aumento = cac.Aumento();
  }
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
  d.SetPrezzo(prezzo);
  d.SetSconto1(sconto1);
  d.SetSconto2(sconto2);
  d.SetAumento(aumento);
  int32_t conto = a.ContoVendite();
  if (conto == 0 && a.Categoria() != 0) {
    tag_CTG ctg;
    if (gCommonRecord.CheckRecordCategoria(&ctg, a.Categoria())) conto = ctg.GetI32(kContoVenditeCategoria);
  }
  if (conto == 0) conto = fat.ContoVendite();
  if (conto == 0 && m_pParametriFatturazione) conto = m_pParametriFatturazione->ContoVendite();
  d.SetContoVendite(conto);
  tag_ARC arc;
  F(this, kContoDeposito)
      .SetEditValue(gCommonRecord.SearchRecordArticoloCliente(&arc, a.Numero(), cliente) ? arc.Qta().ContoDeposito()
                                                                                       : a.Qta().ContoDeposito());
  m_DettaglioArticolo = d;
  MostraDettaglio();
}

void CEditDettaglioBolleVendita::OnLostFocusArticolo() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  const int32_t numero = static_cast<int32_t>(F(this, kArticolo).GetEditValue());
  if (numero == 0) {
    m_Dettaglio.SetArticolo(0);
    m_DettaglioArticolo.SetArticolo(0);
    return;
  }
  if (numero == m_DettaglioArticolo.Articolo()) return;
  RecArt_T a;
  a.SetNumero(numero);
  if (gCommonRecord.GetRecordArticolo(&a)) {
    m_Articolo = a;
    CaricaArticolo();
    OnModificaDettaglio();
  } else {
    F(this, kArticolo).SetEditValueLong(m_DettaglioArticolo.Articolo());
  }
  if (QWidget* w = GetDlgItem(kQuantita)) w->setFocus();
}

void CEditDettaglioBolleVendita::OnLostFocusBarCode() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  const std::string bar = bolle::TestoCampo(this, kBarCode, 13);
  if (bar.empty() || bar == m_DettaglioArticolo.BarCode() || !TrovaArticolo(bar, 2)) return;
  CaricaArticolo();
  OnModificaDettaglio();
  if (QWidget* w = GetDlgItem(kQuantita)) w->setFocus();
}

void CEditDettaglioBolleVendita::OnLostFocusCodiceArticolo() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  const std::string codice = bolle::TestoCampo(this, kCodice, 20);
  if (codice.empty() || codice == m_DettaglioArticolo.CodiceArticolo() || !TrovaArticolo(codice, 1)) return;
  CaricaArticolo();
  OnModificaDettaglio();
  if (QWidget* w = GetDlgItem(kQuantita)) w->setFocus();
}

void CEditDettaglioBolleVendita::OnFieldSearch(int campo, int modo) {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  bool articolo = false, altro = false;
  auto ordine = [&](double data, int32_t numero) {
    tag_ArtFromOrdCli b;
    b.selezione.cliente = m_pTestata ? m_pTestata->Cliente() : 0;
    b.selezione.filiale = m_pTestata ? m_pTestata->Filiale() : 0;
    b.selezione.dataOrdine = data;
    b.selezione.numeroOrdine = numero;
    CZEFInput bc = F(this, kBarCode), od = F(this, kDataOrdine), on = F(this, kNumeroOrdine), an = F(this, kArticolo),
              ac = F(this, kCodice), de = F(this, kDescrizione), um = F(this, kUM), qt = F(this, kQuantita),
              pr = F(this, kPrezzo), s1 = F(this, kSconto1), s2 = F(this, kSconto2), au = F(this, kAumento),
              ci = F(this, kCausaleIVA), al = F(this, kAliquota), es = F(this, kEsenzione),
              cn = F(this, kConto), cc = F(this, kCodiceConto), cd = F(this, kNomeConto), gn = F(this, kAgente),
              gc = F(this, kCodiceAgente), gd = F(this, kNomeAgente), ed = F(this, kDesEsenzione);
    b.pBarCode = &bc;
    b.pDataOrdine = &od;
    b.pNumeroOrdine = &on;
    b.pNumeroArticolo = &an;
    b.pCodiceArticolo = &ac;
    b.pDescrizione = &de;
    b.pDesAgg = m_pDesAgg;
    b.pUM = &um;
    b.pQuantita = &qt;
    b.pPrezzo = &pr;
    b.pSconto1 = &s1;
    b.pSconto2 = &s2;
    b.pAumento = &au;
    b.pCausaleIVA = &ci;
    b.pAliquotaIVA = &al;
    b.pEsenzione = &es;
    b.pDesCausaleIVA = &ed;
    b.pNumeroAna1 = &cn;
    b.pCodiceAna1 = &cc;
    b.pNomeAna1 = &cd;
    b.pNumeroAna2 = &gn;
    b.pCodiceAna2 = &gc;
    b.pNomeAna2 = &gd;
    b.pRecCausaleIVA = &m_CausaleIVA;
    if (m_pTestata) std::memcpy(b.szPagamento, m_pTestata->PagamentoPtr(), 16);
    m_bInAggiornamento = true;
    const int preso = CCommonCombo().GetArtFromOrdCli(&b);
    m_bInAggiornamento = false;
    if (preso) {
      m_Articolo.Clear();
      m_Articolo.SetNumero(static_cast<int32_t>(an.GetEditValue()));
      if (m_Articolo.Numero() == 0 || !gCommonRecord.CheckRecordArticolo(&m_Articolo)) m_Articolo.Clear();
    }
    return preso != 0;
  };
  if (campo == 0) {
    const bool conOrdine = F(this, kNumeroOrdine).GetEditValue() != 0 || (m_pTestata && m_pTestata->NumeroOrdine() != 0);
    if (!conOrdine) {
      std::string bar = bolle::TestoCampo(this, kBarCode, 13), codice = bolle::TestoCampo(this, kCodice, 20);
      if ((modo == 1 && codice.empty()) || (modo == 2 && bar.empty())) modo = 0;
      CZEFInput bc = F(this, kBarCode), an = F(this, kArticolo), ac = F(this, kCodice), de = F(this, kDescrizione);
      RecArt_T a;
      if (gCommonTabelle.SelectArticolo(static_cast<int32_t>(an.GetEditValue()), modo == 2 ? bar.c_str() : nullptr,
                                        modo == 1 ? codice.c_str() : nullptr, &a, &bc, &an, &ac, &de)) {
        m_Articolo = a;
        CaricaArticolo();
        articolo = true;
      }
    } else {
      articolo = ordine(m_pTestata ? m_pTestata->DataOrdine() : 0, m_pTestata ? m_pTestata->NumeroOrdine() : 0);
    }
  } else if (campo == 1) {
    CZEFInput ci = F(this, kCausaleIVA), al = F(this, kAliquota), en = F(this, kEsenzione), ed = F(this, kDesEsenzione);
    m_CausaleIVA.Clear();
    m_CausaleIVA.SetCodice(bolle::TestoCampo(this, kCausaleIVA, 12));
    altro = gCommonTabelle.SelectCausaleIVA(&m_CausaleIVA, &ci, nullptr, &al, &en, &ed) != 0;
  } else if (campo == 2) {
    CZEFInput cm = F(this, kCausaleMagazzino), cmd = F(this, kDesCausaleMagazzino);
    tag_CMA c;
    altro = gCommonTabelle.SelectCausaleMagazzino(bolle::TestoCampo(this, kCausaleMagazzino, 12).c_str(), &c, &cm,
                                                  &cmd) != 0;
  } else if (campo == 3) {
    const bool testataOrdine = m_pTestata && m_pTestata->NumeroOrdine() != 0;
    articolo = ordine(testataOrdine ? F(this, kDataOrdine).GetEditDate() : 0,
                      testataOrdine ? static_cast<int32_t>(F(this, kNumeroOrdine).GetEditValue()) : 0);
  } else if (campo == 4 || campo == 5) {
    const int n = campo == 4 ? kConto : kAgente, c = campo == 4 ? kCodiceConto : kCodiceAgente,
              d = campo == 4 ? kNomeConto : kNomeAgente;
    CZEFInput fn = F(this, n), fc = F(this, c), fd = F(this, d);
    const std::string codice = bolle::TestoCampo(this, c, 15);
    tag_RecAna rec;
    const int32_t numero = modo == 0 ? static_cast<int32_t>(fn.GetEditValue()) : 0;
    const char* cod = modo == 1 ? codice.c_str() : nullptr;
    altro = (campo == 4 ? gCommonTabelle.SelectSottoconto(numero, cod, &rec, &fn, &fc, &fd)
                        : gCommonTabelle.SelectFornitore(numero, cod, &rec, &fn, &fc, &fd)) != 0;
  } else if (campo == 6) {
    ScegliTesto(kDescrizione, m_pDesAgg, modo);
    return;
  }
  if (articolo) {
    OnModificaDettaglio();
    m_DettaglioArticolo = m_Dettaglio;
    if (QWidget* w = GetDlgItem(kQuantita)) w->setFocus();
  } else if (altro) {
    OnModificaDettaglio();
  }
}

void CEditDettaglioBolleVendita::OnSelezionaMovimento(int secondo) {
  tag_MMA m;
  if (!ScegliMovimento(secondo ? m_Dettaglio.NumeroMMA2() : m_Dettaglio.NumeroMMA(),
                       secondo ? m_Dettaglio.RigaMMA2() : m_Dettaglio.RigaMMA(), m_Dettaglio.Articolo(), &m))
    return;
  F(this, secondo ? kMMA2 : kMMA).SetEditValueLong(m.Numero());
  F(this, secondo ? kRigaMMA2 : kRigaMMA).SetEditValueLong(m.Riga());
  OnModificaDettaglio();
}

bool CEditDettaglioBolleVendita::Salva() {
  if (!m_pTestata || !m_pParametriFatturazione) return false;
  CCommonBDV bdv;
  if (m_nModo != EDIT_INSERIMENTO || m_pModoTestata == nullptr || *m_pModoTestata != EDIT_INSERIMENTO) {
    if (bdv.BollaFatturata(m_pTestata, 1)) return false;
  }
  if (m_nModo == EDIT_INSERIMENTO) {
    if (m_Dettaglio.DataOrdine() == 0 || m_Dettaglio.NumeroOrdine() == 0) {
      m_Dettaglio.SetDataOrdine(m_pTestata->DataOrdine());
      m_Dettaglio.SetNumeroOrdine(m_pTestata->NumeroOrdine());
    }
    if (!bdv.InsRigaBDV(m_pParametriFatturazione, m_pTestata, &m_Dettaglio)) return false;
    if (m_pTestataSalvata) *m_pTestataSalvata = *m_pTestata;
    if (m_pModoTestata) *m_pModoTestata = EDIT_MODIFICA;
  } else {
    tag_DBV salvata = m_DettaglioSalvato;
    if (m_Dettaglio.NumeroMMA() == 0) {
      salvata.SetNumeroMMA(0);
      salvata.SetRigaMMA(0);
      salvata.SetNumeroMMA2(0);
      salvata.SetRigaMMA2(0);
    }
    if (!bdv.UpdRigaBDV(m_pParametriFatturazione, m_pTestata, &salvata, &m_Dettaglio)) return false;
    if (m_pTestataSalvata) *m_pTestataSalvata = *m_pTestata;
  }
  if (m_pRigaCorrente) *m_pRigaCorrente = m_Dettaglio.Riga();
  return true;
}

CEditRigaDocumento::Esito CEditDettaglioBolleVendita::Cancella() {
  CCommonBDV bdv;
  if (bdv.BollaFatturata(m_pTestata, 1)) return Esito::Rifiutato;
  if (!bdv.DelRigaBDV(m_pParametriFatturazione, m_pTestata, &m_Dettaglio)) return Esito::Errore;
  if (m_pRigaCorrente) *m_pRigaCorrente = m_Dettaglio.Riga();
  return Esito::Fatto;
}

bool CEditDettaglioBolleVendita::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress) return win::CDialog::PreTranslateMessage(target, event);
  if (event->key() == Qt::Key_F1) {
    PostaRicerca(target, {{kArticolo, 0, 0},
                          {kCodice, 0, 1},
                          {kBarCode, 0, 2},
                          {kDescrizione, 0, 0},
                          {kCausaleIVA, 1, 0},
                          {kCausaleMagazzino, 2, 0},
                          {kDataOrdine, 3, 0},
                          {kNumeroOrdine, 3, 0},
                          {kConto, 4, 0},
                          {kCodiceConto, 4, 1},
                          {kAgente, 5, 0},
                          {kCodiceAgente, 5, 1}});
    return false;
  }
  if (event->key() == Qt::Key_F2) {
    PostaRicerca(target, {{kDescrizione, 6, 0}, {kDesAgg, 6, 1}});
    return false;
  }
  return win::CDialog::PreTranslateMessage(target, event);
}
