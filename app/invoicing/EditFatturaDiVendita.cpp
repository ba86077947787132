// The sales-invoice edit.
#include "EditFatturaDiVendita.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "AvvisiDocumentoUi.h"
#include "CampiGriglia.h"
#include "CommonCombo.h"
#include "CommonDocumenti.h"
#include "CommonFDV.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DettagliFatturaVendita.h"
#include "EditAnaDatiFatturazione.h"
#include "EditBolleDatiTrasporto.h"
#include "EditFatturaDiVenditaCIG.h"
#include "EditFatturaDiVenditaPagamenti.h"
#include "EditFatturaDiVenditaScadenze.h"
#include "EditFatturaDiVenditaStorico.h"
#include "FattureVendita.h"
#include "Filiali.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MyListCtrl.h"
#include "OperazioniFattura.h"
#include "RigheDocumento.h"
#include "StampaFatturaAccompagnatoria.h"
#include "StampaFattureDiVendita.h"
#include "TimbriStampa.h"
#include "XTabCtrl.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace {

// Whether the document has at least one line.
bool HaDettagli(const tag_FDV& t) { return PresenzaRigheDocumento<tag_DFV>(PB_DFV, t.Data(), t.Numero()) != 0; }

}  // namespace

// Builds the header fields, check boxes, totals, the seven pages and the buttons, and connects the
// events last, when the items they refer to exist. The pages receive no data here: OnInitDialog
// links them to the records.
CEditFatturaDiVendita::CEditFatturaDiVendita(QWidget* parent) : CChangeEditDlg(parent) {
  // OK asks before it saves; Esci on a change goes through OK; a document
  // without lines asks whether to leave; No at the save question ends as
  // after OK (EndUnsaved, which closes by Esci).
  m_Policy = EditPolicy::DocumentHeader().With(NoAtSave::EndOk);
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  top->addLayout(grid);
  orv::ui::CRighe righe(this, grid);
  const std::string data = "Date DD MM YYYY";
  righe.Riga("Fattura").Campo(kSerie, "Alpha uppercase", 2).Campo(kNumero, "Integer", 8);
  righe.Etichetta("del").Campo(kData, data, 10);
  righe.Riga("Bolla").Colonna(2).Campo(kBolla, "Integer", 8).Etichetta("del").Campo(kDataBolla, data, 10);
  righe.Cerca(kCercaBolla, "Cerca una bolla", {kBolla, kDataBolla});
  righe.Riga("Ordine").Colonna(2).Campo(kOrdine, "Integer", 8).Etichetta("del").Campo(kDataOrdine, data, 10);
  righe.Cerca(kCercaOrdine, "Cerca un ordine cliente", {kOrdine, kDataOrdine});
  righe.Riga("Cliente").Campo(kClienteNumero, "Integer", 6, 2).Campo(kClienteCodice, "Alpha uppercase", 15, 2);
  righe.Campo(kClienteNome, "Alpha", 40, 3).Cerca(kCercaCliente, "Cerca un cliente");
  righe.Riga("Filiale");
  filiale_ = new QComboBox(this);
  righe.Metti(filiale_, kFiliale, 7).Pulsante(kNuovaFiliale, "+", "Inserisci una filiane");
  righe.Riga("Note cliente");
  note_ = new QComboBox(this);
  righe.Metti(note_, kNote, 8);
  auto* caselle = new QHBoxLayout();
  top->addLayout(caselle);
  const struct {
    int id;
    const char* testo;
  } box[5] = {{kAutofattura, "Autofattura"},
              {kEmail, "Stampa con email"},
              {kAccompagnatoria, "Fatt. acc."},
              {kAcconto, "Acconto"},
              {kContabilizzata, "Contabilizzata"}};
  for (const auto& b : box) {
    auto* c = new QCheckBox(QString::fromUtf8(b.testo), this);
    SetDlgItem(b.id, c);
    caselle->addWidget(c);
  }
  auto* totali = new QHBoxLayout();
  top->addLayout(totali);
  const std::string fmt = orv::invoicing::FmtTotaliVen();
  const struct {
    int id;
    const char* testo;
  } tot[4] = {{kTotQta, "Tot.Q.tà."}, {kImponibile, "Imponibile"}, {kIVA, "IVA"}, {kTotale, "Totale"}};
  for (const auto& t : tot) {
    totali->addWidget(new QLabel(QString::fromUtf8(t.testo), this));
    auto f = CZEFInput::CreateTyped(this, t.id, fmt.c_str(), 15);
    // The totals are shown and never typed. The hyphen is allowed because credit notes have
    // negative totals.
    f.SetNoEdit(true);
    f.Control()->SetHiphen(true);
    totali->addWidget(f.Control());
  }
  stampata_ = new QLabel(this);
  SetDlgItem(kStampata, stampata_);
  top->addWidget(stampata_);

  tab_ = new CXTabCtrl(this);
  SetDlgItem(kTab, tab_);
  top->addWidget(tab_, 1);
  dettagli_ = new CDettagliFatturaVendita(tab_);
  datiFatt_ = new CEditAnaDatiFatturazione(tab_);
  cig_ = new CEditFatturaDiVenditaCIG(tab_);
  trasporto_ = new CEditBolleDatiTrasporto(tab_);
  scadenze_ = new CEditFatturaDiVenditaScadenze(tab_);
  pagamenti_ = new CEditFatturaDiVenditaPagamenti(tab_);
  storico_ = new CEditFatturaDiVenditaStorico(tab_);
  // Pages are later selected and enabled by index through the kPag constants, so the order of
  // these calls has to agree with them.
  tab_->AddTab(dettagli_, "Dettagli");
  tab_->AddTab(datiFatt_, "Dati Fatturazione");
  tab_->AddTab(cig_, "Dati CIG");
  tab_->AddTab(trasporto_, "Dati Trasporto");
  tab_->AddTab(scadenze_, "Scadenze");
  tab_->AddTab(pagamenti_, "Pagamenti");
  tab_->AddTab(storico_, "Storico");
  tab_->FitToPages();
  resize(980, 720);

  auto* fondo = new QHBoxLayout();
  top->addLayout(fondo);
  stato_ = new QLabel(this);
  SetDlgItem(kStato, stato_);
  fondo->addWidget(stato_, 1);
  // Starts hidden and disabled. OnModificaTestata shows it when a document in modify mode has
  // header changes to store.
  auto* memorizza = orv::ui::Bottone(this, kMemorizza, "&Memorizza", "Memorizza le variazioni");
  memorizza->hide();
  memorizza->setEnabled(false);
  fondo->addWidget(memorizza);
  fondo->addWidget(orv::ui::Bottone(this, kStampa, "&Stampa", "Stampa"));
  fondo->addWidget(orv::ui::Bottone(this, win::IDOK, "&OK", "Conferma"));
  fondo->addWidget(orv::ui::Bottone(this, win::IDCANCEL, "Esci", "Esci dal programma"));
  SetButtonsPart(fondo);

  // The customer fields are not in this list: a customer counts when the field is left, because
  // the number or code must first be looked up.
  for (int id : {kData, kNumero, kDataBolla, kBolla, kDataOrdine, kOrdine})
    OnEvent(id, win::kEventChange, [this] { OnModificaTestata(); });
  // clicked comes from the user and not from setting the box in code, so filling the boxes from
  // the record raises nothing.
  for (int id : {kContabilizzata, kAcconto, kEmail})
    connect(Item<QCheckBox>(id), &QCheckBox::clicked, this, [this] { OnModificaTestata(); });
  // This box changes the kind of document and the transport page as well, so it has a handler of
  // its own.
  connect(Item<QCheckBox>(kAccompagnatoria), &QCheckBox::clicked, this, [this] { OnFatturaAccompagnatoria(); });
  // Unlike clicked, this signal also comes when the list is filled or its selection is set in
  // code. That is why the refills in this class block the combo's signals.
  connect(filiale_, &QComboBox::currentIndexChanged, this, [this] { OnModificaTestata(); });
  OnEvent(kClienteNumero, win::kEventLostFocus, [this] { OnLostFocusCliente(); });
  OnEvent(kClienteCodice, win::kEventLostFocus, [this] { OnLostFocusCodiceCliente(); });
  OnEvent(kOrdine, win::kEventLostFocus, [this] { OnLostFocusNumeroOrdine(); });
  OnEvent(kDataOrdine, win::kEventLostFocus, [this] { OnLostFocusDataOrdine(); });
  OnCommandId(kCercaCliente, [this] { PostMessage(WM_FIELD_SEARCH, 0); });
  OnCommandId(kCercaBolla, [this] { PostMessage(WM_FIELD_SEARCH, 1); });
  OnCommandId(kCercaOrdine, [this] { PostMessage(WM_FIELD_SEARCH, 3); });
  OnCommandId(kNuovaFiliale, [this] { OnNuovaFiliale(); });
  OnCommandId(kMemorizza, [this] { MemorizzaTestata(); });
  OnCommandId(kStampa, [this] { StampaFattura(); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 0;
  });
}

