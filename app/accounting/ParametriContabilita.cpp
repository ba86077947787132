// The accounting-parameters dialog.
#include "ParametriContabilita.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "ZEFBtFile.h"
#include "RegistrazioniContabili.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using namespace win;

// Loads the accounting parameters record into a form, lets the user edit it and writes it back.
// Tables of member pointers and control ids describe the repeated fields, so loading, reading and
// lookups loop over them by position instead of naming each field. OnInitDialog fills m_Record and
// keeps a copy in m_Letto; ReadFields copies the form into m_Record, Differs compares the two, and
// Save passes both on and then renews the copy. Account and causal fields are checked when focus
// leaves them or through a lookup, which F1 and the "..." buttons both reach. Two flags hold the
// handlers back: m_bLetto when no record was read, m_bMostrando while the form is being filled.
const CParametriContabilita::CampoConto CParametriContabilita::kConti[7] = {
    {"Mastro IVA Vendite", &tag_TabC1::MastroIVAVendite, &tag_TabC1::SetMastroIVAVendite, 1487, 1490, 1526, 1534,
     ANA_MASTRO},
    {"Conto IVA Vendite", &tag_TabC1::ContoIVAVendite, &tag_TabC1::SetContoIVAVendite, 1539, 1544, 1551, 1559,
     ANA_CONTO},
    {"Conto IVA Vendite P.A.", &tag_TabC1::ContoIVAVenditePA, &tag_TabC1::SetContoIVAVenditePA, 1540, 1545, 1552, 1561,
     ANA_CONTO},
    {"Mastro IVA Acquisti", &tag_TabC1::MastroIVAAcquisti, &tag_TabC1::SetMastroIVAAcquisti, 1566, 1560, 1574, 1578,
     ANA_MASTRO},
    {"Conto IVA Acquisti", &tag_TabC1::ContoIVAAcquisti, &tag_TabC1::SetContoIVAAcquisti, 1585, 1580, 1595, 1599,
     ANA_CONTO},
    {"Conto Effetti Attivi", &tag_TabC1::ContoEffettiAttivi, &tag_TabC1::SetContoEffettiAttivi, 1602, 1600, 1615, 1617,
     ANA_CONTO},
    {"Conto Spese Incasso", &tag_TabC1::ContoSpeseIncasso, &tag_TabC1::SetContoSpeseIncasso, 1656, 1657, 1658, 1659,
     ANA_CONTO},
};
// Unlike the accounts, a causal is stored by its code, so an entry has no number control and no
// type to check. The position matters: entry i is looked up with search index 6 + i, so "Causale
// insoluti " at position 3 uses index 9.
const CParametriContabilita::CampoCausale CParametriContabilita::kCausali[4] = {
    {"Causale Fatture Emesse", &tag_TabC1::CausaleFattureEmesse, &tag_TabC1::SetCausaleFattureEmesse, 1614, 1621, 1624},
    {"Causale Effetti Attivi", &tag_TabC1::CausaleEffetti, &tag_TabC1::SetCausaleEffetti, 1627, 1620, 1632},
    {"Causale pagamenti da cli.", &tag_TabC1::CausalePagamentiClienti, &tag_TabC1::SetCausalePagamentiClienti, 1634,
     1638, 1643},
    {"Causale insoluti ", &tag_TabC1::CausaleInsoluti, &tag_TabC1::SetCausaleInsoluti, 1644, 1646, 1649},
};

namespace {

// One label for two range fields: label i belongs to positions 2 * i ("da") and 2 * i + 1 ("a") of
// the range tables. Label 2, the clients, covers positions 4 and 5.
const char* const kEtichetteIntervalli[4] = {"Numeri dei Mastri", "Numeri dei Sottoconti", "Numeri dei Clienti",
                                             "Numeri dei Fornitori"};
// The ranges' fields, in the order of their controls.
constexpr int32_t (tag_TabC1::*kLeggiIntervalli[8])() const = {
    &tag_TabC1::MastriDa,  &tag_TabC1::MastriA,  &tag_TabC1::ContiDa,     &tag_TabC1::ContiA,
    &tag_TabC1::ClientiDa, &tag_TabC1::ClientiA, &tag_TabC1::FornitoriDa, &tag_TabC1::FornitoriA};
// Must keep the same order as kLeggiIntervalli and kIntervalli, because the three are used with
// one index. Swapping two entries here alone would store one limit in the field of another without
// any compile error.
constexpr void (tag_TabC1::*kScriviIntervalli[8])(int32_t) = {
    &tag_TabC1::SetMastriDa,  &tag_TabC1::SetMastriA,  &tag_TabC1::SetContiDa,     &tag_TabC1::SetContiA,
    &tag_TabC1::SetClientiDa, &tag_TabC1::SetClientiA, &tag_TabC1::SetFornitoriDa, &tag_TabC1::SetFornitoriA};

}  // namespace

