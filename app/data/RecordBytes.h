// Fixed-size record buffers and the macros that declare their fields.
// Every record of the data files is an array of bytes laid out exactly as
// stored; each field is read and written by name at its byte offset with
// memcpy (doubles sit at odd offsets), never through a packed struct.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Copies at most n characters of text into a field of n bytes and fills the
// rest with zero bytes; the field is not terminated when full.
void CopyToField(char* field, std::string_view text, size_t n);

// The bytes of one record of N bytes. Text fields hold Windows-1252 bytes:
// convert with the cp1252 codec where they meet the user interface.
template <size_t N>
struct RecordBytes {
  static constexpr size_t kSize = N;
  unsigned char bytes[N] = {};
  // The engine's identity of the stored record these bytes were read from
  // (0: none, a record composed here). Every copy keeps it, also when its
  // bytes are changed: the record layer's merge and delete act only on
  // that record.
  int64_t identita = 0;

  void* data() { return bytes; }
  const void* data() const { return bytes; }
  static constexpr size_t size() { return N; }
  void Clear() {
    std::memset(bytes, 0, N);
    identita = 0;
  }

  int16_t GetI16(size_t off) const { return Get<int16_t>(off); }
  int32_t GetI32(size_t off) const { return Get<int32_t>(off); }
  double GetF64(size_t off) const { return Get<double>(off); }
  char GetChar(size_t off) const { return static_cast<char>(bytes[Check(off, 1)]); }
  void SetI16(size_t off, int16_t v) { Put(off, v); }
  void SetI32(size_t off, int32_t v) { Put(off, v); }
  void SetF64(size_t off, double v) { Put(off, v); }
  void SetChar(size_t off, char v) { bytes[Check(off, 1)] = static_cast<unsigned char>(v); }

  char* CharsAt(size_t off) { return reinterpret_cast<char*>(bytes + Check(off, 0)); }
  const char* CharsAt(size_t off) const { return reinterpret_cast<const char*>(bytes + Check(off, 0)); }
  // The text of a field up to its first zero byte (at most width bytes).
  std::string GetText(size_t off, size_t width) const {
    const char* p = CharsAt(off);
    Check(off, width);
    size_t n = 0;
    while (n < width && p[n] != '\0') ++n;
    return std::string(p, n);
  }
  void SetText(size_t off, size_t width, std::string_view v) {
    Check(off, width);
    CopyToField(CharsAt(off), v, width);
  }

  // Embedded blocks (an invoicing-data record inside a header, the quantity
  // block of an article) are copied in and out whole.
  template <typename Block>
  Block GetBlock(size_t off) const {
    Block b;
    std::memcpy(b.bytes, bytes + Check(off, Block::kSize), Block::kSize);
    return b;
  }
  template <typename Block>
  void SetBlock(size_t off, const Block& b) {
    std::memcpy(bytes + Check(off, Block::kSize), b.bytes, Block::kSize);
  }

  static size_t Index(int i, int count) {
    if (i < 0 || i >= count) throw std::out_of_range("record field index");
    return static_cast<size_t>(i);
  }

 private:
  static size_t Check(size_t off, size_t width) {
    if (off + width > N) throw std::out_of_range("record field offset");
    return off;
  }
  template <typename T>
  T Get(size_t off) const {
    T v;
    std::memcpy(&v, bytes + Check(off, sizeof(T)), sizeof(T));
    return v;
  }
  template <typename T>
  void Put(size_t off, T v) {
    std::memcpy(bytes + Check(off, sizeof(T)), &v, sizeof(T));
  }
};

// One field of a record's layout as its declaration gives it: entries
// (count, stride) of width bytes from offset, or an embedded block whose
// own fields blocco adds.
struct CampoRecord;
struct CampoLayout {
  uint32_t offset;
  uint32_t width;
  uint32_t count;
  uint32_t stride;
  bool bit;
  bool inBlocco;  // an embedded block: its fields come from blocco
  void (*blocco)(std::vector<CampoRecord>& campi, uint32_t base);
};
template <int N>
struct NumeroCampo {};
// The fields of record R (and of the blocks it embeds) from base on.
template <typename R>
void AggiungiCampi(std::vector<CampoRecord>& campi, uint32_t base);
// An integer field named Flag... is a word of flags.
constexpr bool CampoDiFlag(std::string_view nome, uint32_t width) {
  return (width == 2 || width == 4) && nome.substr(0, 4) == "Flag";
}

// A typed copy of a record held as raw bytes (a list row, a dialog's copy).
template <typename R>
R RecordFrom(const void* p) {
  R r;
  std::memcpy(r.bytes, p, R::kSize);
  return r;
}

}  // namespace orv