CEditFatturaDiVendita::~CEditFatturaDiVendita() = default;

CZEFInput CEditFatturaDiVendita::Campo(int id) const { return CZEFInput::FromItem(this, id); }

bool CEditFatturaDiVendita::OnInitDialog() {
  // These three tables are handed to the billing page each time it is shown. If one cannot be read
  // the dialog closes before anything is loaded.
  if (!gCommonRecord.GetRecordSpedizioni(&spedizioni_) || !gCommonRecord.GetRecordCondizioniDiTrasporto(&condizioni_) ||
      !gCommonRecord.GetRecordZoneGeografiche(&zone_)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  tipoIniziale_ = m_nTipoDocVendita;
  // Kept so that Discard can tell when a first stored line has turned a new document into an
  // existing one.
  modoIniziale_ = m_nModo;
  // The pages take their set-up when first shown: show each once.
  for (int i = tab_->GetItemCount() - 1; i >= 0; --i) tab_->SelectTab(i);

  // The pages work on the dialog's own records through pointers, so there is a single header in
  // editing. The lines page also gets the address of m_nModo, which changes when the first line is
  // stored.
  dettagli_->m_pTestata = &m_Testata;
  dettagli_->m_pTestataSalvata = &m_TestataSalvata;
  dettagli_->m_pParametriFatturazione = m_pParametriFatturazione;
  dettagli_->m_pModoTestata = &m_nModo;
  dettagli_->m_pTipoDocVendita = &m_nTipoDocVendita;
  // Runs after the lines have changed the document. The totals are shown with date and number too,
  // because storing the first line can settle the number of a new document. The header check comes
  // after that and sets the buttons and the lines page to match.
  dettagli_->m_OnMostraTotali = [this] {
    MostraTitolo();  // a first line stores a new document: now it is modified
    MostraTotali(&m_Testata, true);
    scadenze_->RefreshScadenze();  // a stored line makes the due dates anew
    OnModificaTestata();
    if (m_pListaFatture) m_pListaFatture->MostraTotali(&m_Testata);
  };
  auto escape = [this] { GotoDlgCtrl(GetDlgItem(kClienteNumero)); };
  dettagli_->m_OnEscape = escape;
  // The billing page edits the data inside m_Testata, and asks for the customer through a function
  // so that it gets the current one and not the one at opening.
  datiFatt_->SetOwner(
      DATIFATT_FDV, m_Testata.AnaFatPtr(), [this] { OnModificaTestata(); }, [this] { return m_Testata.Cliente(); });
  cig_->m_nTipoDatiFatt = DATIFATT_FDV;
  cig_->m_pTestata = &m_Testata;
  cig_->m_OnModificaTestata = [this] { OnModificaTestata(); };
  cig_->m_OnEscape = escape;
  trasporto_->m_nTipoDatiFatt = DATIFATT_FDV;
  trasporto_->m_OnModificaTestata = [this] { OnModificaTestata(); };
  scadenze_->m_pTestata = &m_Testata;
  scadenze_->m_OnEscape = [this] { setFocus(); };
  pagamenti_->m_pTestata = &m_Testata;
  pagamenti_->m_OnEscape = [this] { setFocus(); };
  // Only the paid amount is copied to the stored header. A payment therefore does not show as an
  // unsaved change, while other header edits still pending continue to do so.
  pagamenti_->m_OnMostraTotali = [this] {
    MostraTotali(&m_Testata);
    m_TestataSalvata.SetPagato(m_Testata.Pagato());
  };
  storico_->m_OnEscape = [this] { setFocus(); };
  for (int id : {kAutofattura, kEmail, kAccompagnatoria, kAcconto, kContabilizzata}) CheckDlgButton(id, false);

  // An accompanying invoice takes no reference to a delivery note, so those fields and their
  // search are closed.
  if (m_nTipoDocVendita == DOCVEN_ACCOMPAGNATORIA) {
    CheckDlgButton(kAccompagnatoria, true);
    for (int id : {kDataBolla, kBolla}) {
      GetDlgItem(id)->setEnabled(false);
      Campo(id).SetReadOnly(true);
    }
    GetDlgItem(kCercaBolla)->setEnabled(false);
  } else {
    // The transport page serves accompanying invoices alone. A voucher or a credit note cannot be
    // turned into one, so for them the box is disabled too.
    tab_->EnableTab(kPagTrasporto, false);
    if (m_nTipoDocVendita == DOCVEN_BUONO || m_nTipoDocVendita == DOCVEN_NOTA_ACCREDITO) {
      GetDlgItem(kAccompagnatoria)->setEnabled(false);
      Campo(kBolla).SetNoEdit(true);
      Campo(kDataBolla).SetNoEdit(true);
    }
  }

  // The flag keeps OnModificaTestata from running while fields and pages are filled; otherwise it
  // would read half-filled fields back into the header. CaricaTestata comes first because the
  // pages show what it puts into m_Testata.
  caricando_ = true;
  CaricaTestata();
  MostraDatiFatturazione();
  trasporto_->LegaTestata(&m_Testata);
  trasporto_->ShowDatiTrasporto();
  cig_->CaricaDatiCIG();
  caricando_ = false;
  if (m_nModo != EDIT_INSERIMENTO) {
    // The history page must know the customer before it is refreshed below.
    storico_->m_nCliente = m_Testata.Cliente();
    scadenze_->RefreshScadenze();
    pagamenti_->RefreshPagamenti();
    storico_->RefreshStorico();
    dettagli_->RefreshDettagli();
    win::PostMessage(dettagli_->List(), WM_LIST_HOME, 0, 0);
    const int pagina[3] = {kPagDettagli, kPagTrasporto, kPagScadenze};
    // The caller's starting page is 0 for lines, 1 for transport and 2 for due dates; any other
    // value, such as -1 or 3, opens the lines.
    tab_->SelectTab(pagina[m_nPaginaIniziale >= 0 && m_nPaginaIniziale < 3 ? m_nPaginaIniziale : 0]);
    dettagli_->List()->FocusList();
  } else {
    tab_->SelectTab(kPagDettagli);
    // Lines need a customer, so their page stays closed in a new document until OnModificaTestata
    // finds one.
    tab_->EnableTab(kPagDettagli, false);
    setFocus();
  }
  // In a deletion everything is locked, and OK is enabled at once because no change will come to
  // enable it.
  if (m_nModo == EDIT_CANCELLAZIONE) {
    for (int id : {kData, kNumero, kBolla, kDataBolla, kOrdine, kDataOrdine, kClienteNumero, kClienteCodice})
      Campo(id).SetNoEdit(true);
    filiale_->setEnabled(false);
    tab_->setEnabled(false);
    GetDlgItem(win::IDOK)->setEnabled(true);
  } else {
    GetDlgItem(win::IDOK)->setEnabled(false);
  }
  // Checked at the end because the date is known only after CaricaTestata: a document dated in
  // March 2024 is checked for 2024. If the check fails the dialog closes.
  if (!CheckEserciziDocumento(gUtil.YearFromDate(m_Testata.Data()), m_nTipoDocVendita)) {
    EndDialog(win::IDCANCEL);
  }
  return true;
}

void CEditFatturaDiVendita::MostraTestata() {
  // The previous value is put back at the end instead of false, so a call made during OnInitDialog
  // does not end the loading state too early.
  const bool prima = caricando_;
  caricando_ = true;
  CCommonDocumenti doc;
  int32_t numero = 0;
  char serie[3] = {' ', ' ', 0};
  // The record keeps series and number coded together in one value; they are separated here and
  // joined again in ReadFields.
  doc.DecodificaNumSerie(m_Testata.Numero(), &numero, serie);
  Campo(kData).SetEditDate(m_Testata.Data());
  Campo(kSerie).SetEditText(std::string(serie, 2), 2);
  Campo(kNumero).SetEditValueLong(numero);
  Campo(kBolla).SetEditValueLong(m_Testata.NumeroBolla());
  Campo(kDataBolla).SetEditDate(m_Testata.DataBolla());
  Campo(kOrdine).SetEditValueLong(m_Testata.NumeroOrdine());
  Campo(kDataOrdine).SetEditDate(m_Testata.DataOrdine());
  CZEFInput n = Campo(kClienteNumero), c = Campo(kClienteCodice), d = Campo(kClienteNome);
  // Besides filling the three fields this loads m_Anagrafica, which the customer handlers later
  // compare with what is typed.
  CCommonMaschere().ShowAnagrafica(m_Testata.Cliente(), nullptr, &n, &c, &d, &m_Anagrafica);
  {
    QSignalBlocker b(filiale_);
    CCommonCombo().FillComboFiliali(m_Testata.Cliente(), filiale_, m_Testata.Filiale());
  }
  // The notes come from the customer's record, so null is passed when there is no customer.
  CCommonCombo().FillComboNote(m_Testata.Cliente() ? m_Anagrafica.bytes : nullptr, note_);
  MostraTotali(&m_Testata);
  CheckDlgButton(kContabilizzata, (m_Testata.Flags() & FDV_FLAG_CONTABILIZZATA) != 0);
  CheckDlgButton(kAcconto, (m_Testata.Flags() & FDV_FLAG_ACCONTO) != 0);
  CheckDlgButton(kEmail, (m_Testata.Flags() & FDV_FLAG_EMAIL) != 0);
  CheckDlgButton(kAutofattura, (m_Testata.Flags() & FDV_FLAG_AUTOFATTURA) != 0);
  caricando_ = prima;
}

// Reads a stored document again by the key in m_pRecord, or prepares a new one. For a new document
// it is called again after a customer is chosen, so it sets just the flags, the transport
// defaults, the date and the number and leaves the customer and billing data already in m_Testata.
void CEditFatturaDiVendita::CaricaTestata() {
  if (m_nModo != EDIT_INSERIMENTO) {
    if (m_pRecord && gCommonRecord.GetRecordFatturaDiVendita(&m_Testata, m_pRecord->Data(), m_pRecord->Numero())) {
      m_TestataSalvata = m_Testata;
      // A stored invoice to a public administration, however it was opened.
      if (m_nTipoDocVendita == DOCVEN_FATTURA && (m_Testata.Flags() & FDV_FLAG_PA))
        m_nTipoDocVendita = DOCVEN_PUBBLICA_AMM;
      MostraTestata();
    }
  } else {
    m_Testata.SetFlags(m_Testata.Flags() | orv::invoicing::FlagNuovo(m_nTipoDocVendita));
    if (m_nTipoDocVendita == DOCVEN_ACCOMPAGNATORIA) {
      CheckDlgButton(kAccompagnatoria, true);
      // The transport data are changed in a copy and then set back whole; without SetTrasporto the
      // defaults would be lost.
      tag_DatiTrasporto t = m_Testata.Trasporto();
      t.SetInizioTrasporto(gUtil.NowHHMM());
      t.SetAspetto("A Vista");
      t.SetTrasportoACura("Destinatario");
      m_Testata.SetTrasporto(t);
    }
    const char* serie = orv::invoicing::SerieNuovo(m_nTipoDocVendita);
    // This puts today's date over one already typed; CaricaCliente restores the typed one after
    // the call.
    m_Testata.SetData(gUtil.DatNow());
    int32_t numero = 0;
    auto fdv = ConAvvisi<CCommonFDV>();
    // The next free number is asked for in the series of this kind of document; a kind without a
    // series passes null.
    fdv.GetNextNumFDV(&numero, *serie ? serie : nullptr);
    m_Testata.SetNumero(fdv.CodificaNumSerie(numero, serie));
    const bool prima = caricando_;
    caricando_ = true;
    Campo(kData).SetEditDate(m_Testata.Data());
    Campo(kNumero).SetEditValueLong(numero);
    Campo(kSerie).SetEditText(serie, 2);
    caricando_ = prima;
    // Both copies start out equal, so the proposed date and number do not count as changes by the
    // user.
    m_TestataSalvata = m_Testata;
  }
  MostraTitolo();
}

// The title names the kind and the mode, both of which change while editing.
void CEditFatturaDiVendita::MostraTitolo() {
  std::string caption = orv::invoicing::PrefissoEdit(m_nTipoDocVendita);
  AppendEditModeText(caption, m_nModo);
  setWindowTitle(win::Cp1252ToQString(caption));
}

// With numero set, the date, series and number are rewritten as well. That part needs caricando_
// because the date and number fields report changes to OnModificaTestata, while the totals have no
// handler.
void CEditFatturaDiVendita::MostraTotali(const tag_FDV* t, bool numero) {
  Campo(kIVA).SetEditValue(t->IVA());
  Campo(kImponibile).SetEditValue(t->Imponibile());
  Campo(kTotale).SetEditValue(t->Totale());
  stampata_->setText(t->DataStampa() != 0 ? "Stampata" : "");
  if (numero) {
    const bool prima = caricando_;
    caricando_ = true;
    int32_t n = 0;
    char serie[3] = {' ', ' ', 0};
    CCommonDocumenti().DecodificaNumSerie(t->Numero(), &n, serie);
    Campo(kData).SetEditDate(t->Data());
    Campo(kSerie).SetEditText(std::string(serie, 2), 2);
    Campo(kNumero).SetEditValueLong(n);
    caricando_ = prima;
  }
}

// Brings the lines page and the buttons into line with the state of the header. Handlers that fill
// fields silently have to call it afterwards, since their own writes do not trigger it.
void CEditFatturaDiVendita::OnModificaTestata() {
  if (caricando_ || !IsInitialized()) return;
  ControllaModifiche();
  const bool testataUguale = !Differs();
  // Lines can be edited when there is a customer and, for a stored document, when the header has
  // no unsaved change. Changing the order date of a stored invoice thus closes the page until the
  // header is stored; a new document does not have to wait, since its header is stored with the
  // first line.
  const bool dettagli = m_Testata.Cliente() != 0 && (m_nModo == EDIT_INSERIMENTO || testataUguale);
  if (m_nModo != EDIT_CANCELLAZIONE) tab_->EnableTab(kPagDettagli, dettagli);
  QWidget* memorizza = GetDlgItem(kMemorizza);
  // In modify mode a closed lines page means a changed header or a missing customer. The user is
  // then asked to store, and printing is off because the print works from the stored document.
  if (!dettagli && m_nModo == EDIT_MODIFICA) {
    stato_->setText("Memorizzare le variazioni");
    memorizza->show();
    memorizza->setEnabled(true);
    GetDlgItem(kStampa)->setEnabled(false);
  } else if (m_nModo == EDIT_MODIFICA && testataUguale) {
    stato_->clear();
    memorizza->hide();
    memorizza->setEnabled(false);
    GetDlgItem(kStampa)->setEnabled(true);
  }
}

// Collects fields and pages into m_Testata and then evens it out against the stored header, so
// that Differs can compare the two byte by byte.
bool CEditFatturaDiVendita::ReadFields() {
  tag_FDV& t = m_Testata;
  t.SetData(Campo(kData).GetEditDate());
  const std::string serie = Campo(kSerie).GetEditText();
  t.SetNumero(CCommonDocumenti().CodificaNumSerie(static_cast<int32_t>(Campo(kNumero).GetEditValue()), serie.c_str()));
  t.SetDataBolla(Campo(kDataBolla).GetEditDate());
  t.SetNumeroBolla(static_cast<int32_t>(Campo(kBolla).GetEditValue()));
  t.SetDataOrdine(Campo(kDataOrdine).GetEditDate());
  t.SetNumeroOrdine(static_cast<int32_t>(Campo(kOrdine).GetEditValue()));
  t.SetCliente(static_cast<int32_t>(Campo(kClienteNumero).GetEditValue()));
  if (filiale_->currentIndex() >= 0 && filiale_->currentData().isValid()) t.SetFiliale(filiale_->currentData().toInt());
  // Differs looks at the whole record, so the reserved tail is cleared and cannot carry leftover
  // bytes into the comparison.
  std::memset(t.bytes + tag_FDV::kCodaRiservata, 0, tag_FDV::kSize - tag_FDV::kCodaRiservata);
  // The page is read before the transport data are cleared below; the other way round, its old
  // values would return to a document that must not have them. It is skipped while the page is not
  // initialized.
  if (trasporto_->IsInitialized()) trasporto_->StoreDatiTrasporto();
  datiFatt_->GetDatiFatturazione();
  // Only an accompanying invoice carries transport data. They are emptied in the stored copy too,
  // so that clearing them does not appear as a change made by the user.
  if (m_nTipoDocVendita != DOCVEN_ACCOMPAGNATORIA) {
    t.SetTrasporto(tag_DatiTrasporto());
    // In a delete the copy stays as read: it is what is deleted.
    if (m_nModo != EDIT_CANCELLAZIONE) m_TestataSalvata.SetTrasporto(tag_DatiTrasporto());
  }
  int32_t flags = t.Flags();
  // Each call sets or clears its own bit. The public administration and accompanying bits pass
  // through untouched, as they are not decided by these four boxes.
  SetBitFlag(flags, FDV_FLAG_CONTABILIZZATA, IsDlgButtonChecked(kContabilizzata));
  SetBitFlag(flags, FDV_FLAG_ACCONTO, IsDlgButtonChecked(kAcconto));
  SetBitFlag(flags, FDV_FLAG_AUTOFATTURA, IsDlgButtonChecked(kAutofattura));
  SetBitFlag(flags, FDV_FLAG_EMAIL, IsDlgButtonChecked(kEmail));
  t.SetFlags(flags);
  // Must stay the last step: it removes differences within 1e-6 from the values read above, which
  // a byte comparison would otherwise report as changes.
  CCommonDocumenti().EqualizzaRecFDV(&t, &m_TestataSalvata, 1e-6);
  return true;
}

// True while the header holds something not yet stored. The result is meaningful after ReadFields
// has brought m_Testata up to date.
bool CEditFatturaDiVendita::Differs() const {
  return std::memcmp(m_Testata.bytes, m_TestataSalvata.bytes, sizeof m_Testata.bytes) != 0;
}

// Switches between an accompanying invoice and a normal one, keeping the kind, the flag in the
// record and the transport page in step.
void CEditFatturaDiVendita::OnFatturaAccompagnatoria() {
  if (IsDlgButtonChecked(kAccompagnatoria)) {
    m_nTipoDocVendita = DOCVEN_ACCOMPAGNATORIA;
    m_Testata.SetFlags(m_Testata.Flags() | FDV_FLAG_ACCOMPAGNATORIA);
    tab_->EnableTab(kPagTrasporto, true);
  } else {
    // The way back depends on the flag in the record: with the public administration bit set the
    // document returns to that kind, otherwise to a plain invoice.
    m_nTipoDocVendita = (m_Testata.Flags() & FDV_FLAG_PA) ? DOCVEN_PUBBLICA_AMM : DOCVEN_FATTURA;
    m_Testata.SetFlags(m_Testata.Flags() & ~FDV_FLAG_ACCOMPAGNATORIA);
    tab_->EnableTab(kPagTrasporto, false);
  }
  MostraTitolo();
  // Runs after the kind has changed, because ReadFields decides by the kind whether transport data
  // are kept.
  OnModificaTestata();
}

void CEditFatturaDiVendita::OnLostFocusCliente() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  CZEFInput n = Campo(kClienteNumero), c = Campo(kClienteCodice), d = Campo(kClienteNome);
  // Leaving the field with the same customer must do nothing: CaricaCliente would read the billing
  // data again and overwrite what was changed on that page.
  if (static_cast<int32_t>(n.GetEditValue()) == m_Anagrafica.Numero() && m_Anagrafica.Numero() != 0) return;
  if (CCommonMaschere().ShowAnagraficaNumero(m_Anagrafica.Numero(), &n, &c, &d, &m_Anagrafica)) CaricaCliente();
}

