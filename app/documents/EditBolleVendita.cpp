// The sales delivery-note header edit.
#include "EditBolleVendita.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstring>
#include <vector>

#include "AvvisiDocumentoUi.h"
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
#include "LetturaDocumenti.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MyListCtrl.h"
#include "NumeroSerie.h"
#include "SelectionDialogs.h"
#include "EditFatturaDiVenditaStorico.h"
#include "StampaBollaDiVendita.h"
#include "TimbriStampa.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using orv::documents::F;

namespace edit_bolle_vendita {
namespace {
// Stands for a search not limited to customers or suppliers. CercaLato checks the type of the name
// chosen, whatever search was used.
constexpr int kNomiTutti = 99;
}  // namespace
}  // namespace edit_bolle_vendita

// The sum of the quantities of the note's lines (key 0: date, number, line).
double QuantitaBolla(const tag_BDV& testata) {
  // Adds up the lines as stored, not those listed in the window. A note without lines gives 0.
  std::vector<tag_DBV> righe;
  LeggiRigheDocumento(PB_DBV, testata.Data(), testata.Numero(), &righe, "");
  double quantita = 0;
  // The running sum is adjusted at each line, not just at the end, so that binary rounding errors
  // do not build up: lines of 2 and 3.5 give 2, then 5.5.
  for (const tag_DBV& r : righe) quantita = gMath.AdjustDouble(quantita + r.Quantita());
  return quantita;
}

// Only the type of the first argument matters: it tells this overload from the one for tag_BDA.
int NuovoNumeroBolla(const tag_BDV*, int32_t* numero) { return ConAvvisi<CCommonBDV>().GetNextNumBDV(numero); }
int MemorizzaBolla(const tag_TabF1* f1, tag_BDV* salvata, tag_BDV* testata) {
  return ConAvvisi<CCommonBDV>().MemorizzaTestataBDV(f1, salvata, testata);
}
int32_t AnagraficaBolla(const tag_BDV& testata) { return testata.Cliente(); }
void SetAnagraficaBolla(tag_BDV* testata, int32_t numero) { testata->SetCliente(numero); }

CEditBolleVendita::CEditBolleVendita(QWidget* parent) : CEditBolla(parent) {
  auto* g = m_pGriglia;
  g->addWidget(orv::documents::Bottone(this, kNuovaFiliale, "+", "Inserisci una filiane"), 5, 4);
  g->addWidget(new QLabel("Tipo Rag.", this), 6, 0);
  m_pRaggruppamento = new QComboBox(this);
  SetDlgItem(kTipoRaggruppamento, m_pRaggruppamento);
  g->addWidget(m_pRaggruppamento, 6, 1, 1, 3);
  g->addWidget(new QLabel("Numero raggruppamento", this), 6, 4);
  m_pNumeroRaggruppamento = new QSpinBox(this);
  // QSpinBox holds values to this range, also those set in code: a stored 12 would show as 9, and
  // LeggiCampiLato would read back 9. Widen it here if larger grouping numbers come into use.
  m_pNumeroRaggruppamento->setRange(0, 9);
  SetDlgItem(kNumeroRaggruppamento, m_pNumeroRaggruppamento);
  g->addWidget(m_pNumeroRaggruppamento, 6, 5);
  g->addWidget(new QLabel("Note cliente", this), 7, 0);
  m_pNote = new QComboBox(this);
  m_pNote->setEnabled(false);
  SetDlgItem(kNoteCliente, m_pNote);
  // Row 7 from column 1 across five columns, as wide as the combo, label and spin box of row 6
  // together. The combo is disabled, so it only displays what FillComboNote puts in it.
  g->addWidget(m_pNote, 7, 1, 1, 5);
  AggiungiPagine();
  auto* stato = new QHBoxLayout();
  auto* s1 = new QLabel(this);
  auto* s2 = new QLabel(this);
  SetDlgItem(kStato, s1);
  SetDlgItem(kMessaggio, s2);
  stato->addWidget(s1, 1);
  stato->addWidget(s2, 1);
  m_pOuter->addLayout(stato);
  auto* bottoni = new QHBoxLayout();
  bottoni->addWidget(orv::documents::Bottone(this, kCollegaFattura, "Controlla estremi fattura",
                                             "Cerca il collegamento tra la bolla e la fattura"));
  bottoni->addStretch(1);
  bottoni->addWidget(orv::documents::Bottone(this, kMemorizza, "&Memorizza", "Memorizza le variazioni"));
  bottoni->addWidget(orv::documents::Bottone(this, kStampa, "&Stampa", "Stampa"));
  bottoni->addWidget(orv::documents::Bottone(this, win::IDOK, "&OK", "Conferma"));
  bottoni->addWidget(orv::documents::Bottone(this, win::IDCANCEL, "Esci", "Esci dal programma"));
  m_pOuter->addLayout(bottoni);
  SetButtonsPart(bottoni);

  // The pages are children of m_pTab, and Qt deletes them with it: the member pointers do not own
  // them. Tabs appear in the order of the AddTab calls, and FitToPages comes once all of them are
  // in.
  m_pDettagli = new CDettagliBollaVendita(m_pTab);
  m_pDatiFatturazione = new CEditAnaDatiFatturazione(m_pTab);
  m_pTrasporto = new CEditBolleDatiTrasporto(m_pTab);
  m_pTab->AddTab(m_pDettagli, "Dettagli");
  m_pTab->AddTab(m_pDatiFatturazione, "Dati Fatturazione");
  m_pTab->AddTab(m_pTrasporto, "Dati Trasporto");
  m_pStorico = new CEditFatturaDiVenditaStorico(m_pTab);
  m_pTab->AddTab(m_pStorico, "Storico");
  m_pTab->FitToPages();

  Collega();
  OnEvent(kCausale, win::kEventLostFocus, [this] { OnLostFocusCausale(); });
  OnEvent(kCausaleMagazzino, win::kEventLostFocus, [this] { OnLostFocusCausaleMagazzino(); });
  OnEvent(kCliente, win::kEventLostFocus, [this] { OnLostFocusCliente(); });
  OnEvent(kCodiceCliente, win::kEventLostFocus, [this] { OnLostFocusCodiceCliente(); });
  OnCommandId(kNuovaFiliale, [this] { OnNuovaFiliale(); });
  OnCommandId(kCollegaFattura, [this] { CollegaFattura(); });
  OnCommandId(kStampa, [this] { StampaBolla(); });
  connect(m_pFiliale, &QComboBox::activated, this, [this] { OnSelezionaFiliale(); });
  // Unlike activated on the branch combo, valueChanged also fires when code sets a different
  // number. Choosing a branch or loading a note can therefore reach OnModificaTestata through the
  // spin box.
  connect(m_pNumeroRaggruppamento, &QSpinBox::valueChanged, this, [this] { OnModificaTestata(); });
}

