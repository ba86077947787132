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

#include "AvvisiDocumentoUi.h"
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
#include "MessaggiStandard.h"
#include "SelectionDialogs.h"
#include "UiGlobals.h"
#include "WinTypes.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using orv::documents::F;

// Lets the user edit one line of a sales delivery note and hands the result to CCommonBDV for
// storing. The constructor lays out the fields; buttons and function keys post search messages,
// whose two numbers tell OnFieldSearch which list to open. Picked values land in the fields or in
// m_Dettaglio, the line being edited; CalcolaImporto prices it and DopoImporti shows the margin.
// Salva and Cancella work with the header in m_pTestata and, after a successful write, copy it to
// the saved header and report the row number to the caller.
CEditDettaglioBolleVendita::CEditDettaglioBolleVendita(QWidget* parent) : CEditDettaglioBolla(parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  int r = 0;
  orv::documents::Campo(this, g, r, 0, kNumeroOrdine, "Ordine Num.", "Integer", 8);
  orv::documents::Campo(this, g, r, 2, kDataOrdine, "del", "Date DD MM YYYY", 10);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaOrdine, "Cerca Ordine"), r++, 4);
  orv::documents::Campo(this, g, r, 0, kArticolo, "Articolo", "Integer", 8);
  orv::documents::Campo(this, g, r, 2, kCodice, "", "Alpha uppercase", 20);
  orv::documents::Campo(this, g, r, 4, kBarCode, "CodBar", "Alpha", 13);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaArticolo, "Cerca Articolo"), r++, 6);
  orv::documents::Campo(this, g, r, 0, kDescrizione, "Descrizione", "Alpha", 40, 3);
  g->addWidget(orv::documents::Bottone(this, kCercaTesto, "T", "Cerca Testo"), r++, 4);
  CreaDesAgg(g, r, 3);
  g->addWidget(orv::documents::Bottone(this, kCercaTestoAgg, "T", "Cerca Testo"), r++, 4);
  orv::documents::Campo(this, g, r, 0, kUM, "Unità di misura", "Alpha", 2);
  orv::documents::Campo(this, g, r, 2, kQuantita, "Quantità", "Real 3", 12);
  orv::documents::Campo(this, g, r++, 4, kPrezzo, "Prezzo", "Real 2", 14);
  orv::documents::Campo(this, g, r, 0, kSconto1, "% Sco.", "Real 2", 6);
  orv::documents::Campo(this, g, r, 2, kSconto2, "% Sco.", "Real 2", 6);
  orv::documents::Campo(this, g, r++, 4, kAumento, "%Aum.", "Real 2", 6);
  CreaCausali(g, r, "Cerca Causale IVA", "Cerca Causale di Magazzino");
  orv::documents::Campo(this, g, r, 0, kConto, "Conto Vendite", "Integer", 8);
  orv::documents::Campo(this, g, r, 2, kCodiceConto, "", "Alpha uppercase", 15);
  orv::documents::Campo(this, g, r, 4, kNomeConto, "", "Alpha", 40);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaConto, "Cerca Conto Vendite"), r++, 6);
  orv::documents::Campo(this, g, r, 0, kAgente, "Agente", "Integer", 8);
  orv::documents::Campo(this, g, r, 2, kCodiceAgente, "", "Alpha uppercase", 15);
  orv::documents::Campo(this, g, r, 4, kNomeAgente, "", "Alpha", 40);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaAgente, "Cerca Agente"), r, 6);
  orv::documents::Campo(this, g, r++, 7, kProvvigione, "%", "Real 2", 6);
  orv::documents::Campo(this, g, r, 0, kImponibile, "Imponibile", "Real 2", 14);
  orv::documents::Campo(this, g, r, 2, kPezzoUnitario, "Prezzo Unitario", "Real 2", 14);
  orv::documents::Campo(this, g, r++, 4, kContoDeposito, "Conto Deposito", "Real 3", 12);
  orv::documents::Campo(this, g, r, 0, kEsistenza, "Esistenza", "Real 3", 12);
  orv::documents::Campo(this, g, r++, 2, kDisponibilita, "Disponibilità", "Real 3", 12);
  orv::documents::Campo(this, g, r, 0, kMMA, "MMA", "Integer", 8);
  orv::documents::Campo(this, g, r, 2, kRigaMMA, "", "Integer", 4);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaMMA, "Cerca Movimento di Magazzino", {kMMA}), r, 4);
  orv::documents::Campo(this, g, r, 5, kMMA2, "MMA1", "Integer", 8);
  // The second movement's row and button in the columns of the agent's
  // commission: the card fits a 1280-pixel screen in a 9-point font.
  orv::documents::Campo(this, g, r, 6, kRigaMMA2, "", "Integer", 4);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaMMA2, "Cerca Movimento di Magazzino", {kMMA2}), r++, 8);
  outer->addLayout(g);
  CreaFondo(outer, "&OK", kMargine);
  for (int id : {kContoDeposito, kNomeConto, kNomeAgente}) F(this, id).SetReadOnly(true);
  CollegaEventi({kProvvigione, kConto, kCodiceConto, kAgente, kCodiceAgente, kMMA2, kRigaMMA2});
  // Completes a number, code and name trio from the key the user has just left: the code when
  // perCodice is true, the number otherwise. The handlers below copy this lambda with [=] because
  // they run after the constructor's locals are gone.
  auto anagrafica = [this](int numero, int codice, int nome, bool perCodice) {
    CZEFInput n = F(this, numero), c = F(this, codice), d = F(this, nome);
    tag_RecAna rec;
    CCommonMaschere m;
    if (perCodice)
      m.ShowAnagraficaCodice(nullptr, &n, &c, &d, &rec);
    else
      m.ShowAnagraficaNumero(0, &n, &c, &d, &rec);
  };
  OnEvent(kConto, win::kEventLostFocus, [=] { anagrafica(kConto, kCodiceConto, kNomeConto, false); });
  OnEvent(kCodiceConto, win::kEventLostFocus, [=] { anagrafica(kConto, kCodiceConto, kNomeConto, true); });
  OnEvent(kAgente, win::kEventLostFocus, [=] { anagrafica(kAgente, kCodiceAgente, kNomeAgente, false); });
  OnEvent(kCodiceAgente, win::kEventLostFocus, [=] { anagrafica(kAgente, kCodiceAgente, kNomeAgente, true); });
  // w and l are the campo and modo that OnFieldSearch branches on. For example kCercaTestoAgg
  // sends 6 and 1, a text search started from the additional description, while kCercaTesto sends
  // 6 and 0.
  const struct {
    int id, w, l;
  } ricerche[] = {{kCercaArticolo, 0, 0}, {kCercaCausaleIVA, 1, 0}, {kCercaCausaleMagazzino, 2, 0},
                  {kCercaOrdine, 3, 0},   {kCercaConto, 4, 0},      {kCercaAgente, 5, 0},
                  {kCercaTesto, 6, 0},    {kCercaTestoAgg, 6, 1}};
  for (const auto& x : ricerche) OnCommandId(x.id, [this, x] { PostMessage(WM_FIELD_SEARCH, x.w, x.l); });
  OnMessage(WM_LIST_F2, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    PostMessage(WM_FIELD_SEARCH, 6, 0);
    return 0;
  });
  OnCommandId(kCercaMMA, [this] { OnSelezionaMovimento(0); });
  OnCommandId(kCercaMMA2, [this] { OnSelezionaMovimento(1); });
}

