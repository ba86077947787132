// The purchase delivery-note header edit.
#include "EditBolleAcquisto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AvvisiDocumentoUi.h"
#include "BolleUi.h"
#include "CommonBDA.h"
#include "CommonCombo.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DettagliBollaAcquisto.h"
#include "EditAnaDatiFatturazione.h"
#include "MessaggiStandard.h"
#include "MyListCtrl.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFUtil.h"

using orv::documents::F;

namespace edit_bolle_acquisto {
namespace {
// Search type used when a causal's TipoRicerca is neither 0 nor 1, so that CercaLato then looks
// through names of both sorts.
constexpr int kNomiTutti = 99;
}  // namespace
}  // namespace edit_bolle_acquisto

// The header pointer is not read: its type alone selects this overload, since the sales header has
// functions of the same names. Keep the signatures of the two sets in step.
int NuovoNumeroBolla(const tag_BDA*, int32_t* numero) { return ConAvvisi<CCommonBDA>().GetNextNumBDA(numero); }
int MemorizzaBolla(const tag_TabF1* f1, tag_BDA* salvata, tag_BDA* testata) {
  return ConAvvisi<CCommonBDA>().MemorizzaTestataBDA(f1, salvata, testata);
}
// Takes the total held in the header, where the overload for tag_BDV adds up the lines.
double QuantitaBolla(const tag_BDA& testata) { return testata.TotaleQuantita(); }
int32_t AnagraficaBolla(const tag_BDA& testata) { return testata.Fornitore(); }
void SetAnagraficaBolla(tag_BDA* testata, int32_t numero) { testata->SetFornitore(numero); }

CEditBolleAcquisto::CEditBolleAcquisto(QWidget* parent) : CEditBolla(parent) {
  // OK with nothing changed, and No at the delete question, close as
  // cancelled.
  m_Policy = EditPolicy::DocumentHeader().With(OkUnchanged::Leave).With(DeleteRefused::EndCancel);
  m_pFiliale->setEnabled(false);
  m_pGriglia->addWidget(new QLabel("Tipo Rag.", this), 6, 0);
  m_pRaggruppamento = new QComboBox(this);
  SetDlgItem(kTipoRaggruppamento, m_pRaggruppamento);
  // Row 6, from column 1, one row high and three columns wide, so the combo covers columns 1 to 3.
  m_pGriglia->addWidget(m_pRaggruppamento, 6, 1, 1, 3);
  AggiungiPagine();
  auto* basso = new QHBoxLayout();
  auto* messaggio = new QLabel(this);
  SetDlgItem(kMessaggio, messaggio);
  basso->addWidget(messaggio, 1);
  basso->addWidget(orv::documents::Bottone(this, kMemorizza, "&Memorizza", "Memorizza le variazioni"));
  basso->addWidget(orv::documents::Bottone(this, win::IDOK, "&OK", "Conferma"));
  basso->addWidget(orv::documents::Bottone(this, win::IDCANCEL, "Esci", "Esci dal programma"));
  m_pOuter->addLayout(basso);
  SetButtonsPart(basso);
  m_pDettagli = new CDettagliBollaAcquisto(m_pTab);
  m_pTab->AddTab(m_pDettagli, "Dettagli");
  m_pDatiFatturazione = new CEditAnaDatiFatturazione(m_pTab);
  m_pTab->AddTab(m_pDatiFatturazione, "Dati Fatturazione");
  m_pTab->FitToPages();

  Collega();
  OnEvent(kCausale, win::kEventLostFocus, [this] { OnLostFocusCausale(); });
  OnEvent(kCausaleMagazzino, win::kEventLostFocus, [this] { OnLostFocusCausaleMagazzino(); });
  OnEvent(kFornitore, win::kEventLostFocus, [this] { OnLostFocusFornitore(); });
  OnEvent(kCodiceFornitore, win::kEventLostFocus, [this] { OnLostFocusCodiceFornitore(); });
  // QComboBox emits activated for a choice made by the user and not for a change made in code, so
  // FillComboFiliali does not report a header change through this connection.
  connect(m_pFiliale, &QComboBox::activated, this, [this] { OnModificaTestata(); });
}