CEditBolleVendita::~CEditBolleVendita() = default;

bool CEditBolleVendita::OnInitDialog() {
  if (!IniziaInit(&m_Spedizioni, &m_Condizioni, &m_Zone)) return false;
  if (m_nModo == EDIT_INSERIMENTO) {
    const int16_t causale = IniziaNuova();
    // A copy of the transport data: the defaults set on it reach the note only with SetTrasporto.
    tag_DatiTrasporto tr = m_Testata.Trasporto();
    tr.SetInizioTrasporto(gUtil.NowHHMM());
    tr.SetAspetto("A Vista");
    tr.SetTrasportoACura("Destinatario");
    m_Testata.SetTrasporto(tr);
    m_Testata.SetCausaleTrasporto(causale);
    F(this, kCausale).SetEditValueLong(causale);
    // Loads m_Causale from the number just put in the field. It has to run before the entry is
    // copied into the header, and the saved header is taken after both, so it includes all the
    // defaults.
    OnLostFocusCausale();
    m_Testata.SetEntryCausaleTrasporto(m_Causale);
    m_TestataSalvata = m_Testata;
  } else if (m_pRecord && gCommonRecord.GetRecordBollaDiVendita(&m_Testata, m_pRecord->Data(), m_pRecord->Numero())) {
    // The note as read, kept unchanged because the write below needs it as the previous state next
    // to the new one.
    tag_BDV letta = m_Testata;
    tag_DatiTrasporto tr = m_Testata.Trasporto();
    bool cambiato = false;
    // A field that is blank but not null, such as one full of spaces, is turned into zeros. One
    // already null or holding text like "A Vista" is left, and if neither field changes the note
    // is not written at all.
    if (!IsNullField(tr.AspettoPtr(), tr.kAspettoWidth) && IsBlankField(tr.AspettoPtr(), tr.kAspettoWidth)) {
      std::memset(tr.AspettoPtr(), 0, tr.kAspettoWidth);
      cambiato = true;
    }
    if (!IsNullField(tr.TrasportoACuraPtr(), tr.kTrasportoACuraWidth) &&
        IsBlankField(tr.TrasportoACuraPtr(), tr.kTrasportoACuraWidth)) {
      std::memset(tr.TrasportoACuraPtr(), 0, tr.kTrasportoACuraWidth);
      cambiato = true;
    }
    if (cambiato) {
      // Only the two fields, onto the note as stored.
      m_Testata.SetTrasporto(tr);
      gCommonRecord.PutRecordBollaDiVendita(&m_Testata, &letta);
    }
    // Taken after the blank fields are zeroed, so that the saved header and the working one start
    // out equal.
    m_TestataSalvata = m_Testata;
    MostraTestata();
    F(this, kDataOrdineCliente).SetEditDate(m_Testata.DataOrdineCliente());
    F(this, kRifOrdineCliente).SetEditText(m_Testata.RifOrdineCliente(), 12);
    CCommonCombo().FillComboNote(m_Anagrafica.bytes, m_pNote);
    m_pNumeroRaggruppamento->setValue(m_Testata.NumeroRaggruppamento());
  }
  // Type and callback are given to the page before the loop below shows it for the first time.
  m_pTrasporto->m_nTipoDatiFatt = DATIFATT_BDV;
  m_pTrasporto->m_OnModificaTestata = [this] { OnModificaTestata(); };
  m_pDatiFatturazione->SetOwner(
      DATIFATT_BDV, m_Testata.AnaFatPtr(), [this] { OnModificaTestata(); }, [this] { return m_Testata.Cliente(); });
  // The pages take their set-up when first shown: show each once.
  for (int i = m_pTab->GetItemCount() - 1; i >= 0; --i) m_pTab->SelectTab(i);
  // Filled once the loop has shown each page, as set-up happens at the first showing. Counting
  // down leaves the page at index 0 in front.
  MostraDatiFatturazione();
  // The transport page must be tied to the header before it can show its data. It gets the address
  // of m_Testata, not a copy, so later assignments to that member do not break the tie.
  m_pTrasporto->LegaTestata(&m_Testata);
  m_pTrasporto->ShowDatiTrasporto();
  // The customer number goes first, since the refresh that follows takes no argument.
  m_pStorico->m_nCliente = m_Testata.Cliente();
  m_pStorico->RefreshStorico();
  return FinisciInit();
}

