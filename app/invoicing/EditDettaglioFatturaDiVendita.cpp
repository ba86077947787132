// The sales-invoice line edit.
#include "EditDettaglioFatturaDiVendita.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonCombo.h"
#include "CommonDocumenti.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "Format.h"
#include "DocumentiVendita.h"
#include "ListMessages.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "OperazioniFattura.h"
#include "SelectionDialogs.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"

// Edits one line of a sales document and prices it as the user types. Typed values go from the
// fields through Leggi into m_Dettaglio, CalcImportoRigaFDV prices them when a header is linked,
// and MostraImporti writes the results back. Three more copies of the line are kept: as stored, as
// first read back from the fields, and as last filled from an article. The caller sets the mode,
// the document kind and the header pointers before OnInitDialog runs. Searches from buttons and
// keys are posted as WM_FIELD_SEARCH and end in OnFieldSearch, and Memorizza hands the finished
// line to the invoice operations.
CEditDettaglioFatturaDiVendita::CEditDettaglioFatturaDiVendita(QWidget* parent) : CChangeEditDlg(parent) {
  m_Policy = EditPolicy::DocumentLine();
  auto* grid = new QGridLayout(this);
  orv::ui::CRighe righe(this, grid);
  const std::string data = "Date DD MM YYYY", intero = "Integer", perc = "Real 2";
  righe.Riga("Bolla").Campo(kBolla, intero, 8).Etichetta("del").Campo(kDataBolla, data, 10);
  righe.Etichetta("Riga").Campo(kRigaBolla, intero, 4).Cerca(kCercaBolla, "Cerca bolla");
  righe.Riga("Ordine").Campo(kOrdine, intero, 8).Etichetta("del").Campo(kDataOrdine, data, 10);
  righe.Etichetta("Riga").Campo(kRigaOrdine, intero, 4).Cerca(kCercaOrdine, "Cerca ordine");
  righe.Riga("CodBar").Campo(kBarCode, "Alpha", 13, 2);
  righe.Riga("Articolo").Campo(kArticolo, intero, 8).Campo(kCodice, "Alpha uppercase", 20, 2);
  righe.Cerca(kCercaArticolo, "Cerca articolo").Cerca(kCercaTesto, "Cerca testo");
  righe.Riga("Descrizione").Campo(kDescrizione, "Alpha", 180, 6);
  righe.Riga("Desc.Agg.");
  desAgg_ = new QPlainTextEdit(this);
  desAgg_->setFixedHeight(48);
  desAgg_->setTabChangesFocus(true);
  righe.Metti(desAgg_, kDesAgg, 5).Cerca(kCercaTestoAgg, "Cerca testo");
  // The limit is 180 bytes after conversion to code page 1252, so an accented letter counts as
  // one: a pasted text of 200 characters keeps its first 180. The blocker stops setPlainText from
  // calling this handler again from inside itself, and it is gone before the recompute below.
  connect(desAgg_, &QPlainTextEdit::textChanged, this, [this] {
    const std::string t = win::QStringToCp1252(desAgg_->toPlainText());
    if (t.size() > 180) {
      QSignalBlocker b(desAgg_);
      desAgg_->setPlainText(win::Cp1252ToQString(t.substr(0, 180)));
    }
    OnModificaDettaglio();
  });
  righe.Riga("Unità di misura").Campo(kUM, "Alpha", 2).Etichetta("Quantità").Campo(kQuantita, "Real 3", 12);
  righe.Etichetta("Prezzo").Campo(kPrezzo, orv::invoicing::FmtPrezziVen(), 15);
  righe.Riga("%Sco.").Campo(kSconto1, perc, 6).Campo(kSconto2, perc, 6).Etichetta("%Aum.").Campo(kAumento, perc, 6);
  righe.Riga("Causale IVA").Campo(kCausaleIVA, "Alpha uppercase", 12).Etichetta("%").Campo(kAliquota, perc, 6);
  righe.Etichetta("Esenzione").Campo(kEsenzione, intero, 4).Cerca(kCercaCausale, "Cerca causale IVA");
  righe.Riga().Campo(kDesEsenzione, "Alpha", 40, 5);
  righe.Riga("Conto Vendite").Campo(kContoNumero, intero, 6).Campo(kContoCodice, "Alpha uppercase", 15);
  righe.Campo(kContoNome, "Alpha", 40, 3).Cerca(kCercaConto, "Cerca conto vendite");
  righe.Riga("Agente").Campo(kAgenteNumero, intero, 6).Campo(kAgenteCodice, "Alpha uppercase", 15);
  righe.Campo(kAgenteNome, "Alpha", 40, 2).Cerca(kCercaAgente, "Cerca agente");
  righe.Riga("%").Campo(kProvvigione, perc, 6).Etichetta("Esistenza").Campo(kEsistenza, "Real 3", 12);
  righe.Etichetta("Disponibilità").Campo(kDisponibilita, "Real 3", 12);
  righe.Riga("Conto Deposito").Campo(kContoDeposito, "Real 3", 12);
  righe.Etichetta("Imponibile").Campo(kImponibile, orv::invoicing::FmtTotaliVen(), 15);
  righe.Etichetta("Prezzo Unitario").Campo(kPezzoUnitario, orv::invoicing::FmtPrezziVen(), 15);
  // Credit notes and returns: negative quantities and amounts.
  for (int id : {kQuantita, kPrezzo, kImponibile, kPezzoUnitario, kContoDeposito}) Campo(id).Control()->SetHiphen(true);
  margine_ = new QLabel(this);
  margine_->setAlignment(Qt::AlignCenter);
  righe.Riga().Colonna(0).Metti(margine_, kMargine, 7);
  righe.Riga("MMA").Campo(kMMA, intero, 8).Campo(kRigaMMA, intero, 4);
  righe.Cerca(kCercaMMA, "Cerca Movimento di Magazzino", {kMMA});
  // The status label and the buttons go into the grid by hand, so the row is taken after the last
  // call to Riga.
  const int r = righe.NumeroRiga() + 1;
  stato_ = new QLabel(this);
  SetDlgItem(kStato, stato_);
  grid->addWidget(stato_, r, 0, 1, 4);
  grid->addLayout(orv::ui::RigaOkEsci(this, "OK", "Esci dal programma"), r, 5, 1, 2);

  // Typing in these fields recomputes the line. The taxable amount and the unit price are not
  // listed because MostraImporti writes them during each recompute, and listening to them could
  // start another one from inside it.
  for (int id : {kArticolo,     kBarCode, kCodice,      kDescrizione, kQuantita,    kPrezzo,      kSconto1,
                 kSconto2,      kAumento, kProvvigione, kAliquota,    kContoNumero, kContoCodice, kAgenteNumero,
                 kAgenteCodice, kBolla,   kDataBolla,   kEsenzione,   kUM,          kCausaleIVA})
    OnEvent(id, win::kEventChange, [this] { OnModificaDettaglio(); });
  OnEvent(kArticolo, win::kEventLostFocus, [this] { OnLostFocusArticolo(); });
  // Leaving the description runs the same check on the article number. It loads nothing while the
  // number is still that of the last article loaded.
  OnEvent(kDescrizione, win::kEventLostFocus, [this] { OnLostFocusArticolo(); });
  OnEvent(kBarCode, win::kEventLostFocus, [this] { OnLostFocusBarCode(); });
  OnEvent(kCodice, win::kEventLostFocus, [this] { OnLostFocusCodiceArticolo(); });
  OnEvent(kCausaleIVA, win::kEventLostFocus, [this] { OnLostFocusCausaleIVA(); });
  // Completes a number, code and name trio from whichever of the first two was typed; codice tells
  // which. No previously loaded record is kept here, so nullptr and -1 are passed where the
  // invoice dialog passes the customer it holds.
  auto anagrafica = [this](int n, int c, int d, bool codice) {
    CZEFInput fn = Campo(n), fc = Campo(c), fd = Campo(d);
    if (codice)
      CCommonMaschere().ShowAnagraficaCodice(nullptr, &fn, &fc, &fd);
    else
      CCommonMaschere().ShowAnagraficaNumero(-1, &fn, &fc, &fd);
  };
  OnEvent(kContoNumero, win::kEventLostFocus, [=] { anagrafica(kContoNumero, kContoCodice, kContoNome, false); });
  OnEvent(kContoCodice, win::kEventLostFocus, [=] { anagrafica(kContoNumero, kContoCodice, kContoNome, true); });
  OnEvent(kAgenteNumero, win::kEventLostFocus, [=] { anagrafica(kAgenteNumero, kAgenteCodice, kAgenteNome, false); });
  OnEvent(kAgenteCodice, win::kEventLostFocus, [=] { anagrafica(kAgenteNumero, kAgenteCodice, kAgenteNome, true); });
  // Each search button is paired with the two values its message carries: w is the kind of search
  // and l its variant. The two text buttons share kind 6 and differ in l: 0 fills the description,
  // 1 the additional description.
  const struct {
    int id, w, l;
  } ricerche[] = {{kCercaArticolo, 0, 0}, {kCercaCausale, 1, 0}, {kCercaConto, 4, 0},   {kCercaOrdine, 3, 0},
                  {kCercaAgente, 5, 0},   {kCercaTesto, 6, 0},   {kCercaTestoAgg, 6, 1}};
  // The entry is captured by value because the table is gone once the constructor returns. Posting
  // lets the click finish before a selection dialog opens.
  for (const auto& x : ricerche) OnCommandId(x.id, [this, x] { PostMessage(WM_FIELD_SEARCH, x.w, x.l); });
  OnCommandId(kCercaMMA, [this] { OnSelezionaMovimento(); });
  OnCommandId(kCercaBolla, [] {});
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM l) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w), static_cast<int>(l));
    return 0;
  });
  // Does what F2 does in the description field: a text search of kind 6, variant 0.
  OnMessage(WM_LIST_F2, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    PostMessage(WM_FIELD_SEARCH, 6, 0);
    return 0;
  });
}