void CEditFatturaDiVendita::OnLostFocusCodiceCliente() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  CZEFInput n = Campo(kClienteNumero), c = Campo(kClienteCodice), d = Campo(kClienteNome);
  // A copy is needed, because the lookup receives the old code and m_Anagrafica, the record it
  // came from, in the same call.
  const std::string prima = m_Anagrafica.Codice();
  if (c.GetEditText() == prima && !prima.empty()) return;
  if (CCommonMaschere().ShowAnagraficaCodice(prima.c_str(), &n, &c, &d, &m_Anagrafica)) CaricaCliente();
}

// Applies the customer already loaded in m_Anagrafica to the document: billing data, branches,
// notes and kind. Callers must have filled that record and the customer fields first.
void CEditFatturaDiVendita::CaricaCliente() {
  tag_DFC dfc;
  dfc.SetNumeroAnagrafica(m_Anagrafica.Numero());
  if (gCommonRecord.GetRecordAnaFat(&dfc)) m_Testata.SetAnaFat(dfc);
  MostraDatiFatturazione();
  {
    // Without the blocker, refilling the list would run OnModificaTestata in the middle of the
    // change of customer. The new customer's branches are listed with none selected.
    QSignalBlocker b(filiale_);
    CCommonCombo().FillComboFiliali(m_Anagrafica.Numero(), filiale_, -1);
    filiale_->setCurrentIndex(-1);
  }
  CCommonCombo().FillComboNote(m_Anagrafica.bytes, note_);
  // The customer's flag chooses between a plain and a public administration invoice. Accompanying
  // invoices, vouchers and credit notes keep their kind.
  if (m_nTipoDocVendita == DOCVEN_FATTURA || m_nTipoDocVendita == DOCVEN_PUBBLICA_AMM)
    m_nTipoDocVendita = (m_Anagrafica.Flags() & ANA_CLIENTE_PA) ? DOCVEN_PUBBLICA_AMM : DOCVEN_FATTURA;
  m_Testata.SetCliente(m_Anagrafica.Numero());
  OnModificaTestata();
  if (m_nModo == EDIT_INSERIMENTO) {
    // The number is proposed again in the kind's series; a date typed
    // before the customer stays.
    const double data = m_Testata.Data();
    CaricaTestata();
    // If 28 February was typed and today is 3 March, CaricaTestata has just put 3 March in the
    // header, and the typed date goes back over it. It goes into the stored copy as well, so it
    // does not count as a difference.
    if (data != 0 && data != m_Testata.Data()) {
      m_Testata.SetData(data);
      m_TestataSalvata.SetData(data);
      const bool prima = caricando_;
      caricando_ = true;
      Campo(kData).SetEditDate(data);
      caricando_ = prima;
    }
    // The fields were rewritten with caricando_ set, so the header has to be checked again by
    // hand.
    OnModificaTestata();
  }
}

