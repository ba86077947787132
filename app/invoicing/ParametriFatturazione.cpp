// The invoicing-parameters dialog.
#include "ParametriFatturazione.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStyle>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "ListMessages.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "SelectionDialogs.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace {

// The causals in the order of their lookups, with their fields in "F1  ".
struct Causale {
  const char* label;
  // Pointers to the record's accessors let one loop show and read back all nine causals.
  std::string (tag_TabF1::*get)() const;
  void (tag_TabF1::*set)(std::string_view);
};
// The position in this table is also the offset added to kCausale, kDesCausale and kCerca, so a
// row's field, description and button share one index.
const Causale kCausali[9] = {
    {"Carico ordine fornitore", &tag_TabF1::CausaleCaricoOrdineFornitore, &tag_TabF1::SetCausaleCaricoOrdineFornitore},
    {"Carico ordine cliente", &tag_TabF1::CausaleCaricoOrdineCliente, &tag_TabF1::SetCausaleCaricoOrdineCliente},
    {"Carico per acquisto", &tag_TabF1::CausaleCaricoAcquisto, &tag_TabF1::SetCausaleCaricoAcquisto},
    {"Scarico per vendita", &tag_TabF1::CausaleScaricoVendita, &tag_TabF1::SetCausaleScaricoVendita},
    {"Carico per acquisto con scarico ordine fornitore", &tag_TabF1::CausaleCaricoAcquistoOrdine,
     &tag_TabF1::SetCausaleCaricoAcquistoOrdine},
    {"Scarico per vendita con scarico ordine cliente", &tag_TabF1::CausaleScaricoVenditaOrdine,
     &tag_TabF1::SetCausaleScaricoVenditaOrdine},
    {"Reso fornitore", &tag_TabF1::CausaleResoFornitore, &tag_TabF1::SetCausaleResoFornitore},
    {"Reso cliente", &tag_TabF1::CausaleResoCliente, &tag_TabF1::SetCausaleResoCliente},
    {"Scarico da buono di consegna", &tag_TabF1::CausaleBuonoConsegna, &tag_TabF1::SetCausaleBuonoConsegna},
};
// The lookups after the nine causals, which take 0 to 8. The same number is the button's offset
// from kCerca and the parameter of WM_FIELD_SEARCH.
constexpr int kLookupPagamento = 9;
constexpr int kLookupVendite = 10;
constexpr int kLookupAcquisti = 11;

struct Contatore {
  const char* numero;
  const char* data;
};
// Indexed like numeri and date in the values read, so a row moved here would put its labels beside
// another counter.
const Contatore kContatori[CNT_NUMERO_CONTATORI] = {
    {"Numero Ultima Fattura", "Data Ultima Fattura"},       {"Numero Ultima Bolla", "Data Ultima Bolla"},
    {"Numero Ultima Bolla Acq.", "Data Ultima Bolla Acq."}, {"Numero Ultima Fattura AC", "Data Ultima Fattura AC"},
    {"Numero Ultima Fattura BC", "Data Ultima Fattura BC"}, {"Numero Ultima Fattura NC", "Data Ultima Fattura NC"},
    {"Numero Ultima Fattura PA", "Data Ultima Fattura PA"},
};

// Check boxes: three int16 print options, then four one-byte options; an
// option is on when its field holds 1.
template <auto Get>
bool Acceso(const tag_TabF1& f) {
  return (f.*Get)() == 1;
}
template <auto Set>
void Imposta(tag_TabF1& f, bool on) {
  (f.*Set)(on ? 1 : 0);
}
struct Opzione {
  const char* label;
  // The fields behind the options differ in integer type; the templates above give them one
  // signature, so that a plain table can hold them.
  bool (*acceso)(const tag_TabF1&);
  void (*imposta)(tag_TabF1&, bool);
};
// The constructor places option c on the row of counter c, so this table needs an entry for each
// counter. The pairing is one of layout: an option has nothing to do with the counter beside it.
const Opzione kOpzioni[7] = {
    {"Stampa &Bolle su modulo prefincato", Acceso<&tag_TabF1::BollePrestampate>,
     Imposta<&tag_TabF1::SetBollePrestampate>},
    {"Stampa &Fatture su modulo prefincato", Acceso<&tag_TabF1::FatturePrestampate>,
     Imposta<&tag_TabF1::SetFatturePrestampate>},
    {"Stampa &Ordini su modulo prefincato", Acceso<&tag_TabF1::OrdiniPrestampati>,
     Imposta<&tag_TabF1::SetOrdiniPrestampati>},
    {"Descrizione \"Fattura\" anche con importo negativo", Acceso<&tag_TabF1::FatturaNegativa>,
     Imposta<&tag_TabF1::SetFatturaNegativa>},
    {"Non considerare le fatture con Ri.Ba come pagate", Acceso<&tag_TabF1::RiBaNonPagate>,
     Imposta<&tag_TabF1::SetRiBaNonPagate>},
    {"Non stampare la descrizione aggiuntiva nei documenti", Acceso<&tag_TabF1::NoDescrizioneAgg>,
     Imposta<&tag_TabF1::SetNoDescrizioneAgg>},
    {"In stampa fattura singola, copia indirizzo email negli appunti", Acceso<&tag_TabF1::EmailAppunti>,
     Imposta<&tag_TabF1::SetEmailAppunti>},
};

