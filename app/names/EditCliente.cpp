// The customer and supplier edits.
#include "EditCliente.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <cstring>

#include "AnagraficaRules.h"
#include "CampiGriglia.h"
#include "CommonAnagrafica.h"
#include "CommonMaschere.h"
#include "CommonMessaggi.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DaPagare.h"
#include "DataFiles.h"
#include "EditAnaDatiFatturazione.h"
#include "EditAnaNote.h"
#include "EditAnaSaldi.h"
#include "FatturaElettronica.h"
#include "FieldPort.h"
#include "FieldText.h"
#include "Format.h"
#include "Filiali.h"
#include "ListMessages.h"
#include "MessaggiStandard.h"
#include "NamesLayout.h"
#include "ListaPerAnagrafica.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "Storico.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFInput.h"

using orv::ui::Field;
using orv::ui::Kind;
using orv::ui::MakeField;

namespace orv::names {

// Runs the customer and supplier card: a declared header, a tab control with pages, and the
// checks, lookups and saves around them, with one flag choosing the differences between the two
// kinds. The work is done on m_Record, which Ana() views as a names record and to which the
// balances, branches and history pages hold a pointer. Invoicing data and notes stand beside it as
// working and loaded copies. Field checks and lookups correct record and screen together, and
// InsertRecord or UpdateRecord finally hands the names record, invoicing data and notes to one
// save.
orv::ui::EditDecl EditCliFor(bool cliente) {
  orv::ui::EditDecl d;
  d.caption = cliente ? "Scheda Cliente" : "Scheda Fornitore";
  d.file = PB_PDC;
  d.recordLength = tag_RecAna::kSize;
  // The last two numbers are the place in the record, offset and width. They join up: the code at
  // 13 takes 15 bytes and ends at 28, where Partita IVA begins; its 11 bytes end at 39, where
  // Codice Fiscale begins.
  d.fields.push_back(MakeField(1047, "Numero", "Integer", 7, Kind::Int32, 0, 4));
  d.fields.push_back(
      MakeField(1050, "Codice", "Alpha uppercase", 15, Kind::Text, 13, 15, orv::ui::kOnChange | orv::ui::kBeside));
  if (cliente) {
    d.fields.push_back(MakeField(1054, "Tipologia", "Integer", 2, Kind::Int16, 574, 2));
    // A display field has no place in the record, hence offset and width 0; CheckTipologia,
    // CercaTipologia and OnInitDialog fill this one.
    d.fields.push_back(MakeField(1170, "", "Alpha", 20, Kind::Display, 0, 0, orv::ui::kBeside));
  }
  d.fields.push_back(MakeField(1684, "Mastro", "Integer", 3, Kind::Int32, 4, 4));
  d.fields.push_back(MakeField(1068, "", "Alpha uppercase", 15, Kind::Display, 0, 0, orv::ui::kBeside));
  d.fields.push_back(MakeField(1160, "", "Alpha", 40, Kind::Display, 0, 0, orv::ui::kBeside));
  d.fields.push_back(
      MakeField(cliente ? 1662 : 1400, cliente ? "Cliente" : "Fornitore", "Alpha", 40, Kind::Text, 55, 40));
  d.fields.push_back(MakeField(1015, "Des.Agg.", "Alpha", 40, Kind::Text, 95, 40));
  // The item number differs by kind, here and for the name above; CAPId() and NomeId() return the
  // same pairs and must change together with these.
  orv::names::AggiungiCampiIndirizzo(d.fields, 135, cliente ? 1119 : 1171);
  d.fields.push_back(MakeField(1034, "Partita IVA", "Alpha Digit", 11, Kind::Text, 28, 11));
  d.fields.push_back(MakeField(1042, "Codice Fiscale", "Alpha uppercase", 16, Kind::Text, 39, 16,
                               orv::ui::kOnChange | orv::ui::kBeside));
  d.fields.push_back(MakeField(1040, "VAT", "Alpha uppercase", 16, Kind::Text, 551, 16));
  if (cliente) {
    // The two signs beside the VAT code: one row less, so the card with its
    // pages fits an 800-pixel screen in a 10-point font.
    Field pa = MakeField(2103, "Cliente P.A.", "", 0, Kind::Bit16, 676, 2, orv::ui::kBeside);
    // Both signs live in the same two bytes at 676; aux tells which bit belongs to which field.
    pa.aux = ANA_CLIENTE_PA;
    Field split =
        MakeField(2104, "Cliente Split Pay.", "", 0, Kind::Bit16, 676, 2, orv::ui::kOnChange | orv::ui::kBeside);
    split.aux = ANA_SPLIT_PAYMENT;
    d.fields.push_back(pa);
    d.fields.push_back(split);
  }
  // Reads and writes go through the multi-file saves of the dialog.
  d.ops.get = orv::ui::OnBytes<tag_RecAna>([](tag_RecAna* r) { return gCommonRecord.GetRecordAnagrafica(r, 0); });
  // A name refused at the delete closes as after OK.
  d.policy = EditPolicy::SaveOnOk();
  return d;
}

namespace {
// The rule's answer, its refusal shown: true when the name may be deleted.
bool CliForCancellabile(bool cliente, int32_t numero) {
  // The rule only collects its messages; they are shown here, before the answer goes back, so
  // callers need no message of their own. Both the opening in delete mode and CanDelete come
  // through here.
  DestinoAvvisi rifiuto;
  const int ok = cliente ? CheckCancellaCliente(numero, rifiuto) : CheckCancellaFornitore(numero, rifiuto);
  MostraAvvisi(rifiuto.PrendiAvvisi());
  return ok != 0;
}
}  // namespace

}  // namespace orv::names

