// Branches of a name: their list page and edit, declared.
#include "Filiali.h"

#include <climits>
#include <cstring>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "LetturaArchivi.h"
#include "Format.h"
#include "ListMessages.h"
#include "NamesLayout.h"
#include "MyListCtrl.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"

using orv::ui::Kind;
using orv::ui::MakeField;

namespace orv::names {

// Declares the branch form and list, and builds the page and the insert dialog that use them. A
// branch is identified by its owner's name number followed by its own number. The owner is not on
// the form: it reaches CEditFiliale through m_pNumeroAnagrafica, which must be set before DoModal,
// and is written into the record at opening and again at insertion. A new branch receives a free
// number, and once the record is stored that number goes back through m_pNuovoNumero when the
// caller gave one.
orv::ui::EditDecl EditFiliale(const int64_t* identitaNome) {
  orv::ui::EditDecl d;
  d.caption = "Scheda Filiale";
  d.file = PB_FIL;
  d.recordLength = tag_FIL::kSize;
  d.fields = {
      MakeField(1047, "Numero", "Integer", 7, Kind::Int32, 4, 4),
      MakeField(1417, "Filiale", "Alpha", 40, Kind::Text, 35, 40),
      MakeField(1175, "Des.Agg.", "Alpha", 40, Kind::Text, 75, 40),
  };
  // The address block takes 40 + 5 + 38 + 2 + 3 = 88 bytes, so from 115 it ends just before 203,
  // where the invoice check box is stored.
  AggiungiCampiIndirizzo(d.fields, 115);
  d.fields.insert(d.fields.end(), {
                                      MakeField(1034, "Partita IVA", "Alpha Digit", 11, Kind::Text, 8, 11),
                                      MakeField(1042, "Codice Fiscale", "Alpha uppercase", 16, Kind::Text, 19, 16),
                                      MakeField(1040, "VAT", "Alpha uppercase", 16, Kind::Text, 204, 16),
                                      MakeField(1953, "Fattura su destinazione", "", 0, Kind::CheckS, 203, 1),
                                      MakeField(1423, "Numero raggruppamento", "Integer", 1, Kind::Int16, 220, 2),
                                  });
  d.ops.get = orv::ui::OnBytes<tag_FIL>([](tag_FIL* r) { return gCommonRecord.GetRecordFiliale(r); });
  // The pointer is captured and read at each save, not when the form is declared, so an identity
  // assigned later is still seen. What it points to must outlive the dialog; with no pointer, 0 is
  // passed.
  d.ops.put = orv::ui::OnBytes2<tag_FIL>([identitaNome](tag_FIL* r, tag_FIL* o) {
    return gCommonRecord.PutRecordFiliale(r, o, identitaNome ? *identitaNome : 0);
  });
  d.ops.del = orv::ui::OnBytes<tag_FIL>([](tag_FIL* r) { return gCommonRecord.DelRecordFiliale(r); });
  d.keyValid = [](const unsigned char* r) {
    const tag_FIL f = orv::RecordFrom<tag_FIL>(r);
    // Both halves of the key must be present, as well as the description.
    return f.NumeroAnagrafica() != 0 && f.NumeroFiliale() != 0 && !IsNullField(f.DescrizionePtr(), f.kDescrizioneWidth);
  };
  d.normalize = [](unsigned char* r) {
    // The grouping number runs 0 to 9.
    tag_FIL f = orv::RecordFrom<tag_FIL>(r);
    const int16_t g = f.Raggruppamento();
    // Values outside the range move to the nearest end: 12 becomes 9 and -3 becomes 0.
    f.SetRaggruppamento(static_cast<int16_t>(g < 0 ? 0 : g > 9 ? 9 : g));
    std::memcpy(r, f.bytes, tag_FIL::kSize);
  };
  // No at the save question ends as after OK, nothing saved (the page
  // reloads); No at the delete question closes as cancelled.
  d.policy = EditPolicy::AskOnOk().With(NoAtSave::EndOk).With(DeleteRefused::EndCancel);
  return d;
}

orv::ui::ListDecl ListFiliali() {
  orv::ui::ListDecl d;
  d.className = "CEditAnaFiliali";
  d.caption = "Filiali";
  d.file = PB_FIL;
  d.recordLength = tag_FIL::kSize;
  d.columns = {
      {"N.Fil.", LVCFMT_CENTER, 70,
       [](const unsigned char* r) {
         return win::Format("%5ld", static_cast<long>(orv::RecordFrom<tag_FIL>(r).NumeroFiliale()));
       }},
      {"Filiale", LVCFMT_LEFT, 150, [](const unsigned char* r) { return orv::RecordFrom<tag_FIL>(r).Descrizione(); }},
      {"Indirizzo", LVCFMT_LEFT, 150, [](const unsigned char* r) { return orv::RecordFrom<tag_FIL>(r).Indirizzo(); }},
      {"CAP", LVCFMT_CENTER, 80, [](const unsigned char* r) { return orv::RecordFrom<tag_FIL>(r).CAP(); }},
      {"Città"_cp, LVCFMT_LEFT, 150, [](const unsigned char* r) { return orv::RecordFrom<tag_FIL>(r).Citta(); }},
      {"Pr.", LVCFMT_CENTER, 50, [](const unsigned char* r) { return orv::RecordFrom<tag_FIL>(r).Provincia(); }},
  };
  d.keys = {orv::ui::ListKey{nullptr, 0, {}}};
  d.listButtons = true;
  d.reloadFromSaved = false;
  d.listHeightRows = 8;
  return d;
}

std::unique_ptr<CListaPerAnagrafica> MakeFiliali(QWidget* parent) {
  orv::RecordKey first, end;
  // These are the key parts after the owner, which Refresh puts in front. For name 250 the page
  // runs from (250, 1) to (250, 2147483647), so a branch numbered 0 stays out of the list.
  first.I32(1);
  end.I32(INT32_MAX);
  auto page = std::make_unique<CListaPerAnagrafica>(ListFiliali(), first, end, parent);
  CListaPerAnagrafica* p = page.get();
  // The raw pointer is valid because the page itself holds this function. The edit receives the
  // address of m_nOwner, which RunEditDialog fills just before calling here.
  p->m_MakeEdit = [p](int) -> std::unique_ptr<CRecordEditDlg> {
    auto edit = std::make_unique<CEditFiliale>(p, p->m_pIdentitaAnagrafica);
    edit->m_pNumeroAnagrafica = &p->m_nOwner;
    return edit;
  };
  return page;
}

int32_t InserisciFiliale(QWidget* parent, int32_t anagrafica) {
  int32_t nuova = 0;
  CEditFiliale dlg(parent);
  dlg.m_nModo = EDIT_INSERIMENTO;
  dlg.m_pNumeroAnagrafica = &anagrafica;
  dlg.m_pNuovoNumero = &nuova;
  // IDOK alone does not prove that a branch was stored, since No at the save question also ends
  // that way. In that case nuova is still 0, and 0 is what the caller gets.
  return dlg.DoModal() == win::IDOK ? nuova : 0;
}

}  // namespace orv::names

