// The ledger edit.
#include "EditMastro.h"

#include <QGridLayout>
#include <QLabel>
#include <cstring>

#include "AnagraficaRules.h"
#include "BilanciContabili.h"
#include "CampiGriglia.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "EditAnaSaldi.h"
#include "FieldPort.h"
#include "FieldText.h"
#include "Format.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "NamesLayout.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFInput.h"

using orv::ui::Kind;
using orv::ui::MakeField;

namespace orv::names {

// Declares the ledger form as data and runs it on top of CEditConto. The declaration ties each
// control to an offset and width in the tag_RecAna bytes, and the constructor passes it to the
// base with the two rules that save and delete. On opening, the balances are shown and, in delete
// mode, the ledger is tested before the question appears. During editing, leaving the number or
// the code looks for another record with the same key; a duplicate puts back the value held in
// m_Loaded.
orv::ui::EditDecl EditMastro() {
  // The class is stored by its letter, the account kind from 1.
  orv::ui::Field classe = MakeField(CEditMastro::kTipoMastro, "Tipo mastro", "", 0, Kind::ComboChar, 12, 1);
  classe.items = {"Economico", "Patrimoniale"};
  orv::ui::Field tipo =
      MakeField(CEditMastro::kTipoConto, "Tipo conto", "", 0, Kind::Combo16, 10, 2, orv::ui::kOnChange, 1);
  // The order is part of the stored format, because the choice is saved as its position from 1:
  // Cliente is written as 2. Reordering the items would change the meaning of ledgers already on
  // file.
  tipo.items = {"Sottoconto", "Cliente", "Fornitore"};
  orv::ui::EditDecl d;
  d.caption = "Scheda Mastro";
  d.file = PB_PDC;
  d.recordLength = tag_RecAna::kSize;
  d.fields = {
      MakeField(1047, "Numero", "Integer", 3, Kind::Int32, 0, 4),
      MakeField(1050, "Codice", "Alpha uppercase", 15, Kind::Text, 13, 15),
      MakeField(1168, "Mastro", "Alpha", 40, Kind::Text, 55, 40),
      MakeField(1175, "Des.Agg", "Alpha", 40, Kind::Text, 95, 40),
      classe,
      tipo,
      MakeField(1687, "Posizione bilancio", "Alpha Digit", 10, Kind::Text, 567, 7),
  };
  d.normalize = [](unsigned char* r) {
    tag_RecAna a = orv::RecordFrom<tag_RecAna>(r);
    a.SetMastro(0);  // a ledger is filed under no ledger
    a.SetTipo(ANA_MASTRO);
    std::memcpy(r, a.bytes, tag_RecAna::kSize);
  };
  d.policy = EditPolicy::SaveOnOk();
  return d;
}

}  // namespace orv::names

// The save rule is wrapped because SalvaMastro takes no avvisi. The question label takes the next
// free grid row and the tab goes in the row below it, so the row must advance before AddPagine.
CEditMastro::CEditMastro(QWidget* parent)
    : CEditConto(
          orv::names::EditMastro(), ANA_MASTRO,
          {[](tag_RecAna* rec, const tag_RecAna* old, DestinoAvvisi&) { return orv::names::SalvaMastro(rec, old); },
           orv::names::CancellaMastro},
          parent) {
  int row = NextRow();
  m_pDomanda = new QLabel(this);
  SetDlgItem(kDomanda, m_pDomanda);
  Grid()->addWidget(m_pDomanda, row++, 0, 1, 3);
  AddPagine(kTab, row);
  OnEvent(kNumero, win::kEventLostFocus, [this] { CheckNumero(); });
  OnEvent(kCodice, win::kEventLostFocus, [this] { CheckCodice(); });
}

bool CEditMastro::OnInitDialog() {
  CEditConto::OnInitDialog();
  m_pSaldi->ShowSaldi(Ana());
  if (m_nModo == EDIT_CANCELLAZIONE) {
    m_pTab->setEnabled(false);
    DestinoAvvisi avvisi;
    // The test runs before the question is set, so a refused ledger closes the dialog as cancelled
    // without asking for a confirmation.
    const bool cancellabile = orv::names::CheckDeleteMastro(Ana()->Numero(), avvisi) != 0;
    MostraAvvisi(avvisi.PrendiAvvisi());
    if (!cancellabile) {
      win::AfxMessageBox("Il Mastro non è cancellabile!  Controllare!\n"_cp, win::MB_OK | win::MB_ICONEXCLAMATION);
      EndDialog(win::IDCANCEL);
      return true;
    }
    m_pDomanda->setText("Confermi la cancellazione del mastro ?");
  }
  ControllaModifiche();
  return true;
}

bool CEditMastro::IsKeyValid() const {
  const tag_RecAna a = orv::RecordFrom<tag_RecAna>(m_Record.data());
  return a.Numero() != 0 && !IsNullField(a.CodicePtr(), a.kCodiceWidth) &&
         !IsNullField(a.RagioneSocialePtr(), a.kRagioneSocialeWidth);
}

void CEditMastro::CheckNumero() {
  const int32_t v = static_cast<int32_t>(orv::ui::F(this, kNumero).GetEditValue());
  const tag_RecAna* loaded = reinterpret_cast<const tag_RecAna*>(m_Loaded.data());
  tag_RecAna found;
  // Zero and the loaded number are skipped, since the loaded number would find the ledger being
  // edited. With 120 loaded and 130 typed, an existing 130 is reported and the field returns to
  // 120.
  if (v != 0 && v != loaded->Numero() && gCommonRecord.CheckRecordAnagrafica(&found, 0, v)) {
    win::AfxMessageBox(win::Format("Il Numero %d gia esistente!\n\nNumero:   %d\nCodice:   %s\nDescrizione:  %s", v,
                                   found.Numero(), found.Codice().c_str(), found.RagioneSociale().c_str()),
                       win::MB_OK | win::MB_ICONEXCLAMATION);
    orv::ui::F(this, kNumero).SetEditValueLong(loaded->Numero());
    if (QWidget* w = GetDlgItem(kNumero)) w->setFocus();
  }
  ControllaModifiche();
}

void CEditMastro::CheckCodice() {
  // The typed code must reach m_Record first, because Ana() reads from there and not from the
  // control.
  UpdateData(true);
  const tag_RecAna* loaded = reinterpret_cast<const tag_RecAna*>(m_Loaded.data());
  tag_RecAna found;
  // found carries the code in as the search key and comes back as the record that owns it, so the
  // message can name both.
  std::memcpy(found.CodicePtr(), Ana()->CodicePtr(), tag_RecAna::kCodiceWidth);
  if (!IsNullField(found.CodicePtr(), found.kCodiceWidth) &&
      std::memcmp(found.CodicePtr(), loaded->CodicePtr(), loaded->kCodiceWidth) != 0 &&
      gCommonRecord.CheckRecordAnagrafica(&found, 1)) {
    win::AfxMessageBox(
        win::Format("Il Codice    %s gia esistente!\n\nNumero:      %d\nCodice:      %s\nDescrizione: %s",
                    Ana()->Codice().c_str(), found.Numero(), found.Codice().c_str(), found.RagioneSociale().c_str()),
        win::MB_OK | win::MB_ICONEXCLAMATION);
    CZEFInput f = orv::ui::F(this, kCodice);
    orv::FieldSetChars(&f, loaded->CodicePtr(), loaded->kCodiceWidth);
    if (QWidget* w = GetDlgItem(kCodice)) w->setFocus();
  }
  ControllaModifiche();
}