// The declaration is built from the parameter because m_bCliente gets its value only after the
// base class is constructed.
CEditCliFor::CEditCliFor(bool cliente, QWidget* parent)
    : CTableEditDlg(orv::names::EditCliFor(cliente), parent), m_bCliente(cliente) {
  // The ledger's code is declared as a display field, but it is opened for typing so that a ledger
  // can also be entered by code; CheckMastroCodice then looks it up.
  orv::ui::F(this, kCodiceMastro).SetNoEdit(false);
  // Rows closer together: the fields and the pages under them fit an
  // 800-pixel screen.
  Grid()->setVerticalSpacing(3);
  orv::ui::CRighe righe(this, Grid());
  // The customer has one row more, Tipologia on row 1, which pushes the ledger from row 1 to row
  // 2. The Comune button sits four rows below the ledger, so on row 6 for a customer and row 5 for
  // a supplier.
  const int rowMastro = cliente ? 2 : 1;
  if (cliente) righe.Vai(1, 3).Cerca(kCercaTipologia, "Cerca una tipologia");
  righe.Vai(rowMastro, 4).Cerca(kCercaMastro, "Cerca un Mastro");
  righe.Vai(rowMastro + 4, 3).Cerca(kCercaComune, "Cerca un Comune");
  OnCommandId(kCercaTipologia, [this] { CercaTipologia(); });
  OnCommandId(kCercaMastro, [this] { CercaMastro(); });
  OnCommandId(kCercaComune, [this] { CercaComune(); });
  OnEvent(kNumero, win::kEventLostFocus, [this] { CheckNumero(); });
  OnEvent(kCodice, win::kEventLostFocus, [this] { CheckCodice(); });
  OnEvent(kPartitaIVA, win::kEventLostFocus, [this] { CheckPartitaIVA(); });
  OnEvent(kCodiceFiscale, win::kEventLostFocus, [this] { CheckCodiceFiscale(); });
  OnEvent(kMastro, win::kEventLostFocus, [this] { CheckMastroNumero(); });
  OnEvent(kCodiceMastro, win::kEventLostFocus, [this] { CheckMastroCodice(); });
  if (cliente) OnEvent(kTipologia, win::kEventLostFocus, [this] { CheckTipologia(); });
  // F1 in a ledger, CAP or Tipologia field arrives here through PreTranslateMessage; an item
  // without a lookup of its own goes to the base class's SelectCodice.
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    const int id = static_cast<int>(w);
    if (id == kMastro || id == kCodiceMastro)
      CercaMastro();
    else if (id == CAPId())
      CercaComune();
    else if (id == kTipologia)
      CercaTipologia();
    else
      SelectCodice(id);
    return 0;
  });

  // The pages.
  m_pTab = new CXTabCtrl(this);
  SetDlgItem(kTab, m_pTab);
  m_pTab->setMinimumSize(760, 330);
  Grid()->addWidget(m_pTab, NextRow(), 0, 1, 8);
  m_pDatiFatturazione = new CEditAnaDatiFatturazione(m_pTab);
  m_pTab->AddTab(m_pDatiFatturazione, "Dati Fatturazione");
  // The page works directly on the bytes of m_Dfc, so its corrections are seen by HasOtherChanges
  // and by the saves without being copied back.
  m_pDatiFatturazione->SetOwner(cliente ? DATIFATT_CLIENTE : DATIFATT_FORNITORE, m_Dfc.bytes,
                                [this] { ControllaModifiche(); });
  m_pNote = new CEditAnaNote(m_pTab);
  m_pNote->m_nTipoAnagrafica = Kind();
  m_pNote->m_pNote = &m_Note;
  m_pNote->m_OnModifica = [this] { ControllaModifiche(); };
  m_pTab->AddTab(m_pNote, "Note");
  // The pages keep the address that Ana() returns now, so m_Record must keep its storage for as
  // long as they live: resizing it would leave them pointing at old memory.
  m_pSaldi = orv::names::AddSaldi(m_pTab, Kind(), Ana());
  m_pFiliali = orv::names::MakeFiliali(m_pTab).release();
  m_pFiliali->m_nTipoAnagrafica = Kind();
  m_pFiliali->m_pRecordAnagrafica = Ana();
  // A pointer and not a value, since the identity of a new name is known only after InsertRecord
  // has stored it.
  m_pFiliali->m_pIdentitaAnagrafica = &m_nIdentita;
  m_pTab->AddTab(m_pFiliali, "Filiali");
  m_pStorico = orv::names::MakeStorico(m_pTab).release();
  m_pStorico->m_nTipoAnagrafica = Kind();
  m_pStorico->m_pRecordAnagrafica = Ana();
  m_pStorico->m_pIdentitaAnagrafica = &m_nIdentita;
  m_pTab->AddTab(m_pStorico, "Storico");
  m_pTab->FitToPages();
  if (!cliente) {
    m_pTab->SetSelectedColor(QColor(0, 0, 255));
    m_pTab->SetMouseOverColor(QColor(255, 255, 255));
  }
}