// The number of copies printed of each kind of document, in the order of
// kEtichetteCopie.
struct Copie {
  char (tag_TabF1::*get)() const;
  void (tag_TabF1::*set)(char);
};
// Same order as kEtichetteCopie: entry i is shown under label i and edited in the spin box kCopie
// + i.
const Copie kCampiCopie[4] = {{&tag_TabF1::CopieBolle, &tag_TabF1::SetCopieBolle},
                              {&tag_TabF1::CopieFattureAcc, &tag_TabF1::SetCopieFattureAcc},
                              {&tag_TabF1::CopieBuoni, &tag_TabF1::SetCopieBuoni},
                              {&tag_TabF1::CopieFatture, &tag_TabF1::SetCopieFatture}};

const char* const kEtichetteCopie[4] = {"Bolle di Vendita", "Fatture accompagnatorie", "Buoni di Consegna",
                                        "Fatture Normali"};
// The position in the list is the value stored in the record, so the entries must stay in this
// order: choosing "4 - Mensile" stores 4.
const char* const kRaggruppamenti[6] = {"0 - Normale (senza raggruppamento)",
                                        "1 - Settimanale",
                                        "2 - Decadale",
                                        "3 - Quindicinale",
                                        "4 - Mensile",
                                        "5 - Totale"};

// The text of a counter's option: one line where the window has room,
// wrapped within its cell where it has not (the option stays on its
// counter's row). Its letter and a click act on the check box.
class TestoOpzione : public QLabel {
 public:
  // The buddy makes the letter marked with "&" act on the check box, which has no text of its own.
  TestoOpzione(const char* text, QCheckBox* box, QWidget* parent) : QLabel(text, parent), box_(box) {
    setWordWrap(true);
    setBuddy(box);
  }
  // Asks for the width of the text on one line, plus the margins and a spare pixel, and for the
  // height that goes with it. Where the layout gives less width, the word wrap takes over.
  QSize sizeHint() const override {
    const int w = fontMetrics().size(Qt::TextShowMnemonic, text()).width() + 2 * margin() + 1;
    return {w, heightForWidth(w)};
  }

 protected:
  // Acts like a click on the box: the left button must be released inside the text and the box
  // must be enabled. click() emits clicked, so the change check connected to the box runs as well.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && box_->isEnabled()) {
      box_->setFocus(Qt::MouseFocusReason);
      box_->click();
    }
    QLabel::mouseReleaseEvent(e);
  }

 private:
  // Not owned: the box is a child of the dialog.
  QCheckBox* box_;
};

}  // namespace