void CEditBolleVendita::LeggiCampiLato() {
  m_Testata.SetDataOrdineCliente(F(this, kDataOrdineCliente).GetEditDate());
  m_Testata.SetRifOrdineCliente(orv::documents::TestoCampo(this, kRifOrdineCliente, 12));
  // The cast cannot lose digits, because the spin box stays between 0 and 9.
  m_Testata.SetNumeroRaggruppamento(static_cast<int16_t>(m_pNumeroRaggruppamento->value()));
}

void CEditBolleVendita::LeggiPagine() {
  m_pTrasporto->StoreDatiTrasporto();
  m_pDatiFatturazione->GetDatiFatturazione();
}

bool CEditBolleVendita::CercaLato(int campo) {
  if (campo == 0) {
    CZEFInput n = F(this, kCliente), c = F(this, kCodiceCliente), d = F(this, kNomeCliente);
    const int tipo = m_Causale.TipoRicerca() == 0   ? ANA_CLIENTE
                     : m_Causale.TipoRicerca() == 1 ? ANA_FORNITORE
                                                    : edit_bolle_vendita::kNomiTutti;
    tag_RecAna scelto;
    char codice[16] = {};
    CopyStrToField(codice, c.GetEditText(), 15);
    // The choice is refused if the name is neither a customer nor a supplier, which the wide
    // search could let through. It arrives in a local record, so a cancelled or refused choice
    // leaves m_Anagrafica unchanged.
    if (!gCommonTabelle.SelectAnagrafica(static_cast<int32_t>(n.GetEditValue()), codice, &scelto, &n, &c, &d, tipo) ||
        (scelto.Tipo() != ANA_CLIENTE && scelto.Tipo() != ANA_FORNITORE))
      return false;
    m_Anagrafica = scelto;
    CaricaCliente(false);
    return true;
  }
  if (campo == 2) {
    CZEFInput cm = F(this, kCausaleMagazzino), cmd = F(this, kDesCausaleMagazzino);
    // Room for 12 characters and the terminator, which the initial zeros provide.
    char codice[13] = {};
    CopyStrToField(codice, cm.GetEditText(), 12);
    return gCommonTabelle.SelectCausaleMagazzino(codice, &m_CausaleMagazzino, &cm, &cmd) != 0;
  }
  if (campo != 3) return false;
  tag_OCL ordine;
  // The search starts from the order the note already names. A chosen order goes through
  // PrendiOrdine, as a typed one does, so both bring the same data.
  ordine.SetData(m_Testata.DataOrdine());
  ordine.SetNumero(m_Testata.NumeroOrdine());
  CZEFInput on = F(this, kNumeroOrdine), od = F(this, kDataOrdine);
  tag_RecAna cliente;
  if (!gCommonTabelle.SelectOrdineCliente(0, 0, 0, &ordine, &cliente, &on, &od)) return false;
  PrendiOrdine(ordine);
  return true;
}