CEditCliFor::~CEditCliFor() = default;  // the pages are children

bool CEditCliFor::OnInitDialog() {
  CTableEditDlg::OnInitDialog();
  // The list pages run their own opening once shown; start them now.
  m_pFiliali->OnInitDialog();
  m_pStorico->OnInitDialog();
  if (m_nModo == EDIT_INSERIMENTO) {
    tag_TabC1 c1;
    // Without the accounting parameters nothing is proposed. The number comes first because the
    // proposed code is made of the ledger's number and the name's number.
    if (gCommonRecord.GetParametriContabilita(&c1)) {
      ProponiNumero();
      ProponiMastroCodice();
    }
    if (m_bCliente) {
      tag_TabF1 f1;
      if (gCommonRecord.GetParametriFatturazione(&f1)) {
        // Only the payment and the grouping are taken from the invoicing parameters. m_DfcOld is
        // left alone, so a proposed value that differs from it counts as a change in
        // HasOtherChanges.
        std::memcpy(m_Dfc.PagamentoPtr(), f1.PagamentoStandardPtr(), tag_DFC::kPagamentoWidth);
        m_Dfc.SetTipoRaggruppamento(f1.Raggruppamento());
      }
      m_pDatiFatturazione->SetDatiFatturazione(m_Dfc.bytes);
    } else {
      m_pDatiFatturazione->SetDatiFatturazione(nullptr);
    }
    m_pSaldi->ShowSaldi(Ana());
  } else {
    orv::ui::F(this, kNumero).SetReadOnly(true);  // the number of a saved name stays
    const tag_RecAna* a = Ana();
    m_Mastro.Clear();
    // The number is kept even if the ledger's record cannot be read below, so CheckMastroNumero
    // recognises it as unchanged and looks nothing up.
    m_Mastro.SetMastro(a->Mastro());
    if (a->Mastro() != 0) {
      tag_RecAna ledger;
      if (gCommonRecord.GetRecordAnagrafica(&ledger, 0, a->Mastro())) ShowMastro(ledger);
    }
    if (m_bCliente) {
      char nome[21] = {};
      CCommonTabelle tab;
      tab.CheckTipologiaCliente(a->Tipologia(), nome, nullptr);
      CZEFInput f = orv::ui::F(this, kNomeTipologia);
      orv::FieldSetChars(&f, nome, 20);
    }
    // The name's number is the key for reading the notes, so it must be set before the call.
    m_Note.SetNumeroAnagrafica(a->Numero());
    if (gCommonRecord.GetRecordNoteAnagrafica(&m_Note)) {
      m_NoteOld = m_Note;
      m_pNote->SetNote(&m_Note);
    } else {
      // Setting the key has already altered the working copy; going back to the loaded one keeps
      // HasOtherChanges from reporting a change nobody made.
      m_Note = m_NoteOld;
    }
    m_Dfc.SetNumeroAnagrafica(a->Numero());
    const bool dfc = gCommonRecord.GetRecordAnaFat(&m_Dfc) != 0;
    // The three tables count as one: if any of them cannot be read, the page gets no data, even
    // when the invoicing record itself was found.
    const bool tables = gCommonRecord.GetRecordSpedizioni(&m_Spedizioni) &&
                        gCommonRecord.GetRecordCondizioniDiTrasporto(&m_Condizioni) &&
                        gCommonRecord.GetRecordZoneGeografiche(&m_Zone);
    if (dfc && tables) {
      m_DfcOld = m_Dfc;
      m_pDatiFatturazione->SetDatiFatturazione(m_Dfc.bytes, &m_Spedizioni, &m_Condizioni, &m_Zone);
    } else {
      m_Dfc = m_DfcOld;
      m_pDatiFatturazione->SetDatiFatturazione(nullptr);
    }
    m_pSaldi->ShowSaldi(Ana());
    m_pFiliali->Refresh();
    m_pStorico->Refresh();
  }
  if (m_nModo == EDIT_CANCELLAZIONE) {
    m_pTab->setEnabled(false);
    if (QWidget* ok = GetDlgItem(win::IDOK)) ok->setEnabled(true);
    // The rule is asked as soon as the card opens for a delete, so a name that must stay closes it
    // as cancelled after the refusal has been shown. CanDelete asks again at the delete itself.
    if (!orv::names::CliForCancellabile(m_bCliente, Ana()->Numero())) {
      EndDialog(win::IDCANCEL);
      return true;
    }
  }
  ControllaModifiche();
  // A new name starts at its number; for a saved one the number is read-only, so the focus goes to
  // the name.
  if (m_nModo == EDIT_INSERIMENTO) {
    if (QWidget* w = GetDlgItem(kNumero)) w->setFocus();
  } else if (QWidget* w = GetDlgItem(NomeId())) {
    w->setFocus();
  }
  return true;
}