CZEFInput CEditDettaglioFatturaDiVendita::Campo(int id) const { return CZEFInput::FromItem(this, id); }

// A new line is taken as the caller prepared it. In the other modes the line is read again into
// m_Dettaglio, which must therefore already hold its key. The article comes next, since
// MostraImporti needs its purchase price for the margin.
bool CEditDettaglioFatturaDiVendita::OnInitDialog() {
  std::string caption = orv::invoicing::PrefissoEditDettaglio(m_nTipoDocVendita);
  AppendEditModeText(caption, m_nModo);
  setWindowTitle(win::Cp1252ToQString(caption));
  // A reference to a delivery note can be typed only on plain invoices and on those to a public
  // administration.
  if (m_nTipoDocVendita != DOCVEN_FATTURA && m_nTipoDocVendita != DOCVEN_PUBBLICA_AMM)
    for (int id : {kBolla, kDataBolla, kRigaBolla}) GetDlgItem(id)->setEnabled(false);
  if (m_nModo != EDIT_INSERIMENTO) {
    gCommonRecord.GetRecordDettaglioFatturaDiVendita(&m_Dettaglio);
    m_Articolo.Clear();
    if (m_Dettaglio.Articolo() != 0) {
      m_Articolo.SetNumero(m_Dettaglio.Articolo());
      if (!gCommonRecord.GetRecordArticolo(&m_Articolo)) m_Articolo.Clear();
    }
  }
  // Two copies with different jobs: the first is what ModificaRiga and CancellaRiga receive as the
  // line before the edit, the second is what the lost-focus handlers compare with to see whether
  // another article was typed.
  m_DettaglioSalvato = m_Dettaglio;
  m_DettaglioArticolo = m_Dettaglio;
  MostraDettaglio();
  MostraImporti();
  // Changes are what the user typed: the line as the fields shown read
  // back (header date and number, amounts) is the one to compare with.
  m_DettaglioAperto = m_Dettaglio;
  // ReadFields changes m_Dettaglio itself, with the header's key, the adjusted quantity and a new
  // amount, so the copy is taken again after it. In a deletion this is skipped and the line stays
  // as it was read.
  if (m_nModo != EDIT_CANCELLAZIONE && ReadFields()) m_DettaglioAperto = m_Dettaglio;
  if (m_nModo == EDIT_CANCELLAZIONE) {
    // A deletion needs no typing, so no change would come to enable OK; it is enabled here.
    GetDlgItem(win::IDOK)->setEnabled(true);
    stato_->setText("Cancellazione Dettaglio");
  }
  return true;
}