// Creates the controls row by row from the tables and connects their changes to OnModifica. No
// stored value is read here; OnInitDialog fills the fields later. Control numbers are a base plus
// the row's index, and the other methods rely on the same sums to find the controls again.
CParametriFatturazione::CParametriFatturazione(QWidget* parent) : CChangeEditDlg(parent) {
  m_Policy = EditPolicy::AskOnOk();
  setWindowTitle("Parametri di fatturazione");
  auto* grid = new QGridLayout(this);
  int row = 0;
  // The button posts WM_FIELD_SEARCH with its index, the same message that F1 posts from a field,
  // so both ways end in OnFieldSearch.
  auto cerca = [this](int index) {
    OnCommandId(kCerca + index, [this, index] { PostMessage(WM_FIELD_SEARCH, index); });
    return orv::ui::BottoneCerca(this, kCerca + index, "Cerca");
  };
  // A field for a looked-up description: it is read-only and takes no focus, so Tab goes from one
  // code to the next.
  auto descrizione = [this](int id) {
    auto* e = new QLineEdit(this);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    SetDlgItem(id, e);
    return e;
  };
  for (int i = 0; i < 9; ++i) {
    grid->addWidget(new QLabel(kCausali[i].label, this), row, 0);
    CZEFInput code = CZEFInput::CreateTyped(this, kCausale + i, "Alpha uppercase", 12);
    grid->addWidget(code.Control(), row, 1);
    grid->addWidget(descrizione(kDesCausale + i), row, 2, 1, 3);
    grid->addWidget(cerca(i), row++, 5);
  }
  // The counters in columns of their own (not as wide as the causals'),
  // each row with its check box at the right.
  auto* contatori = new QGridLayout();
  for (int c = 0; c < CNT_NUMERO_CONTATORI; ++c) {
    contatori->addWidget(new QLabel(kContatori[c].numero, this), c, 0);
    contatori->addWidget(CZEFInput::CreateTyped(this, kNumero + c, "Integer", 8).Control(), c, 1);
    contatori->addWidget(new QLabel(kContatori[c].data, this), c, 2);
    contatori->addWidget(CZEFInput::CreateTyped(this, kData + c, "Date DD MM YYYY", 10).Control(), c, 3);
    auto* box = new QCheckBox(this);
    // The box carries no text, so it is given the option's label as its accessible name, without
    // the "&" that marks the letter.
    box->setAccessibleName(QString(kOpzioni[c].label).remove(u'&'));
    SetDlgItem(kOpzione + c, box);
    // clicked is emitted for the user's clicks and not when the state is set by code, so filling
    // the dialog does not count as a change.
    connect(box, &QCheckBox::clicked, this, [this] { OnModifica(); });
    auto* opzione = new QHBoxLayout();
    opzione->setSpacing(style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
    opzione->addWidget(box);
    opzione->addWidget(new TestoOpzione(kOpzioni[c].label, box, this), 1);
    contatori->addLayout(opzione, c, 4);
  }
  contatori->setColumnStretch(5, 1);
  grid->addLayout(contatori, row++, 0, 1, 6);
  auto* gruppo = new QGroupBox(" Numero di copie in stampa ", this);
  auto* copie = new QGridLayout(gruppo);
  for (int i = 0; i < 4; ++i) {
    copie_[i] = new QSpinBox(gruppo);
    // Zero cannot be entered here; OnInitDialog shows a stored 0 as 1.
    copie_[i]->setRange(1, 9);
    SetDlgItem(kCopie + i, copie_[i]);
    connect(copie_[i], &QSpinBox::valueChanged, this, [this] { OnModifica(); });
    copie->addWidget(new QLabel(kEtichetteCopie[i], gruppo), 0, i);
    copie->addWidget(copie_[i], 1, i);
  }
  grid->addWidget(gruppo, row++, 0, 1, 6);
  // An account takes three consecutive control numbers: base for its number, base + 1 for its
  // code, base + 2 for its name. MostraConto and OnFieldSearch count on this.
  const struct {
    const char* label;
    int base, lookup;
  } conti[2] = {{"Conto Vendite", kContoVendite, kLookupVendite}, {"Conto Acquisti", kContoAcquisti, kLookupAcquisti}};
  for (const auto& c : conti) {
    grid->addWidget(new QLabel(c.label, this), row, 0);
    grid->addWidget(CZEFInput::CreateTyped(this, c.base, "Integer", 8).Control(), row, 1);
    grid->addWidget(CZEFInput::CreateTyped(this, c.base + 1, "Alpha uppercase", 15).Control(), row, 2);
    grid->addWidget(descrizione(c.base + 2), row, 3, 1, 2);
    grid->addWidget(cerca(c.lookup), row++, 5);
  }
  grid->addWidget(new QLabel("Pagamento standard", this), row, 0);
  grid->addWidget(CZEFInput::CreateTyped(this, kPagamento, "Alpha uppercase", 16).Control(), row, 1);
  grid->addWidget(descrizione(kDesPagamento), row, 2, 1, 3);
  grid->addWidget(cerca(kLookupPagamento), row++, 5);
  grid->addWidget(new QLabel("Raggruppamento standard", this), row, 0);
  raggruppamento_ = new QComboBox(this);
  SetDlgItem(kRaggruppamento, raggruppamento_);
  grid->addWidget(raggruppamento_, row, 1, 1, 3);
  auto* componenti = new QCheckBox("Stampa le righe dei componenti nelle bolle", this);
  SetDlgItem(kComponentiBolle, componenti);
  connect(componenti, &QCheckBox::clicked, this, [this] { OnModifica(); });
  // The row is advanced here because the grouping line did not do so; the buttons then share this
  // row, in columns 4 and 5 beside the check box.
  grid->addWidget(componenti, ++row, 0, 1, 4);
  grid->addLayout(orv::ui::RigaOkEsci(this, "OK"), row, 4, 1, 2);

  // The editable fields of causals, payment and accounts. The description fields are left out, as
  // they change only through a lookup.
  for (int id :
       {kCausale, kCausale + 1, kCausale + 2, kCausale + 3, kCausale + 4, kCausale + 5, kCausale + 6, kCausale + 7,
        kCausale + 8, kPagamento, kContoVendite, kContoVendite + 1, kContoAcquisti, kContoAcquisti + 1})
    OnEvent(id, win::kEventChange, [this] { OnModifica(); });
  for (int c = 0; c < CNT_NUMERO_CONTATORI; ++c) {
    OnEvent(kNumero + c, win::kEventChange, [this] { OnModifica(); });
    OnEvent(kData + c, win::kEventChange, [this] { OnModifica(); });
  }
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 0;
  });
}