void CEditCliFor::DoDataExchange(win::CDataExchange* pDX) {
  // The base class moves the declared fields first; what follows sets values of the record that
  // have no field on the card.
  CTableEditDlg::DoDataExchange(pDX);
  tag_RecAna* a = Ana();
  if (pDX->m_bSaveAndValidate) {
    // An agent saved here stays an agent.
    const bool agente = orv::RecordFrom<tag_RecAna>(m_Loaded.data()).Tipo() == ANA_AGENTE;
    // The type is taken from the record as loaded, not from the working one. Only the supplier
    // card keeps an agent; the customer card writes its own kind.
    a->SetTipo(agente && !m_bCliente ? ANA_AGENTE : Kind());
    a->SetTipoMastro(0);
    a->SetClasseBilancio(0);
    // Corrections on the balances page reach the record before it is shown again.
    if (m_pSaldi) {
      m_pSaldi->Aggiorna();
      m_pSaldi->ShowSaldi(a);
    }
  }
}

// A name needs all three of number, code and name. It works on a copy because Ana() is not const.
bool CEditCliFor::IsKeyValid() const {
  const tag_RecAna r = orv::RecordFrom<tag_RecAna>(m_Record.data());
  return r.Numero() != 0 && !IsNullField(r.CodicePtr(), tag_RecAna::kCodiceWidth) &&
         !IsNullField(r.RagioneSocialePtr(), tag_RecAna::kRagioneSocialeWidth);
}