// Writes the line to the fields with mostrando_ set. Without the flag the first field written
// would start a recompute, and Leggi would copy the fields still holding old values over the very
// record being shown. The flag ends as false whatever it was before, so this must not be called
// inside another section that relies on it.
void CEditDettaglioFatturaDiVendita::MostraDettaglio() {
  mostrando_ = true;
  const tag_DFV& d = m_Dettaglio;
  Campo(kBolla).SetEditValueLong(d.NumeroBolla());
  Campo(kDataBolla).SetEditDate(d.DataBolla());
  Campo(kRigaBolla).SetEditValueLong(d.RigaBolla());
  Campo(kOrdine).SetEditValueLong(d.NumeroOrdine());
  Campo(kDataOrdine).SetEditDate(d.DataOrdine());
  Campo(kRigaOrdine).SetEditValueLong(d.RigaOrdine());
  Campo(kBarCode).SetEditText(d.BarCode(), 13);
  Campo(kArticolo).SetEditValueLong(d.Articolo());
  Campo(kCodice).SetEditText(d.CodiceArticolo(), 20);
  Campo(kDescrizione).SetEditText(d.Descrizione(), 180);
  {
    // The blocker keeps the textChanged handler, with its cut to 180 bytes, from running on text
    // that comes from the record.
    QSignalBlocker b(desAgg_);
    desAgg_->setPlainText(win::Cp1252ToQString(d.DesAgg()));
  }
  Campo(kUM).SetEditText(d.UM(), 2);
  Campo(kQuantita).SetEditValue(d.Quantita());
  Campo(kPrezzo).SetEditValue(d.Prezzo());
  Campo(kSconto1).SetEditValue(d.Sconto1());
  Campo(kSconto2).SetEditValue(d.Sconto2());
  Campo(kAumento).SetEditValue(d.Aumento());
  Campo(kCausaleIVA).SetEditText(d.CausaleIVA(), 12);
  Campo(kAliquota).SetEditValue(d.AliquotaIVA());
  Campo(kEsenzione).SetEditValueLong(d.Esenzione());
  Campo(kProvvigione).SetEditValue(d.PercProvvigione());
  CZEFInput cn = Campo(kContoNumero), cc = Campo(kContoCodice), cd = Campo(kContoNome);
  // The line stores just the numbers of the account and the agent; codes and names are looked up
  // for display.
  CCommonMaschere().ShowAnagrafica(d.ContoVendite(), nullptr, &cn, &cc, &cd);
  CZEFInput an = Campo(kAgenteNumero), ac = Campo(kAgenteCodice), ad = Campo(kAgenteNome);
  CCommonMaschere().ShowAnagrafica(d.Agente(), nullptr, &an, &ac, &ad);
  Campo(kMMA).SetEditValueLong(d.NumeroMMA());
  Campo(kRigaMMA).SetEditValueLong(d.RigaMMA());
  mostrando_ = false;
}