void CEditBolleVendita::CaricaCliente(bool daOrdine) {
  // With daOrdine true the block already in the header is kept: PrendiOrdine has just put the
  // order's own terms there, and a read of the customer's usual ones would replace them. With
  // false it is emptied and read anew by customer number.
  tag_DFC blocco = m_Testata.AnaFat();
  if (!daOrdine) {
    blocco.Clear();
    blocco.SetNumeroAnagrafica(m_Anagrafica.Numero());
    gCommonRecord.GetRecordAnaFat(&blocco);
  }
  // Needed for the order's block, which skips the assignment above. The block must be in the
  // header before MostraDatiFatturazione, which shows the header's block and not this local one.
  blocco.SetNumeroAnagrafica(m_Anagrafica.Numero());
  m_Testata.SetAnaFat(blocco);
  MostraDatiFatturazione();
  CCommonCombo combo;
  combo.FillComboFiliali(m_Anagrafica.Numero(), m_pFiliale, m_Ordine.Numero() != 0 ? m_Ordine.Filiale() : 0);
  combo.FillComboNote(m_Anagrafica.bytes, m_pNote);
  // Header and combo get the grouping type from the same block, so they agree whether it came from
  // the order or from the customer.
  m_Testata.SetTipoRaggruppamento(blocco.TipoRaggruppamento());
  combo.SetComboRaggruppamento(m_pRaggruppamento, blocco.TipoRaggruppamento());
}

void CEditBolleVendita::OnLostFocusCliente() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  CZEFInput n = F(this, kCliente), c = F(this, kCodiceCliente), d = F(this, kNomeCliente);
  CCommonMaschere().ShowAnagraficaNumero(m_Anagrafica.Numero(), &n, &c, &d, &m_Anagrafica);
  // Reloads only for a known customer other than the header's, since a reload replaces the
  // invoicing data of the note. With 210 in the header, 210 or 0 leaves the data alone and 211
  // loads the new customer's.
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

void CEditBolleVendita::LeggiOrdine() {
  tag_OCL ordine;
  const double data = F(this, kDataOrdine).GetEditDate();
  const int32_t numero = static_cast<int32_t>(F(this, kNumeroOrdine).GetEditValue());
  if (ordine.Data() == data && m_Ordine.Numero() == numero && m_Ordine.Data() == data) return;
  if (!CCommonMaschere().LeggiOrdineCliente(&ordine, data, numero)) return;
  PrendiOrdine(ordine);
}

// The order's customer, invoicing data and transport causal, whether the
// order was typed by number or chosen from the list. An order without a
// causal leaves the note's.
void CEditBolleVendita::PrendiOrdine(const tag_OCL& ordine) {
  // Must come before CaricaCliente, which preselects the branch of m_Ordine in the combo.
  m_Ordine = ordine;
  m_Testata.SetCliente(ordine.Cliente());
  CZEFInput n = F(this, kCliente), c = F(this, kCodiceCliente), d = F(this, kNomeCliente);
  // Raised while the order's values are put into the fields. It is lowered afterwards whatever it
  // was before, so call this from outside any other update.
  m_bInAggiornamento = true;
  if (CCommonMaschere().ShowAnagrafica(ordine.Cliente(), nullptr, &n, &c, &d, &m_Anagrafica)) {
    m_Testata.SetAnaFat(ordine.AnaFat());
    CaricaCliente(true);
  }
  if (ordine.CausaleTrasporto() != 0) F(this, kCausale).SetEditValueLong(ordine.CausaleTrasporto());
  m_bInAggiornamento = false;
  // Runs also when the order has no causal. It then looks up again the number already in the field
  // and moves the focus to the customer.
  OnLostFocusCausale();
}