bool CEditCliFor::HasOtherChanges() const {
  // The comparison is byte by byte, key included, so a working copy must equal its loaded one
  // wherever nothing was changed; OnInitDialog takes care of that when a read fails.
  return std::memcmp(m_Dfc.bytes, m_DfcOld.bytes, tag_DFC::kSize) != 0 ||
         std::memcmp(m_Note.bytes, m_NoteOld.bytes, tag_NPC::kSize) != 0;
}

bool CEditCliFor::ReadRecord(unsigned char* record, int64_t* identita) {
  // The name is found by the number given through SetNumero, which therefore has to be called
  // before the dialog opens.
  return orv::names::LeggiAnagrafica(record, m_nNumero, identita);
}

// The save works on a typed copy: the dialog's bytes have no room for the
// identity the save gives back. The bytes and identity as stored come back
// to the card; its pages check that identity.
bool CEditCliFor::InsertRecord() {
  tag_RecAna rec = orv::RecordFrom<tag_RecAna>(m_Record.data());
  // The null pointers stand where UpdateRecord passes the loaded copies: a new name has none. On
  // failure the card's record and identity stay as they were.
  if (!orv::names::SalvaCliFor(&rec, nullptr, &m_Dfc, nullptr, &m_Note, nullptr)) return false;
  std::memcpy(m_Record.data(), rec.bytes, tag_RecAna::kSize);
  m_nIdentita = rec.identita;
  return true;
}

bool CEditCliFor::UpdateRecord() {
  tag_RecAna old = Letto<tag_RecAna>();
  tag_RecAna rec = orv::RecordFrom<tag_RecAna>(m_Record.data());
  // The bytes of m_Record carry no identity, so it is taken over from the record as read; the save
  // then gets old and new with the same one.
  rec.identita = old.identita;
  if (!orv::names::SalvaCliFor(&rec, &old, &m_Dfc, &m_DfcOld, &m_Note, &m_NoteOld)) return false;
  std::memcpy(m_Record.data(), rec.bytes, tag_RecAna::kSize);
  return true;
}

bool CEditCliFor::DeleteRecord() {
  // The delete works from the record as read, not from what the fields hold now.
  tag_RecAna r = Letto<tag_RecAna>();
  return orv::names::CancellaCliFor(&r) != 0;
}

// A name that may not go is kept: the check has said why.
bool CEditCliFor::CanDelete() { return orv::names::CliForCancellabile(m_bCliente, Ana()->Numero()); }

// The e-invoice's own checks of its customer, on the record and notes as
// they are saved: the clerk reads every refusal now, not at the invoice.
bool CEditCliFor::Check() {
  // Only a refusal by the base class stops the save. What follows concerns customers alone and
  // ends in true whatever it finds.
  if (!CTableEditDlg::Check()) return false;
  if (!m_bCliente) return true;
  const tag_RecAna a = orv::RecordFrom<tag_RecAna>(m_Record.data());
  orv::exchange::DatiCessionario letto;
  // There is no invoice yet, so an empty one is passed and the name's own flags are what can mark
  // the customer as public administration. The notes are the working ones, with corrections not
  // yet saved.
  const std::vector<std::string> rifiuti = orv::exchange::ControllaCessionario(
      a, m_Note, orv::scadenze::PubblicaAmministrazione(tag_FDV(), a.Flags()), &letto);
  if (rifiuti.empty()) return true;
  // The accented letter is written as one byte, not as UTF-8. The escape ends at the space after
  // it; a hex digit directly behind it would be read as part of the same escape.
  std::string testo = "Attenzione!\nLa fattura elettronica di questo cliente sar\xE0 rifiutata:\n";
  for (const std::string& r : rifiuti) testo += "- " + r + "\n";
  testo += "Il cliente viene memorizzato comunque.";
  win::AfxMessageBox(testo, win::MB_OK | win::MB_ICONEXCLAMATION);
  return true;
}

void CEditCliFor::SetFieldsReadOnly() {
  CTableEditDlg::SetFieldsReadOnly();
  // The constructor opened this display field for typing, so it is closed again here.
  orv::ui::F(this, kCodiceMastro).SetReadOnly(true);
  // A supplier card has no Tipologia button, so the item may be null.
  for (int id : {kCercaMastro, kCercaComune, kCercaTipologia})
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(false);
}

// ---- Proposals ----

