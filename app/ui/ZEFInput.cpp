// The input-field wrapper and the data-exchange routines.
#include "ZEFInput.h"

#include <QRect>
#include <QVariant>
#include <cmath>
#include <cstring>
#include <limits>

#include "Cp1252.h"
#include "Dialog.h"
#include "FieldPort.h"
#include "FieldStream.h"
#include "FieldText.h"
#include "Format.h"
#include "MessageBox.h"
#include "PlainText.h"
#include "WinTypes.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace zef_input {
namespace {

// The automation DATE that the field shows as empty (31 December 1899).
constexpr double kNoDate = 1.0;
// 1 January 1970 as an automation DATE.
constexpr double kDate1970 = 25569.0;

// A whole number from the field, cut towards zero, within [low, high];
// out of range it is refused on the field.
bool WholeInRange(win::CDataExchange* pDX, const CZEFInput& field, double low, double high, double* out) {
  double v = std::trunc(field.GetEditValue());
  // Both comparisons below are false for NaN, which would pass the range check; it counts as 0
  // instead.
  if (std::isnan(v)) v = 0;
  // The cut comes before the check: for a 16-bit field 32767.9 becomes 32767 and is accepted,
  // while 32768 is refused.
  if (v < low || v > high) {
    win::AfxMessageBox(win::Format("Valore fuori dai limiti consentiti (da %.0f a %.0f).", low, high),
                       win::MB_ICONEXCLAMATION);
    pDX->Fail();
  }
  *out = v;
  return true;
}

CZEFInput Field(win::CDataExchange* pDX, int nIDC) { return CZEFInput(pDX->PrepareCtrl(nIDC)); }

}  // namespace
}  // namespace zef_input

// The cast gives null for a null pointer or a widget of another class. Calls on such a wrapper do
// nothing, and the getters give an empty text or 0.
CZEFInput::CZEFInput(QWidget* control) : control_(qobject_cast<zef::CZEFInputCtrl*>(control)) {}

CZEFInput CZEFInput::FromItem(const win::CDialog* dialog, int id) {
  return CZEFInput(dialog ? dialog->GetDlgItem(id) : nullptr);
}

CZEFInput CZEFInput::Create(win::CDialog* dialog, int id, const QRect& rect) {
  QWidget* w = zef::CreateControlByProgId(zef::kProgIdInput, dialog);
  // When no control can be made, the caller gets an invalid wrapper and the dialog's item stays as
  // it was.
  if (!w) return CZEFInput();
  w->setGeometry(rect);
  w->show();
  dialog->SetDlgItem(id, w);
  return CZEFInput(w);
}

CZEFInput CZEFInput::CreateTyped(win::CDialog* dialog, int id, const char* editType, int width, bool formatted) {
  zef::FieldSettings s;
  s.editType = editType;
  s.width = std::to_string(width);
  s.staticEdge = true;
  // A date or time shows its separators once typed (15122026 -> 15/12/2026).
  const std::string tipo = editType ? editType : "";
  // A test at position 0 only: each type name that begins with Date or Time is formatted, even
  // when the caller passed false.
  s.formatted = formatted || tipo.rfind("Date", 0) == 0 || tipo.rfind("Time", 0) == 0;
  auto* w = new zef::CZEFInputCtrl(dialog, s);
  dialog->SetDlgItem(id, w);
  return CZEFInput(w);
}

const char* CZEFInput::ClassId() { return zef::kClsidInput; }

// Methods of the field go through here by DISPID, while NoEdit and EditType are properties and go
// to SetProperty. Without a control the result is an empty QVariant, which converts to an empty
// text or 0.
QVariant CZEFInput::Invoke(int dispid, const QVariantList& args) const {
  QVariant result;
  if (control_) control_->Invoke(dispid, args, &result);
  return result;
}

void CZEFInput::SetEditText(win::CpText text, int16_t length) {
  Invoke(zef::DISPID_SETEDITTEXT, {win::Cp1252ToQString(text.View()), length});
}

std::string CZEFInput::GetEditText() const {
  return win::QStringToCp1252(Invoke(zef::DISPID_GETEDITTEXT, {}).toString());
}

void CZEFInput::SetEditValue(double value) { Invoke(zef::DISPID_SETEDITVALUE, {value}); }

void CZEFInput::SetEditValueLong(int value) { SetEditValue(static_cast<double>(value)); }

double CZEFInput::GetEditValue() const { return Invoke(zef::DISPID_GETEDITVALUE, {}).toDouble(); }

