// A key buffer of the record engine built segment by segment. The engine
// compares key bytes, so each segment is laid down exactly as the field
// lies in the record: numbers in machine order, text at its full width
// (copied up to its first zero byte, the rest zero).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "Btrieve.h"

namespace orv {

struct RecordKey {
  unsigned char b[KEY_BUFFER_SIZE] = {};
  size_t len = 0;

  RecordKey& I16(int16_t v) { return Add(&v, sizeof v); }
  RecordKey& I32(int32_t v) { return Add(&v, sizeof v); }
  RecordKey& F64(double v) { return Add(&v, sizeof v); }
  RecordKey& Char(char v) { return Add(&v, sizeof v); }
  // A number segment of the width of its type.
  template <typename T>
  RecordKey& Value(T v) {
    return Add(&v, sizeof v);
  }
  // Raw bytes of n: a code copied whole, a block of a record.
  RecordKey& Add(const void* p, size_t n) {
    std::memcpy(b + Room(n), p, n);
    len += n;
    return *this;
  }
  // A text segment n bytes wide.
  RecordKey& Text(std::string_view text, size_t n) {
    const size_t at = Room(n);
    size_t k = 0;
    while (k < n && k < text.size() && text[k] != '\0') ++k;
    std::memcpy(b + at, text.data(), k);
    len += n;
    return *this;
  }
  RecordKey& Text(const char* p, size_t n) { return Text(std::string_view(p, ::strnlen(p, n)), n); }

  // Segments of the key the engine handed back (a scan's current key).
  int16_t I16At(size_t off) const { return At<int16_t>(off); }
  int32_t I32At(size_t off) const { return At<int32_t>(off); }
  double F64At(size_t off) const { return At<double>(off); }

  unsigned char* data() { return b; }
  const unsigned char* data() const { return b; }

 private:
  size_t Room(size_t n) const {
    if (len + n > sizeof b) throw std::out_of_range("record key length");
    return len;
  }
  template <typename T>
  T At(size_t off) const {
    if (off + sizeof(T) > sizeof b) throw std::out_of_range("record key offset");
    T v;
    std::memcpy(&v, b + off, sizeof v);
    return v;
  }
};

}  // namespace orv