CEditFiliale::CEditFiliale(QWidget* parent, const int64_t* identitaNome)
    : CEditIndirizzoAnagrafica(orv::names::EditFiliale(identitaNome), &orv::names::CercaComune<tag_FIL>, 4, parent) {}

bool CEditFiliale::OnInitDialog() {
  CEditIndirizzoAnagrafica::OnInitDialog();
  if (m_nModo == EDIT_INSERIMENTO) {
    // The order matters: the owner goes into the cleared record before m_Loaded is copied, so it
    // is part of the starting state and not a change. The controls are then refreshed, so the
    // number search starts from the emptied field.
    std::memset(m_Record.data(), 0, m_Record.size());
    if (m_pNumeroAnagrafica) MettiAnagrafica();
    m_Loaded = m_Record;
    UpdateData(false);
    GetNuovoNumero();
    if (QWidget* w = GetDlgItem(kFiliale)) w->setFocus();
  }
  ControllaModifiche();
  return true;
}

int32_t CEditFiliale::GetNuovoNumero() {
  const int32_t owner = m_pNumeroAnagrafica ? *m_pNumeroAnagrafica : 0;
  int32_t n = static_cast<int32_t>(CZEFInput::FromItem(this, kNumero).GetEditValue());
  // The search is confined to one owner by the four bytes of its number, so two names can each
  // have a branch 1.
  const int status = PrimoNumeroLibero(PB_FIL, &owner, 4, n, &n);
  if (status != 0) {
    gBtFile.BtError(B_GET_EQUAL + B_GET_KEY, status, "Search NUM");
    // On failure the record and the field keep the number they had.
    return 0;
  }
  // Offset 4 is where the declaration places the branch number; record and control are set
  // together so that they agree.
  orv::ui::SetI32(m_Record.data(), 4, n);
  CZEFInput::FromItem(this, kNumero).SetEditValueLong(n);
  return n;
}

void CEditFiliale::MettiAnagrafica() {
  tag_FIL f = orv::RecordFrom<tag_FIL>(m_Record.data());
  f.SetNumeroAnagrafica(*m_pNumeroAnagrafica);
  std::memcpy(m_Record.data(), f.bytes, tag_FIL::kSize);
}

bool CEditFiliale::InsertRecord() {
  if (m_pNumeroAnagrafica) MettiAnagrafica();
  if (!CTableEditDlg::InsertRecord()) return false;
  // Reported after the store has succeeded and read from the record, so a failed insertion leaves
  // the caller's variable untouched.
  if (m_pNuovoNumero) *m_pNuovoNumero = orv::RecordFrom<tag_FIL>(m_Record.data()).NumeroFiliale();
  return true;
}

// An update reports the number too, because the user may have changed it on the form.
bool CEditFiliale::UpdateRecord() {
  if (!CTableEditDlg::UpdateRecord()) return false;
  if (m_pNuovoNumero) *m_pNuovoNumero = orv::RecordFrom<tag_FIL>(m_Record.data()).NumeroFiliale();
  return true;
}