bool CParametriFatturazione::OnInitDialog() {
  // Off while the fields are being filled, so that OnModifica ignores the changes made by code.
  m_bLetto = false;
  const int letto = LeggiValoriFatturazione(&m_Valori);
  for (int c = 0; c < CNT_NUMERO_CONTATORI; ++c) {
    CZEFInput::FromItem(this, kNumero + c).SetEditValueLong(m_Valori.numeri[c]);
    CZEFInput::FromItem(this, kData + c).SetEditDate(m_Valori.date[c]);
  }
  for (const char* r : kRaggruppamenti) raggruppamento_->addItem(r);
  raggruppamento_->setCurrentIndex(0);
  // Two starting points are kept. m_Letti is taken again at the end, once the fields have been
  // read back, while m_F1Letto stays the record as it was read; Save passes on both.
  m_Letti = m_Valori;
  m_F1Letto = m_Valori.f1;
  // Without a stored record the counters are shown and the rest stays as created. m_bLetto remains
  // false, so OnModifica does nothing for the whole life of the dialog.
  if (!letto) return true;
  const tag_TabF1& f = m_Valori.f1;
  for (int i = 0; i < 9; ++i) MostraCausale(i);
  MostraPagamento();
  MostraConto(kContoVendite, f.ContoVendite());
  MostraConto(kContoAcquisti, f.ContoAcquisti());
  for (int i = 0; i < 7; ++i) {
    CheckDlgButton(kOpzione + i, kOpzioni[i].acceso(f));
  }
  // Anything but 'N' counts as on, so a record whose byte was never set shows the box ticked.
  CheckDlgButton(kComponentiBolle, f.RigheComponentiBolle() != 'N');
  for (int i = 0; i < 4; ++i) {
    // The count is a char, which may be signed; the cast keeps a byte above 127 from becoming
    // negative. A count above 9 is then held to 9 by the spin box.
    const int n = static_cast<unsigned char>((f.*kCampiCopie[i].get)());
    m_nCopie[i] = n == 0 ? 1 : n;
    QSignalBlocker block(copie_[i]);
    copie_[i]->setValue(m_nCopie[i]);
  }
  const int g = f.Raggruppamento();
  // A stored value outside 0 to 5 has no entry in the list and is shown as 0, no grouping.
  raggruppamento_->setCurrentIndex(g >= 0 && g <= 5 ? g : 0);
  // Connected after the list is filled and positioned, since both steps emit this signal.
  connect(raggruppamento_, &QComboBox::currentIndexChanged, this, [this] { OnModifica(); });
  m_bLetto = true;
  // What is shown is the starting point: a stored copies count of 0 shows
  // as 1, a causal or account no longer there shows empty, and neither
  // counts as a change until the clerk changes something.
  ReadFields();
  m_Letti = m_Valori;
  return true;
}

