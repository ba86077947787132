// The cp1252 codec: every byte round-trips, the 0x80-0x9F range follows
// the Windows table, fields stop at their first zero byte, and characters
// outside cp1252 (or broken UTF-8) become '?' and are reported.
#include <gtest/gtest.h>

#include <QString>
#include <string_view>

#include "Cp1252.h"
#include "FieldText.h"
#include "PlainText.h"

using namespace win;

TEST(Cp1252, EveryByteRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    bool exact = false;
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(&byte, 1), &exact), std::string(1, byte)) << b;
    EXPECT_TRUE(exact) << b;
    EXPECT_EQ(QStringToCp1252(Cp1252ToQString(&byte, 1), &exact), std::string(1, byte)) << b;
    EXPECT_TRUE(exact) << b;
  }
}

TEST(Cp1252, DecodesTheWindowsTable) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  } cases[] = {{0x80, "€"}, {0x85, "…"}, {0x8A, "Š"},      {0x91, "‘"}, {0x92, "’"},      {0x93, "“"},     {0x96, "–"},
               {0x99, "™"}, {0x9F, "Ÿ"}, {0xA0, "\u00A0"}, {0xE0, "à"}, {0xE8, "è"},      {0xE9, "é"},     {0xEC, "ì"},
               {0xF2, "ò"}, {0xF9, "ù"}, {0xB0, "°"},      {0xFF, "ÿ"}, {0x81, "\u0081"}, {0x9D, "\u009D"}};
  for (const auto& c : cases) {
    const char byte = static_cast<char>(c.byte);
    EXPECT_EQ(Cp1252ToUtf8(&byte, 1), c.utf8) << int(c.byte);
    EXPECT_EQ(Cp1252ToQString(&byte, 1), QString::fromUtf8(c.utf8)) << int(c.byte);
  }
}

TEST(Cp1252, FieldStopsAtFirstZeroByteWithinLength) {
  const char field[8] = {'C', 'a', 'f', static_cast<char>(0xE8), 0, 'x', 'y', 'z'};
  EXPECT_EQ(Cp1252ToUtf8(field, sizeof field), "Cafè");
  EXPECT_EQ(Cp1252ToUtf8(field, 2), "Ca");
  const char full[3] = {'a', 'b', 'c'};  // full field, no terminator
  EXPECT_EQ(Cp1252ToUtf8(full, 3), "abc");
  EXPECT_EQ(Cp1252ToQString(field, 8), QString::fromUtf8("Cafè"));
  EXPECT_EQ(Cp1252ToUtf8(nullptr, 4), "");
}

// The raw text of a field keeps its cp1252 bytes; an array gives its width.
TEST(Cp1252, FieldTextStopsAtZeroByteOrWidth) {
  const char field[8] = {'C', 'i', 't', 't', static_cast<char>(0xE0), 0, 'x', 'y'};
  EXPECT_EQ(FieldText(field, 8), "Citt\xE0");
  EXPECT_EQ(FieldText(field), "Citt\xE0");
  EXPECT_EQ(FieldText(field, 3), "Cit");
  EXPECT_EQ(FieldText(field, 0), "");
  const char full[4] = {static_cast<char>(0x80), 'a', 'b', 'c'};  // no terminator
  EXPECT_EQ(FieldText(full), "\x80"
                             "abc");
  EXPECT_EQ(Cp1252ToUtf8(FieldText(full).c_str(), 4), "€abc");
  EXPECT_EQ(FieldText(nullptr, 4), "");
}

// The padding blanks go, the blanks inside and in front stay.
TEST(Cp1252, TrimmedTextDropsOnlyTrailingBlanks) {
  EXPECT_EQ(TrimmedText("Citt\xE0   "), "Citt\xE0");
  EXPECT_EQ(TrimmedText("  Caff\xE8 \x80  "), "  Caff\xE8 \x80");
  EXPECT_EQ(TrimmedText("    "), "");
  EXPECT_EQ(TrimmedText(""), "");
  const char field[8] = {'A', 'B', ' ', ' ', 0, 'x', ' ', ' '};
  EXPECT_EQ(TrimmedFieldText(field, sizeof field), "AB");
  const char full[4] = {'A', ' ', 'B', ' '};  // no terminator
  EXPECT_EQ(TrimmedFieldText(full, sizeof full), "A B");
}