// Takes the customer from the order named by date and number. If the order is not found nothing is
// changed.
void CEditFatturaDiVendita::CaricaOrdine() {
  tag_OCL ocl;
  const double data = Campo(kDataOrdine).GetEditDate();
  const int32_t numero = static_cast<int32_t>(Campo(kOrdine).GetEditValue());
  if (!CCommonMaschere().LeggiOrdineCliente(&ocl, data, numero)) return;
  // Cleared first, so that no data of the previous customer remain if the order's customer cannot
  // be read.
  m_Anagrafica.Clear();
  CZEFInput n = Campo(kClienteNumero), c = Campo(kClienteCodice), d = Campo(kClienteNome);
  if (CCommonMaschere().ShowAnagrafica(ocl.Cliente(), nullptr, &n, &c, &d, &m_Anagrafica)) CaricaCliente();
}

// Number and date of the order go together. A zero number clears the date; a number with a date
// loads the order; a number alone waits until the date is entered.
void CEditFatturaDiVendita::OnLostFocusNumeroOrdine() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  if (Campo(kOrdine).GetEditValue() == 0)
    Campo(kDataOrdine).SetEditDate(0);
  else if (Campo(kDataOrdine).GetEditDate() != 0)
    CaricaOrdine();
  OnModificaTestata();
}

