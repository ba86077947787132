// Address history of a name: its list page and edit, declared.
#include "Storico.h"

#include <cstring>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "FieldPort.h"
#include "ListMessages.h"
#include "NamesLayout.h"
#include "MyListCtrl.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFUtil.h"

using orv::ui::Kind;
using orv::ui::MakeField;

namespace orv::names {

// Declares the edit and the list over the same tag_STO record, then joins them. MakeStorico builds
// the list page and gives it a factory that makes a new CEditStoricoCliFor for an edit, passing on
// the page's pointers to the owner's record and identity. The dialog's OnInitDialog uses that
// record for the caption, the code and the proposed values of an insertion. Saving goes through
// the put operation declared here, which checks nothing itself but hands on the identity found at
// that moment.
orv::ui::EditDecl EditStorico(const int64_t* identitaNome) {
  orv::ui::EditDecl d;
  d.caption = "Scheda Storico";
  d.file = PB_STO;
  d.recordLength = tag_STO::kSize;
  // The last two numbers of the stored fields are offset and length in the record: the date at 4
  // takes 8 bytes up to 12, where P.IVA starts; its 11 bytes end at 23, and Codice Fiscale's 16
  // end at 39, where Cliente starts. A wrong length would overlap the neighbour.
  d.fields = {
      MakeField(1047, "Numero", "Integer", 7, Kind::Int32, 0, 4),
      MakeField(1050, "Codice", "Alpha uppercase", 15, Kind::Display, 0, 0, 0),
      MakeField(1486, "Valido fino al", "Date DD MM YYYY", 10, Kind::Date, 4, 8),
      MakeField(2041, "Cliente", "Alpha", 40, Kind::Text, 39, 40),
      MakeField(1175, "Des.Agg.", "Alpha", 40, Kind::Text, 79, 40),
  };
  // 119 is where Des.Agg. ends (79 + 40). The call appends, so its place here sets the order of
  // the fields.
  AggiungiCampiIndirizzo(d.fields, 119);
  d.fields.insert(d.fields.end(), {
                                      MakeField(1034, "P.IVA", "Alpha Digit", 11, Kind::Text, 12, 11),
                                      MakeField(1042, "Codice Fiscale", "Alpha uppercase", 16, Kind::Text, 23, 16),
                                      MakeField(1040, "VAT", "Alpha uppercase", 16, Kind::Text, 208, 16),
                                  });
  d.ops.get = orv::ui::OnBytes<tag_STO>([](tag_STO* r) { return gCommonRecord.GetRecordStorico(r); });
  // The lambda holds the pointer, not the value, so the identity must stay alive as long as the
  // declaration is used. Without a pointer it passes 0.
  d.ops.put = orv::ui::OnBytes2<tag_STO>([identitaNome](tag_STO* r, tag_STO* o) {
    return gCommonRecord.PutRecordStorico(r, o, identitaNome ? *identitaNome : 0);
  });
  d.ops.del = orv::ui::OnBytes<tag_STO>([](tag_STO* r) { return gCommonRecord.DelRecordStorico(r); });
  // Owner number, name and date must all be filled: a record with number 22 and a name but date 0
  // gives false.
  d.keyValid = [](const unsigned char* r) {
    const tag_STO s = orv::RecordFrom<tag_STO>(r);
    return s.NumeroAnagrafica() != 0 && !IsNullField(s.RagioneSocialePtr(), s.kRagioneSocialeWidth) &&
           s.ValidoFino() != 0.0;
  };
  // No at the save question ends as after OK, nothing saved (the page
  // reloads); No at the delete question closes as cancelled.
  d.policy = EditPolicy::AskOnOk().With(NoAtSave::EndOk).With(DeleteRefused::EndCancel);
  return d;
}

// Each column callback receives the raw record bytes and decodes them itself, so a column can be
// added or moved without touching the others.
orv::ui::ListDecl ListStorico() {
  orv::ui::ListDecl d;
  d.className = "CEditAnaStorico";
  d.caption = "Storico";
  d.file = PB_STO;
  d.recordLength = tag_STO::kSize;
  d.columns = {
      {"Fino al", LVCFMT_CENTER, 70,
       [](const unsigned char* r) { return gUtil.Format10D(orv::RecordFrom<tag_STO>(r).ValidoFino()); }},
      {"Descrizione", LVCFMT_LEFT, 150,
       [](const unsigned char* r) { return orv::RecordFrom<tag_STO>(r).RagioneSociale(); }},
      {"Indirizzo", LVCFMT_LEFT, 150, [](const unsigned char* r) { return orv::RecordFrom<tag_STO>(r).Indirizzo(); }},
      {"CAP", LVCFMT_CENTER, 80, [](const unsigned char* r) { return orv::RecordFrom<tag_STO>(r).CAP(); }},
      {"Città"_cp, LVCFMT_LEFT, 150, [](const unsigned char* r) { return orv::RecordFrom<tag_STO>(r).Citta(); }},
      {"Pr.", LVCFMT_CENTER, 50, [](const unsigned char* r) { return orv::RecordFrom<tag_STO>(r).Provincia(); }},
  };
  d.keys = {orv::ui::ListKey{nullptr, 0, {}}};
  d.listButtons = true;
  d.reloadFromSaved = false;
  d.listHeightRows = 8;
  return d;
}

std::unique_ptr<CListaPerAnagrafica> MakeStorico(QWidget* parent) {
  orv::RecordKey first, end;
  // The bounds follow the owner's number in the key and are doubles because ValidoFino is one; the
  // range starts at 0, below any date keyValid accepts.
  first.F64(0.0);
  end.F64(999999999999.0);
  auto page = std::make_unique<CListaPerAnagrafica>(ListStorico(), first, end, parent);
  // The lambda needs the plain pointer: page is moved out on return, while the object stays at its
  // address. The lambda lives inside that object, so it cannot outlast it.
  CListaPerAnagrafica* p = page.get();
  // The mode is ignored, one dialog serving them all. The owner's pointers are read at each call,
  // so they may be set after MakeStorico has returned.
  p->m_MakeEdit = [p](int) -> std::unique_ptr<CRecordEditDlg> {
    auto edit = std::make_unique<CEditStoricoCliFor>(p, p->m_pIdentitaAnagrafica);
    edit->m_pRecordAnagrafica = p->m_pRecordAnagrafica;
    return edit;
  };
  return page;
}

}  // namespace orv::names