void CEditBolleVendita::OnLostFocusCausale() {
  const int numero = static_cast<int>(F(this, kCausale).GetEditValue());
  if (numero == 0) return;
  CZEFInput cn = F(this, kCausale), cd = F(this, kDesCausale), cm = F(this, kCausaleMagazzino),
            cmd = F(this, kDesCausaleMagazzino);
  CCommonMaschere().ShowCausaleTrasporto(numero, &cn, &cd, &cm, &cmd, m_Causale.bytes);
  // A transport causal without a warehouse causal leaves m_CausaleMagazzino as it is.
  if (!IsNullField(m_Causale.CausaleMagazzinoPtr(), m_Causale.kCausaleMagazzinoWidth)) {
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
  // The number comes from the data attached to the combo entry, not from its text. An entry with 0
  // names no branch, so the grouping number is not touched.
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
  // Restored and not simply cleared: PrendiOrdine gets here through CaricaCliente with the flag
  // raised, and still has the causal field to fill.
  const bool prima = m_bInAggiornamento;
  m_bInAggiornamento = true;
  m_pDatiFatturazione->SetDatiFatturazione(m_Testata.AnaFatPtr(), &m_Spedizioni, &m_Condizioni, &m_Zone);
  m_bInAggiornamento = prima;
}

void CEditBolleVendita::OnNuovaFiliale() {
  if (m_nModo == EDIT_CANCELLAZIONE || m_Anagrafica.Numero() == 0) return;
  const int32_t nuova = orv::names::InserisciFiliale(this, m_Anagrafica.Numero());
  // A 0 means no branch was added, so the list and its selection stay as they were. Otherwise the
  // list is read again with the new branch selected.
  if (nuova == 0) return;
  CCommonCombo combo;
  combo.FillComboFiliali(m_Anagrafica.Numero(), m_pFiliale, nuova);
  combo.FillComboNote(m_Anagrafica.bytes, m_pNote);
  OnModificaTestata();
}

void CEditBolleVendita::CollegaFattura() {
  auto bdv = ConAvvisi<CCommonBDV>();
  tag_FDV f;
  if (bdv.CercaFatturaBDV(&m_Testata, &f)) {
    const std::string testo = FormatStr("È stata trovata la Fattura %s del %s\nCollego la bolla alla fattura ?"_cp,
                                        TestoNumeroSerie(f.Numero()).c_str(), gUtil.Format10D(f.Data()).c_str());
    // No is the default button here and in the question below, so pressing Enter by habit neither
    // links the note nor clears its invoice data.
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

void CEditBolleVendita::MostraStato(const tag_BDV& t) {
  // A date of 0 means not printed, or not invoiced. With both dates the text reads "Stampata -
  // Fatt. ...", with the invoice alone it starts at "Fatt.", and with neither the field is
  // emptied.
  std::string stato = t.DataStampa() != 0 ? "Stampata" : "";
  if (t.DataFattura() != 0)
    stato += FormatStr("%sFatt. %s del %10.10s", stato.empty() ? "" : " - ",
                       TestoNumeroSerie(t.NumeroFattura()).c_str(), gUtil.Format10D(t.DataFattura()).c_str());
  SetDlgItemText(kStato, stato);
}

void CEditBolleVendita::StampaBolla() {
  if (m_pDettagli->m_pList->GetItemCount() == 0) return;
  // The note the card shows, as stored now; another one under its number is not printed.
  if (!TestataDaStampare(&m_Testata)) return;
  // Copied before the dialog opens, because the dialog gets a pointer to m_Testata and can change
  // it. The transport data before and after printing are both needed for the stamp.
  const tag_BDV letta = m_Testata;
  CStampaBollaDiVendita stampa(this);
  stampa.m_Testata = m_Testata;
  stampa.m_pTestata = &m_Testata;
  if (stampa.DoModal() == win::IDOK) {
    // Only what the print owns, on the note as stored now; the window
    // shows the note as stored.
    TimbroStampa timbro;
    timbro.dataStampa = gUtil.NowHHMM();
    timbro.trasporto = TrasportoMemorizzato(letta.Trasporto(), m_Testata.Trasporto());
    tag_BDV salvata = stampa.CopiaStampata();
    // The window's header is replaced only if the stamp succeeds. The totals are shown again in
    // either case.
    if (TimbraStampa(&salvata, timbro)) m_Testata = salvata;
    MostraTotali(m_Testata, false);
  }
}

bool CEditBolleVendita::Check() {
  // A note without lines is not kept: the flow asks to leave, or stay and
  // add one.
  return ConAvvisi<CCommonBDV>().CheckPresenzaDettagliInRecBDV(&m_Testata) != 0;
}

bool CEditBolleVendita::Delete() {
  const DettoDalPasso passo;
  // The note as the window read it: only that one is deleted.
  tag_BDV letta = m_TestataSalvata;
  // The delete gets a local copy, so m_TestataSalvata still holds the note as read if it fails and
  // the window stays open.
  if (!ConAvvisi<CCommonBDV>().CancellaBollaBDV(&letta, m_pParametriFatturazione)) {
    passo.SeNonDetto("Attenzione!\nLa bolla non è stata cancellata."_cp);
    return false;
  }
  return true;
}