double CZEFInput::GetEditDate() const {
  const double date = Invoke(zef::DISPID_GETEDITDATE, {}).toDouble();
  int year, month, day;
  zef::CivilFromDate(date, &year, &month, &day);
  // The year test also catches kNoDate: 1.0 is a day of 1899, so an empty field gives 0 whether
  // the control answers 0 or 1.0.
  if (date == 0 || year < 1900) return 0;
  return gUtil.SecondsFromYMD(year, month, day);
}

void CZEFInput::SetEditDate(double value) {
  // Only 0 (and NaN) is no date: a negative value is a day of 1900-1969.
  double date = zef_input::kNoDate;
  // Years before 1900 are sent as the empty date too, matching the limit in GetEditDate.
  if (!std::isnan(value) && value != 0 && gUtil.YearFromDate(value) >= 1900) date = gUtil.DATEFromDouble(value);
  Invoke(zef::DISPID_SETEDITDATE, {date});
}

double CZEFInput::GetEditTime() const {
  const double date = Invoke(zef::DISPID_GETEDITTIME, {}).toDouble();
  // Only the fraction of the day counts. Rounding absorbs the binary error of that fraction, and
  // the remainder turns a round-up to 86400 into 0, midnight.
  const long long seconds = std::llround((date - std::floor(date)) * 86400.0) % 86400;
  // Seconds are cut, not rounded: 14:30:45 is 52245, which gives 50400 + 1800 = 52200, or 14:30.
  return static_cast<double>(seconds / 3600 * 3600 + seconds / 60 % 60 * 60);
}

void CZEFInput::SetEditTime(double value) {
  double date = zef_input::kNoDate;
  // 0, NaN and the infinities keep kNoDate, which the field shows as empty.
  if (std::isfinite(value) && value != 0) {
    // Rounding down, not towards zero, keeps the seconds of the day from going negative: -3600
    // gives day -1 and 82800 seconds, 23:00 of the day before.
    const double days = std::floor(value / 86400.0);
    const long long seconds = static_cast<long long>(value - days * 86400.0);
    date = zef_input::kDate1970 + days + (seconds / 3600 * 3600 + seconds / 60 % 60 * 60) / 86400.0;
  }
  Invoke(zef::DISPID_SETEDITTIME, {date});
}

void CZEFInput::SetReadOnly(bool readOnly) { Invoke(zef::DISPID_SETREADONLY, {readOnly}); }

void CZEFInput::SetNoEdit(bool noEdit) {
  if (control_) control_->SetProperty(zef::DISPID_NOEDIT, noEdit);
}

void CZEFInput::SetEditType(const std::string& editType) {
  if (control_) control_->SetProperty(zef::DISPID_EDITTYPE, QString::fromStdString(editType));
}

// ---- Data exchange -----------------------------------------------------

void DDX_ZEFInputText(win::CDataExchange* pDX, int nIDC, std::string& value) {
  CZEFInput field = zef_input::Field(pDX, nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = win::TrimmedText(field.GetEditText());
  } else {
    field.SetEditText(value, static_cast<int16_t>(value.size()));
  }
}

void DDX_ZEFInputChars(win::CDataExchange* pDX, int nIDC, char* buffer, int width) {
  CZEFInput field = zef_input::Field(pDX, nIDC);
  // A width of zero or less leaves both the buffer and the field untouched.
  if (width <= 0) return;
  if (pDX->m_bSaveAndValidate) {
    const std::string bytes = win::TrimmedText(field.GetEditText());
    const size_t n = std::min(bytes.size(), static_cast<size_t>(width));
    // Clearing the full width first leaves nothing of a longer old text. With width 5, "ABC" is
    // stored as three bytes and two zeros; a text of seven bytes is cut to five and has no
    // terminator.
    std::memset(buffer, 0, static_cast<size_t>(width));
    std::memcpy(buffer, bytes.data(), n);
  } else {
    // The buffer may be filled to its last byte without a terminator, so the width goes along with
    // it.
    field.SetEditText(win::FieldText(buffer, width), static_cast<int16_t>(width));
  }
}

void DDX_ZEFInputDouble(win::CDataExchange* pDX, int nIDC, double& value) {
  CZEFInput field = zef_input::Field(pDX, nIDC);
  if (pDX->m_bSaveAndValidate)
    value = field.GetEditValue();
  else
    field.SetEditValue(value);
}

