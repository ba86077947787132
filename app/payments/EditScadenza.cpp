// The customer and supplier due-date edits.
#include "EditScadenza.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <cmath>
#include <cstring>
#include <utility>

#include "CampiGriglia.h"
#include "DaPagare.h"
#include "CommonCombo.h"
#include "CommonDocumenti.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "FormatiImporti.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "ScadenzePresentate.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace {

// Filled by position, so the order must follow the Ids struct: number, code, name and search
// button of the customer, then number, ABI, CAB, name, agency and search button of its bank. Two
// entries swapped would still compile and would bind a value to the wrong field.
const CEditScadenza::Ids kCliente = {1343, 1345, 1346, 1445, 1361, 1665, 1669, 1388, 1667, 1685};
const CEditScadenza::Ids kFornitore = {1593, 1597, 1590, 1572, 1918, 1910, 1922, 1924, 1925, 1926};

std::string FmtTotali() { return orv::payments::FmtTotaliVen(); }

constexpr const char* kFatturaScadenzaNonLeggibile =
    "Non \xE8 stato possibile leggere la fattura della scadenza o il suo cliente:\n"
    "quanto la scadenza chiede al cliente non \xE8 noto.";

// Ties a check box to one bit of FlagScadenza. MostraRecord ticks the box from the bit and
// ReadFields writes the bit from the box, so a new flag needs one more row in kCaselle and a wider
// loop in the constructor.
struct Casella {
  int id;
  const char* testo;
  int32_t bit;
};
// The array order is also the order on screen: entry i lands in grid column 1 + i, from Pagata in
// column 1 to Presentata in column 4.
const Casella kCaselle[4] = {{CEditScadenza::kPagata, "Pa&gata", SCAD_PAGATA},
                             {CEditScadenza::kSospesa, "&Sospesa", SCAD_SOSPESA},
                             {CEditScadenza::kStampata, "Stam&pata", SCAD_STAMPATA},
                             {CEditScadenza::kPresentata, "P&resentata", SCAD_PRESENTATA}};

}  // namespace