// Shows a causal's code with its description. A blank code, or one no longer in the archive,
// empties both fields, so the next ReadFields puts an empty code in the values.
void CParametriFatturazione::MostraCausale(int i) {
  tag_CMA c;
  c.SetCodice((m_Valori.f1.*kCausali[i].get)());
  const bool trovata = !IsBlankField(c.CodicePtr(), c.kCodiceWidth) && gCommonRecord.CheckRecordCausaleMagazzino(&c);
  CZEFInput::FromItem(this, kCausale + i).SetEditText(trovata ? (c.Codice()) : std::string(), 12);
  SetDlgItemText(kDesCausale + i, trovata ? (c.Descrizione()) : std::string());
}

// Unlike a causal, a payment code that is not found stays on show; only its description is left
// empty.
void CParametriFatturazione::MostraPagamento() {
  tag_PGM p;
  const std::string codice = m_Valori.f1.PagamentoStandard();
  const bool trovato = !IsBlankField(m_Valori.f1.PagamentoStandardPtr(), m_Valori.f1.kPagamentoStandardWidth) &&
                       gCommonRecord.CheckRecordTipoPagamento(&p, m_Valori.f1.PagamentoStandardPtr());
  CZEFInput::FromItem(this, kPagamento).SetEditText((codice), 16);
  SetDlgItemText(kDesPagamento, trovato ? (p.Descrizione()) : std::string());
}

// Fills the three fields of an account from its number. A number of 0 or less is not looked up,
// and like a missing account it shows 0 with empty code and name.
void CParametriFatturazione::MostraConto(int base, int32_t numero) {
  tag_RecAna a;
  const bool trovato = numero > 0 && gCommonRecord.CheckRecordAnagrafica(&a, 0, numero);
  CZEFInput::FromItem(this, base).SetEditValueLong(trovato ? numero : 0);
  CZEFInput::FromItem(this, base + 1).SetEditText(trovato ? (a.Codice()) : std::string(), 15);
  SetDlgItemText(base + 2, trovato ? (a.RagioneSociale()) : std::string());
}

void CParametriFatturazione::OnModifica() {
  if (m_bLetto) ControllaModifiche();
}

bool CParametriFatturazione::RefreshChange() {
  OnModifica();
  return true;
}

// Compares the values in memory, not the controls: ReadFields must have run since the last edit
// for the answer to hold.
bool CParametriFatturazione::Differs() const { return !(m_Valori == m_Letti); }

// Copies the controls into m_Valori and checks nothing, so the result is true whatever was typed.
// The record's other fields keep what was read, since the setters work on that same record.
bool CParametriFatturazione::ReadFields() {
  for (int i = 0; i < 4; ++i) m_nCopie[i] = copie_[i]->value();
  tag_TabF1& f = m_Valori.f1;
  for (int i = 0; i < 9; ++i) (f.*kCausali[i].set)(CZEFInput::FromItem(this, kCausale + i).GetEditText());
  f.SetPagamentoStandard((CZEFInput::FromItem(this, kPagamento).GetEditText()));
  f.SetContoVendite(static_cast<int32_t>(CZEFInput::FromItem(this, kContoVendite).GetEditValue()));
  f.SetContoAcquisti(static_cast<int32_t>(CZEFInput::FromItem(this, kContoAcquisti).GetEditValue()));
  for (int i = 0; i < 7; ++i) {
    kOpzioni[i].imposta(f, IsDlgButtonChecked(kOpzione + i));
  }
  // A combo box without a selection gives -1, which is stored as 0.
  f.SetRaggruppamento(static_cast<int16_t>(std::max(0, raggruppamento_->currentIndex())));
  // Any byte but 'N' prints the component rows: a ticked box keeps it.
  if (!IsDlgButtonChecked(kComponentiBolle))
    f.SetRigheComponentiBolle('N');
  else if (f.RigheComponentiBolle() == 'N')
    f.SetRigheComponentiBolle('S');
  for (int i = 0; i < 4; ++i) (f.*kCampiCopie[i].set)(static_cast<char>(m_nCopie[i]));
  for (int c = 0; c < CNT_NUMERO_CONTATORI; ++c) {
    m_Valori.numeri[c] = static_cast<int32_t>(CZEFInput::FromItem(this, kNumero + c).GetEditValue());
    m_Valori.date[c] = CZEFInput::FromItem(this, kData + c).GetEditDate();
  }
  return true;
}

