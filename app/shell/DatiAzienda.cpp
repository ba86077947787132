// The company data dialog.
#include "DatiAzienda.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>

#include "CampiGriglia.h"
#include "CodiceFiscale.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataServices.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "ShellGlobals.h"
#include "TableDecl.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace {
// One row drives everything done with a field: building its control, loading it, reading it back
// and saving it. A new field therefore needs only a row here, the right kFieldCount and room in
// shown_.
struct Field {
  int id;
  const char* label;
  const char* editType;
  int width;   // characters: the whole record field
  int offset;  // in the company record
  int size;    // bytes of the field; 0 = the 16-bit fiscal year
};
constexpr int kFieldCount = 16;
// Offsets and sizes must match the stored record, as they are used for raw copies. Neighbours show
// the fit: the name takes bytes 4 to 43 and the address starts at 44; the province code takes 294
// and 295 and its name starts at 296. The first row must have a label, because the label creates
// the line that controls are added to.
const Field kFields[kFieldCount] = {
    {1005, "Ragione Sociale", "Alpha", 40, 4, 40},
    {1006, "Indirizzo", "Alpha", 40, 44, 40},
    {1745, "C.A.P.", "Alpha Digit", 5, 321, 5},
    {1008, "Città", "Alpha", 40, 84, 40},
    {1747, "Provincia", "Alpha uppercase", 2, 294, 2},
    {1741, "", "Alpha", 25, 296, 25},
    {1749, "Nazione", "Alpha uppercase", 3, 266, 3},
    {1743, "", "Alpha", 25, 269, 25},
    {1009, "Partita IVA", "Alpha uppercase", 11, 124, 11},
    {1011, "Codice Fiscale", "Alpha uppercase", 16, 326, 16},
    {1013, "Numero REA", "Alpha uppercase", 32, 183, 32},
    {1014, "Numero CCIAA", "Alpha uppercase", 32, 215, 32},
    {1012, "Esercizio", "Integer padded", 4, 264, 0},
    {1015, "Telefono", "Alpha Digit", 12, 342, 12},
    {1016, "e-mail", "Alpha", 256, 354, 256},
    {1017, "Regime Fiscale", "Alpha uppercase", 4, 610, 4},
};
}  // namespace

CDatiAzienda::CDatiAzienda(QWidget* parent) : CChangeEditDlg(parent) {
  m_Policy = EditPolicy::SaveOnOk();
  setWindowTitle("Dati Azienda");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = -1;
  QHBoxLayout* line = nullptr;
  for (const Field& f : kFields) {
    CZEFInput field = CZEFInput::CreateTyped(this, f.id, f.editType, f.width);
    // Codes of digits and capitals (VAT number, fiscal code) show whole.
    if (std::strcmp(f.editType, "Alpha") != 0 && f.width > 4 && f.width <= 16)
      orv::ui::FitWidth(field.Control(), f.width);
    // A field without a label sits beside the one before it (the names of
    // province and nation beside their codes).
    if (f.label[0] != '\0') {
      // The stretch closes the previous line, so its controls stay at the left; the last line gets
      // its own after the loop.
      if (line) line->addStretch(1);
      line = new QHBoxLayout;
      grid->addWidget(new QLabel(QString::fromUtf8(f.label), this), ++row, 0);
      grid->addLayout(line, row, 1);
    }
    line->addWidget(field.Control());
    // Connected before the fields are filled, so these events can arrive during loading;
    // RileggiCampi ignores them until loaded_ is set.
    OnEvent(f.id, win::kEventChange, [this] { RileggiCampi(); });
  }
  line->addStretch(1);
  OnEvent(1009, win::kEventLostFocus, [this] { CheckPartitaIVA(); });
  OnEvent(1011, win::kEventLostFocus, [this] { CheckCodiceFiscale(); });
  layout->addLayout(orv::ui::RigaOkEsci(this, "OK"));
}