// The counterpart for the date: emptying it clears the number, and with both present the order is
// loaded.
void CEditFatturaDiVendita::OnLostFocusDataOrdine() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  if (Campo(kDataOrdine).GetEditDate() == 0)
    Campo(kOrdine).SetEditValueLong(0);
  else if (Campo(kOrdine).GetEditValue() != 0)
    CaricaOrdine();
  OnModificaTestata();
}

// Kind 0 searches for a customer and kind 3 for a customer order. In a deletion nothing is
// searched, because the document must stay as it was read.
void CEditFatturaDiVendita::OnFieldSearch(int which) {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  if (which == 0) {
    CZEFInput n = Campo(kClienteNumero), c = Campo(kClienteCodice), d = Campo(kClienteNome);
    const std::string codice = c.GetEditText();
    if (gCommonTabelle.SelectCliente(static_cast<int32_t>(n.GetEditValue()), codice.c_str(), &m_Anagrafica, &n, &c,
                                     &d) == 1)
      CaricaCliente();
  } else if (which == 3) {
    tag_OCL ocl;
    // The selection starts from the order already in the header, if there is one.
    ocl.SetData(m_Testata.DataOrdine());
    ocl.SetNumero(m_Testata.NumeroOrdine());
    CZEFInput n = Campo(kOrdine), d = Campo(kDataOrdine);
    if (gCommonTabelle.SelectOrdineCliente(0, 0, 0, &ocl, &m_Anagrafica, &n, &d) == 1) {
      // Choosing an order also chooses its customer. The steps are like those of CaricaCliente,
      // but the branch selected in the list is the order's own and not left open.
      m_Testata.SetCliente(ocl.Cliente());
      CZEFInput cn = Campo(kClienteNumero), cc = Campo(kClienteCodice), cd = Campo(kClienteNome);
      CCommonMaschere().ShowAnagraficaRecord(&m_Anagrafica, &cn, &cc, &cd);
      tag_DFC dfc;
      dfc.SetNumeroAnagrafica(m_Anagrafica.Numero());
      if (gCommonRecord.GetRecordAnaFat(&dfc)) m_Testata.SetAnaFat(dfc);
      MostraDatiFatturazione();
      {
        QSignalBlocker b(filiale_);
        CCommonCombo().FillComboFiliali(m_Anagrafica.Numero(), filiale_, ocl.Filiale());
      }
      CCommonCombo().FillComboNote(m_Anagrafica.bytes, note_);
      OnModificaTestata();
      if (m_nModo == EDIT_INSERIMENTO) {
        CaricaTestata();
        OnModificaTestata();
      }
    }
  }
}

