// Text members: width-bounded number parsing, trimming, centring, packing,
// alignment and justification, and the hyphenation of Italian words
// (cp1252 bytes) into print lines.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "ZEFUtil.h"

namespace {

CZEFUtil textUtil;

// Sillaba needs a writable, terminated text because it changes the characters in place, so each
// call works on its own copy.
std::vector<std::string> Lines(std::string text, int width, int code, int hyphenate) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  std::vector<std::string> lines;
  textUtil.Sillaba(buffer.data(), &lines, width, code, hyphenate);
  return lines;
}

}  // namespace

TEST(ZEFUtilText, WidthBoundedIntegers) {
  const std::string longField = "123" + std::string(147, ' ');
  struct Case {
    const char* text;
    // The width is an upper limit: reading also stops at a terminator or at the first character
    // that is not part of the number. "0042AB" over 2 characters is "00", hence 0. A negative
    // width gives 0, and numbers too large stop at the int limits, in AtoL_l too.
    int length;
    int expected;
  } cases[] = {{"0042AB", 4, 42},
               {"0042AB", 2, 0},
               {"  -12xy", 7, -12},
               {"+7", 2, 7},
               {"", 5, 0},
               {"12\0 34", 6, 12},
               {"   ", 3, 0},
               {"12", -1, 0},
               {"99999999999", 11, INT_MAX},
               {"-99999999999", 12, INT_MIN},
               {"1.234", 5, 1},
               {longField.c_str(), 150, 123},
               {nullptr, 3, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(textUtil.AtoI_l(c.text, c.length), c.expected) << (c.text ? c.text : "null") << " / " << c.length;
    EXPECT_EQ(textUtil.AtoL_l(c.text, c.length), c.expected) << (c.text ? c.text : "null") << " / " << c.length;
  }
  // A full field is not terminated: only its own width is read.
  const char record[8] = {'0', '0', '1', '2', '3', '4', '5', '6'};
  EXPECT_EQ(textUtil.AtoL_l(record, 4), 12);
}

TEST(ZEFUtilText, WidthBoundedDecimals) {
  const std::string longField = std::string(120, ' ').append("0,25");
  struct Case {
    const char* text;
    // Comma and point both serve as the decimal mark and there is no thousands separator:
    // "1.234,56" is read as 1.234 and ends at the comma.
    int length;
    double expected;
  } cases[] = {{"12,50", 5, 12.5},  {"1.234,56", 8, 1.234}, {"  -3,5", 6, -3.5},
               {"12,5", 2, 12},     {"abc", 3, 0},          {"1e3", 3, 1000},
               {"0,005", 5, 0.005}, {",5", 2, 0.5},         {longField.c_str(), 124, 0.25},
               {"7,5", 0, 0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(textUtil.AtoF_l(c.text, c.length), c.expected) << c.text << " / " << c.length;
  const char text[] = "3,75";
  textUtil.AtoF_l(text, 4);
  EXPECT_STREQ(text, "3,75");  // the caller's text is not changed
}

TEST(ZEFUtilText, RemoveTrailingBlanks) {
  char a[7] = {'a', 'b', ' ', '\t', '\0', ' ', 'x'};
  // Works back from the sixth byte through blanks, tabs and embedded terminators, clearing each,
  // and stops at 'b'. The 'x' lies outside the given length and stays.
  textUtil.RemoveTrailingBlanks(a, 6);
  EXPECT_EQ(std::string(a, 7), std::string("ab\0\0\0\0x", 7));
  char b[] = " a  ";
  // Without a length the text's own terminator sets the end. Leading blanks are kept.
  EXPECT_STREQ(textUtil.RemoveTrailingBlanks(b), " a");
  char c[] = "   ";
  EXPECT_STREQ(textUtil.RemoveTrailingBlanks(c), "");
}

TEST(ZEFUtilText, CenterAndPack) {
  struct Case {
    const char* text;
    // -1 takes the whole text, other values only that many characters. An odd blank goes to the
    // right: "abc" in 6 has one blank before and two after.
    int length;
    int width;
    const char* expected;
  } cases[] = {{"ab", -1, 6, "  ab  "},
               {"abc", -1, 6, " abc  "},
               {"abcdefgh", -1, 4, "abcd"},
               {"abcdef", 2, 6, "  ab  "},
               {"", -1, 3, "   "}};
  for (const auto& c : cases) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    textUtil.CenterString(c.text, buffer, c.length, c.width);
    EXPECT_EQ(std::string(buffer, c.width), c.expected) << c.text;
    EXPECT_EQ(buffer[c.width], '#');  // no terminator
  }
  struct Pack {
    std::string text;
    const char* expected;
  } packs[] = {{"  a   b  ", " a b "}, {std::string("a\0\0b", 4), " a b "}, {"     ", ""}, {"ab", " ab "}, {"", ""}};
  for (const auto& p : packs) {
    char buffer[32];
    // The size is passed because a zero byte inside the text counts as a blank. Each run shrinks
    // to one blank, and a text with any content gets one on both sides even if it had none; blanks
    // alone give an empty string.
    EXPECT_STREQ(textUtil.PackBlank(p.text.data(), buffer, static_cast<int>(p.text.size())), p.expected) << p.text;
  }
}

TEST(ZEFUtilText, AlignStr) {
  struct Case {
    const char* text;
    int width;
    // Codes 0, 1 and 2 align left, centre and right after trimming; 3 justifies; 9 only trims the
    // end. Justifying gives spare blanks to the leftmost gaps first: "a b c d" has 5 to spread
    // over 3 gaps, which grow by 2, 2 and 1. Lines ending in "." or "?" are not stretched.
    int code;
    std::string expected;
  } cases[] = {{"ab", 6, 2, "    ab"},
               {"ab", 6, 1, "  ab  "},
               {"ab", 6, 0, "ab    "},
               {"  ab  ", 6, 0, "ab    "},
               {" ab", 6, 1, "  ab  "},
               {"ab\t ", 6, 2, "    ab"},
               {"abcdefgh", 4, 2, "abcd"},
               {"", 4, 0, "    "},
               {"ab", 6, 3, "ab"},
               {"uno due tre", 13, 3, "uno  due  tre"},
               {"uno   due tre", 13, 3, "uno  due  tre"},
               {"uno due trenta", 13, 3, "uno due trent"},
               {"uno due tre.", 14, 3, "uno due tre."},
               {"a b c d", 12, 3, "a   b   c  d"},
               {"perch\xE9 no?", 14, 3, "perch\xE9 no?"},
               {"ab   ", 6, 9, "ab"}};
  for (const auto& c : cases) {
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    std::memcpy(buffer, c.text, std::strlen(c.text) + 1);
    textUtil.AlignStr(buffer, c.width, c.code);
    // These codes fill exactly the width and are compared by length; the others leave a terminated
    // string that may be shorter.
    if (c.code >= 0 && c.code <= 2) {
      EXPECT_EQ(std::string(buffer, c.width), c.expected) << c.text << " code " << c.code;
    } else {
      EXPECT_EQ(std::string(buffer), c.expected) << c.text << " code " << c.code;
    }
  }
}

TEST(ZEFUtilText, VowelsAndSyllableTest) {
  struct Vowel {
    char c;
    // A terminator counts as a vowel. Lower-case accented letters do too, but the capital \xC8
    // does not.
    int expected;
  } vowels[] = {{'a', 1},    {'E', 1},  {'u', 1}, {'\xE0', 1}, {'\xE8', 1}, {'\xE9', 1}, {'\xF9', 1},
                {'\xFA', 1}, {'\0', 1}, {'b', 0}, {'y', 0},    {'\xC8', 0}, {' ', 0}};
  for (const auto& v : vowels) EXPECT_EQ(textUtil.Vocal(v.c), v.expected) << int(static_cast<unsigned char>(v.c));
  struct Syllable {
    const char* p;
    // The text starts at the vowel to be tested. "a" passes because its next character is the
    // terminator, which counts as a vowel. The doubled-consonant check is case-sensitive: "att"
    // passes and "aTt" does not.
    int expected;
  } syllables[] = {{"aio", 1}, {"att", 1}, {"ant", 1}, {"aNT", 1}, {"amb", 1}, {"arc", 1},
                   {"ata", 0}, {"abr", 0}, {"aTt", 0}, {"ta", 0},  {"a", 1}};
  for (const auto& s : syllables) EXPECT_EQ(textUtil.ByConVoc(s.p), s.expected) << s.p;
}

TEST(ZEFUtilText, SillabaBreaksItalianWords) {
  using L = std::vector<std::string>;
  struct Case {
    std::string text;
    // The hyphen takes up one place of the width, so "tavolo" in 3 yields two letters a line. With
    // hyphenate 0 words move whole to the next line, but one longer than the line is still cut, as
    // 4 letters plus a hyphen in a width of 5. "|" breaks a line as a line feed does, and leading
    // ones add no empty lines. With code 3 lines are not padded to the width.
    int width, code, hyphenate;
    L expected;
  } cases[] = {
      {"", 10, 0, 1, L{}},
      {"tavolo", 3, 0, 1, L{"ta-", "vo-", "lo "}},
      {"tanto", 4, 0, 1, L{"tan-", "to  "}},
      {"atto", 3, 0, 1, L{"at-", "to "}},
      {"citt\xE0 universit\xE0", 10, 0, 1, L{"citt\xE0 uni-", "versit\xE0   "}},
      {"uno due tre quattro", 10, 0, 0, L{"uno due   ", "tre       ", "quattro   "}},
      {"uno due tre quattro", 10, 2, 0, L{"   uno due", "       tre", "   quattro"}},
      {"uno due tre quattro cinque", 12, 3, 0, L{"uno  due tre", "quattro", "cinque"}},
      {"a\n\nb", 5, 0, 0, L{"a    ", "     ", "b    "}},
      {"a\r\nb", 3, 0, 0, L{"a  ", "b  "}},
      {"||a", 3, 0, 0, L{"a  "}},
      {"abcdefghijkl", 5, 0, 0, L{"abcd-", "efgh-", "ijkl "}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.width, c.code, c.hyphenate), c.expected) << c.text;

  char text[] = "uno\r\ndue";
  std::vector<std::string> lines;
  textUtil.Sillaba(text, &lines, 10, 0, 0);
  // CR becomes a blank and LF a bar, one character for one, so the length of the text is
  // unchanged.
  EXPECT_STREQ(text, "uno |due");  // CR and LF are rewritten in the caller's text
}

TEST(ZEFUtilText, SillabaKeepsEveryCharacterOfLongPieces) {
  for (int hyphenate : {0, 1}) {
    // Far longer than a line, first without a vowel and then with nothing else, so neither half
    // offers an ordinary syllable break.
    const std::string word = std::string(300, 'b') + std::string(300, 'a');
    const auto lines = Lines(word + " fine", 40, 0, hyphenate);
    std::string joined;
    for (const auto& l : lines) {
      EXPECT_EQ(l.size(), 40u);
      std::string t = l.substr(0, l.find_last_not_of(' ') + 1);
      // The word contains neither blanks nor hyphens, so whatever is stripped here was added by
      // the line breaking.
      if (!t.empty() && t.back() == '-') t.pop_back();
      joined += t;
    }
    EXPECT_EQ(joined.substr(0, 600), word) << hyphenate;
    // Only the end is compared because blanks at line ends were stripped, so the one before "fine"
    // may be missing from the joined text.
    EXPECT_EQ(joined.substr(joined.size() - 4), "fine") << hyphenate;
  }
}