// Builds the form for either edit: fornitore picks the item numbers in ids_, the labels and the
// search texts, and the rest is shared. Two records carry the work: m_pRecordOld keeps the due
// date as it was read, m_pRecordLavoro takes what the fields say. Each edit passes through
// OnModifica, OK is judged by Differs and IsComplete on those two, and Check, Save or Delete then
// use the old record to tell what changed and what should still be stored.
CEditScadenza::CEditScadenza(int fornitore, QWidget* parent)
    : CChangeEditDlg(parent),
      m_pRecordLavoro(new tag_SCL()),
      m_pRecordOld(new tag_SCL()),
      m_bFornitore(fornitore),
      ids_(fornitore ? kFornitore : kCliente) {
  // Esci in delete mode asks the delete question, as OK does; a delete
  // refused closes as cancelled.
  // Esci checks first: a change the check confirms is asked about once.
  m_Policy =
      EditPolicy::AskOnOk().With(EscOnChange::CheckThenAsk).With(EscInDelete::ThroughOk).With(DeleteRefused::EndCancel);
  auto* grid = new QGridLayout(this);
  orv::ui::CRighe righe(this, grid);
  righe.Riga("Fattura").Campo(kSerie, "Alpha uppercase", 2).Campo(kNumero, "Integer", 8);
  righe.Etichetta("del").Campo(kDataFattura, "Date DD MM YYYY", 10);
  righe.Riga("Scadenza").Campo(kDataScadenza, "Date DD MM YYYY", 10, 2).Etichetta("Tipo Scadenza");
  tipo_ = new QComboBox(this);
  righe.Metti(tipo_, kTipo, 2);
  righe.Riga(fornitore ? "Fornitore" : "Cliente").Campo(ids_.numero, "Integer", 6);
  righe.Campo(ids_.codice, "Alpha uppercase", 15);
  righe.Campo(ids_.nome, "Alpha", 40, 3).Cerca(ids_.cerca, fornitore ? "Cerca un fornitore" : "Cerca un cliente");
  righe.Riga("Banca").Campo(kBancaNumero, "Integer", 6).Campo(kBancaCodice, "Alpha uppercase", 15);
  righe.Campo(kBancaNome, "Alpha", 40, 3).Cerca(kCercaBanca, "Cerca una banca");
  righe.Riga(fornitore ? "Banca Fornit." : "Banca Cliente").Campo(ids_.bancaNumero, "Integer", 6);
  righe.Campo(ids_.abi, "Alpha", 5).Campo(ids_.cab, "Alpha", 5).Campo(ids_.bancaNome, "Alpha", 40, 2);
  righe.Cerca(ids_.cercaBanca, fornitore ? "Cerca una banca fornitore" : "Cerca una banca cliente");
  righe.Riga().Colonna(4).Campo(ids_.agenzia, "Alpha", 40, 2);
  righe.Riga().Etichetta("Imponibile").Etichetta("Importo IVA").Etichetta("Spese incasso").Etichetta("TOTALE");
  const std::string fmt = FmtTotali();
  righe.Riga("Scadenza").Campo(kImponibileScadenza, fmt, 15).Campo(kIVAScadenza, fmt, 15);
  righe.Campo(kSpeseScadenza, fmt, 15).Campo(kTotaleScadenza, fmt, 15);
  righe.Riga("Fattura").Campo(kImponibileFattura, fmt, 15).Campo(kIVAFattura, fmt, 15);
  righe.Campo(kSpeseFattura, fmt, 15).Campo(kTotaleFattura, fmt, 15);
  // CRighe has placed the rows so far; the check boxes and the buttons go straight into the grid,
  // so the count goes on from the row below its last one.
  int row = righe.NumeroRiga() + 1;
  // Credit notes have negative instalments.
  for (int id : {kImponibileScadenza, kIVAScadenza, kSpeseScadenza, kTotaleScadenza, kImponibileFattura, kIVAFattura,
                 kSpeseFattura, kTotaleFattura})
    CZEFInput::FromItem(this, id).Control()->SetHiphen(true);
  // The signal is clicked and not toggled: Qt emits it for the user's action, not when code sets
  // the state, so showing a record does not pass for an edit.
  for (int i = 0; i < 4; ++i) {
    auto* box = new QCheckBox(QString::fromUtf8(kCaselle[i].testo), this);
    SetDlgItem(kCaselle[i].id, box);
    grid->addWidget(box, row, 1 + i);
    connect(box, &QCheckBox::clicked, this, [this] { OnModifica(); });
  }
  ++row;
  grid->addLayout(orv::ui::RigaOkEsci(this, "OK", "Esci dal programma"), row, 4, 1, 2);

  // A field that ReadFields takes into the record belongs in this list, otherwise typing in it
  // would not reach OnModifica. The kind combo and the check boxes have connections of their own,
  // and the two totals are absent because ReadFields does not take them.
  const int cambi[] = {kSerie,
                       kNumero,
                       kDataFattura,
                       kDataScadenza,
                       ids_.numero,
                       ids_.codice,
                       kBancaNumero,
                       kBancaCodice,
                       kBancaNome,
                       ids_.bancaNumero,
                       ids_.abi,
                       ids_.cab,
                       kImponibileScadenza,
                       kIVAScadenza,
                       kSpeseScadenza,
                       kImponibileFattura,
                       kIVAFattura,
                       kSpeseFattura};
  for (int id : cambi) OnEvent(id, win::kEventChange, [this] { OnModifica(); });
  OnCommandId(ids_.cerca, [this] { PostMessage(WM_FIELD_SEARCH, 0); });
  OnCommandId(kCercaBanca, [this] { PostMessage(WM_FIELD_SEARCH, 1); });
  OnCommandId(ids_.cercaBanca, [this] { PostMessage(WM_FIELD_SEARCH, 2); });
  // The number posted by the buttons and by F1 selects the search: 0 for the customer or supplier,
  // 1 for the firm's bank, 2 for the bank of the customer or supplier.
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 0;
  });
  OnEvent(kBancaNumero, win::kEventLostFocus, [this] { BancaLasciata(false); });
  OnEvent(kBancaCodice, win::kEventLostFocus, [this] { BancaLasciata(true); });
  // The downcast holds because CEditScadenzaCliente is the class that passes 0 here, and because
  // the lambda runs on a later event, when the derived object is complete. Another subclass
  // passing 0 would make the cast invalid.
  if (!fornitore) {
    OnEvent(kDataScadenza, win::kEventLostFocus,
            [this] { static_cast<CEditScadenzaCliente*>(this)->ControllaDataScadenza(); });
  }
}