bool CEditBolleAcquisto::OnInitDialog() {
  if (!IniziaInit(&m_Spedizioni, &m_Condizioni, &m_Zone)) return false;
  if (m_nModo != EDIT_INSERIMENTO && m_pRecord) {
    // Date and number are the key of the read. They must be in m_Testata before the call, which
    // fills in the rest of the header.
    m_Testata.SetData(m_pRecord->Data());
    m_Testata.SetNumero(m_pRecord->Numero());
    if (gCommonRecord.GetRecordBollaDiAcquisto(&m_Testata)) {
      m_TestataSalvata = m_Testata;
      MostraTestata();
      m_Ordine.SetData(m_Testata.DataOrdine());
      m_Ordine.SetNumero(m_Testata.NumeroOrdine());
      // The order is kept only if the note names one and it can be read. Otherwise it is cleared,
      // because CaricaDatiFornitore takes the branch to preselect from m_Ordine whenever its
      // number is not 0.
      if (m_Testata.NumeroOrdine() == 0 || !gCommonRecord.GetRecordOrdineFornitore(&m_Ordine)) m_Ordine.Clear();
      F(this, kDataVs).SetEditDate(m_Testata.DataVsBolla());
      F(this, kNumeroVs).SetEditText(m_Testata.VsBolla(), 12);
    }
  } else if (m_nModo == EDIT_INSERIMENTO) {
    const int16_t causale = IniziaNuova();
    F(this, kCausale).SetEditValueLong(causale);
    // The flag is lowered for this one call, which can end in OnModificaTestata, and raised again
    // for the rest of the set-up. The call also loads m_Causale, so the header can take the causal
    // entry only after it.
    m_bInAggiornamento = false;
    OnLostFocusCausale();
    m_bInAggiornamento = true;
    m_Testata.SetCausaleTrasporto(causale);
    m_Testata.SetEntryCausaleTrasporto(m_Causale);
    // Copied last, so that the saved header already holds the default causal and its entry.
    m_TestataSalvata = m_Testata;
  }
  // The page works on the block inside m_Testata through this pointer, and asks for the supplier
  // number through the second function, so it gets the current one even after the supplier
  // changes.
  m_pDatiFatturazione->SetOwner(
      DATIFATT_BDA, m_Testata.AnaFatPtr(), [this] { OnModificaTestata(); }, [this] { return m_Testata.Fornitore(); });
  // The pages take their set-up when first shown: show each once.
  for (int i = m_pTab->GetItemCount() - 1; i >= 0; --i) m_pTab->SelectTab(i);
  // Done after the loop, when the pages have had their set-up. The loop counts down so that the
  // page left in front is the one at index 0.
  MostraDatiFatturazione();
  return FinisciInit();
}

void CEditBolleAcquisto::LeggiPagine() { m_pDatiFatturazione->GetDatiFatturazione(); }

void CEditBolleAcquisto::MostraDatiFatturazione() {
  // The former value is put back instead of plain false: when the caller is itself filling the
  // window, the flag has to stay raised after this returns.
  const bool prima = m_bInAggiornamento;
  m_bInAggiornamento = true;
  m_pDatiFatturazione->SetDatiFatturazione(m_Testata.AnaFatPtr(), &m_Spedizioni, &m_Condizioni, &m_Zone);
  m_bInAggiornamento = prima;
}

void CEditBolleAcquisto::LeggiCampiLato() {
  m_Testata.SetDataVsBolla(F(this, kDataVs).GetEditDate());
  m_Testata.SetVsBolla(orv::documents::TestoCampo(this, kNumeroVs, 12));
}

bool CEditBolleAcquisto::CercaLato(int campo) {
  CZEFInput n = F(this, kFornitore), c = F(this, kCodiceFornitore), d = F(this, kNomeFornitore);
  if (campo == 0) {
    // The causal decides whom the note may be addressed to: 0 searches customers, 1 suppliers, and
    // another value, say 2, goes on with kNomiTutti.
    const int tipo = m_Causale.TipoRicerca() == 0   ? ANA_CLIENTE
                     : m_Causale.TipoRicerca() == 1 ? ANA_FORNITORE
                                                    : edit_bolle_acquisto::kNomiTutti;
    char codice[16] = {};
    // At most 15 characters go into the 16 bytes, so the last zero stays as the terminator.
    CopyStrToField(codice, c.GetEditText(), 15);
    tag_RecAna scelto;
    if (!gCommonTabelle.SelectAnagrafica(static_cast<int32_t>(n.GetEditValue()), codice, &scelto, &n, &c, &d, tipo))
      return false;
    m_Anagrafica = scelto;
    CaricaDatiFornitore();
    return true;
  }
  if (campo == 2) {
    CZEFInput cm = F(this, kCausaleMagazzino), cmd = F(this, kDesCausaleMagazzino);
    return gCommonTabelle.SelectCausaleMagazzino(orv::documents::TestoCampo(this, kCausaleMagazzino, 12).c_str(),
                                                 &m_CausaleMagazzino, &cm, &cmd) != 0;
  }
  if (campo != 3) return false;
  tag_OFO ordine;
  ordine.SetData(m_Testata.DataOrdine());
  ordine.SetNumero(m_Testata.NumeroOrdine());
  CZEFInput on = F(this, kNumeroOrdine), od = F(this, kDataOrdine);
  tag_RecAna fornitore;
  if (!gCommonTabelle.SelectOrdineFornitore(0, 0, 0, &ordine, &fornitore, &on, &od)) return false;
  // Set before CaricaDatiFornitore, which preselects the order's branch from it. The search counts
  // as successful once an order is chosen, even if its supplier cannot be shown.
  m_Ordine = ordine;
  if (CCommonMaschere().ShowAnagrafica(ordine.Fornitore(), nullptr, &n, &c, &d, &m_Anagrafica)) CaricaDatiFornitore();
  return true;
}