// Builds the form row by row; row advances in the last addWidget of each row, so a widget added
// after that call lands on the next line. Handlers are connected here, before any value is loaded,
// which is why they test m_bLetto and m_bMostrando first.
CParametriContabilita::CParametriContabilita(QWidget* parent) : CChangeEditDlg(parent) {
  m_Policy = EditPolicy::SaveOnOk();
  setWindowTitle(QString::fromUtf8("Parametri di Contabilità"));
  auto* grid = new QGridLayout(this);
  int row = 0;
  auto cerca = [this](int id, int index) {
    auto* b = new QToolButton(this);
    b->setText("...");
    b->setToolTip("Cerca");
    SetDlgItem(id, b);
    connect(b, &QToolButton::clicked, this, [this, index] { OnFieldSearch(index); });
    return b;
  };
  // The description is output only: it is read-only and takes no focus, so Tab goes from the code
  // to the next field, and ReadFields does not read it back.
  auto descrizione = [this](int id) {
    auto* e = new QLineEdit(this);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    // A name of 40 characters shows whole.
    e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 40 + 12);
    SetDlgItem(id, e);
    return e;
  };
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(new QLabel(kEtichetteIntervalli[i], this), row, 0);
    grid->addWidget(new QLabel("da", this), row, 1);
    grid->addWidget(CZEFInput::CreateTyped(this, kIntervalli[2 * i], "Integer", 8).Control(), row, 2);
    grid->addWidget(new QLabel("a", this), row, 3);
    grid->addWidget(CZEFInput::CreateTyped(this, kIntervalli[2 * i + 1], "Integer", 8).Control(), row++, 4);
    // The ranges need no lookup, so they react to each change, whereas account and causal fields
    // wait for the focus to leave, when the typed value is complete enough to be searched.
    for (int k = 0; k < 2; ++k) OnEvent(kIntervalli[2 * i + k], win::kEventChange, [this] { RileggiForm(); });
  }
  for (int i = 0; i < 7; ++i) {
    const CampoConto& c = kConti[i];
    grid->addWidget(new QLabel(c.label, this), row, 0);
    grid->addWidget(CZEFInput::CreateTyped(this, c.numero, "Integer", 8).Control(), row, 2);
    grid->addWidget(CZEFInput::CreateTyped(this, c.codice, "Alpha uppercase", 15).Control(), row, 3, 1, 2);
    grid->addWidget(descrizione(c.descrizione), row, 5, 1, 2);
    // RicercaConto turns a position in kConti into a search index, and ContoDaRicerca turns it
    // back. Indexes 6 to 9 belong to the causals, so an account mapped to one of them would take
    // the place of that causal's lookup.
    grid->addWidget(cerca(c.cerca, RicercaConto(i)), row++, 7);
    OnEvent(c.numero, win::kEventLostFocus, [this, i] { ContoLasciato(i, false); });
    OnEvent(c.codice, win::kEventLostFocus, [this, i] { ContoLasciato(i, true); });
  }
  for (int i = 0; i < 4; ++i) {
    const CampoCausale& c = kCausali[i];
    grid->addWidget(new QLabel(c.label, this), row, 0);
    grid->addWidget(CZEFInput::CreateTyped(this, c.codice, "Alpha uppercase", 12).Control(), row, 2, 1, 2);
    grid->addWidget(descrizione(c.descrizione), row, 4, 1, 3);
    grid->addWidget(cerca(c.cerca, 6 + i), row++, 7);
    OnEvent(c.codice, win::kEventLostFocus, [this, i] { CausaleLasciata(i); });
  }
  auto* giornale = new QGroupBox("Giornale Contabile", this);
  auto* g = new QGridLayout(giornale);
  auto* dueRighe = new QCheckBox("Giornale contabile su due righe", giornale);
  SetDlgItem(kGiornaleDueRighe, dueRighe);
  g->addWidget(dueRighe, 0, 0, 1, 2);
  g->addWidget(new QLabel("Ultima riga stampata", giornale), 1, 0);
  g->addWidget(CZEFInput::CreateTyped(this, kUltimaRiga, "Integer", 8).Control(), 1, 1);
  g->addWidget(new QLabel("Progressivo Dare", giornale), 2, 0);
  g->addWidget(CZEFInput::CreateTyped(this, kProgressivoDare, "Real 2", 15).Control(), 2, 1);
  g->addWidget(new QLabel("Progressivo Avere", giornale), 3, 0);
  g->addWidget(CZEFInput::CreateTyped(this, kProgressivoAvere, "Real 2", 15).Control(), 3, 1);
  grid->addWidget(giornale, row++, 0, 1, 8);
  auto* trimestrale = new QCheckBox("IVA Trimestrale", this);
  SetDlgItem(kIVATrimestrale, trimestrale);
  auto* scadenze = new QCheckBox("Genera scadenze fornitore", this);
  SetDlgItem(kGeneraScadenze, scadenze);
  grid->addWidget(trimestrale, row, 0, 1, 2);
  grid->addWidget(scadenze, row++, 2, 1, 3);
  // Qt emits clicked for a user's action but not when code sets the check state, so filling the
  // boxes in OnInitDialog does not trigger a reread.
  for (QCheckBox* b : {dueRighe, trimestrale, scadenze})
    connect(b, &QCheckBox::clicked, this, [this] { RileggiForm(); });

  grid->addLayout(orv::ui::RigaOkEsci(this, "OK"), row, 6, 1, 2);
  // Receives the index posted by PreTranslateMessage and takes the same path as a click on the
  // lookup button.
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 0;
  });
}