// The page reports its edits to OnModificaTestata, so it is filled with caricando_ set; the former
// value is put back for callers that are still loading.
void CEditFatturaDiVendita::MostraDatiFatturazione() {
  const bool prima = caricando_;
  caricando_ = true;
  datiFatt_->SetDatiFatturazione(m_Testata.AnaFatPtr(), &spedizioni_, &condizioni_, &zone_);
  caricando_ = prima;
}

void CEditFatturaDiVendita::OnNuovaFiliale() {
  if (m_nModo == EDIT_CANCELLAZIONE || m_Anagrafica.Numero() == 0) return;
  // A zero means that no branch was inserted, and the list stays as it is.
  const int32_t nuova = orv::names::InserisciFiliale(this, m_Anagrafica.Numero());
  if (nuova == 0) return;
  {
    QSignalBlocker b(filiale_);
    // The list is read again with the new branch selected. As its signals are blocked, the header
    // check below has to be called explicitly.
    CCommonCombo().FillComboFiliali(m_Anagrafica.Numero(), filiale_, nuova);
  }
  CCommonCombo().FillComboNote(m_Anagrafica.bytes, note_);
  OnModificaTestata();
}

bool CEditFatturaDiVendita::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Page Down jumps to the list of lines from anywhere in the dialog. The key is consumed even
    // when the page is closed, so the focused control never receives it.
    if (event->key() == Qt::Key_PageDown) {
      if (tab_->isEnabled() && tab_->IsTabEnabled(kPagDettagli)) {
        tab_->SelectTab(kPagDettagli);
        dettagli_->List()->FocusList();
      }
      return true;
    }
    const int id = GetDlgCtrlID(target);
    if (event->key() == Qt::Key_F1 && (id == kClienteNumero || id == kClienteCodice)) PostMessage(WM_FIELD_SEARCH, 0);
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