void CEditBolleAcquisto::CaricaDatiFornitore() {
  tag_DFC blocco;
  // The supplier number is the key for reading the invoicing data. The block then replaces the one
  // in the header, including what was typed on the page, so callers come here only for a new
  // choice of supplier or order.
  blocco.SetNumeroAnagrafica(m_Anagrafica.Numero());
  gCommonRecord.GetRecordAnaFat(&blocco);
  m_Testata.SetAnaFat(blocco);
  m_Testata.SetFornitore(m_Anagrafica.Numero());
  MostraDatiFatturazione();
  CCommonCombo().FillComboFiliali(m_Anagrafica.Numero(), m_pFiliale, m_Ordine.Numero() != 0 ? m_Ordine.Filiale() : 0);
}

void CEditBolleAcquisto::OnLostFocusCausale() {
  const int numero = static_cast<int>(F(this, kCausale).GetEditValue());
  if (numero == 0) return;
  CZEFInput cn = F(this, kCausale), cd = F(this, kDesCausale), cm = F(this, kCausaleMagazzino),
            cmd = F(this, kDesCausaleMagazzino);
  CCommonMaschere().ShowCausaleTrasporto(numero, &cn, &cd, &cm, &cmd, m_Causale.bytes);
  if (IsNullField(m_Causale.CausaleMagazzinoPtr(), m_Causale.kCausaleMagazzinoWidth)) return;
  // The warehouse causal follows from the transport causal: its code is copied from the entry just
  // loaded, then its own record is looked up.
  m_CausaleMagazzino.SetCodice(m_Causale.CausaleMagazzino());
  gCommonRecord.CheckRecordCausaleMagazzino(&m_CausaleMagazzino);
  // On to the supplier, unless Shift+Tab is taking the user back to the fields before.
  if (QWidget* w = GetDlgItem(kFornitore); w && !m_bIndietro) w->setFocus();
  OnModificaTestata();
}

void CEditBolleAcquisto::OnLostFocusCausaleMagazzino() {
  const std::string codice = orv::documents::TestoCampo(this, kCausaleMagazzino, 12);
  if (codice.empty()) return;
  CZEFInput cm = F(this, kCausaleMagazzino), cmd = F(this, kDesCausaleMagazzino);
  CCommonMaschere().ShowCausaleMagazzino(codice.c_str(), &cm, &cmd, &m_CausaleMagazzino);
  if (QWidget* w = GetDlgItem(kFornitore); w && !m_bIndietro) w->setFocus();
}

void CEditBolleAcquisto::OnLostFocusFornitore() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  CZEFInput n = F(this, kFornitore), c = F(this, kCodiceFornitore), d = F(this, kNomeFornitore);
  const int32_t numero = static_cast<int32_t>(n.GetEditValue());
  // Leaving the field without a change must not reload the supplier, or invoicing data edited for
  // this note would be lost. With supplier 120 loaded, 120 stops here and 121 goes on to the
  // lookup.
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
  // Same guard as for the number, made on the code: an empty or unchanged one leaves the loaded
  // supplier and its invoicing data alone.
  if (codice.empty() || codice == m_Anagrafica.Codice()) return;
  if (CCommonMaschere().ShowAnagrafica(0, codice.c_str(), &n, &c, &d, &m_Anagrafica)) {
    CaricaDatiFornitore();
    OnModificaTestata();
  }
}

void CEditBolleAcquisto::LeggiOrdine() {
  // Read into a local order, so a failed lookup leaves m_Ordine as it was. On success m_Ordine is
  // set first, because the supplier's branch list depends on it.
  tag_OFO o;
  o.SetData(F(this, kDataOrdine).GetEditDate());
  o.SetNumero(static_cast<int32_t>(F(this, kNumeroOrdine).GetEditValue()));
  if (!CCommonMaschere().LeggiOrdineFornitore(&o)) return;
  m_Ordine = o;
  CZEFInput n = F(this, kFornitore), c = F(this, kCodiceFornitore), d = F(this, kNomeFornitore);
  if (CCommonMaschere().ShowAnagrafica(o.Fornitore(), nullptr, &n, &c, &d, &m_Anagrafica)) CaricaDatiFornitore();
}

bool CEditBolleAcquisto::Delete() {
  tag_TabF1 f1;
  // Without parameters the default-built f1 is used, so the pointer is not followed when null. The
  // delete works on this copy and not on the window's parameters.
  if (m_pParametriFatturazione) f1 = *m_pParametriFatturazione;
  const DettoDalPasso passo;
  // The note as the window read it: only that one is deleted.
  tag_BDA letta = m_TestataSalvata;
  if (!ConAvvisi<CCommonBDA>().CancellaBollaBDA(&f1, &letta)) {
    passo.SeNonDetto("Attenzione!\nLa bolla non è stata cancellata."_cp);
    return false;
  }
  return true;
}
