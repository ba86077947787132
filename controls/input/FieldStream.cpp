// Reading and writing an input field's stored settings.
#include "FieldStream.h"

#include <cstring>

namespace zef {

// {0BE35203-8F91-11CE-9DE3-00AA004BB851} in its stored byte order.
const uint8_t kStdFontClsid[16] = {0x03, 0x52, 0xE3, 0x0B, 0x91, 0x8F, 0xCE, 0x11,
                                   0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51};

namespace {

// Turns the stored bytes of a field's settings into a FieldSettings and back. Reader and Writer
// handle the little-endian numbers and counted strings, and the two public functions walk the same
// sequence: header words, the stock properties named by the mask, then the custom ones. The stream
// carries no tags or offsets, so a change of order or size on one side must be made on the other.
// Reader remembers a failure, which lets the reading code check for a short stream once at the
// end.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& b) : b_(b) {}
  bool ok() const { return ok_; }
  uint32_t U32() {
    uint32_t v = 0;
    if (Need(4)) {
      // Lowest byte first: 00 00 01 00 gives 0x00010000.
      for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b_[pos_ + i]) << (8 * i);
      pos_ += 4;
    }
    return v;
  }
  uint16_t U16() {
    uint16_t v = 0;
    if (Need(2)) {
      v = static_cast<uint16_t>(b_[pos_] | (b_[pos_ + 1] << 8));
      pos_ += 2;
    }
    return v;
  }
  uint8_t U8() { return Need(1) ? b_[pos_++] : 0; }
  std::string Bytes(size_t n) {
    if (!Need(n)) return std::string();
    std::string s(reinterpret_cast<const char*>(b_.data() + pos_), n);
    pos_ += n;
    return s;
  }
  // One length byte, then that many bytes, so a string holds at most 255.
  std::string Counted() { return Bytes(U8()); }

 private:
  // Once a read has failed, ok_ stays false and later reads give 0 or an empty string without
  // moving pos_.
  bool Need(size_t n) {
    if (!ok_ || pos_ + n > b_.size()) ok_ = false;
    return ok_;
  }
  const std::vector<uint8_t>& b_;
  size_t pos_ = 0;
  bool ok_ = true;
};

class Writer {
 public:
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U16(uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U8(uint8_t v) { b.push_back(v); }
  void Bytes(const void* p, size_t n) {
    const auto* c = static_cast<const uint8_t*>(p);
    b.insert(b.end(), c, c + n);
  }
  void Counted(const std::string& s) {
    // The length has to fit in one byte; longer text is cut at 255 bytes.
    size_t n = std::min<size_t>(s.size(), 255);
    U8(static_cast<uint8_t>(n));
    Bytes(s.data(), n);
  }
  std::vector<uint8_t> b;
};

}  // namespace

std::optional<FieldSettings> ReadFieldStream(const std::vector<uint8_t>& bytes) {
  Reader r(bytes);
  FieldSettings s;
  if (r.U32() != 0) return std::nullopt;  // the template text the program never uses
  s.version = r.U32();
  s.extentX = static_cast<int32_t>(r.U32());
  s.extentY = static_cast<int32_t>(r.U32());
  s.stockMask = r.U32();
  // An unknown property has no stated length, so what follows it could not be located.
  if (s.stockMask & ~kStockMask) return std::nullopt;
  // The order in the stream is fore colour, back colour, font, enabled, which is not the order of
  // the mask bits.
  if (s.stockMask & kStockForeColor) s.foreColor = r.U32();
  if (s.stockMask & kStockBackColor) s.backColor = r.U32();
  if (s.stockMask & kStockFont) {
    // Marker 0 means a font object follows, 0xFF that there is none and s.font stays empty.
    uint8_t marker = r.U8();
    if (marker == 0) {
      if (r.Bytes(16) != std::string(reinterpret_cast<const char*>(kStdFontClsid), 16)) return std::nullopt;
      FontSettings f;
      f.version = r.U8();
      f.charset = static_cast<int16_t>(r.U16());
      f.attributes = r.U8();
      f.weight = static_cast<int16_t>(r.U16());
      f.size = static_cast<int32_t>(r.U32());
      f.name = r.Counted();
      s.font = f;
    } else if (marker != 0xFF) {
      return std::nullopt;
    }
  }
  if (s.stockMask & kStockEnabled) s.enabled = r.U8() != 0;
  // Read into a separate object, so that a stream of another version is still walked to its end
  // and checked for length while s keeps its defaults.
  FieldSettings custom;
  custom.noEditBackColor = r.U32();
  custom.noEditForeColor = r.U32();
  if (s.version == kFieldStreamVersion) {
    custom.border = r.U8();
    custom.clientEdge = r.U8();
    custom.modalFrame = r.U8();
    custom.staticEdge = r.U8();
    custom.formatted = r.U8();
    custom.hiphen = r.U8();
    custom.noEdit = r.U8();
    custom.autoSize = r.U8();
  } else {
    for (int i = 0; i < 8; ++i) r.U8();  // the older order, AutoSize before NoEdit
  }
  custom.width = r.Counted();
  custom.editType = r.Counted();
  // Catches a cut anywhere above, including in the header, where missing words were read as 0.
  if (!r.ok()) return std::nullopt;
  if (s.version == kFieldStreamVersion) {
    s.noEditBackColor = custom.noEditBackColor;
    s.noEditForeColor = custom.noEditForeColor;
    s.border = custom.border;
    s.clientEdge = custom.clientEdge;
    s.modalFrame = custom.modalFrame;
    s.staticEdge = custom.staticEdge;
    s.formatted = custom.formatted;
    s.hiphen = custom.hiphen;
    s.noEdit = custom.noEdit;
    s.autoSize = custom.autoSize;
    s.width = custom.width;
    s.editType = custom.editType;
  }
  return s;
}

std::vector<uint8_t> WriteFieldStream(const FieldSettings& s) {
  Writer w;
  w.U32(0);
  w.U32(s.version);
  w.U32(static_cast<uint32_t>(s.extentX));
  w.U32(static_cast<uint32_t>(s.extentY));
  w.U32(s.stockMask);
  if (s.stockMask & kStockForeColor) w.U32(s.foreColor);
  if (s.stockMask & kStockBackColor) w.U32(s.backColor);
  if (s.stockMask & kStockFont) {
    if (s.font) {
      w.U8(0);
      w.Bytes(kStdFontClsid, 16);
      w.U8(s.font->version);
      w.U16(static_cast<uint16_t>(s.font->charset));
      w.U8(s.font->attributes);
      w.U16(static_cast<uint16_t>(s.font->weight));
      w.U32(static_cast<uint32_t>(s.font->size));
      w.Counted(s.font->name);
    } else {
      // The marker is written even without a font, because the mask has announced one and the
      // reader expects a byte here.
      w.U8(0xFF);
    }
  }
  if (s.stockMask & kStockEnabled) w.U8(s.enabled ? 1 : 0);
  w.U32(s.noEditBackColor);
  w.U32(s.noEditForeColor);
  // One byte per flag, in the order ReadFieldStream takes them for the current version.
  for (bool b : {s.border, s.clientEdge, s.modalFrame, s.staticEdge, s.formatted, s.hiphen, s.noEdit, s.autoSize})
    w.U8(b ? 1 : 0);
  w.Counted(s.width);
  w.Counted(s.editType);
  return w.b;
}

}  // namespace zef