// Field declarations: a getter Name() and a setter SetName(v). Text fields
// also give NamePtr() (the raw bytes, for "%-.*s" and CopyStrToField) and
// the constant kNameWidth. Array fields take a 0-based index; entry number
// n of a table (as the dialogs show it) is index n - 1.
//
// Each declaration also enters the field in the record's layout (offset,
// width, entries, embedded block), which the record layer's merge reads
// (orv::CampiDelRecord in CampiRecord.h): a record opens its fields with
// ORV_CAMPI_INIZIO, and its fields are numbered from there. An integer
// field whose name begins with "Flag" is a word of flags, merged bit by bit.
#define ORV_CAMPI_INIZIO static constexpr int kOrvCampoBase = __COUNTER__;
#define ORV_CAMPO_(Name, Off, W, Count, Stride, InBlocco, Blocco)                             \
  static constexpr orv::CampoLayout OrvCampo(orv::NumeroCampo<__COUNTER__ - kOrvCampoBase>) { \
    return {static_cast<uint32_t>(Off),                                                       \
            static_cast<uint32_t>(W),                                                         \
            static_cast<uint32_t>(Count),                                                     \
            static_cast<uint32_t>(Stride),                                                    \
            orv::CampoDiFlag(#Name, static_cast<uint32_t>(W)),                                \
            InBlocco,                                                                         \
            Blocco};                                                                          \
  }
#define ORV_I16(Name, Off)                      \
  int16_t Name() const { return GetI16(Off); }  \
  void Set##Name(int16_t v) { SetI16(Off, v); } \
  ORV_CAMPO_(Name, Off, 2, 1, 0, false, nullptr)
#define ORV_I32(Name, Off)                      \
  int32_t Name() const { return GetI32(Off); }  \
  void Set##Name(int32_t v) { SetI32(Off, v); } \
  ORV_CAMPO_(Name, Off, 4, 1, 0, false, nullptr)
#define ORV_DBL(Name, Off)                     \
  double Name() const { return GetF64(Off); }  \
  void Set##Name(double v) { SetF64(Off, v); } \
  ORV_CAMPO_(Name, Off, 8, 1, 0, false, nullptr)
#define ORV_CHAR(Name, Off)                   \
  char Name() const { return GetChar(Off); }  \
  void Set##Name(char v) { SetChar(Off, v); } \
  ORV_CAMPO_(Name, Off, 1, 1, 0, false, nullptr)
#define ORV_TEXT(Name, Off, W)                               \
  static constexpr size_t k##Name##Width = W;                \
  std::string Name() const { return GetText(Off, W); }       \
  void Set##Name(std::string_view v) { SetText(Off, W, v); } \
  char* Name##Ptr() { return CharsAt(Off); }                 \
  const char* Name##Ptr() const { return CharsAt(Off); }     \
  ORV_CAMPO_(Name, Off, W, 1, 0, false, nullptr)
#define ORV_BLOCK(Name, Type, Off)                          \
  static constexpr size_t k##Name##Offset = Off;            \
  Type Name() const { return GetBlock<Type>(Off); }         \
  void Set##Name(const Type& v) { SetBlock<Type>(Off, v); } \
  unsigned char* Name##Ptr() { return bytes + (Off); }      \
  ORV_CAMPO_(Name, Off, Type::kSize, 1, 0, true, &orv::AggiungiCampi<Type>)
#define ORV_I16_N(Name, Off, Count, Stride)                                           \
  int16_t Name(int i) const { return GetI16((Off) + Index(i, Count) * (Stride)); }    \
  void Set##Name(int i, int16_t v) { SetI16((Off) + Index(i, Count) * (Stride), v); } \
  ORV_CAMPO_(Name, Off, 2, Count, Stride, false, nullptr)
#define ORV_I32_N(Name, Off, Count, Stride)                                           \
  int32_t Name(int i) const { return GetI32((Off) + Index(i, Count) * (Stride)); }    \
  void Set##Name(int i, int32_t v) { SetI32((Off) + Index(i, Count) * (Stride), v); } \
  ORV_CAMPO_(Name, Off, 4, Count, Stride, false, nullptr)
#define ORV_DBL_N(Name, Off, Count, Stride)                                          \
  double Name(int i) const { return GetF64((Off) + Index(i, Count) * (Stride)); }    \
  void Set##Name(int i, double v) { SetF64((Off) + Index(i, Count) * (Stride), v); } \
  ORV_CAMPO_(Name, Off, 8, Count, Stride, false, nullptr)
#define ORV_CHAR_N(Name, Off, Count, Stride)                                        \
  char Name(int i) const { return GetChar((Off) + Index(i, Count) * (Stride)); }    \
  void Set##Name(int i, char v) { SetChar((Off) + Index(i, Count) * (Stride), v); } \
  ORV_CAMPO_(Name, Off, 1, Count, Stride, false, nullptr)
#define ORV_TEXT_N(Name, Off, W, Count, Stride)                                                    \
  static constexpr size_t k##Name##Width = W;                                                      \
  std::string Name(int i) const { return GetText((Off) + Index(i, Count) * (Stride), W); }         \
  void Set##Name(int i, std::string_view v) { SetText((Off) + Index(i, Count) * (Stride), W, v); } \
  char* Name##Ptr(int i) { return CharsAt((Off) + Index(i, Count) * (Stride)); }                   \
  const char* Name##Ptr(int i) const { return CharsAt((Off) + Index(i, Count) * (Stride)); }       \
  ORV_CAMPO_(Name, Off, W, Count, Stride, false, nullptr)