// Frees the two working copies. m_pRecord belongs to the caller and is left alone.
CEditScadenza::~CEditScadenza() {
  delete m_pRecordLavoro;
  delete m_pRecordOld;
}

CZEFInput CEditScadenza::Campo(int id) const { return CZEFInput::FromItem(this, id); }

// Insert mode starts from empty fields and ignores m_pRecord. In the other modes the due date is
// read afresh by key, and if the read finds nothing the fields stay empty with OK off, so nothing
// can be saved or deleted from a record that was not read.
bool CEditScadenza::OnInitDialog() {
  std::string caption = m_bFornitore ? "Scheda Scadenza Fornitore - " : "Scheda Scadenza Cliente - ";
  AppendEditModeText(caption, m_nModo);
  setWindowTitle(win::Cp1252ToQString(caption));
  {
    QSignalBlocker block(tipo_);
    CCommonCombo().FillComboTipoPagamento(tipo_);
  }
  connect(tipo_, &QComboBox::currentIndexChanged, this, [this] { OnModifica(); });
  bool letto = false;
  if (m_nModo != EDIT_INSERIMENTO && m_pRecord) {
    m_pRecordLavoro->Clear();
    // Only the key bytes come from the caller's record; the others are cleared first and then
    // read, so stale amounts or flags in the caller's copy never reach the fields.
    std::memcpy(m_pRecordLavoro->bytes, m_pRecord->bytes, tag_SCL::kKeySize);
    const int st = m_bFornitore ? gCommonRecord.GetRecordScadenzaFornitore(m_pRecordLavoro)
                                : gCommonRecord.GetRecordScadenzaCliente(m_pRecordLavoro);
    if (st) {
      *m_pRecordOld = *m_pRecordLavoro;
      // A customer due date is shown as the rule reads it: a split-payment
      // invoice's holds no VAT share, whatever was stored before.
      if (!m_bFornitore && m_nModo != EDIT_CANCELLAZIONE && !LeggiFattura()) {
        // LeggiFattura has already told the clerk why, so the dialog just closes as cancelled.
        EndDialog(win::IDCANCEL);
        return false;
      }
      // Applied after m_pRecordOld was copied, and to the working record alone: the old one must
      // stay as stored, since Save hands it over as the expected content. An amount the rule
      // changes therefore counts as a difference once the clerk edits something. For a supplier or
      // a delete the invoice was not looked up, fatturaTrovata_ is still false, and the record is
      // shown as stored.
      if (fatturaTrovata_) orv::scadenze::ScadenzaSecondoRegola(m_pRecordLavoro, fattura_, flagsCliente_);
      MostraRecord();
      letto = true;
    }
  }
  // A due date opened to be deleted: OK deletes it (after the question).
  if (m_nModo == EDIT_CANCELLAZIONE && letto)
    ControllaModifiche();
  else
    GetDlgItem(win::IDOK)->setEnabled(false);
  return true;
}

