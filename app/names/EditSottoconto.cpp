// The sub-account edit.
#include "EditSottoconto.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "AnagraficaRules.h"
#include "CampiGriglia.h"
#include "CommonAnagrafica.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "EditAnaSaldi.h"
#include "FieldPort.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "NamesLayout.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFInput.h"

using orv::ui::Kind;
using orv::ui::MakeField;

namespace orv::names {

// Declares the sub-account form and keeps its ledger field consistent with the chart of accounts.
// A ledger can be typed, picked with the button or searched with F1; the records found this way go
// through AcceptMastro, which either adopts the ledger or shows the previous one again. m_Mastro
// holds the last ledger accepted and is what a refusal falls back to, so it has to be set in
// OnInitDialog before the user can leave the field. Number and IBAN are checked when their fields
// lose focus.
orv::ui::EditDecl EditSottoconto() {
  orv::ui::EditDecl d;
  d.caption = "Scheda Sottoconto";
  d.file = PB_PDC;
  d.recordLength = tag_RecAna::kSize;
  d.fields = {
      MakeField(1047, "Numero", "Integer", 7, Kind::Int32, 0, 4),
      MakeField(1050, "Codice", "Alpha uppercase", 15, Kind::Text, 13, 15),
      MakeField(1684, "Mastro", "Integer", 3, Kind::Int32, 4, 4),
      MakeField(1185, "", "Alpha", 40, Kind::Display, 0, 0, orv::ui::kBeside),
      MakeField(1168, "Sottoconto", "Alpha", 40, Kind::Text, 55, 40),
      MakeField(1175, "Des.Agg", "Alpha", 40, Kind::Text, 95, 40),
      MakeField(1191, "Codice IBAN", "Alpha uppercase", 32, Kind::Text, 644, 32),
  };
  d.normalize = [](unsigned char* r) {
    tag_RecAna a = orv::RecordFrom<tag_RecAna>(r);
    a.SetTipo(ANA_CONTO);
    std::memcpy(r, a.bytes, tag_RecAna::kSize);
  };
  // OK with nothing changed closes as cancelled; No at the delete
  // question stays.
  d.policy = EditPolicy::AskOnOk().With(OkUnchanged::Leave).With(DeleteRefused::Stay);
  return d;
}

}  // namespace orv::names

CEditSottoconto::CEditSottoconto(QWidget* parent)
    : CEditConto(orv::names::EditSottoconto(), ANA_CONTO, {orv::names::SalvaSottoconto, orv::names::CancellaSottoconto},
                 parent) {
  // Row 2 is the row of the ledger field, third in the declaration, so moving that field means
  // changing this number too.
  Grid()->addWidget(orv::ui::BottoneCerca(this, kCercaMastro, "Cerca un Mastro"), 2, 3);
  OnCommandId(kCercaMastro, [this] { CercaMastro(); });
  // F1 arrives here as a posted message and ends in the same search as the button.
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    CercaMastro();
    return 0;
  });
  OnEvent(kNumero, win::kEventLostFocus, [this] { CheckNumero(); });
  OnEvent(kMastro, win::kEventLostFocus, [this] { CheckMastro(); });
  OnEvent(kIBAN, win::kEventLostFocus, [this] { CheckIBAN(); });
  AddPagine(kTab, NextRow());
}

bool CEditSottoconto::OnInitDialog() {
  CEditConto::OnInitDialog();
  // Cleared first, so that an insert, or a ledger that cannot be read, leaves an empty fallback
  // and not an earlier ledger.
  m_Mastro.Clear();
  if (m_nModo != EDIT_INSERIMENTO && Ana()->Mastro() != 0) {
    tag_RecAna ledger;
    if (gCommonRecord.GetRecordAnagrafica(&ledger, 0, Ana()->Mastro())) m_Mastro = ledger;
    // The description control is declared with no bytes in the record, so the data exchange cannot
    // fill it and it is written by hand.
    CZEFInput d = orv::ui::F(this, kDesMastro);
    orv::FieldSetChars(&d, m_Mastro.RagioneSocialePtr(), m_Mastro.kRagioneSocialeWidth);
  }
  m_pSaldi->ShowSaldi(Ana());
  if (m_nModo == EDIT_CANCELLAZIONE)
    if (QWidget* w = GetDlgItem(kNumero)) w->setEnabled(false);
  ControllaModifiche();
  return true;
}

bool CEditSottoconto::CanDelete() {
  DestinoAvvisi rifiuto;
  const bool cancellabile = orv::names::CheckCancellaSottoconto(Ana()->Numero(), rifiuto) != 0;
  // Shown before the answer is returned, so the reason for a refusal is on screen before the
  // deletion is dropped.
  MostraAvvisi(rifiuto.PrendiAvvisi());
  return cancellabile;
}

// A sub-account needs a ledger as well as a number, a code and a description; a ledger number of 0
// means none was given.
bool CEditSottoconto::IsKeyValid() const {
  const tag_RecAna a = orv::RecordFrom<tag_RecAna>(m_Record.data());
  return a.Numero() != 0 && a.Mastro() != 0 && !IsNullField(a.CodicePtr(), a.kCodiceWidth) &&
         !IsNullField(a.RagioneSocialePtr(), a.kRagioneSocialeWidth);
}