// The blanks given go from the right only, or from both sides; a tab is
// text unless named, and so is a zero byte.
TEST(Cp1252, TrimmedAndStrippedTextByTheirBlanks) {
  const struct {
    std::string_view testo, blanks, destra, entrambi;
  } cases[] = {
      {"  Citt\xE0  ", " ", "  Citt\xE0", "Citt\xE0"},
      {"\t Caff\xE8 \t", " ", "\t Caff\xE8 \t", "\t Caff\xE8 \t"},
      {"\t Caff\xE8 \t", " \t", "\t Caff\xE8", "Caff\xE8"},
      {std::string_view(" A\0 ", 4), " ", std::string_view(" A\0", 3), std::string_view("A\0", 2)},
      {"   ", " ", "", ""},
      {"", " \t", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimmedText(c.testo, c.blanks), c.destra) << c.testo;
    EXPECT_EQ(StrippedText(c.testo, c.blanks), c.entrambi) << c.testo;
  }
  EXPECT_EQ(StrippedText("  1.234,56 "), "1.234,56");
}

// Accented letters fold to their plain letter; other bytes have none.
TEST(Cp1252, PlainLetterOfAccentedLetters) {
  const struct {
    unsigned char byte;
    char plain;
  } cases[] = {{0xE0, 'a'}, {0xE8, 'e'}, {0xE9, 'e'}, {0xEC, 'i'}, {0xF2, 'o'}, {0xF9, 'u'},
               {0xC0, 'A'}, {0xC7, 'C'}, {0xD1, 'N'}, {0xDF, 's'}, {0xFF, 'y'}, {0xD7, 0},
               {0xF7, 0},   {0xBF, 0},   {0xA0, 0},   {0x80, 0},   {'a', 0}};
  for (const auto& c : cases) EXPECT_EQ(PlainLetter(c.byte), c.plain) << int(c.byte);
}

TEST(Cp1252, AppendUtf8OfCodePoints) {
  std::string out = "x";
  for (char32_t cp : {U'a', U'\u00E0', U'\u20AC'}) AppendUtf8(out, cp);
  EXPECT_EQ(out, "xa\xC3\xA0\xE2\x82\xAC");
}

TEST(Cp1252, UnrepresentableAndInvalidBecomeReplacement) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {{"漢字", "??"},
               {"a😀b", "a?b"},           // outside the BMP: one character, one '?'
               {"\u0080", "?"},          // a C1 control cp1252 uses for '€'
               {"x\xC3", "x?"},          // truncated sequence
               {"\xC0\xAF", "??"},       // overlong encoding
               {"\xED\xA0\x80", "???"},  // encoded surrogate
               {"\xFF", "?"}};
  for (const auto& c : cases) {
    bool exact = true;
    EXPECT_EQ(Utf8ToCp1252(c.in, &exact), c.out) << c.in;
    EXPECT_FALSE(exact) << c.in;
  }
  bool exact = false;
  EXPECT_EQ(Utf8ToCp1252("Però € 10", &exact), "Per\xF2 \x80 10");
  EXPECT_TRUE(exact);
  EXPECT_EQ(QStringToCp1252(QString::fromUtf8("漢😀"), &exact), "??");
  EXPECT_FALSE(exact);
}

TEST(Cp1252, SourceLiteralsBecomeCp1252Bytes) {
  EXPECT_STREQ("Città"_cp, "Citt\xE0");
  EXPECT_STREQ("Caffè € – “sì”"_cp, "Caff\xE8 \x80 \x96 \x93s\xEC\x94");
  EXPECT_STREQ("plain"_cp, "plain");
  EXPECT_EQ(Cp1252ToQString("Forlì €"_cp), QString::fromUtf8("Forlì €"));
  // Pieces of a joined literal take the suffix once.
  EXPECT_STREQ("È "
               "già"_cp,
               "\xC8 gi\xE0");
}

// The text a message box or a field takes: the cp1252 bytes of each kind.
TEST(Cp1252, TextsOfMessagesAndFields) {
  char buffer[8] = "Per\xF2";
  const std::string runtime = "Caff\xE8";
  const char* pointer = runtime.c_str();
  EXPECT_EQ(CpText("Citta").View(), "Citta");
  EXPECT_EQ(CpText("Città"_cp).View(), "Citt\xE0");
  EXPECT_EQ(CpText(runtime).View(), "Caff\xE8");
  EXPECT_EQ(CpText(pointer).View(), "Caff\xE8");
  EXPECT_EQ(CpText(buffer).View(), "Per\xF2");
  EXPECT_TRUE(CpText(static_cast<const char*>(nullptr)).empty());
}