// Shows what is derived from the line. With an amount of 90 and a quantity of 4 the unit price is
// 22.5; if the last purchase price is 15, the cost is 60 and the margin text is made from 90 and
// 60.
void CEditDettaglioFatturaDiVendita::MostraImporti() {
  const tag_DFV& d = m_Dettaglio;
  Campo(kImponibile).SetEditValue(d.Importo());
  // Without a quantity there is no unit price, and the division below would be by zero.
  if (d.Quantita() == 0) {
    margine_->clear();
    return;
  }
  Campo(kPezzoUnitario).SetEditValue(gMath.AdjustDouble(d.Importo() / d.Quantita()));
  // The cost takes the sign of the quantity, so on a credit note -4 pieces at 15 give -60, to be
  // set against an amount that is negative too.
  const double costo = m_Articolo.Qta().UltimoPrezzoAcquisto() * d.Quantita();
  margine_->setText(QString::fromStdString(TestoMargine(d.Importo(), costo)));
}

// Copies the fields into m_Dettaglio without computing anything. The stock movement is not read
// here, because OnSelezionaMovimento puts it into the record directly.
void CEditDettaglioFatturaDiVendita::Leggi() {
  tag_DFV& d = m_Dettaglio;
  // The line's key follows the header as it is now, not as it was when the dialog opened.
  // IsComplete looks at these two values.
  if (m_pTestata) {
    d.SetData(m_pTestata->Data());
    d.SetNumero(m_pTestata->Numero());
  }
  d.SetDataBolla(Campo(kDataBolla).GetEditDate());
  d.SetNumeroBolla(static_cast<int32_t>(Campo(kBolla).GetEditValue()));
  d.SetArticolo(static_cast<int32_t>(Campo(kArticolo).GetEditValue()));
  d.SetBarCode(Campo(kBarCode).GetEditText());
  d.SetCodiceArticolo(Campo(kCodice).GetEditText());
  d.SetDescrizione(Campo(kDescrizione).GetEditText());
  d.SetUM(Campo(kUM).GetEditText());
  d.SetCausaleIVA(Campo(kCausaleIVA).GetEditText());
  d.SetDesAgg(win::QStringToCp1252(desAgg_->toPlainText()));
  d.SetQuantita(gMath.AdjustDouble(Campo(kQuantita).GetEditValue()));
  d.SetPrezzo(Campo(kPrezzo).GetEditValue());
  d.SetSconto1(Campo(kSconto1).GetEditValue());
  d.SetSconto2(Campo(kSconto2).GetEditValue());
  d.SetAumento(Campo(kAumento).GetEditValue());
  d.SetAliquotaIVA(Campo(kAliquota).GetEditValue());
  d.SetEsenzione(static_cast<int16_t>(Campo(kEsenzione).GetEditValue()));
  d.SetPercProvvigione(Campo(kProvvigione).GetEditValue());
  d.SetContoVendite(static_cast<int32_t>(Campo(kContoNumero).GetEditValue()));
  d.SetAgente(static_cast<int32_t>(Campo(kAgenteNumero).GetEditValue()));
}

// Common end of changes to the line, whether typed or filled in by a search. It does nothing
// before the dialog is initialized or while the program itself is writing the fields.
void CEditDettaglioFatturaDiVendita::OnModificaDettaglio() {
  if (!IsInitialized() || mostrando_) return;
  if (m_nTipoDocVendita == DOCVEN_NOTA_ACCREDITO) {
    const double q = Campo(kQuantita).GetEditValue();
    // Quantities on a credit note are negative: a typed 5 becomes -5, while 0 and -5 stay. The
    // flag keeps this write from coming back here through the change event and checking the line
    // twice.
    if (q > 0) {
      mostrando_ = true;
      Campo(kQuantita).SetEditValue(gMath.AdjustDouble(-q));
      mostrando_ = false;
    }
  }
  ControllaModifiche();
}

// The order matters: the fields are read, the amount is computed from them, the results are shown,
// and then the line is evened out against the stored one within 1e-6. That last step follows the
// computation because Differs compares bytes, where two doubles that differ in their last bit
// already count as a change. Without a header the amount is left as it is.
bool CEditDettaglioFatturaDiVendita::ReadFields() {
  Leggi();
  if (m_pTestata) CCommonDocumenti().CalcImportoRigaFDV(m_pTestata, &m_Dettaglio);
  MostraImporti();
  CCommonDocumenti().EqualizzaDetFDV(&m_Dettaglio, &m_DettaglioSalvato, 1e-6);
  return true;
}

// Compares with the line as read back at opening, not with the stored one, so opening a line and
// touching nothing is no change.
bool CEditDettaglioFatturaDiVendita::Differs() const {
  return std::memcmp(m_Dettaglio.bytes, m_DettaglioAperto.bytes, sizeof m_Dettaglio.bytes) != 0;
}