void CEditCliFor::ProponiNumero() {
  tag_TabC1 c1;
  gCommonRecord.GetParametriContabilita(&c1);
  // The range start depends on the kind; it goes to the proposal together with the number now in
  // the field.
  const int32_t da = m_bCliente ? c1.ClientiDa() : c1.FornitoriDa();
  DestinoAvvisi avvisi;
  const int32_t n =
      orv::names::ProponiNumero(static_cast<int32_t>(orv::ui::F(this, kNumero).GetEditValue()), da, avvisi);
  MostraAvvisi(avvisi.PrendiAvvisi());
  // A negative answer means no number to propose: field and record stay as they are.
  if (n < 0) return;
  // The record is set as well as the field, because ProponiMastroCodice builds the code from the
  // record's number.
  Ana()->SetNumero(n);
  orv::ui::F(this, kNumero).SetEditValueLong(n);
}

void CEditCliFor::ProponiMastroCodice() {
  tag_TabC1 c1;
  gCommonRecord.GetParametriContabilita(&c1);
  tag_RecAna ledger;
  DestinoAvvisi avvisi;
  const int32_t mastro = orv::names::CercaMastro(Kind(), c1.MastriA(), &ledger, avvisi);
  MostraAvvisi(avvisi.PrendiAvvisi());
  if (mastro == 0) return;
  ShowMastro(ledger);
  // A code is proposed only when both the record and the field are empty, so one already typed is
  // not replaced.
  if (!IsNullField(Ana()->CodicePtr(), tag_RecAna::kCodiceWidth) || !orv::ui::F(this, kCodice).GetEditText().empty())
    return;
  const std::string code = orv::names::ProponiCodice(ledger.Numero(), Ana()->Numero());
  CZEFInput f = orv::ui::F(this, kCodice);
  orv::FieldSetText(&f, code, tag_RecAna::kCodiceWidth);
  // The field was filled by program; this brings the new code into the record too.
  UpdateData(true);
}

// ---- Field checks ----

void CEditCliFor::ShowMastro(const tag_RecAna& r) {
  // The accepted ledger, the number in the record and the three fields on screen change together
  // here; RipristinaMastro relies on m_Mastro being the last one accepted.
  m_Mastro = r;
  Ana()->SetMastro(r.Numero());
  CZEFInput n = orv::ui::F(this, kMastro), c = orv::ui::F(this, kCodiceMastro), d = orv::ui::F(this, kDesMastro);
  CCommonMaschere().ShowAnagraficaRecord(&r, &n, &c, &d);
}

void CEditCliFor::VerificaMastro(const tag_RecAna& r) {
  // Being a ledger is not enough: it must also be a ledger for this kind of name. A customer card
  // refuses a suppliers' ledger and goes back to the previous one.
  if (r.Tipo() == ANA_MASTRO && r.TipoMastro() == Kind()) {
    ShowMastro(r);
  } else {
    ShowErrorBox(m_bCliente ? "Selezionare un mastro \n del tipo Mastro Clienti !"
                            : "Selezionare un mastro \n del tipo Mastro Fornitori !");
    RipristinaMastro();
  }
  ControllaModifiche();
}

void CEditCliFor::RipristinaMastro() {
  // A refused ledger never reached ShowMastro, so m_Mastro still holds the one to go back to, and
  // the record's number returns with the fields.
  tag_RecAna previous = m_Mastro;
  CZEFInput n = orv::ui::F(this, kMastro), c = orv::ui::F(this, kCodiceMastro), d = orv::ui::F(this, kDesMastro);
  CCommonMaschere().ShowAnagraficaRecord(&previous, &n, &c, &d);
  Ana()->SetMastro(previous.Numero());
}

void CEditCliFor::CheckNumero() {
  const int32_t v = static_cast<int32_t>(orv::ui::F(this, kNumero).GetEditValue());
  const int32_t loaded = orv::RecordFrom<tag_RecAna>(m_Loaded.data()).Numero();
  tag_RecAna found;
  // Zero and the loaded number are not looked up, so a saved name does not collide with itself.
  // With 120 loaded and 135 typed but already in use, the clerk is warned, and the field returns
  // to 120 and takes the focus.
  if (v != 0 && v != loaded && gCommonRecord.CheckRecordAnagrafica(&found, 0, v)) {
    ShowWarning(CCommonMessaggi().MsgNumeroAnagraficaEsistente(&found));
    orv::ui::F(this, kNumero).SetEditValueLong(loaded);
    if (QWidget* w = GetDlgItem(kNumero)) w->setFocus();
  }
  ControllaModifiche();
}