int CEditDettaglioBolleVendita::LeggiRiga(tag_DBV* riga) {
  return gCommonRecord.GetRecordDettaglioBollaDiVendita(riga);
}

int CEditDettaglioBolleVendita::LeggiArticolo() { return gCommonRecord.GetRecordArticolo(&m_Articolo); }

void CEditDettaglioBolleVendita::NuovaRiga() {
  m_Dettaglio.SetCausaleMagazzino(m_pTestata->EntryCausaleTrasporto().CausaleMagazzino());
}

// The line stores the account and the agent as numbers; their codes and names are looked up for
// display. LeggiAltri is the way back and has to cover the same stored fields.
void CEditDettaglioBolleVendita::MostraAltri() {
  const tag_DBV& d = m_Dettaglio;
  CCommonMaschere m;
  CZEFInput cn = F(this, kConto), cc = F(this, kCodiceConto), cd = F(this, kNomeConto);
  m.ShowAnagrafica(d.ContoVendite(), nullptr, &cn, &cc, &cd);
  CZEFInput an = F(this, kAgente), ac = F(this, kCodiceAgente), ad = F(this, kNomeAgente);
  m.ShowAnagrafica(d.Agente(), nullptr, &an, &ac, &ad);
  F(this, kProvvigione).SetEditValue(d.PercProvvigione());
  F(this, kMMA2).SetEditValueLong(d.NumeroMMA2());
  F(this, kRigaMMA2).SetEditValueLong(d.RigaMMA2());
}