// A new line may still lack its key, because the header may not have been stored yet. The other
// modes need both date and number to find the line.
bool CEditDettaglioFatturaDiVendita::IsComplete() const {
  return m_nModo == EDIT_INSERIMENTO || (m_Dettaglio.Data() != 0 && m_Dettaglio.Numero() != 0);
}

// Fills the line from m_Articolo, which must be set first. The article's own data come first and
// the customer's particular data go over them where present. The quantity is left alone, and the
// amount is not computed here: the caller has to run OnModificaDettaglio afterwards.
void CEditDettaglioFatturaDiVendita::CaricaArticolo() {
  tag_DFV& d = m_Dettaglio;
  const RecArt_T& a = m_Articolo;
  d.SetCodiceArticolo(a.Codice());
  d.SetDescrizione(a.Descrizione());
  d.SetDesAgg(a.DesAgg());
  if (m_pTestata) {
    tag_CAC cac;
    // The customer may have its own code and texts for the article. Each is used only when filled
    // in: a customer code with a blank description gives the customer's code beside the article's
    // description.
    if (gCommonRecord.SearchRecordCodificaArticoloCliente(&cac, a.Numero(), m_pTestata->Cliente())) {
      if (!IsBlankField(cac.CodicePtr(), cac.kCodiceWidth)) d.SetCodiceArticolo(cac.Codice());
      if (!IsBlankField(cac.DescrizionePtr(), cac.kDescrizioneWidth)) d.SetDescrizione(cac.Descrizione());
      if (!IsBlankField(cac.DesAggPtr(), cac.kDesAggWidth)) d.SetDesAgg(cac.DesAgg());
    }
  }
  d.SetArticolo(a.Numero());
  d.SetBarCode(a.BarCode());
  d.SetUM(a.UM());
  tag_CIV civ;
  // A VAT code in the header's billing data wins over the article's. A null causale stands for
  // that case.
  const char* causale = m_pTestata && !IsNullField(m_pTestata->AnaFat().CausaleIVAPtr(), tag_DFC::kCausaleIVAWidth)
                            ? nullptr
                            : a.CausaleIVAPtr();
  // causale is null only when the condition above found a header, so m_pTestata can be used here
  // without another check.
  std::string codice = causale ? std::string(a.CausaleIVA()) : m_pTestata->AnaFat().CausaleIVA();
  d.SetCausaleIVA(codice);
  // If the code is empty or not found, the rate and the exemption already in the line stay.
  if (!codice.empty() && gCommonRecord.GetRecordCausaleIVA(&civ, codice.c_str())) {
    d.SetAliquotaIVA(civ.Aliquota());
    d.SetEsenzione(civ.Esenzione());
  }
  d.SetPrezzo(a.Qta().PrezzoVendita());
  if (m_pTestata) {
    tag_CAC cac;
    if (gCommonRecord.SearchRecordCodificaArticoloCliente(&cac, a.Numero(), m_pTestata->Cliente())) {
      // Zero means no particular condition for this customer. With a selling price of 10 and a
      // customer price of 8.50 the line gets 8.50; with a customer price of 0 it stays at 10.
      if (cac.Prezzo() != 0) d.SetPrezzo(cac.Prezzo());
      if (cac.Sconto1() != 0) d.SetSconto1(cac.Sconto1());
      if (cac.Sconto2() != 0) d.SetSconto2(cac.Sconto2());
      if (cac.Aumento() != 0) d.SetAumento(cac.Aumento());
    }
  }
  // The first account that is not zero wins, in this order: article, its category, the header's
  // billing data, the invoicing parameters. If all are zero the line is left without a sales
  // account.
  int32_t conto = a.ContoVendite();
  if (conto == 0 && a.Categoria() != 0) {
    tag_CTG ctg;
    if (gCommonRecord.GetRecordCategoria(&ctg, a.Categoria())) conto = ctg.ContoVendite();
  }
  if (conto == 0 && m_pTestata) conto = m_pTestata->AnaFat().ContoVendite();
  if (conto == 0 && m_pParametriFatturazione) conto = m_pParametriFatturazione->ContoVendite();
  d.SetContoVendite(conto);
  // The deposit is for display and does not enter the line. It is the customer's own figure if
  // there is one for this article, otherwise the article's, and 0 without a header.
  double deposito = 0;
  if (m_pTestata) {
    tag_ARC arc;
    if (gCommonRecord.SearchRecordArticoloCliente(&arc, a.Numero(), m_pTestata->Cliente()))
      deposito = arc.Qta().ContoDeposito();
    else
      deposito = a.Qta().ContoDeposito();
  }
  Campo(kContoDeposito).SetEditValue(deposito);
  // Taken before the focus moves on: the lost-focus handlers compare number, code and barcode with
  // this copy, and an older one would make them load the same article again.
  m_DettaglioArticolo = m_Dettaglio;
  MostraDettaglio();
}

