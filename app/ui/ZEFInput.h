// CZEFInput, the wrapper through which dialogs drive their input fields
// (every call by the field's DISPID), and the data-exchange routines that
// move record fields and dialog members to and from fields by item number.
// Texts are cp1252 like every char text (see Cp1252.h), widths in bytes.
// Dates are date-time values of the fixed time base: every
// calendar day from 1 January 1900 on, negative values (1900-1969)
// included; 0 alone is no date. Times of day are seconds since midnight.
#pragma once

#include <cstdint>
#include <string>

#include "Cp1252.h"

class QRect;
class QVariant;
class QWidget;
template <typename T>
class QList;
using QVariantList = QList<QVariant>;

namespace win {
class CDataExchange;
class CDialog;
}  // namespace win

namespace zef {
class CZEFInputCtrl;
}

class CZEFInput {
 public:
  CZEFInput() = default;
  // Wraps the field widget (null, or another widget, gives an invalid wrapper).
  explicit CZEFInput(QWidget* control);
  // The dialog's item as an input field.
  static CZEFInput FromItem(const win::CDialog* dialog, int id);
  // Creates a field by its class identifier at a place in a dialog, as item id.
  static CZEFInput Create(win::CDialog* dialog, int id, const QRect& rect);
  // Creates a field with its edit type and width (the length follows the
  // width), as item id, for dialogs laid out by a Qt layout; dates and
  // times are always formatted.
  static CZEFInput CreateTyped(win::CDialog* dialog, int id, const char* editType, int width, bool formatted = false);
  static const char* ClassId();

  bool IsValid() const { return control_ != nullptr; }
  zef::CZEFInputCtrl* Control() const { return control_; }

  void SetEditText(win::CpText text, int16_t length);  // an accented literal is written "..."_cp
  std::string GetEditText() const;
  void SetEditValue(double value);  // a value no field shows stays as it is, shown as "***"
  void SetEditValueLong(int value);
  double GetEditValue() const;
  double GetEditDate() const;  // date-time value, 0 = no date
  void SetEditDate(double value);
  double GetEditTime() const;  // seconds since midnight, seconds dropped
  void SetEditTime(double value);
  void SetReadOnly(bool readOnly);
  void SetNoEdit(bool noEdit);
  void SetEditType(const std::string& editType);

 private:
  QVariant Invoke(int dispid, const QVariantList& args) const;
  zef::CZEFInputCtrl* control_ = nullptr;
};

// Data exchange by item number. Save (pDX->m_bSaveAndValidate) moves the
// field into the value, load the value into the field. The overloads that
// take a void* read and write a record field in place, whatever its
// alignment (doubles sit at odd offsets).
void DDX_ZEFInputText(win::CDataExchange* pDX, int nIDC, std::string& value);
void DDX_ZEFInputChars(win::CDataExchange* pDX, int nIDC, char* buffer, int width);
void DDX_ZEFInputDouble(win::CDataExchange* pDX, int nIDC, double& value);
void DDX_ZEFInputDouble(win::CDataExchange* pDX, int nIDC, void* field);
// Whole numbers are cut towards zero. A value outside the type's range is
// refused with a message and the focus stays on the field (never wrapped).
void DDX_ZEFInputInt(win::CDataExchange* pDX, int nIDC, int& value);
void DDX_ZEFInputLong(win::CDataExchange* pDX, int nIDC, int32_t& value);
void DDX_ZEFInputLong(win::CDataExchange* pDX, int nIDC, void* field);
void DDX_ZEFInputShort(win::CDataExchange* pDX, int nIDC, int16_t& value);
void DDX_ZEFInputShort(win::CDataExchange* pDX, int nIDC, void* field);
void DDX_ZEFInputDate(win::CDataExchange* pDX, int nIDC, double& value);
void DDX_ZEFInputDate(win::CDataExchange* pDX, int nIDC, void* field);
void DDX_ZEFInputNoEdit(win::CDataExchange* pDX, int nIDC, bool noEdit);
void DDX_EnableCtrl(win::CDataExchange* pDX, int nIDC, bool enable);
