// Data exchange between a dialog's controls and a record held as raw
// bytes, field by field through the record's declaration (getter and
// setter), never at a byte offset.
#pragma once

#include <cstdint>
#include <cstring>

#include "Dialog.h"
#include "RecordBytes.h"
#include "ZEFInput.h"

namespace orv::ui {

// A typed copy of the bytes for one exchange. When saving, the copy goes
// back into the bytes as far as the exchange got: a refused value stops
// it with the fields before it read, as an exchange on the bytes would.
template <typename R>
class RecordExchange {
 public:
  RecordExchange(win::CDataExchange* pDX, unsigned char* bytes)
      : rec(orv::RecordFrom<R>(bytes)), pDX_(pDX), bytes_(bytes) {}
  ~RecordExchange() {
    if (pDX_->m_bSaveAndValidate) std::memcpy(bytes_, rec.bytes, R::kSize);
  }
  RecordExchange(const RecordExchange&) = delete;
  RecordExchange& operator=(const RecordExchange&) = delete;

  // A whole number of 16 or 32 bits.
  template <typename T>
  void Whole(int id, T (R::*get)() const, void (R::*set)(T)) {
    T v = (rec.*get)();
    if constexpr (sizeof(T) == 2)
      DDX_ZEFInputShort(pDX_, id, v);
    else
      DDX_ZEFInputLong(pDX_, id, v);
    (rec.*set)(v);
  }
  void Double(int id, double (R::*get)() const, void (R::*set)(double)) {
    double v = (rec.*get)();
    DDX_ZEFInputDouble(pDX_, id, v);
    (rec.*set)(v);
  }
  void Date(int id, double (R::*get)() const, void (R::*set)(double)) {
    double v = (rec.*get)();
    DDX_ZEFInputDate(pDX_, id, v);
    (rec.*set)(v);
  }
  // A text field: its bytes and its width (NamePtr(), kNameWidth).
  void Chars(int id, char* field, size_t width) { DDX_ZEFInputChars(pDX_, id, field, static_cast<int>(width)); }

  R rec;

 private:
  win::CDataExchange* pDX_;
  unsigned char* bytes_;
};

}  // namespace orv::ui