void CEditCliFor::CheckCodice() {
  UpdateData(true);
  const tag_RecAna loaded = orv::RecordFrom<tag_RecAna>(m_Loaded.data());
  tag_RecAna found;
  // The typed code is put into the search record because the lookup by key 1 takes it from there.
  std::memcpy(found.CodicePtr(), Ana()->CodicePtr(), tag_RecAna::kCodiceWidth);
  // The tests run from left to right, so an empty or unchanged code ends the check before the file
  // is read.
  if (!IsNullField(found.CodicePtr(), found.kCodiceWidth) &&
      std::memcmp(found.CodicePtr(), loaded.CodicePtr(), loaded.kCodiceWidth) != 0 &&
      gCommonRecord.CheckRecordAnagrafica(&found, 1)) {
    ShowWarning(CCommonMessaggi().MsgCodiceAnagraficaEsistente(&found));
    CZEFInput f = orv::ui::F(this, kCodice);
    orv::FieldSetChars(&f, loaded.CodicePtr(), loaded.kCodiceWidth);
    if (QWidget* w = GetDlgItem(kCodice)) w->setFocus();
  }
  ControllaModifiche();
}

void CEditCliFor::CheckPartitaIVA() {
  UpdateData(true);
  // One byte more than the 11 of the field, so the text always ends with a zero.
  char piva[12] = {};
  std::memcpy(piva, Ana()->PartitaIVAPtr(), tag_RecAna::kPartitaIVAWidth);
  DestinoAvvisi avvisi;
  CCommonAnagrafica().CheckPartitaIVA(piva, avvisi);
  MostraAvvisi(avvisi.PrendiAvvisi());
  const tag_RecAna loaded = orv::RecordFrom<tag_RecAna>(m_Loaded.data());
  tag_RecAna found;
  // Kind and VAT number are both set before the lookup by key 9. A hit counts as a duplicate only
  // when it has another number than this name.
  found.SetTipo(Kind());
  std::memcpy(found.PartitaIVAPtr(), piva, found.kPartitaIVAWidth);
  if (!IsNullField(piva, tag_RecAna::kPartitaIVAWidth) &&
      std::memcmp(piva, loaded.PartitaIVAPtr(), loaded.kPartitaIVAWidth) != 0 &&
      gCommonRecord.CheckRecordAnagrafica(&found, 9) && found.Numero() != Ana()->Numero()) {
    ShowWarning(CCommonMessaggi().MsgPartitaIVAEsistente(&found));
    CZEFInput f = orv::ui::F(this, kPartitaIVA);
    orv::FieldSetChars(&f, loaded.PartitaIVAPtr(), loaded.kPartitaIVAWidth);
    if (QWidget* w = GetDlgItem(kPartitaIVA)) w->setFocus();
  }
  ControllaModifiche();
}

void CEditCliFor::CheckCodiceFiscale() {
  // The field must be in the record before its bytes are copied from there. This check only shows
  // messages: it neither restores the old value nor moves the focus.
  UpdateData(true);
  char cf[17] = {};
  std::memcpy(cf, Ana()->CodiceFiscalePtr(), tag_RecAna::kCodiceFiscaleWidth);
  DestinoAvvisi avvisi;
  CCommonAnagrafica().CheckCodiceFiscale(cf, avvisi);
  MostraAvvisi(avvisi.PrendiAvvisi());
}

void CEditCliFor::CheckMastroNumero() {
  const int32_t v = static_cast<int32_t>(orv::ui::F(this, kMastro).GetEditValue());
  // Zero is a valid entry that removes the ledger: showing an empty record clears m_Mastro and the
  // record's number along with the fields.
  if (v == 0) {
    tag_RecAna none;
    ShowMastro(none);
    ControllaModifiche();
    return;
  }
  // The same ledger as before needs no lookup, so passing through the field changes nothing.
  if (v == m_Mastro.Numero()) return;
  tag_RecAna r;
  if (gCommonRecord.CheckRecordAnagrafica(&r, 0, v) && gCommonRecord.GetRecordAnagrafica(&r, 0, v)) {
    VerificaMastro(r);
    return;
  }
  // The message appears only when the ledger does not exist; after another failure the previous
  // ledger comes back without it.
  if (gCommonRecord.LastCheckNotFound()) ShowWarning(win::Format("Il mastro %d non esiste.", v));
  RipristinaMastro();  // not there: back to the previous ledger
  ControllaModifiche();
}