// Raises caricando_ while it fills the fields. Without it the first field set would fire a change,
// and ReadFields would copy the fields still empty into the very record being shown, losing its
// values before they are displayed.
void CEditScadenza::MostraRecord() {
  caricando_ = true;
  const tag_SCL& r = *m_pRecordLavoro;
  CCommonDocumenti doc;
  int32_t numero = 0;
  char serie[3] = {};
  doc.DecodificaNumSerie(r.NumeroFattura(), &numero, serie);
  Campo(kSerie).SetEditText(std::string(serie, 2), 2);
  Campo(kNumero).SetEditValueLong(numero);
  Campo(kDataFattura).SetEditDate(r.DataFattura());
  Campo(kDataScadenza).SetEditDate(r.DataScadenza());
  {
    QSignalBlocker block(tipo_);
    CCommonCombo().SetComboTipoPagamento(tipo_, r.TipoPagamento());
  }
  CCommonMaschere m;
  CZEFInput n = Campo(ids_.numero), c = Campo(ids_.codice), d = Campo(ids_.nome);
  m.ShowAnagrafica(r.Cliente(), nullptr, &n, &c, &d);
  CZEFInput bn = Campo(kBancaNumero), bc = Campo(kBancaCodice), bd = Campo(kBancaNome);
  // banca_ is emptied before the lookup so that no earlier bank stays in it; BancaLasciata later
  // takes its number and code as the last ones shown.
  banca_.Clear();
  m.ShowAnagrafica(r.BancaEffetti(), nullptr, &bn, &bc, &bd, &banca_);
  CZEFInput kn = Campo(ids_.bancaNumero), ka = Campo(ids_.abi), kc = Campo(ids_.cab), kd = Campo(ids_.bancaNome),
            ke = Campo(ids_.agenzia);
  m.ShowBanca(r.Banca(), nullptr, nullptr, &kn, &ka, &kc, &kd, &ke);
  Campo(kImponibileScadenza).SetEditValue(r.Imponibile());
  Campo(kIVAScadenza).SetEditValue(r.IVA());
  Campo(kSpeseScadenza).SetEditValue(r.SpeseIncasso());
  Campo(kImponibileFattura).SetEditValue(r.ImponibileFattura());
  Campo(kIVAFattura).SetEditValue(r.IVAFattura());
  Campo(kSpeseFattura).SetEditValue(r.SpeseIncassoFattura());
  for (const auto& k : kCaselle) CheckDlgButton(k.id, (r.FlagScadenza() & k.bit) != 0);
  // What the due date asks for comes from DaPagareScadenza, not from adding the three fields above
  // it. The invoice total next to it is the plain sum: 1000 taxable, 220 VAT and 5 charges show
  // 1225.
  Campo(kTotaleScadenza).SetEditValue(orv::scadenze::DaPagareScadenza(r));
  Campo(kTotaleFattura)
      .SetEditValue(gMath.AdjustDouble(r.ImponibileFattura() + r.IVAFattura() + r.SpeseIncassoFattura()));
  caricando_ = false;
}

// A due date equal to the invoice date is valid. For suppliers the order of the two dates is not
// checked.
bool CEditScadenza::DataValida() const {
  return m_bFornitore || m_pRecordLavoro->DataScadenza() >= m_pRecordLavoro->DataFattura();
}

// Ignores the events fired before the dialog is initialised or while MostraRecord fills the
// fields; past that point each edit has the whole form checked again.
void CEditScadenza::OnModifica() {
  if (!IsInitialized() || caricando_) return;
  ControllaModifiche();
}

// Copies the fields into the working record, in an order that matters: first the amounts and the
// total, then PareggiaAlLetto, which may put stored values back, then the flags. Members without a
// field keep what was read from the table. In delete mode it touches nothing, so the record stays
// exactly as read.
bool CEditScadenza::ReadFields() {
  if (m_nModo == EDIT_CANCELLAZIONE) return true;
  tag_SCL& r = *m_pRecordLavoro;
  r.SetDataScadenza(Campo(kDataScadenza).GetEditDate());
  r.SetTipoPagamento(static_cast<int16_t>(CCommonCombo().GetComboTipoPagamento(tipo_)));
  r.SetCliente(static_cast<int32_t>(Campo(ids_.numero).GetEditValue()));
  r.SetDataFattura(Campo(kDataFattura).GetEditDate());
  const std::string serie = Campo(kSerie).GetEditText();
  r.SetNumeroFattura(
      CCommonDocumenti().CodificaNumSerie(static_cast<int32_t>(Campo(kNumero).GetEditValue()), serie.c_str()));
  r.SetImponibile(Campo(kImponibileScadenza).GetEditValue());
  r.SetIVA(Campo(kIVAScadenza).GetEditValue());
  r.SetImponibileFattura(Campo(kImponibileFattura).GetEditValue());
  r.SetIVAFattura(Campo(kIVAFattura).GetEditValue());
  r.SetBanca(static_cast<int32_t>(Campo(ids_.bancaNumero).GetEditValue()));
  r.SetBancaEffetti(static_cast<int32_t>(Campo(kBancaNumero).GetEditValue()));
  r.SetSpeseIncasso(Campo(kSpeseScadenza).GetEditValue());
  r.SetSpeseIncassoFattura(Campo(kSpeseFattura).GetEditValue());
  r.SetTotaleFattura(gMath.AdjustDouble(r.ImponibileFattura() + r.IVAFattura() + r.SpeseIncassoFattura()));
  // Only a modify has a stored due date to go back to; in insert mode m_pRecordOld holds no record
  // that was read.
  if (m_nModo == EDIT_MODIFICA) PareggiaAlLetto();
  // Starts from the record's own flags and changes the four bits that have a check box, so the
  // other bits survive the save.
  int32_t flags = r.FlagScadenza();
  for (const auto& k : kCaselle) SetBitFlag(flags, k.bit, IsDlgButtonChecked(k.id));
  r.SetFlagScadenza(flags);
  // Taken out of its presentation, it no longer names a list.
  if (!(flags & SCAD_PRESENTATA)) {
    r.SetDataPresentazione(0);
    r.SetBancaPresentazione(0);
    r.SetProgressivoPresentazione(0);
  }
  return true;
}