bool CDatiAzienda::OnInitDialog() {
  m_bModificato = false;
  // When the record cannot be read the dialog still opens, with empty fields. loaded_ stays false,
  // so ReadFields will not turn those empty fields into record data.
  if (!DataServices().ReadCompanyRecord(m_Record)) return true;
  std::memcpy(m_RecordOld, m_Record, sizeof m_Record);
  for (int i = 0; i < kFieldCount; ++i) {
    const Field& f = kFields[i];
    CZEFInput field = CZEFInput::FromItem(this, f.id);
    if (f.size == 0) {
      int16_t year;
      std::memcpy(&year, m_Record + f.offset, 2);
      field.SetEditValueLong(year);
    } else {
      field.SetEditText(orv::shell::FieldText(m_Record + f.offset, static_cast<size_t>(f.size)),
                        static_cast<int16_t>(f.size));
    }
    // The text is read back from the control, which may show it differently from the stored bytes.
    // ReadFields can then compare like with like.
    shown_[i] = field.GetEditText();
  }
  // Set only when all the fields and shown_ are filled; earlier, a change event would compare
  // against texts not yet there.
  loaded_ = true;
  RileggiCampi();
  return true;
}

void CDatiAzienda::RileggiCampi() {
  if (loaded_) ControllaModifiche();
}

// Rebuilds m_Record from the controls, field by field. Bytes outside the table are never touched,
// so they stay equal to m_RecordOld.
bool CDatiAzienda::ReadFields() {
  if (!loaded_) return true;
  for (int i = 0; i < kFieldCount; ++i) {
    const Field& f = kFields[i];
    CZEFInput field = CZEFInput::FromItem(this, f.id);
    const size_t size = f.size == 0 ? 2 : static_cast<size_t>(f.size);
    // Copying the old bytes back also undoes an earlier edit: if the user changes a city and then
    // retypes it as shown, the record is equal again and Differs returns false.
    if (field.GetEditText() == shown_[i]) {
      // A field the user left as it was shown keeps its stored bytes, also
      // those a field cannot show (bytes after the text, unknown codes).
      std::memcpy(m_Record + f.offset, m_RecordOld + f.offset, size);
    } else if (f.size == 0) {
      int16_t year = static_cast<int16_t>(field.GetEditValue());
      std::memcpy(m_Record + f.offset, &year, 2);
    } else {
      orv::shell::SetFieldText(m_Record + f.offset, size, field.GetEditText());
    }
  }
  return true;
}

// Compares the record as ReadFields last left it, not the controls themselves.
bool CDatiAzienda::Differs() const { return std::memcmp(m_Record, m_RecordOld, sizeof m_Record) != 0; }

// Only warns: the text stays and the user can go on. An empty field is accepted.
void CDatiAzienda::CheckPartitaIVA() {
  std::string text = CZEFInput::FromItem(this, 1009).GetEditText();
  if (!text.empty() && !IsValidPartitaIVA(text.c_str()))
    win::AfxMessageBox("Attenzione!\nLa partita IVA inserita non è corretta\nControllare.\n"_cp,
                       win::MB_ICONEXCLAMATION);
}

void CDatiAzienda::CheckCodiceFiscale() {
  std::string text = CZEFInput::FromItem(this, 1011).GetEditText();
  if (text.empty()) return;
  // The first character decides the check. A letter means a personal fiscal code; anything else is
  // checked as a VAT number, which is what companies use as their fiscal code.
  if (isalpha(static_cast<unsigned char>(text[0]))) {
    if (!IsValidCodiceFiscale(text.c_str()))
      win::AfxMessageBox("Attenzione!\nIl codice fiscale inserito non è corretto\nControllare.\n"_cp,
                         win::MB_ICONEXCLAMATION);
  } else if (!IsValidPartitaIVA(text.c_str())) {
    win::AfxMessageBox("Attenzione!\nLa partita IVA inserita non è corretta\nControllare.\n"_cp,
                       win::MB_ICONEXCLAMATION);
  }
}

// Only the fields changed here are written, onto the record as stored.
bool CDatiAzienda::Save() {
  // Lists every field of the dialog with its place in the record, the year counting as 2 bytes.
  // This bounds what the save may write.
  orv::CampiRecord campi;
  for (const Field& f : kFields)
    campi.push_back({static_cast<uint32_t>(f.offset), static_cast<uint32_t>(f.size == 0 ? 2 : f.size), false});
  // m_RecordOld serves as both the record read and the record shown, since the fields were filled
  // from it. On a refusal it is kept, so the edits still count as changes.
  if (!DataServices().WriteCompanyRecord(m_Record, m_RecordOld, m_RecordOld, campi)) return false;
  // m_Record now holds the record as stored, so it becomes the new basis for comparison before
  // Salvato is emitted; a listener finds the dialog without pending changes.
  std::memcpy(m_RecordOld, m_Record, sizeof m_Record);
  emit Salvato();
  return true;
}