// The 6 places the search button by the postcode: counting from 0, the five fields declared first
// are 0 to 4, the street 5 and the postcode 6. A field inserted before the postcode changes this
// number.
CEditStoricoCliFor::CEditStoricoCliFor(QWidget* parent, const int64_t* identitaNome)
    : CEditIndirizzoAnagrafica(orv::names::EditStorico(identitaNome), &orv::names::CercaComune<tag_STO>, 6, parent) {
  // Number and code come from the owner; a typed number would move the record to another name.
  CZEFInput::FromItem(this, kNumero).SetNoEdit(true);
  CZEFInput::FromItem(this, kCodice).SetNoEdit(true);
}

bool CEditStoricoCliFor::OnInitDialog() {
  // Without an owner's record the type is 0, which selects the caption that names neither customer
  // nor supplier.
  const int16_t tipo = m_pRecordAnagrafica ? m_pRecordAnagrafica->Tipo() : 0;
  CEditIndirizzoAnagrafica::OnInitDialog();
  std::string caption = tipo == 2   ? "Scheda Storico Cliente - "
                        : tipo == 3 ? "Scheda Storico Fornitore - "
                                    : "Scheda Storico - ";
  AppendEditModeText(caption, m_nModo);
  setWindowTitle(QString::fromStdString(caption));
  // The code is declared with no bytes in tag_STO, so it is put straight into the control from the
  // owner's record.
  if (m_pRecordAnagrafica) {
    CZEFInput code = CZEFInput::FromItem(this, kCodice);
    orv::FieldSetChars(&code, m_pRecordAnagrafica->CodicePtr(), m_pRecordAnagrafica->kCodiceWidth);
  }
  // Only an insertion gets proposed values; in the other modes the record must stay as it was
  // read.
  if (m_nModo == EDIT_INSERIMENTO && m_pRecordAnagrafica) {
    const tag_RecAna* a = m_pRecordAnagrafica;
    tag_STO s;
    s.SetNumeroAnagrafica(a->Numero());
    s.SetValidoFino(gUtil.DatNow());
    // The lengths are those of the source record, so each target field must be at least as wide:
    // P.IVA has 11 bytes at 12, and one more would overwrite the start of Codice Fiscale at 23.
    std::memcpy(s.PartitaIVAPtr(), a->PartitaIVAPtr(), a->kPartitaIVAWidth);
    std::memcpy(s.CodiceFiscalePtr(), a->CodiceFiscalePtr(), a->kCodiceFiscaleWidth);
    std::memcpy(s.RagioneSocialePtr(), a->RagioneSocialePtr(), a->kRagioneSocialeWidth);
    std::memcpy(s.DesAggPtr(), a->DesAggPtr(), a->kDesAggWidth);
    std::memcpy(s.IndirizzoPtr(), a->IndirizzoPtr(), a->kIndirizzoWidth);
    std::memcpy(s.CAPPtr(), a->CAPPtr(), a->kCAPWidth);
    std::memcpy(s.CittaPtr(), a->CittaPtr(), a->kCittaWidth);
    std::memcpy(s.ProvinciaPtr(), a->ProvinciaPtr(), a->kProvinciaWidth);
    std::memcpy(s.NazionePtr(), a->NazionePtr(), a->kNazioneWidth);
    std::memcpy(s.PartitaIVAEsteraPtr(), a->PartitaIVAEsteraPtr(), a->kPartitaIVAEsteraWidth);
    // The old copy stays zero: the proposed record differs from it.
    std::memcpy(m_Record.data(), s.bytes, tag_STO::kSize);
    // Shows the copied record before the two codes are checked, so the checks meet the proposed
    // values and not empty controls.
    UpdateData(false);
    CheckCodice(1112, true);
    CheckCodice(1115, true);
  }
  // Comes last, when the proposal is already in m_Record and can count as a change.
  ControllaModifiche();
  return true;
}