// Stores the header changes of an existing document; returns 1 when stored and 0 when the user
// cancels or the operation fails. After a 0 the edits stay in the fields and can be stored again.
int CEditFatturaDiVendita::MemorizzaTestata() {
  int causale = 0;
  // A changed VAT code in the header may concern the lines already present, so the user decides:
  // Yes passes 1 to update them, No passes 0, and Cancel stores nothing. Cancel is the default
  // button.
  if (std::memcmp(m_Testata.AnaFat().CausaleIVAPtr(), m_TestataSalvata.AnaFat().CausaleIVAPtr(),
                  tag_DFC::kCausaleIVAWidth) != 0) {
    const int r = win::AfxMessageBox("Aggiorno la causale IVA nei dettagli ?",
                                     win::MB_YESNOCANCEL | win::MB_ICONQUESTION | win::MB_DEFBUTTON3);
    if (r == win::IDCANCEL) return 0;
    causale = r == win::IDYES ? 1 : 0;
  }
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore(MostraAvviso);
  if (!orv::invoicing::MemorizzaTestata(m_pParametriFatturazione, &m_TestataSalvata, &m_Testata, causale, avvisi))
    return 0;
  // Due dates and payments are read again, as storing the header may have changed them.
  scadenze_->RefreshScadenze();
  pagamenti_->RefreshPagamenti();
  // Discard reads this to know that something was stored, even if the user then leaves without
  // confirming.
  m_bTestataMemorizzata = 1;
  // With the copies equal again, the OnModificaTestata below finds no difference and reopens the
  // lines page.
  m_TestataSalvata = m_Testata;
  stato_->clear();
  GetDlgItem(kMemorizza)->hide();
  GetDlgItem(kMemorizza)->setEnabled(false);
  GetDlgItem(kStampa)->setEnabled(true);
  OnModificaTestata();
  update();
  return 1;
}