// What the fields show of the record as read is no change of the clerk's:
// an amount shown rounded to the company's decimals, a date shown as its
// day, a kind the combo does not list and the invoice number split into
// series and number and packed again keep the value as read, so the save
// neither compares nor writes them.
void CEditScadenza::PareggiaAlLetto() {
  tag_SCL& r = *m_pRecordLavoro;
  const tag_SCL& letto = *m_pRecordOld;
  // A company setting outside 1 to 6 decimals falls back to 2.
  const int decimali = gDecimaliTotaliVen >= 1 && gDecimaliTotaliVen <= 6 ? gDecimaliTotaliVen : 2;
  // Half of the last decimal shown, widened by a hair so that a difference of exactly one half
  // still counts as rounding. With 2 decimals it is about 0.005: a stored 10.126 shown as 10.13
  // differs by 0.004 and stays 10.126, while 10.14 typed by the clerk differs by 0.014 and is kept
  // as a change.
  const double mezzaUnita = 0.5 * std::pow(10.0, -decimali) * (1 + 1e-9);
  using Importo = std::pair<double (tag_SCL::*)() const, void (tag_SCL::*)(double)>;
  // Pairs each getter with its setter so that one loop serves the six amounts. An amount added to
  // ReadFields needs its pair here too, or its rounding on screen would pass for an edit.
  for (const auto& [get, set] :
       {Importo{&tag_SCL::Imponibile, &tag_SCL::SetImponibile}, Importo{&tag_SCL::IVA, &tag_SCL::SetIVA},
        Importo{&tag_SCL::SpeseIncasso, &tag_SCL::SetSpeseIncasso},
        Importo{&tag_SCL::ImponibileFattura, &tag_SCL::SetImponibileFattura},
        Importo{&tag_SCL::IVAFattura, &tag_SCL::SetIVAFattura},
        Importo{&tag_SCL::SpeseIncassoFattura, &tag_SCL::SetSpeseIncassoFattura}}) {
    double mio = (r.*get)(), suo = (letto.*get)();
    if (gMath.Equalizza(&mio, &suo, mezzaUnita)) (r.*set)(mio);
  }
  // Exact comparison is enough because the loop has just put the stored values back. With all
  // three parts unchanged the stored total returns as well, even where it is not their sum.
  if (r.ImponibileFattura() == letto.ImponibileFattura() && r.IVAFattura() == letto.IVAFattura() &&
      r.SpeseIncassoFattura() == letto.SpeseIncassoFattura())
    r.SetTotaleFattura(letto.TotaleFattura());
  // A kind the combo does not list is shown as its first entry.
  const int tipo = letto.TipoPagamento();
  // With 5 entries in the combo, a stored kind 7 is shown as entry 0; reading 0 back therefore
  // means untouched, and 7 is kept. A stored kind 3 is compared with 3.
  if (r.TipoPagamento() == (tipo >= 0 && tipo < tipo_->count() ? tipo : 0)) r.SetTipoPagamento(letto.TipoPagamento());
  // Both dates are compared as the text of their day, so whatever else the stored value holds is
  // kept unless the clerk changes the day.
  if (gUtil.Format10D(r.DataFattura()) == gUtil.Format10D(letto.DataFattura())) r.SetDataFattura(letto.DataFattura());
  if (gUtil.Format10D(r.DataScadenza()) == gUtil.Format10D(letto.DataScadenza()))
    r.SetDataScadenza(letto.DataScadenza());
  CCommonDocumenti doc;
  int32_t numero = 0;
  char serie[3] = {};
  // The stored number is decoded and packed again before the comparison, because packing may not
  // return the value it started from. If the fields give that same repacked number, the clerk did
  // not touch it.
  doc.DecodificaNumSerie(letto.NumeroFattura(), &numero, serie);
  if (r.NumeroFattura() == doc.CodificaNumSerie(numero, serie)) r.SetNumeroFattura(letto.NumeroFattura());
}