void CEditDettaglioFatturaDiVendita::OnLostFocusArticolo() {
  const int32_t numero = static_cast<int32_t>(Campo(kArticolo).GetEditValue());
  // A zero number makes a line without an article; what was typed in the other fields is kept.
  if (numero == 0) {
    m_Dettaglio.SetArticolo(0);
    return;
  }
  // Loading the same article again would overwrite a description or price changed by hand, so an
  // unchanged number stops here.
  if (numero == m_DettaglioArticolo.Articolo()) return;
  RecArt_T art;
  // If the article cannot be read, the field goes back to the number of the last one loaded, so
  // the number shown still matches the rest of the line.
  if (CCommonMaschere().LeggiArticolo(&art, numero))
    UsaArticolo(art);
  else
    Campo(kArticolo).SetEditValueLong(m_DettaglioArticolo.Articolo());
}

// m_Articolo is set first because both CaricaArticolo and the margin read it. The explicit
// recompute is needed since MostraDettaglio silences the change events of the fields it fills.
void CEditDettaglioFatturaDiVendita::UsaArticolo(const RecArt_T& art) {
  m_Articolo = art;
  CaricaArticolo();
  OnModificaDettaglio();
  GotoDlgCtrl(GetDlgItem(kQuantita));
}

// An empty or unchanged value starts no lookup. When the lookup fails the typed text is kept and
// treated as an ordinary change to the line.
void CEditDettaglioFatturaDiVendita::CercaArticoloPer(int campo, const std::string& attuale, int chiave) {
  CZEFInput c = Campo(campo);
  const std::string v = c.GetEditText();
  if (v.empty() || v == attuale) return;
  RecArt_T art;
  if (CCommonMaschere().LeggiArticoloPerChiave(&art, &c, chiave, attuale))
    UsaArticolo(art);
  else
    OnModificaDettaglio();
}

void CEditDettaglioFatturaDiVendita::OnLostFocusBarCode() {
  CercaArticoloPer(kBarCode, m_DettaglioArticolo.BarCode(), 2);
}

void CEditDettaglioFatturaDiVendita::OnLostFocusCodiceArticolo() {
  // The code compared is the one shown in the line, which may be the customer's own code and not
  // the article's.
  CercaArticoloPer(kCodice, m_DettaglioArticolo.CodiceArticolo(), 1);
}

// Looks up the typed code and lets the call fill description, rate and exemption. An empty code
// leaves those fields as they are.
void CEditDettaglioFatturaDiVendita::OnLostFocusCausaleIVA() {
  const std::string v = Campo(kCausaleIVA).GetEditText();
  if (v.empty()) return;
  CZEFInput c = Campo(kCausaleIVA), d = Campo(kDesEsenzione), a = Campo(kAliquota), e = Campo(kEsenzione);
  tag_CIV civ;
  CCommonMaschere().ShowCausaleIVA(&civ, &c, &d, &a, &e, nullptr);
}