void CEditSottoconto::SetFieldsReadOnly() {
  CEditConto::SetFieldsReadOnly();
  if (QWidget* w = GetDlgItem(kCercaMastro)) w->setEnabled(false);
}

void CEditSottoconto::CheckNumero() {
  const int32_t v = static_cast<int32_t>(orv::ui::F(this, kNumero).GetEditValue());
  const tag_RecAna* loaded = reinterpret_cast<const tag_RecAna*>(m_Loaded.data());
  tag_RecAna found;
  // The loaded number is let through because it belongs to this very account. With 5001 loaded,
  // typing an occupied 5002 shows its holder and brings 5001 back.
  if (v != loaded->Numero() && v != 0 && gCommonRecord.CheckRecordAnagrafica(&found, 0, v)) {
    const std::string descr = found.RagioneSociale();
    ShowErrorBox(win::Format("Attenzione! Il numero %ld è occupato\ndal conto %-.*s."_cp, static_cast<long>(v),
                             static_cast<int>(descr.size()), descr.c_str()));
    orv::ui::F(this, kNumero).SetEditValueLong(loaded->Numero());
  }
  ControllaModifiche();
}

void CEditSottoconto::CheckIBAN() {
  // One byte longer than the field and zeroed, so the copy stays terminated even when the text
  // fills the whole width; longer text is cut.
  char iban[tag_RecAna::kIBANWidth + 1] = {};
  const std::string testo = orv::ui::F(this, kIBAN).GetEditText();
  std::memcpy(iban, testo.data(), std::min(testo.size(), tag_RecAna::kIBANWidth));
  DestinoAvvisi avvisi;
  CCommonAnagrafica().CheckIBAN(iban, avvisi);
  MostraAvvisi(avvisi.PrendiAvvisi());
}

bool CEditSottoconto::AcceptMastro(const tag_RecAna& r) {
  // Two conditions: the record is itself a ledger, and the accounts it holds are sub-accounts. A
  // ledger of customers passes the first and fails the second.
  if (r.Tipo() != ANA_MASTRO || r.TipoMastro() != ANA_CONTO) {
    ShowErrorBox("Selezionare un mastro \n del tipo Mastro Sottoconti !");
    orv::ui::F(this, kMastro).SetEditValueLong(m_Mastro.Numero());
    CZEFInput d = orv::ui::F(this, kDesMastro);
    orv::FieldSetChars(&d, m_Mastro.RagioneSocialePtr(), m_Mastro.kRagioneSocialeWidth);
    return false;
  }
  m_Mastro = r;
  orv::ui::F(this, kMastro).SetEditValueLong(r.Numero());
  CZEFInput d = orv::ui::F(this, kDesMastro);
  orv::FieldSetChars(&d, r.RagioneSocialePtr(), r.kRagioneSocialeWidth);
  return true;
}

void CEditSottoconto::CheckMastro() {
  const int32_t v = static_cast<int32_t>(orv::ui::F(this, kMastro).GetEditValue());
  if (v == 0) {
    // With the field emptied there is no previous ledger any more, so a later refusal returns to 0
    // and a blank description.
    m_Mastro.Clear();
    orv::ui::F(this, kDesMastro).SetEditText("", 40);
  } else if (v != m_Mastro.Numero()) {
    tag_RecAna r;
    if (gCommonRecord.CheckRecordAnagrafica(&r, 0, v)) {
      AcceptMastro(r);
    } else {  // said plainly; the ledger shown before comes back
      // The message is limited to a number that is really absent; another failed read still
      // restores the old ledger, but without claiming that it does not exist. With ledger 10 shown
      // and 99 typed, the field goes back to 10.
      if (gCommonRecord.LastCheckNotFound()) ShowWarning(win::Format("Il mastro %d non esiste.", v));
      orv::ui::F(this, kMastro).SetEditValueLong(m_Mastro.Numero());
      CZEFInput d = orv::ui::F(this, kDesMastro);
      orv::FieldSetChars(&d, m_Mastro.RagioneSocialePtr(), m_Mastro.kRagioneSocialeWidth);
    }
  }
  ControllaModifiche();
}

void CEditSottoconto::CercaMastro() {
  CZEFInput n = orv::ui::F(this, kMastro);
  tag_RecAna r;
  // A ledger picked from the list gets the same test as a typed one, so the selection cannot bring
  // in a ledger of the wrong kind.
  if (CCommonTabelle().SelectMastro(static_cast<int32_t>(n.GetEditValue()), nullptr, &r) && r.Numero() != 0)
    AcceptMastro(r);
  ControllaModifiche();
}

bool CEditSottoconto::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    QWidget* w = GetDlgItem(kMastro);
    // The key may be delivered to a widget inside the field, so descendants count as well as the
    // field itself.
    if (w && (w == target || w->isAncestorOf(target))) {
      PostMessage(WM_FIELD_SEARCH, 1);
      return false;
    }
  }
  return CEditConto::PreTranslateMessage(target, event);
}