bool CParametriContabilita::OnInitDialog() {
  m_bLetto = gCommonRecord.GetParametriContabilita(&m_Record) != 0;
  if (!m_bLetto) {
    // Nothing read: the fields stay empty and cannot be changed, so no save
    // can write zeros over the record.
    m_Record.Clear();
    for (QWidget* w : findChildren<QWidget*>())
      if (w != GetDlgItem(win::IDCANCEL)) w->setEnabled(false);
    return true;
  }
  // The copy must be taken before the form is shown and read back, since it is the state that
  // Differs and Save measure changes against.
  m_Letto = m_Record;
  // Setting a range field can raise its change event. The flag makes RileggiForm return while
  // later fields are still unfilled; the explicit call after it is cleared then handles the
  // complete form once.
  m_bMostrando = true;
  for (int i = 0; i < 8; ++i)
    CZEFInput::FromItem(this, kIntervalli[i]).SetEditValueLong((m_Record.*kLeggiIntervalli[i])());
  for (int i = 0; i < 7; ++i) MostraConto(i, (m_Record.*kConti[i].leggi)());
  for (int i = 0; i < 4; ++i) MostraCausale(i);
  CZEFInput::FromItem(this, kProgressivoDare).SetEditValue(m_Record.ProgressivoDare());
  CZEFInput::FromItem(this, kProgressivoAvere).SetEditValue(m_Record.ProgressivoAvere());
  CZEFInput::FromItem(this, kUltimaRiga).SetEditValueLong(m_Record.UltimaRigaGiornale());
  CheckDlgButton(kIVATrimestrale, m_Record.IVATrimestrale() != 0);
  CheckDlgButton(kGeneraScadenze, m_Record.GeneraScadenzeFornitore() != 0);
  CheckDlgButton(kGiornaleDueRighe, m_Record.GiornaleDueRighe() != 0);
  m_bMostrando = false;
  RileggiForm();
  return true;
}

// Shows account number, code and description together from the number alone. The number stays
// visible even when no account has it, with code and description blank: a stored 120 whose account
// is gone still shows 120, so ReadFields reads 120 back rather than zero. Zero or less skips the
// search.
void CParametriContabilita::MostraConto(int i, int32_t numero) {
  const CampoConto& c = kConti[i];
  CZEFInput num = CZEFInput::FromItem(this, c.numero), cod = CZEFInput::FromItem(this, c.codice);
  tag_RecAna a;
  if (numero > 0 && gCommonRecord.CheckRecordAnagrafica(&a, 0, numero)) {
    num.SetEditValueLong(numero);
    cod.SetEditText(a.Codice(), 15);
    SetDlgItemText(c.descrizione, a.RagioneSociale());
  } else {
    num.SetEditValueLong(numero);
    cod.SetEditText("", 15);
    SetDlgItemText(c.descrizione, "");
  }
}