void CEditFatturaDiVendita::Esci(int risultato) {
  dettagli_->SalvaLarghezzeColonne();
  // The caller receives the header as stored, never edits still pending in m_Testata. A zero date
  // means that there is no document to hand back.
  if (risultato == win::IDOK && m_pRecord && m_TestataSalvata.Data() != 0) *m_pRecord = m_TestataSalvata;
  EndDialog(risultato);
}

bool CEditFatturaDiVendita::RefreshChange() {
  OnModificaTestata();
  return true;
}

bool CEditFatturaDiVendita::Check() {
  // A new document or one without lines is not kept: the flow asks to
  // leave, or stay.
  return m_nModo != EDIT_INSERIMENTO && HaDettagli(m_TestataSalvata);
}

// A deletion that could not be committed leaves the dialog open.
bool CEditFatturaDiVendita::Delete() {
  // The stored header is what gets deleted, whatever the fields show.
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore(MostraAvviso);
  return orv::invoicing::CancellaDocumento(m_pParametriFatturazione, &m_TestataSalvata, avvisi);
}

void CEditFatturaDiVendita::Finish() { Esci(win::IDOK); }

// A document stored by its first line during the dialog also reloads the list.
void CEditFatturaDiVendita::Discard() {
  // A header stored with Memorizza sets the first condition; a first line, which moves the mode
  // from new to modify, sets the second.
  Esci(m_bTestataMemorizzata || m_nModo != modoIniziale_ ? win::IDOK : win::IDCANCEL);
}

// The result is OK, but Esci hands over m_TestataSalvata, so the refused changes do not reach the
// caller.
void CEditFatturaDiVendita::EndUnsaved() { Esci(win::IDOK); }

// Prints the stored document, not the one in editing. The kind of print dialog follows the flag in
// the record, and the result is taken over only after the print mark has been stored.
void CEditFatturaDiVendita::StampaFattura() {
  if (dettagli_->List()->GetItemCount() == 0) return;
  // The invoice the card shows, as stored now; another one under its number is not printed.
  tag_FDV ora = m_TestataSalvata;
  if (!TestataDaStampare(&ora)) return;
  m_Testata = ora;
  // Kept because the dialog for accompanying invoices gets a pointer to m_Testata and may change
  // it; the transport data before and after are compared further down.
  const tag_FDV letta = m_Testata;
  int esito;
  tag_FDV stampata;
  if (m_Testata.Flags() & FDV_FLAG_ACCOMPAGNATORIA) {
    CStampaFatturaAccompagnatoria dlg(this);
    dlg.m_Testata = m_Testata;
    dlg.m_pRecordChiamante = &m_Testata;
    esito = dlg.DoModal();
    // The printed copy is taken out here because the dialog is a local of this block and ends with
    // it.
    stampata = dlg.CopiaStampata();
  } else {
    CStampaFattureDiVendita dlg(this);
    dlg.m_Testata = m_Testata;
    esito = dlg.DoModal();
    stampata = dlg.CopiaStampata();
  }
  if (esito == win::IDOK) {
    // Only what the print owns, on the invoice as stored now; the window
    // goes on with the invoice as stored.
    TimbroStampa timbro;
    timbro.dataStampa = gUtil.NowHHMM();
    // Built from the transport data as read before the print and as they stand after it.
    timbro.trasporto = TrasportoMemorizzato(letta.Trasporto(), m_Testata.Trasporto());
    tag_FDV salvata = stampata;
    // The stamp is applied to the copy that was printed. Both headers are replaced together and
    // only on success, so a successful print leaves no unsaved change behind.
    if (TimbraStampa(&salvata, timbro)) m_Testata = m_TestataSalvata = salvata;
  }
  // Brings back the printed mark and the totals, and then the buttons, also after a cancelled
  // print, since m_Testata was read again before the dialog opened.
  MostraTotali(&m_Testata);
  OnModificaTestata();
}