void DDX_ZEFInputDouble(win::CDataExchange* pDX, int nIDC, void* p) {
  double v;
  // Copied byte by byte because the record field may not be aligned for a double, and access
  // through a double pointer would then be undefined.
  std::memcpy(&v, p, sizeof v);
  DDX_ZEFInputDouble(pDX, nIDC, v);
  // Written back on save only, so loading a dialog leaves the record's bytes alone.
  if (pDX->m_bSaveAndValidate) std::memcpy(p, &v, sizeof v);
}

namespace zef_input {
namespace {
// One body for the int, int32_t and int16_t routines: the limits of T set the accepted range.
// These limits are exact as doubles, so the check is exact at both ends.
template <typename T>
void WholeExchange(win::CDataExchange* pDX, int nIDC, T& value) {
  CZEFInput field = Field(pDX, nIDC);
  if (pDX->m_bSaveAndValidate) {
    double v;
    WholeInRange(pDX, field, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), &v);
    // The range check has to come first: converting a double that does not fit T is undefined
    // behaviour.
    value = static_cast<T>(v);
  } else {
    field.SetEditValueLong(static_cast<int>(value));
  }
}

// T cannot be deduced from a void pointer, so the caller names it. It must match the record field,
// since sizeof(T) bytes are copied: 2 for int16_t, 4 for int32_t.
template <typename T>
void WholeExchangeAt(win::CDataExchange* pDX, int nIDC, void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  WholeExchange(pDX, nIDC, v);
  if (pDX->m_bSaveAndValidate) std::memcpy(p, &v, sizeof v);
}
}  // namespace
}  // namespace zef_input

void DDX_ZEFInputInt(win::CDataExchange* pDX, int nIDC, int& value) { zef_input::WholeExchange(pDX, nIDC, value); }
void DDX_ZEFInputLong(win::CDataExchange* pDX, int nIDC, int32_t& value) { zef_input::WholeExchange(pDX, nIDC, value); }
void DDX_ZEFInputLong(win::CDataExchange* pDX, int nIDC, void* field) {
  zef_input::WholeExchangeAt<int32_t>(pDX, nIDC, field);
}
void DDX_ZEFInputShort(win::CDataExchange* pDX, int nIDC, int16_t& value) {
  zef_input::WholeExchange(pDX, nIDC, value);
}
void DDX_ZEFInputShort(win::CDataExchange* pDX, int nIDC, void* field) {
  zef_input::WholeExchangeAt<int16_t>(pDX, nIDC, field);
}

void DDX_ZEFInputDate(win::CDataExchange* pDX, int nIDC, double& value) {
  CZEFInput field = zef_input::Field(pDX, nIDC);
  if (pDX->m_bSaveAndValidate)
    value = field.GetEditDate();
  else
    field.SetEditDate(value);
}

void DDX_ZEFInputDate(win::CDataExchange* pDX, int nIDC, void* p) {
  double v;
  std::memcpy(&v, p, sizeof v);
  DDX_ZEFInputDate(pDX, nIDC, v);
  if (pDX->m_bSaveAndValidate) std::memcpy(p, &v, sizeof v);
}

// Sets a state of the field and moves no value, on save and load alike.
void DDX_ZEFInputNoEdit(win::CDataExchange* pDX, int nIDC, bool noEdit) {
  zef_input::Field(pDX, nIDC).SetNoEdit(noEdit);
}

// Works on any item of the dialog, not just input fields; a missing item is skipped.
void DDX_EnableCtrl(win::CDataExchange* pDX, int nIDC, bool enable) {
  if (QWidget* w = pDX->m_pDlgWnd->GetDlgItem(nIDC)) w->setEnabled(enable);
}

// ---- The record layer's access to fields --------------------------------

namespace zef_input {
namespace {
// Installed when the wrapper is linked, before any dialog exists.
const bool kFieldPortInstalled = [] {
  // The constant exists so that its initializer runs at start-up. The record layer then reaches
  // fields through these four functions, each forwarding to the wrapper.
  orv::FieldPort port;
  port.setText = [](CZEFInput& f, const std::string& cp1252, int length) {
    f.SetEditText(cp1252, static_cast<int16_t>(length));
  };
  port.getText = [](const CZEFInput& f) { return f.GetEditText(); };
  port.setValue = [](CZEFInput& f, double v) { f.SetEditValue(v); };
  port.getValue = [](const CZEFInput& f) { return f.GetEditValue(); };
  orv::InstallFieldPort(port);
  return true;
}();
}  // namespace
}  // namespace zef_input