void CParametriContabilita::MostraCausale(int i) {
  const CampoCausale& c = kCausali[i];
  CZEFInput cod = CZEFInput::FromItem(this, c.codice);
  tag_CCO causale;
  causale.SetCodice((m_Record.*c.leggi)());
  // A blank code is not searched. When the search fails only the description is left empty; the
  // code comes from m_Record again, so a stored code that names no causal stays visible.
  const bool trovata =
      !IsBlankField(causale.CodicePtr(), causale.kCodiceWidth) && gCommonRecord.CheckRecordCausaleContabile(&causale);
  cod.SetEditText((m_Record.*c.leggi)(), 12);
  SetDlgItemText(c.descrizione, trovata ? causale.Descrizione() : std::string());
}

// Validates an account by the field just left, code or number, and rewrites all three controls
// from the result. An emptied code or a zero number means no account and clears the other
// controls. An unknown account brings back the number held in m_Record without a message.
void CParametriContabilita::ContoLasciato(int i, bool perCodice) {
  if (!m_bLetto || m_bMostrando) return;
  const CampoConto& c = kConti[i];
  const int32_t precedente = (m_Record.*c.leggi)();
  CZEFInput num = CZEFInput::FromItem(this, c.numero), cod = CZEFInput::FromItem(this, c.codice);
  tag_RecAna a;
  bool trovato = false;
  if (perCodice) {
    const std::string codice = cod.GetEditText();
    if (codice.empty()) {
      num.SetEditValueLong(0);
      SetDlgItemText(c.descrizione, "");
      return;
    }
    a.SetCodice(codice);
    trovato = gCommonRecord.CheckRecordAnagrafica(&a, 1) != 0;
  } else {
    const int32_t numero = static_cast<int32_t>(num.GetEditValue());
    if (numero == 0) {
      cod.SetEditText("", 15);
      SetDlgItemText(c.descrizione, "");
      return;
    }
    trovato = gCommonRecord.CheckRecordAnagrafica(&a, 0, numero) != 0;
  }
  // An account that exists but has the wrong type is refused with a message. If 120 is a
  // sub-account and is typed in a "Mastro" field, the user reads "Il numero 120 non è un mastro."
  // and clearing trovato sends it down the same restore path as an unknown account.
  if (trovato && a.Tipo() != c.tipo) {
    AfxMessageBox(win::Format(c.tipo == ANA_MASTRO ? "Il numero %ld non è un mastro."_cp
                                                   : "Il numero %ld non è un sottoconto."_cp,
                              static_cast<long>(a.Numero())),
                  MB_OK | MB_ICONEXCLAMATION);
    trovato = false;
  }
  MostraConto(i, trovato ? a.Numero() : precedente);
}

// A blank or unknown code empties the field instead of restoring the previous one, as the account
// fields do. The reread comes last so that it sees the field after this correction.
void CParametriContabilita::CausaleLasciata(int i) {
  if (!m_bLetto || m_bMostrando) return;
  const CampoCausale& c = kCausali[i];
  CZEFInput cod = CZEFInput::FromItem(this, c.codice);
  tag_CCO causale;
  causale.SetCodice(cod.GetEditText());
  if (IsBlankField(causale.CodicePtr(), causale.kCodiceWidth) || !gCommonRecord.CheckRecordCausaleContabile(&causale)) {
    cod.SetEditText("", 12);
    SetDlgItemText(c.descrizione, "");
  } else {
    SetDlgItemText(c.descrizione, causale.Descrizione());
  }
  RileggiForm();
}

void CParametriContabilita::RileggiForm() {
  if (!m_bLetto || m_bMostrando) return;
  ControllaModifiche();
}

