// The key builder lays each segment down as the engine compares it: a
// composite key against a buffer made by hand, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "RecordKey.h"

namespace {

TEST(RecordKey, CompositeKeyMatchesTheHandMadeBuffer) {
  const int16_t tipo = -2;
  const int32_t numero = 70001;
  const double data = 46021.5;
  unsigned char atteso[KEY_BUFFER_SIZE] = {};
  std::memcpy(atteso, "Citt\xe0", 5);  // cp1252, zero-filled to 12 bytes
  std::memcpy(atteso + 12, &tipo, 2);
  std::memcpy(atteso + 14, &numero, 4);
  std::memcpy(atteso + 18, &data, 8);

  orv::RecordKey k;
  k.Text("Citt\xe0", 12).I16(tipo).I32(numero).F64(data);
  EXPECT_EQ(k.len, 26u);
  EXPECT_EQ(std::memcmp(k.b, atteso, sizeof atteso), 0);
  EXPECT_EQ(k.I16At(12), tipo);
  EXPECT_EQ(k.I32At(14), numero);
  EXPECT_EQ(k.F64At(18), data);
}

TEST(RecordKey, TextStopsAtZeroAndAtItsWidth) {
  // A field read from a record: the bytes past its terminator are not key.
  const char campo[8] = {'A', 'B', '\0', 'x', 'x', 'x', 'x', 'x'};
  orv::RecordKey k;
  k.Text(campo, 8).Text("ABCDEFGH", 4).I16(1);
  const unsigned char atteso[14] = {'A', 'B', 0, 0, 0, 0, 0, 0, 'A', 'B', 'C', 'D', 1, 0};
  EXPECT_EQ(std::memcmp(k.b, atteso, sizeof atteso), 0);
  EXPECT_EQ(k.len, 14u);
}

TEST(RecordKey, RefusesAKeyLongerThanTheBuffer) {
  orv::RecordKey k;
  k.Add(std::string(KEY_BUFFER_SIZE - 2, 'a').data(), KEY_BUFFER_SIZE - 2);
  EXPECT_NO_THROW(k.I16(1));
  EXPECT_THROW(k.Char('x'), std::out_of_range);
  EXPECT_THROW(k.I32At(KEY_BUFFER_SIZE - 2), std::out_of_range);
}

}  // namespace