// Runs the selection dialog for one lookup. The record is a local buffer that starts with what is
// typed in the fields and receives the choice; the request holds pointers to it and to the local
// inputs, so they are declared outside the branches to outlive the call.
void CParametriFatturazione::OnFieldSearch(int index) {
  SelectionRequest r;
  r.parent = this;
  CZEFInput code, number;
  std::string name;
  tag_CMA causale;
  tag_PGM pagamento;
  tag_RecAna conto;
  if (index >= 0 && index < 9) {
    name = "CCausaliDiMagazzino";
    code = CZEFInput::FromItem(this, kCausale + index);
    causale.SetCodice((code.GetEditText()));
    r.record = causale.bytes;
    r.fields[0] = &code;
  } else if (index == kLookupPagamento) {
    name = "CTipiPagamento";
    code = CZEFInput::FromItem(this, kPagamento);
    pagamento.SetCodice((code.GetEditText()));
    r.record = pagamento.bytes;
    r.fields[0] = &code;
  } else if (index == kLookupVendite || index == kLookupAcquisti) {
    const int base = index == kLookupVendite ? kContoVendite : kContoAcquisti;
    name = "CArchivioAnagrafica";
    number = CZEFInput::FromItem(this, base);
    code = CZEFInput::FromItem(this, base + 1);
    conto.SetNumero(static_cast<int32_t>(number.GetEditValue()));
    conto.SetCodice((code.GetEditText()));
    r.record = conto.bytes;
    // An account is searched with two fields, number and code, where the other lookups have the
    // code alone.
    r.kind = 1;
    r.fields[0] = &number;
    r.fields[1] = &code;
  } else {
    // An unknown index opens nothing; past this point an index below 9 is certain to be a causal.
    return;
  }
  if (RunSelectionDialog(name, r) == win::IDOK) {
    if (index < 9) {
      code.SetEditText((causale.Codice()), 12);
      SetDlgItemText(kDesCausale + index, (causale.Descrizione()));
    } else if (index == kLookupPagamento) {
      code.SetEditText((pagamento.Codice()), 16);
      SetDlgItemText(kDesPagamento, (pagamento.Descrizione()));
    } else {
      const int base = index == kLookupVendite ? kContoVendite : kContoAcquisti;
      // The chosen account is read again by number, so number, code and name on show come from one
      // record.
      MostraConto(base, conto.Numero());
    }
  }
  // Runs after a cancelled search too; the comparison then finds the fields as they were.
  OnModifica();
}

bool CParametriFatturazione::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F1) {
    // The focus may be on an inner widget without a control number of its own; the number is then
    // taken from its parent. With the focus inside the field kCausale + 3, the parent gives that
    // number and the index becomes 3.
    const int id = GetDlgCtrlID(target) >= 0 ? GetDlgCtrlID(target) : GetDlgCtrlID(target->parentWidget());
    int index = -1;
    if (id >= kCausale && id < kCausale + 9)
      index = id - kCausale;
    else if (id == kPagamento)
      index = kLookupPagamento;
    else if (id == kContoVendite || id == kContoVendite + 1)
      index = kLookupVendite;
    else if (id == kContoAcquisti || id == kContoAcquisti + 1)
      index = kLookupAcquisti;
    // On the other fields the index is still -1 and F1 goes on to the base dialog. On a lookup
    // field the key is consumed once the search is posted.
    if (index >= 0) {
      PostMessage(WM_FIELD_SEARCH, static_cast<win::WPARAM>(index));
      return true;
    }
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

// A save that fails (the record layer has said why) keeps what was typed.
bool CParametriFatturazione::Save() {
  // On failure neither starting point moves, so the values still count as changed and can be saved
  // again.
  if (!MemorizzaValoriFatturazione(m_Valori, m_Letti, m_F1Letto, MostraAvviso)) return false;
  // What was saved becomes the new starting point, so Differs is false until the next change and a
  // second save compares with the values just stored.
  m_F1Letto = m_Valori.f1;
  m_Letti = m_Valori;
  return true;
}