// Reverse of the loading in OnInitDialog, using the same tables. For an account only the number is
// read, because the code and description merely illustrate it; a code typed there counts only once
// ContoLasciato has turned it into a number.
bool CParametriContabilita::ReadFields() {
  for (int i = 0; i < 8; ++i)
    (m_Record.*kScriviIntervalli[i])(static_cast<int32_t>(CZEFInput::FromItem(this, kIntervalli[i]).GetEditValue()));
  for (const CampoConto& c : kConti)
    (m_Record.*c.scrivi)(static_cast<int32_t>(CZEFInput::FromItem(this, c.numero).GetEditValue()));
  for (const CampoCausale& c : kCausali) {
    // A code that names no causal is saved as zero bytes.
    (m_Record.*c.scrivi)(CZEFInput::FromItem(this, c.codice).GetEditText());
  }
  // A check box gives back 1 or 0, although loading shows any nonzero value as checked.
  m_Record.SetIVATrimestrale(IsDlgButtonChecked(kIVATrimestrale) ? 1 : 0);
  m_Record.SetProgressivoDare(CZEFInput::FromItem(this, kProgressivoDare).GetEditValue());
  m_Record.SetProgressivoAvere(CZEFInput::FromItem(this, kProgressivoAvere).GetEditValue());
  m_Record.SetUltimaRigaGiornale(static_cast<int32_t>(CZEFInput::FromItem(this, kUltimaRiga).GetEditValue()));
  m_Record.SetGeneraScadenzeFornitore(IsDlgButtonChecked(kGeneraScadenze) ? 1 : 0);
  m_Record.SetGiornaleDueRighe(IsDlgButtonChecked(kGiornaleDueRighe) ? 1 : 0);
  return true;
}

// Compares the whole record byte by byte, so a field added to it is covered without a change here.
// A value altered and then typed back as it was leaves no difference.
bool CParametriContabilita::Differs() const {
  return std::memcmp(m_Record.bytes, m_Letto.bytes, sizeof m_Record.bytes) != 0;
}

bool CParametriContabilita::RefreshChange() {
  RileggiForm();
  return true;
}

// Runs the lookup for a search index, starting from what the fields contain now, even if not yet
// validated. Accounts are tested first, then 6 to 9 for the causals: index 7 gives kCausali[1].
// Another index opens nothing.
void CParametriContabilita::OnFieldSearch(int index) {
  if (!m_bLetto) return;
  if (const int i = ContoDaRicerca(index); i >= 0) {
    const CampoConto& c = kConti[i];
    CZEFInput num = CZEFInput::FromItem(this, c.numero), cod = CZEFInput::FromItem(this, c.codice);
    tag_RecAna a;
    const std::string codice = cod.GetEditText();
    const int32_t numero = static_cast<int32_t>(num.GetEditValue());
    CCommonTabelle t;
    const int scelto = c.tipo == ANA_MASTRO ? t.SelectMastro(numero, codice.c_str(), &a)
                                            : t.SelectSottoconto(numero, codice.c_str(), &a);
    // The choice is accepted only with a nonzero number and the type the field requires; otherwise
    // the fields keep their contents.
    if (scelto && a.Numero() != 0 && a.Tipo() == c.tipo) MostraConto(i, a.Numero());
  } else if (index >= 6 && index < 10) {
    const CampoCausale& c = kCausali[index - 6];
    CZEFInput cod = CZEFInput::FromItem(this, c.codice);
    tag_CCO causale;
    const std::string codice = cod.GetEditText();
    if (CCommonTabelle().SelectCausaleContabile(codice.c_str(), &causale)) {
      cod.SetEditText(causale.Codice(), 12);
      SetDlgItemText(c.descrizione, causale.Descrizione());
    }
  }
  RileggiForm();
}

bool CParametriContabilita::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F1) {
    int id = GetDlgCtrlID(target);
    // The focus may be on an inner widget of an input control that has no id of its own, so the
    // parent's id is tried too.
    if (id < 0 && target->parentWidget()) id = GetDlgCtrlID(target->parentWidget());
    int index = -1;
    for (int i = 0; i < 7; ++i)
      if (id == kConti[i].numero || id == kConti[i].codice) index = RicercaConto(i);
    for (int i = 0; i < 4; ++i)
      if (id == kCausali[i].codice) index = 6 + i;
    if (index >= 0) {
      // Posted rather than called, so the lookup opens after this key event has been handled.
      // Returning true stops F1 from being processed further.
      PostMessage(WM_FIELD_SEARCH, static_cast<win::WPARAM>(index));
      return true;
    }
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

// The reference copy moves forward only after a successful write. On failure m_Letto is untouched,
// so Differs still reports the pending changes and the save can be tried again.
bool CParametriContabilita::Save() {
  // Only what was changed here is written, onto the record as stored: a
  // change made elsewhere since the opening is never overwritten.
  if (!orv::accounting::MemorizzaParametriContabilita(&m_Record, m_Letto)) return false;
  m_Letto = m_Record;
  return true;
}