// Takes back the numbers and not the codes or names, so a code typed by hand counts once the
// lost-focus handler has turned it into a number.
void CEditDettaglioBolleVendita::LeggiAltri() {
  tag_DBV& d = m_Dettaglio;
  d.SetContoVendite(static_cast<int32_t>(F(this, kConto).GetEditValue()));
  d.SetAgente(static_cast<int32_t>(F(this, kAgente).GetEditValue()));
  d.SetPercProvvigione(F(this, kProvvigione).GetEditValue());
  d.SetNumeroMMA2(static_cast<int32_t>(F(this, kMMA2).GetEditValue()));
  d.SetRigaMMA2(static_cast<int16_t>(F(this, kRigaMMA2).GetEditValue()));
}

void CEditDettaglioBolleVendita::CalcolaImporto() { CCommonBDV().CalcImportoRigaBDV(m_pTestata, &m_Dettaglio); }

void CEditDettaglioBolleVendita::DopoImporti() {
  const tag_DBV& d = m_Dettaglio;
  if (d.Quantita() == 0) {
    SetDlgItemText(kMargine, "");
    return;
  }
  // The cost is the last purchase price times the quantity: at 4.00 for 3 pieces it is 12.00, set
  // against the amount of the whole line.
  const double costo = m_Articolo.Qta().UltimoPrezzoAcquisto() * d.Quantita();
  SetDlgItemText(kMargine, TestoMargine(d.Importo(), costo));
}

// Fills the line from m_Articolo, which must be loaded beforehand. The order matters: code and
// descriptions of the article first, then the customer's own coding, then number, bar code and
// unit, which come from the article whatever the coding has written, and last the snapshot and the
// display.
void CEditDettaglioBolleVendita::CaricaArticolo() {
  tag_DBV& d = m_Dettaglio;
  const RecArt_T& a = m_Articolo;
  d.SetCodiceArticolo(a.Codice());
  d.SetDescrizione(a.Descrizione());
  d.SetDesAgg(a.DesAgg());
  // The prices are gathered in locals and written further down even when zero, so discounts left
  // by an article chosen earlier do not stay on the line.
  double prezzo = a.Qta().PrezzoVendita(), sconto1 = 0, sconto2 = 0, aumento = 0;
  const int32_t cliente = m_pTestata ? m_pTestata->Cliente() : 0;
  tag_CAC cac;
  // A zero in the customer's coding leaves the value above in force. With an article price of 10,
  // a coding price of 0 and a first discount of 5, the line gets price 10 and discount 5.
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
  CausaleIVADaArticolo(fat);
  d.SetPrezzo(prezzo);
  d.SetSconto1(sconto1);
  d.SetSconto2(sconto2);
  d.SetAumento(aumento);
  // The first account other than zero wins: the one from ContoArticolo, then the header's, then
  // that of the billing parameters. If the first two are 0 and the parameters hold 500, the line
  // gets 500.
  int32_t conto = ContoArticolo(a.ContoVendite(), &tag_CTG::ContoVendite);
  if (conto == 0) conto = fat.ContoVendite();
  if (conto == 0 && m_pParametriFatturazione) conto = m_pParametriFatturazione->ContoVendite();
  d.SetContoVendite(conto);
  tag_ARC arc;
  // The goods on deposit are those of this customer if a record for the article and customer
  // exists, otherwise the article's overall figure. The value is shown and not stored in the line.
  F(this, kContoDeposito)
      .SetEditValue(gCommonRecord.SearchRecordArticoloCliente(&arc, a.Numero(), cliente) ? arc.Qta().ContoDeposito()
                                                                                         : a.Qta().ContoDeposito());
  m_DettaglioArticolo = d;
  MostraDettaglio();
}