// Runs one search and, if something was chosen, recomputes the line and moves the focus. The kinds
// are 0 article, 1 VAT code, 3 customer order, 4 sales account, 5 agent and 6 stored text. What
// sub means depends on the kind: for an article 0, 1 and 2 search by number, code and barcode; for
// account and agent 0 is number and 1 is code.
void CEditDettaglioFatturaDiVendita::OnFieldSearch(int which, int sub) {
  int ok = 0;
  int focus = kQuantita;
  if (which == 0 || which == 3) {
    const int32_t ordineRiga = static_cast<int32_t>(Campo(kOrdine).GetEditValue());
    // An article search turns into a search among the customer's orders as soon as the line or the
    // header names an order. Without a header there is no customer to search for, so even kind 3
    // falls back to the plain article search.
    const bool daOrdine = which == 3 || ordineRiga != 0 || (m_pTestata && m_pTestata->NumeroOrdine() != 0);
    if (daOrdine && m_pTestata) {
      tag_ArtFromOrdCli blocco;
      blocco.selezione.cliente = m_pTestata->Cliente();
      blocco.selezione.filiale = m_pTestata->Filiale();
      // If the header names order 120, the search is given that order's date and number. An order
      // search with no order number in the header passes zero for both.
      const bool filtro = which == 0 || m_pTestata->NumeroOrdine() != 0;
      blocco.selezione.dataOrdine = filtro ? m_pTestata->DataOrdine() : 0;
      blocco.selezione.numeroOrdine = filtro ? m_pTestata->NumeroOrdine() : 0;
      // The block receives the addresses of these elements, so the array must live until
      // GetArtFromOrdCli returns, and its order must match the indexes used below.
      CZEFInput f[17] = {Campo(kBarCode),    Campo(kDataOrdine),  Campo(kOrdine),    Campo(kArticolo),
                         Campo(kCodice),     Campo(kDescrizione), Campo(kUM),        Campo(kQuantita),
                         Campo(kPrezzo),     Campo(kSconto1),     Campo(kSconto2),   Campo(kAumento),
                         Campo(kCausaleIVA), Campo(kAliquota),    Campo(kEsenzione), Campo(kContoNumero),
                         Campo(kContoCodice)};
      blocco.pBarCode = &f[0];
      blocco.pDataOrdine = &f[1];
      blocco.pNumeroOrdine = &f[2];
      blocco.pNumeroArticolo = &f[3];
      blocco.pCodiceArticolo = &f[4];
      blocco.pDescrizione = &f[5];
      blocco.pDesAgg = desAgg_;
      blocco.pUM = &f[6];
      blocco.pQuantita = &f[7];
      blocco.pPrezzo = &f[8];
      blocco.pSconto1 = &f[9];
      blocco.pSconto2 = &f[10];
      blocco.pAumento = &f[11];
      blocco.pCausaleIVA = &f[12];
      blocco.pAliquotaIVA = &f[13];
      blocco.pEsenzione = &f[14];
      blocco.pNumeroAna1 = &f[15];
      blocco.pCodiceAna1 = &f[16];
      // Copies the full width of the header's payment field, so szPagamento must be at least that
      // wide.
      std::memcpy(blocco.szPagamento, m_pTestata->PagamentoPtr(), m_pTestata->kPagamentoWidth);
      // The fields receive the chosen order row through the pointers; the OnModificaDettaglio at
      // the end reads them into the line.
      ok = CCommonCombo().GetArtFromOrdCli(&blocco);
    } else {
      RecArt_T art;
      CZEFInput b = Campo(kBarCode), n = Campo(kArticolo), c = Campo(kCodice), d = Campo(kDescrizione);
      const std::string codice = c.GetEditText(), bar = b.GetEditText();
      const int32_t numero = static_cast<int32_t>(n.GetEditValue());
      // Just the key that sub names is passed. With sub 1 and code AB12 the call gets number 0, no
      // barcode and AB12. The strings are locals so that their pointers stay valid during the
      // call.
      ok = gCommonTabelle.SelectArticolo(sub == 0 ? numero : 0, sub == 2 && !bar.empty() ? bar.c_str() : nullptr,
                                         sub == 1 && !codice.empty() ? codice.c_str() : nullptr, &art, &b, &n, &c,
                                         &d) == 1;
      if (ok) {
        // The same loading as in UsaArticolo; the recompute and the focus follow at the end of
        // this method.
        m_Articolo = art;
        CaricaArticolo();
      }
    }
  } else if (which == 1) {
    tag_CIV civ;
    CZEFInput c = Campo(kCausaleIVA), d = Campo(kDesEsenzione), a = Campo(kAliquota), e = Campo(kEsenzione);
    ok = gCommonTabelle.SelectCausaleIVA(&civ, &c, &d, &a, &e) == 1;
    focus = kContoNumero;
  } else if (which == 4 || which == 5) {
    const int n = which == 4 ? kContoNumero : kAgenteNumero, c = which == 4 ? kContoCodice : kAgenteCodice,
              d = which == 4 ? kContoNome : kAgenteNome;
    CZEFInput fn = Campo(n), fc = Campo(c), fd = Campo(d);
    tag_RecAna rec;
    const std::string codice = fc.GetEditText();
    const int32_t numero = sub == 0 ? static_cast<int32_t>(fn.GetEditValue()) : 0;
    const char* cod = sub == 1 ? codice.c_str() : nullptr;
    // Agents are chosen among the suppliers, accounts among the sub-accounts.
    ok = (which == 4 ? gCommonTabelle.SelectSottoconto(numero, cod, &rec, &fn, &fc, &fd)
                     : gCommonTabelle.SelectFornitore(numero, cod, &rec, &fn, &fc, &fd)) == 1;
  } else if (which == 6) {
    tag_TXT txt;
    ok = gCommonTabelle.SelectTesto(nullptr, &txt) == 1;
    if (ok) {
      // The line keeps a reference to the text, not the text itself: an at sign and at most 16
      // characters of its code, so CONSEGNA becomes @CONSEGNA.
      const std::string testo = FormatStr("@%-.16s", txt.CodicePtr());
      if (sub == 0)
        Campo(kDescrizione).SetEditText(testo, 180);
      else
        desAgg_->setPlainText(win::Cp1252ToQString(testo));
    }
  }
  // A cancelled search leaves the line and the focus alone.
  if (!ok) return;
  OnModificaDettaglio();
  if (QWidget* w = GetDlgItem(focus)) GotoDlgCtrl(w);
}

// Links the line to a stock movement, starting the selection from the one already linked.
void CEditDettaglioFatturaDiVendita::OnSelezionaMovimento() {
  tag_MMA mma;
  mma.SetNumero(m_Dettaglio.NumeroMMA());
  mma.SetRiga(m_Dettaglio.RigaMMA());
  SelectionRequest req;
  req.parent = this;
  req.record = &mma;
  if (RunSelectionDialog("CMovimentiDiMagazzino", req) != win::IDOK) return;
  // A movement of another article is refused with a warning and the old link stays: a line for
  // article 100 does not accept a movement of article 205.
  if (mma.Articolo() != m_Dettaglio.Articolo()) {
    ShowWarning("L'articolo del dettaglio è diverso da quello del movimento.\nControllare!"_cp);
    return;
  }
  // Record and fields are both written here, because Leggi does not read these two back.
  m_Dettaglio.SetNumeroMMA(mma.Numero());
  m_Dettaglio.SetRigaMMA(mma.Riga());
  Campo(kMMA).SetEditValueLong(mma.Numero());
  Campo(kRigaMMA).SetEditValueLong(mma.Riga());
  OnModificaDettaglio();
}