// Compares all the bytes of the record, so two amounts that look the same on screen but differ in
// one bit count as a change. PareggiaAlLetto is what keeps such differences out in modify mode.
bool CEditScadenza::Differs() const {
  return std::memcmp(m_pRecordLavoro->bytes, m_pRecordOld->bytes, sizeof m_pRecordLavoro->bytes) != 0;
}

// The least a due date needs before OK can turn on. In the supplier edit Cliente() holds the
// supplier's number, since both edits share the record type.
bool CEditScadenza::IsComplete() const {
  const tag_SCL& r = *m_pRecordLavoro;
  return r.Cliente() != 0 && r.NumeroFattura() != 0 && r.DataFattura() != 0 && r.DataScadenza() != 0 && DataValida();
}

// Only warns on leaving the field; what holds OK back is IsComplete, through DataValida. It looks
// at the working record and not at the field, so it judges the date that ReadFields last stored.
void CEditScadenzaCliente::ControllaDataScadenza() {
  if (m_pRecordLavoro->DataFattura() > m_pRecordLavoro->DataScadenza())
    ShowError("La data della scadenza deve essere uguale o superiore alla data della fattura!");
}

// The selection calls receive the fields themselves and fill them with the choice. A search that
// is cancelled skips OnModifica, so the working record is not read again.
void CEditScadenza::OnFieldSearch(int which) {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  int ok = 0;
  if (which == 0) {
    tag_RecAna rec;
    CZEFInput n = Campo(ids_.numero), c = Campo(ids_.codice), d = Campo(ids_.nome);
    const std::string codice = c.GetEditText();
    const int32_t numero = static_cast<int32_t>(n.GetEditValue());
    ok = (m_bFornitore ? gCommonTabelle.SelectFornitore(numero, codice.c_str(), &rec, &n, &c, &d)
                       : gCommonTabelle.SelectCliente(numero, codice.c_str(), &rec, &n, &c, &d)) == win::IDOK;
  } else if (which == 1) {
    tag_RecAna rec;
    CZEFInput n = Campo(kBancaNumero), c = Campo(kBancaCodice), d = Campo(kBancaNome);
    const std::string codice = c.GetEditText();
    ok = gCommonTabelle.SelectSottoconto(static_cast<int32_t>(n.GetEditValue()), codice.c_str(), &rec, &n, &c, &d) ==
         win::IDOK;
    // Kept because BancaLasciata hands banca_ over as the bank last shown; the search has just
    // replaced that one in the fields.
    if (ok) banca_ = rec;
  } else if (which == 2) {
    tag_BAN rec;
    CZEFInput n = Campo(ids_.bancaNumero), a = Campo(ids_.abi), c = Campo(ids_.cab), d = Campo(ids_.bancaNome),
              e = Campo(ids_.agenzia);
    const std::string abi = a.GetEditText(), cab = c.GetEditText();
    // The two codes are used only as a pair. With ABI filled and CAB empty the search starts from
    // the bank number and passes null for both; with both filled it passes 0 as the number, so the
    // codes decide.
    const bool codici = !abi.empty() && !cab.empty();
    ok = gCommonTabelle.SelectBanca(codici ? 0 : static_cast<int32_t>(n.GetEditValue()), codici ? abi.c_str() : nullptr,
                                    codici ? cab.c_str() : nullptr, &rec, &n, &a, &c, &d, &e) == win::IDOK;
  }
  if (ok) OnModifica();
}

// The flag says which of the two fields was left, and so which one drives the lookup. banca_ goes
// in as the last bank shown and comes out as the one found, ready for the next time.
void CEditScadenza::BancaLasciata(bool codice) {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  CZEFInput n = Campo(kBancaNumero), c = Campo(kBancaCodice), d = Campo(kBancaNome);
  CCommonMaschere m;
  if (codice)
    m.ShowAnagraficaCodice(banca_.CodicePtr(), &n, &c, &d, &banca_);
  else
    m.ShowAnagraficaNumero(banca_.Numero(), &n, &c, &d, &banca_);
  OnModifica();
}

