// The stored form of an input field's settings inside a dialog template:
// the stock properties (colours, font, enabled) and the twelve custom
// properties, read and written byte for byte, little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zef {

// The stream's version word; settings of any other version are read
// through and the custom properties take their defaults.
constexpr uint32_t kFieldStreamVersion = 0x00010000;
// Stock properties held in the stream: BackColor, Font, ForeColor, Enabled.
constexpr uint32_t kStockBackColor = 0x01;
constexpr uint32_t kStockFont = 0x04;
constexpr uint32_t kStockForeColor = 0x08;
constexpr uint32_t kStockEnabled = 0x40;
constexpr uint32_t kStockMask = kStockBackColor | kStockFont | kStockForeColor | kStockEnabled;  // 0x4D

// The standard font object's stream.
struct FontSettings {
  uint8_t version = 1;
  int16_t charset = 0;
  uint8_t attributes = 0;  // 0x02 italic, 0x04 underline, 0x08 strike-out
  int16_t weight = 400;
  int32_t size = 90000;         // ten-thousandths of a point
  std::string name = "Tahoma";  // cp1252 bytes
};

// Every setting of a field, with the defaults of a new field.
struct FieldSettings {
  uint32_t version = kFieldStreamVersion;
  int32_t extentX = 2540;  // hundredths of a millimetre
  int32_t extentY = 476;
  uint32_t stockMask = kStockMask;
  uint32_t foreColor = 0x00000000;   // OLE colours
  uint32_t backColor = 0x0000FFD0;   // RGB(208, 255, 0)
  std::optional<FontSettings> font;  // none: the container's font
  bool enabled = true;
  uint32_t noEditBackColor = 0x00FFFFFF;
  uint32_t noEditForeColor = 0x00000000;
  bool border = false, clientEdge = false, modalFrame = false, staticEdge = true;
  bool formatted = false, hiphen = false, noEdit = false, autoSize = true;
  std::string width = "10";
  std::string editType = "Alpha";
};

// Reads a stream; nothing when it is cut short or holds stock properties
// the field does not keep.
std::optional<FieldSettings> ReadFieldStream(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> WriteFieldStream(const FieldSettings& settings);

// The class identifier of the standard font object, as stored.
extern const uint8_t kStdFontClsid[16];

}  // namespace zef