// campo picks the list: 0 article, 1 and 2 causals, 3 customer order, 4 account, 5 agent, 6 texts.
// A line being deleted must not change, so in that mode the request is dropped.
void CEditDettaglioBolleVendita::OnFieldSearch(int campo, int modo) {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  bool articolo = false, altro = false;
  // Lets the user pick an article from the customer's orders and tells whether one was taken. The
  // picker writes into the fields through the pointers collected in b, which refer to locals and
  // hold good just for this call.
  auto ordine = [&](double data, int32_t numero) {
    tag_ArtFromOrdCli b;
    b.selezione.cliente = m_pTestata ? m_pTestata->Cliente() : 0;
    b.selezione.filiale = m_pTestata ? m_pTestata->Filiale() : 0;
    b.selezione.dataOrdine = data;
    b.selezione.numeroOrdine = numero;
    CZEFInput bc = F(this, kBarCode), od = F(this, kDataOrdine), on = F(this, kNumeroOrdine), an = F(this, kArticolo),
              ac = F(this, kCodice), de = F(this, kDescrizione), um = F(this, kUM), qt = F(this, kQuantita),
              pr = F(this, kPrezzo), s1 = F(this, kSconto1), s2 = F(this, kSconto2), au = F(this, kAumento),
              ci = F(this, kCausaleIVA), al = F(this, kAliquota), es = F(this, kEsenzione), cn = F(this, kConto),
              cc = F(this, kCodiceConto), cd = F(this, kNomeConto), gn = F(this, kAgente), gc = F(this, kCodiceAgente),
              gd = F(this, kNomeAgente), ed = F(this, kDesEsenzione);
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
    b.pDesEsenzione = &ed;
    b.pNumeroAna1 = &cn;
    b.pCodiceAna1 = &cc;
    b.pNomeAna1 = &cd;
    b.pNumeroAna2 = &gn;
    b.pCodiceAna2 = &gc;
    b.pNomeAna2 = &gd;
    b.pRecCausaleIVA = &m_CausaleIVA;
    if (m_pTestata) std::memcpy(b.szPagamento, m_pTestata->PagamentoPtr(), m_pTestata->kPagamentoWidth);
    m_bInAggiornamento = true;
    const int preso = CCommonCombo().GetArtFromOrdCli(&b);
    m_bInAggiornamento = false;
    if (preso) {
      // The picker fills fields but not m_Articolo, so the record is read again from the chosen
      // number. If that fails it is left empty, since DopoImporti would otherwise take the
      // purchase price of the previous article.
      m_Articolo.Clear();
      m_Articolo.SetNumero(static_cast<int32_t>(an.GetEditValue()));
      if (m_Articolo.Numero() == 0 || !gCommonRecord.CheckRecordArticolo(&m_Articolo)) m_Articolo.Clear();
    }
    return preso != 0;
  };
  if (campo == 0) {
    const bool conOrdine =
        F(this, kNumeroOrdine).GetEditValue() != 0 || (m_pTestata && m_pTestata->NumeroOrdine() != 0);
    if (!conOrdine) {
      if (CercaArticolo(modo)) {
        CaricaArticolo();
        articolo = true;
      }
    } else {
      articolo = ordine(m_pTestata ? m_pTestata->DataOrdine() : 0, m_pTestata ? m_pTestata->NumeroOrdine() : 0);
    }
  } else if (campo == 1 || campo == 2) {
    altro = CercaCausale(campo);
  } else if (campo == 3) {
    const bool testataOrdine = m_pTestata && m_pTestata->NumeroOrdine() != 0;
    articolo = ordine(testataOrdine ? F(this, kDataOrdine).GetEditDate() : 0,
                      testataOrdine ? static_cast<int32_t>(F(this, kNumeroOrdine).GetEditValue()) : 0);
  } else if (campo == 4 || campo == 5) {
    const int n = campo == 4 ? kConto : kAgente, c = campo == 4 ? kCodiceConto : kCodiceAgente,
              d = campo == 4 ? kNomeConto : kNomeAgente;
    CZEFInput fn = F(this, n), fc = F(this, c), fd = F(this, d);
    const std::string codice = orv::documents::TestoCampo(this, c, 15);
    tag_RecAna rec;
    // The two keys exclude each other: modo 0 passes the number with a null code, modo 1 passes 0
    // with the typed code. codice is a local because cod points into it during the selection.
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

// secondo selects which of the two movement pairs is edited: 0 the first, otherwise the second. If
// the user picks nothing the fields keep their values. The second pair reaches the record through
// LeggiAltri.
void CEditDettaglioBolleVendita::OnSelezionaMovimento(int secondo) {
  tag_MMA m;
  if (!ScegliMovimento(secondo ? m_Dettaglio.NumeroMMA2() : m_Dettaglio.NumeroMMA(),
                       secondo ? m_Dettaglio.RigaMMA2() : m_Dettaglio.RigaMMA(), m_Dettaglio.Articolo(), &m))
    return;
  F(this, secondo ? kMMA2 : kMMA).SetEditValueLong(m.Numero());
  F(this, secondo ? kRigaMMA2 : kRigaMMA).SetEditValueLong(m.Riga());
  OnModificaDettaglio();
}

// The checks come before the write. The saved header, the header mode and the row number are
// updated after CCommonBDV reports success, so a failed save leaves those three as they were.
bool CEditDettaglioBolleVendita::Salva() {
  if (!m_pTestata || !m_pParametriFatturazione) return false;
  auto bdv = ConAvvisi<CCommonBDV>();
  // The invoiced check is left out just when line and header are both new, as such a note is not
  // stored yet. The second line of the same note is checked, because saving the first one sets the
  // header mode to EDIT_MODIFICA.
  if (m_nModo != EDIT_INSERIMENTO || m_pModoTestata == nullptr || *m_pModoTestata != EDIT_INSERIMENTO) {
    if (bdv.BollaFatturata(m_pTestata, 1)) return false;
  }
  // A line that delivers an order's article delivers something.
  const bool daOrdine = m_Dettaglio.NumeroOrdine() != 0 || m_pTestata->NumeroOrdine() != 0;
  if (daOrdine && m_Dettaglio.Articolo() != 0 && m_Dettaglio.Quantita() == 0) {
    ShowWarning("Indicare la quantità consegnata."_cp);
    return false;
  }
  if (m_nModo == EDIT_INSERIMENTO) {
    // Date and number identify the order together, so if either is missing both come from the
    // header and are not mixed with the line's own.
    if (m_Dettaglio.DataOrdine() == 0 || m_Dettaglio.NumeroOrdine() == 0) {
      m_Dettaglio.SetDataOrdine(m_pTestata->DataOrdine());
      m_Dettaglio.SetNumeroOrdine(m_pTestata->NumeroOrdine());
    }
    if (!bdv.InsRigaBDV(m_pParametriFatturazione, m_pTestata, &m_Dettaglio)) return false;
    if (m_pTestataSalvata) *m_pTestataSalvata = *m_pTestata;
    if (m_pModoTestata) *m_pModoTestata = EDIT_MODIFICA;
  } else {
    // A copy, so the stored line in m_DettaglioSalvato stays as read. When the user has cleared
    // the first movement, both pairs are dropped from the old line too, and the update starts from
    // a line without movements.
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

// Rifiutato means that the note is invoiced, Errore that the delete failed; after Fatto the
// caller's header copy and row number are up to date.
CEditRigaDocumento::Esito CEditDettaglioBolleVendita::Cancella() {
  auto bdv = ConAvvisi<CCommonBDV>();
  if (bdv.BollaFatturata(m_pTestata, 1)) return Esito::Rifiutato;
  // The line as the card read it: only that one is deleted.
  tag_DBV riga = m_DettaglioSalvato;
  if (!bdv.DelRigaBDV(m_pParametriFatturazione, m_pTestata, &riga)) return Esito::Errore;
  if (m_pTestataSalvata) *m_pTestataSalvata = *m_pTestata;
  if (m_pRigaCorrente) *m_pRigaCorrente = riga.Riga();
  return Esito::Fatto;
}

bool CEditDettaglioBolleVendita::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress) return win::CDialog::PreTranslateMessage(target, event);
  if (event->key() == Qt::Key_F1) {
    // Field, campo and modo. F1 in kCodiceConto posts 4 and 1, and OnFieldSearch then looks for
    // the account by the typed code.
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
