// The demonstration dialog of the input fields.
#include "DemoRecordDialog.h"

#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace {

// Builds a dialog from an in-memory template and ties its fields to one raw record buffer.
// DemoTemplate lays out the labels, fields and buttons, taking each field's options from Settings,
// and the constructor creates the controls from it and hooks their events to CheckChanged.
// CheckChanged reads the controls into edited_ through DoDataExchange, compares that with loaded_
// and sets the status text and the OK button. OnOK repeats the comparison before it closes, so
// both depend on loaded_ staying as it was passed in.
zef::FieldSettings Settings(const char* type, const char* width, bool formatted, bool hiphen = false,
                            bool noEdit = false) {
  zef::FieldSettings s;
  s.editType = type;
  s.width = width;
  s.formatted = formatted;
  s.hiphen = hiphen;
  s.noEdit = noEdit;
  s.font = zef::FontSettings();  // Tahoma 9
  // The three colour channels are equal, so this grey is the same whichever order they are read
  // in.
  if (noEdit) s.backColor = 0x00C0C0C0;
  return s;
}

win::DialogTemplate DemoTemplate() {
  using namespace win;
  // The label is 8 units high and its field 12, so y + 2 centres one on the other: a field from 7
  // to 19 has its label from 9 to 17.
  auto label = [](const char* text, int y) {
    return DialogItemTemplate{-1, "STATIC", text, 7, y + 2, 70, 8, WS_VISIBLE, {}, {}};
  };
  auto field = [](int id, int y, int cx, const zef::FieldSettings& s) {
    return DialogItemTemplate{
        id, zef::kProgIdInput, "", 80, y, cx, 12, WS_VISIBLE | WS_TABSTOP, zef::WriteFieldStream(s), {}};
  };
  DialogTemplate t;
  t.caption = "Articolo";
  t.cx = 280;
  t.cy = 135;
  t.fontName = "MS Sans Serif";
  t.pointSize = 8;
  t.items = {
      label("Codice", 7),
      field(CDemoRecordDialog::IDC_CODICE, 7, 70, Settings("Alpha uppercase", "15", false)),
      label("Descrizione", 23),
      field(CDemoRecordDialog::IDC_DESCRIZIONE, 23, 190, Settings("Alpha", "40", false)),
      label("Prezzo", 39),
      field(CDemoRecordDialog::IDC_PREZZO, 39, 70, Settings("Real 2", "15", true, true)),
      label("Ultimo acquisto", 55),
      field(CDemoRecordDialog::IDC_DATA, 55, 50, Settings("Date DD MM YYYY", "10", true)),
      label("Scorta minima", 71),
      field(CDemoRecordDialog::IDC_SCORTA, 71, 50, Settings("Integer", "10", true, true)),
      label("Note", 87),
      field(CDemoRecordDialog::IDC_NOTE, 87, 190, Settings("Alpha", "30", false, false, true)),
      {CDemoRecordDialog::IDC_STATO, "STATIC", "", 7, 115, 150, 8, WS_VISIBLE, {}, {}},
      {IDOK, "BUTTON", "OK", 170, 112, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {}, {}},
      {IDCANCEL, "BUTTON", "Esci", 223, 112, 50, 14, WS_VISIBLE | WS_TABSTOP, {}, {}},
  };
  return t;
}

}  // namespace

CDemoRecordDialog::CDemoRecordDialog(const Record& record, QWidget* parent)
    : CDialog(parent), loaded_(record), edited_(record) {
  CreateFromTemplate(DemoTemplate());
  // IDC_NOTE is left out because its field is built with noEdit.
  for (int id : {IDC_CODICE, IDC_DESCRIZIONE, IDC_PREZZO, IDC_DATA, IDC_SCORTA})
    OnEvent(id, win::kEventChange, [this] { CheckChanged(); });
  // A number completes its decimals when it is left: compare again then.
  OnEvent(IDC_PREZZO, win::kEventLostFocus, [this] { CheckChanged(); });
}

bool CDemoRecordDialog::OnInitDialog() {
  // CheckChanged copies the controls into edited_, so the base class's step has to come before it.
  CDialog::OnInitDialog();
  CheckChanged();
  return true;
}

// The lengths fill the gaps between the offsets exactly, e.g. 15 + 40 = 55 for the price. Bytes
// from 105 on belong to no field, so they stay as loaded.
void CDemoRecordDialog::DoDataExchange(win::CDataExchange* pDX) {
  unsigned char* r = edited_.data();
  DDX_ZEFInputChars(pDX, IDC_CODICE, reinterpret_cast<char*>(r + kCodice), 15);
  DDX_ZEFInputChars(pDX, IDC_DESCRIZIONE, reinterpret_cast<char*>(r + kDescrizione), 40);
  DDX_ZEFInputDouble(pDX, IDC_PREZZO, r + kPrezzo);
  DDX_ZEFInputDate(pDX, IDC_DATA, r + kData);
  DDX_ZEFInputLong(pDX, IDC_SCORTA, r + kScorta);
  DDX_ZEFInputChars(pDX, IDC_NOTE, reinterpret_cast<char*>(r + kNote), 30);
}

void CDemoRecordDialog::CheckChanged() {
  // When the fields can't be read, the flag, the text and the button keep their last state.
  if (!UpdateData(true)) return;
  // The whole buffer is compared, not a "touched" flag, so typing the old value back counts as no
  // change.
  changed_ = edited_ != loaded_;
  SetDlgItemText(IDC_STATO, changed_ ? "Record modificato" : "Nessuna modifica");
  GetDlgItem(win::IDOK)->setEnabled(changed_);
}

void CDemoRecordDialog::OnOK() {
  CheckChanged();
  if (changed_) EndDialog(win::IDOK);
}

CDemoRecordDialog::Record CDemoRecordDialog::Sample() {
  // Zeroing first leaves NUL bytes after each text, since the lengths copied below leave out the
  // terminator.
  Record r{};
  std::memcpy(r.data() + kCodice, "ART-001", 7);
  std::memcpy(r.data() + kDescrizione, "Caff\xE8 in grani, confezione da 1 kg", 34);
  const double prezzo = 1234.5;
  // Offset 55 is not aligned for a double, hence the byte copy.
  std::memcpy(r.data() + kPrezzo, &prezzo, sizeof prezzo);
  const double data = gUtil.SecondsFromYMD(2024, 12, 25);
  std::memcpy(r.data() + kData, &data, sizeof data);
  const int32_t scorta = 1500;
  std::memcpy(r.data() + kScorta, &scorta, sizeof scorta);
  std::memcpy(r.data() + kNote, "Campo in sola lettura", 21);
  return r;
}
