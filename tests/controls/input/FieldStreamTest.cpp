// The stored form of a field in a dialog template, byte for byte.
#include <gtest/gtest.h>

#include "FieldStream.h"

using namespace zef;

namespace {
// A date field as the program's templates hold it: Tahoma 9 pt, focused
// colour RGB(208, 255, 0), static edge, "Date DD MM YYYY", Width "10",
// Formatted.
// clang-format off
const std::vector<uint8_t> kDateField = {
    0x00, 0x00, 0x00, 0x00,                          // no template text
    0x00, 0x00, 0x01, 0x00,                          // version 1.0
    0x5C, 0x08, 0x00, 0x00,                          // extent X 2140
    0xDC, 0x01, 0x00, 0x00,                          // extent Y 476
    0x4D, 0x00, 0x00, 0x00,                          // stock mask
    0x00, 0x00, 0x00, 0x00,                          // ForeColor black
    0xD0, 0xFF, 0x00, 0x00,                          // BackColor RGB(208, 255, 0)
    0x00,                                            // a font follows
    0x03, 0x52, 0xE3, 0x0B, 0x91, 0x8F, 0xCE, 0x11,  // standard font class
    0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51,
    0x01,                                            // font stream version
    0x00, 0x00,                                      // character set
    0x00,                                            // attributes
    0x90, 0x01,                                      // weight 400
    0x90, 0x5F, 0x01, 0x00,                          // 9 pt = 90000
    0x06, 'T', 'a', 'h', 'o', 'm', 'a',
    0x01,                                            // Enabled
    0xFF, 0xFF, 0xFF, 0x00,                          // NoEditBackColor white
    0x00, 0x00, 0x00, 0x00,                          // NoEditForeColor black
    0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00,  // Border ClientEdge ModalFrame StaticEdge Formatted Hiphen NoEdit AutoSize
    0x02, '1', '0',
    0x0F, 'D', 'a', 't', 'e', ' ', 'D', 'D', ' ', 'M', 'M', ' ', 'Y', 'Y', 'Y', 'Y',
};
// clang-format on
}  // namespace

TEST(FieldStream, DateFieldByteForByte) {
  auto s = ReadFieldStream(kDateField);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->extentX, 2140);
  EXPECT_EQ(s->extentY, 476);
  EXPECT_EQ(s->backColor, 0x0000FFD0u);
  ASSERT_TRUE(s->font.has_value());
  EXPECT_EQ(s->font->name, "Tahoma");
  EXPECT_EQ(s->font->size, 90000);
  EXPECT_EQ(s->font->weight, 400);
  EXPECT_TRUE(s->staticEdge);
  EXPECT_TRUE(s->formatted);
  EXPECT_FALSE(s->autoSize);
  EXPECT_EQ(s->width, "10");
  EXPECT_EQ(s->editType, "Date DD MM YYYY");
  EXPECT_EQ(WriteFieldStream(*s), kDateField);
}

TEST(FieldStream, NoFontAndOtherVersionsAndDamage) {
  FieldSettings s;
  s.font.reset();
  s.noEdit = true;
  s.hiphen = true;
  s.editType = "Real 2";
  s.width = "15";
  std::vector<uint8_t> bytes = WriteFieldStream(s);
  EXPECT_EQ(bytes[28], 0xFF);  // no font: the container's
  auto back = ReadFieldStream(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_FALSE(back->font.has_value());
  EXPECT_EQ(WriteFieldStream(*back), bytes);

  // Another version: read through, custom properties at their defaults.
  std::vector<uint8_t> older = bytes;
  older[4] = 0x01;
  auto old = ReadFieldStream(older);
  ASSERT_TRUE(old.has_value());
  EXPECT_EQ(old->editType, "Alpha");
  EXPECT_EQ(old->width, "10");
  EXPECT_FALSE(old->noEdit);
  EXPECT_TRUE(old->staticEdge);
  EXPECT_TRUE(old->autoSize);

  // Cut short, or stock properties the field does not keep.
  for (size_t n : {0ul, 10ul, bytes.size() - 1})
    EXPECT_FALSE(ReadFieldStream(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n)).has_value()) << n;
  std::vector<uint8_t> caption = bytes;
  caption[16] |= 0x02;
  EXPECT_FALSE(ReadFieldStream(caption).has_value());
}