void CEditCliFor::CheckMastroCodice() {
  CZEFInput f = orv::ui::F(this, kCodiceMastro);
  const std::string code = orv::FieldGetText(&f);
  // Unlike a zero in the number field, an empty code does not remove the ledger; the check simply
  // ends.
  if (code.empty() || m_Mastro.Codice() == code) return;
  tag_RecAna r;
  CopyStrToField(r.CodicePtr(), code, r.kCodiceWidth);
  // The existence check works on its own copy, so r still holds just the typed code as key for the
  // full read.
  tag_RecAna letto = r;
  if (gCommonRecord.CheckRecordAnagrafica(&letto, 1) && gCommonRecord.GetRecordAnagrafica(&r, 1)) {
    VerificaMastro(r);
    return;
  }
  if (gCommonRecord.LastCheckNotFound())
    ShowWarning(win::Format("Il mastro con codice \"%s\" non esiste.", code.c_str()));
  RipristinaMastro();
  ControllaModifiche();
}

void CEditCliFor::CheckTipologia() {
  const int t = static_cast<int>(orv::ui::F(this, kTipologia).GetEditValue());
  char nome[21] = {};
  // Type 0 has no name to look up; the empty text then clears the name beside it.
  if (t != 0) CCommonTabelle().CheckTipologiaCliente(t, nome, nullptr);
  orv::ui::F(this, kTipologia).SetEditValueLong(t);
  CZEFInput f = orv::ui::F(this, kNomeTipologia);
  orv::FieldSetChars(&f, nome, 20);
  ControllaModifiche();
}

// ---- Lookups ----

void CEditCliFor::CercaMastro() {
  CZEFInput n = orv::ui::F(this, kMastro), c = orv::ui::F(this, kCodiceMastro), d = orv::ui::F(this, kDesMastro);
  tag_RecAna r;
  const int32_t numero = static_cast<int32_t>(n.GetEditValue());
  const std::string code = orv::FieldGetText(&c);
  // A ledger picked from the list passes the same test as a typed one, so the list cannot bring in
  // a ledger of the wrong kind.
  if (CCommonTabelle().SelectMastro(numero, code.c_str(), &r, &n, &c, &d) && r.Numero() != 0)
    VerificaMastro(r);
  else
    ControllaModifiche();
}

void CEditCliFor::CercaComune() {
  if (orv::names::CercaComune<tag_RecAna>(this, m_Record.data())) {
    // With two arguments this is the base class's CheckCodice, kept visible by the using
    // declaration in the header, and not the check of the name's own code.
    CheckCodice(1112, true);
    CheckCodice(1115, true);
  }
  ControllaModifiche();
}

void CEditCliFor::CercaTipologia() {
  // The list counts from 0 and the record from 1: type 3 starts at position 2, and choosing
  // position 4 gives type 5. A name without a type starts at -1.
  int pos = Ana()->Tipologia() - 1;
  char nome[21] = {};
  if (CCommonTabelle().SelectTipologiaCliente(&pos, nome)) {
    orv::ui::F(this, kTipologia).SetEditValueLong(pos + 1);
    CZEFInput f = orv::ui::F(this, kNomeTipologia);
    orv::FieldSetChars(&f, nome, 20);
  }
  ControllaModifiche();
}

bool CEditCliFor::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  // Enter is tried before F1 and the base class; once it has been handled, the key goes no
  // further.
  if (orv::names::EnterPremeOk(this, target, event, m_pTab)) return true;
  if (event->key() == Qt::Key_F1) {
    for (int id : {kMastro, kCodiceMastro, CAPId(), kTipologia}) {
      QWidget* w = GetDlgItem(id);
      // The key may arrive at a child widget inside the field, so its parents count too. A
      // supplier has no Tipologia field, hence the null test.
      if (w && (w == target || w->isAncestorOf(target))) {
        // Posted and not called directly, so the lookup opens after this key has been dealt with.
        PostMessage(WM_FIELD_SEARCH, static_cast<win::WPARAM>(id));
        return false;
      }
    }
  }
  return CTableEditDlg::PreTranslateMessage(target, event);
}