// F1 searches for what the focused field holds, and F2 for a stored text. The search is posted, so
// it opens after the key has been handled, and the key itself still goes on to the base class.
bool CEditDettaglioFatturaDiVendita::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int id = GetDlgCtrlID(target);
    if (event->key() == Qt::Key_F1) {
      if (id == kArticolo || id == kDescrizione)
        PostMessage(WM_FIELD_SEARCH, 0, 0);
      else if (id == kCodice)
        PostMessage(WM_FIELD_SEARCH, 0, 1);
      else if (id == kBarCode)
        PostMessage(WM_FIELD_SEARCH, 0, 2);
      else if (id == kCausaleIVA)
        PostMessage(WM_FIELD_SEARCH, 1, 0);
      else if (id == kDataOrdine || id == kOrdine)
        PostMessage(WM_FIELD_SEARCH, 3, 0);
      else if (id == kContoNumero)
        PostMessage(WM_FIELD_SEARCH, 4, 0);
      else if (id == kContoCodice)
        PostMessage(WM_FIELD_SEARCH, 4, 1);
      else if (id == kAgenteNumero)
        PostMessage(WM_FIELD_SEARCH, 5, 0);
      else if (id == kAgenteCodice)
        PostMessage(WM_FIELD_SEARCH, 5, 1);
    } else if (event->key() == Qt::Key_F2) {
      // In the multi-line text the key may arrive at an inner widget of the editor, so descendants
      // of desAgg_ are accepted as well.
      if (id == kDescrizione)
        PostMessage(WM_FIELD_SEARCH, 6, 0);
      else if (target == desAgg_ || desAgg_->isAncestorOf(target))
        PostMessage(WM_FIELD_SEARCH, 6, 1);
    }
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

// The line with its header, movement, order quantities and totals; 1 when
// committed.
int CEditDettaglioFatturaDiVendita::Memorizza() {
  // Messages raised by the operations below reach the user through MostraAvviso.
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore(MostraAvviso);
  if (m_nModo == EDIT_CANCELLAZIONE) {
    // The deletion works on a copy of the stored line, so nothing in the fields affects it and a
    // failure leaves m_DettaglioSalvato intact.
    tag_DFV riga = m_DettaglioSalvato;
    if (!orv::invoicing::CancellaRiga(m_pParametriFatturazione, m_pTestata, &riga, avvisi)) return 0;
    if (m_pRigaCorrente) *m_pRigaCorrente = riga.Riga();
    return 1;
  }
  // A line with an amount and neither a VAT rate nor an exemption would be
  // printed but left out of the totals.
  if (m_Dettaglio.Importo() != 0 && m_Dettaglio.AliquotaIVA() == 0 && m_Dettaglio.Esenzione() == 0) {
    // An amount of 50 with rate 0 and exemption 0 is refused; the same line with an exemption
    // passes, and so does a pure text line with amount 0. Deletions have already returned above,
    // so such a line can still be removed.
    ShowWarning("Attenzione!\nLa riga ha un importo ma non ha l'aliquota IVA né l'esenzione."_cp);
    return 0;
  }
  if (m_nModo == EDIT_INSERIMENTO) {
    if (m_pTestata) {
      // The header's order is taken over when the line has neither date nor number. If either is
      // present, the line keeps its own reference.
      if (m_Dettaglio.DataOrdine() == 0 && m_Dettaglio.NumeroOrdine() == 0) {
        m_Dettaglio.SetDataOrdine(m_pTestata->DataOrdine());
        m_Dettaglio.SetNumeroOrdine(m_pTestata->NumeroOrdine());
      }
      if (m_Dettaglio.DataBolla() == 0 && m_Dettaglio.NumeroBolla() == 0) {
        m_Dettaglio.SetDataBolla(m_pTestata->DataBolla());
        m_Dettaglio.SetNumeroBolla(m_pTestata->NumeroBolla());
      }
    }
    if (!orv::invoicing::InserisciRiga(m_pParametriFatturazione, m_pTestata, &m_Dettaglio, avvisi)) return 0;
    // Once a line is stored its header exists too, so the invoice dialog, whose mode this points
    // to, goes on in modify mode.
    if (m_pModoTestata) *m_pModoTestata = EDIT_MODIFICA;
  } else {
    if (!orv::invoicing::ModificaRiga(m_pParametriFatturazione, m_pTestata, &m_DettaglioSalvato, &m_Dettaglio, avvisi))
      return 0;
  }
  // The operation may have changed the header along with the line. Without this copy the invoice
  // dialog would see those changes as unsaved edits.
  if (m_pTestataSalvata && m_pTestata) *m_pTestataSalvata = *m_pTestata;
  // Both reference copies now equal the stored line, so Differs returns false until the next edit.
  m_DettaglioSalvato = m_Dettaglio;
  m_DettaglioAperto = m_Dettaglio;
  if (m_pRigaCorrente) *m_pRigaCorrente = m_Dettaglio.Riga();
  return 1;
}