// F1 posts the search that fits the field with the focus, with the same numbers as the buttons.
// The key is not consumed: it still goes on to the base class.
bool CEditScadenza::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F1) {
    const int id = GetDlgCtrlID(target);
    if (id == ids_.numero || id == ids_.codice)
      PostMessage(WM_FIELD_SEARCH, 0);
    else if (id == kBancaNumero || id == kBancaCodice)
      PostMessage(WM_FIELD_SEARCH, 1);
    else if (id == ids_.bancaNumero || id == ids_.abi || id == ids_.cab)
      PostMessage(WM_FIELD_SEARCH, 2);
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

// Judged on the due date as read. An empty text means no objection, and a supplier due date is
// never refused here.
bool CEditScadenza::CanDelete() {
  const std::string rifiuto = m_bFornitore ? std::string() : CancellazioneScadenzaRifiutata(*m_pRecordOld);
  if (rifiuto.empty()) return true;
  ShowError(rifiuto);
  return false;
}

// Has two separate outcomes: false when the read fails, and true with fatturaTrovata_ unset when
// there is no invoice to apply the rule to. Callers must test fatturaTrovata_ before they use
// fattura_ or flagsCliente_.
bool CEditScadenza::LeggiFattura() {
  if (orv::scadenze::LeggiFatturaScadenza(*m_pRecordLavoro, &fattura_, &flagsCliente_, &fatturaTrovata_)) return true;
  ShowError(kFatturaScadenzaNonLeggibile);
  return false;
}

// Reads the invoice again, since the clerk may have changed its number or the customer after the
// dialog opened. A breach of the rule refuses the save outright, while a change to a due date
// already presented is put as a question with No as the default button.
bool CEditScadenza::Check() {
  if (m_bFornitore) return true;
  // Stored as the generation stores it: refused where the rule forbids it.
  if (!LeggiFattura()) return false;
  if (fatturaTrovata_) {
    const std::string rifiuto = orv::scadenze::ScadenzaNonAmmessa(*m_pRecordLavoro, fattura_, flagsCliente_);
    if (!rifiuto.empty()) {
      ShowError(rifiuto);
      return false;
    }
  }
  if (m_nModo != EDIT_MODIFICA) return true;
  const std::string domanda = DomandaModificaScadenza(*m_pRecordOld, *m_pRecordLavoro);
  return domanda.empty() ||
         win::AfxMessageBox(domanda, win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_DEFBUTTON2) == win::IDYES;
}

// A customer due date is deleted or saved under the due dates' turn, only
// while it is stored as the clerk saw it.
bool CEditScadenza::Delete() {
  if (m_bFornitore) {
    // The due date as read, with its identity: deleted only while stored so.
    tag_SCL letta = *m_pRecordOld;
    // Works on a copy, so m_pRecordOld stays as read whatever the call does with its argument.
    return gCommonRecord.DelRecordScadenzaFornitore(&letta) != 0;
  }
  std::string rifiuto;
  // A null new record asks for a deletion; Save uses the same function with a null old record to
  // insert and with both to modify.
  if (ScriviScadenzaCliente(m_pRecordOld, nullptr, &rifiuto)) return true;
  if (!rifiuto.empty()) ShowError(rifiuto);
  return false;
}

// A save the record layer refused (it said why) keeps the dialog open.
bool CEditScadenza::Save() {
  // Null outside modify mode, which tells the record layer that there is no stored due date to
  // replace.
  tag_SCL* old = m_nModo == EDIT_MODIFICA ? m_pRecordOld : nullptr;
  tag_SCL vecchio;
  if (old) vecchio = *old;
  std::string rifiuto;
  // The supplier call gets a copy of the old record, so a refused save leaves m_pRecordOld intact
  // for another try. The customer path reports its reason through rifiuto, shown below before the
  // result is looked at.
  const int fatto = m_bFornitore ? gCommonRecord.PutRecordScadenzaFornitore(m_pRecordLavoro, old ? &vecchio : nullptr)
                                 : ScriviScadenzaCliente(old, m_pRecordLavoro, &rifiuto);
  if (!rifiuto.empty()) ShowError(rifiuto);
  if (!fatto) return false;
  // The caller's record is written only after the save succeeded, so a refusal or a cancel leaves
  // it as it was.
  if (m_pRecord) *m_pRecord = *m_pRecordLavoro;
  return true;
}
