// Text members of CZEFUtil: numbers read from fixed-width fields, trimming,
// centring, packing and aligning texts, and the Italian hyphenation that
// breaks texts into print lines. Texts are cp1252 bytes.
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "FieldText.h"
#include "ZEFUtil.h"

namespace {

// Numbers are read in the "C" locale whatever the process locale is.
locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// The first length characters of a field, up to a zero byte; nothing for a
// length of 0 or less.
std::string TextOfLength(const char* text, int length) {
  return length > 0 ? win::FieldText(text, static_cast<size_t>(length)) : std::string();
}

int32_t ReadInt(const char* text, int length) {
  const std::string s = TextOfLength(text, length);
  long long v = strtoll_l(s.c_str(), nullptr, 10, CLocale());
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

bool IsTrailingBlank(char c) { return c == ' ' || c == '\t' || c == '\0'; }

std::string TrimTrailing(std::string s) {
  while (!s.empty() && IsTrailingBlank(s.back())) s.pop_back();
  return s;
}

// Runs of blanks and zero bytes become one blank, with one in front and one
// at the end; an empty text stays empty.
std::string Pack(const char* text, size_t length) {
  std::string out;
  bool any = false, gap = false;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\0') {
      gap = true;
      continue;
    }
    if (!any || gap) out += ' ';
    out += c;
    any = true;
    gap = false;
  }
  if (any) out += ' ';
  return out;
}

std::string Justify(const std::string& text, size_t w) {
  std::string packed = Pack(text.data(), text.size());
  std::string t = TrimTrailing(packed.empty() ? packed : packed.substr(1, w));
  if (t.find(' ') == std::string::npos || std::strchr(".:!;?", t.back())) return t;
  // Widen: each pass doubles the blanks left to right, skipping a blank
  // that directly follows one inserted in the same pass.
  while (t.size() < w) {
    size_t inserted = std::string::npos;
    for (size_t i = 0; i < t.size() && t.size() < w; ++i) {
      if (t[i] == ' ' && !(inserted != std::string::npos && i == inserted + 1)) {
        t.insert(i + 1, 1, ' ');
        inserted = ++i;
      }
    }
  }
  return t;
}

// The aligned form of a text (trailing blanks already removed): exactly w
// characters for codes 0-2, the justified text for 3, the text otherwise.
std::string AlignText(const std::string& t, size_t w, int code) {
  switch (code) {
    case 0: {
      const size_t start = t.find_first_not_of(' ');
      std::string s = start == std::string::npos ? std::string() : t.substr(start, w);
      return s + std::string(w - s.size(), ' ');
    }
    case 1: {
      std::string s(w, ' ');
      if (t.size() > w)
        s = t.substr(0, w);
      else
        s.replace((w - t.size()) / 2, t.size(), t);
      return s;
    }
    case 2:
      return t.size() >= w ? t.substr(0, w) : std::string(w - t.size(), ' ') + t;
    case 3:
      return Justify(t, w);
    default:
      return t;
  }
}

// One line of Sillaba as AlignStr would leave it.
std::string AlignLine(const std::string& line, size_t w, int code) {
  return AlignText(TrimTrailing(line.substr(0, w)), w, code);
}

}  // namespace

int CZEFUtil::AtoI_l(const char* text, int length) const { return ReadInt(text, length); }

int32_t CZEFUtil::AtoL_l(const char* text, int length) const { return ReadInt(text, length); }

double CZEFUtil::AtoF_l(const char* text, int length) const {
  std::string s = TextOfLength(text, length);
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  return strtod_l(s.c_str(), nullptr, CLocale());
}

char* CZEFUtil::RemoveTrailingBlanks(char* text, int length) const {
  if (!text) return text;
  if (length <= 0) length = static_cast<int>(std::strlen(text));
  for (int i = length - 1; i >= 0 && IsTrailingBlank(text[i]); --i) text[i] = '\0';
  return text;
}

char* CZEFUtil::CenterString(const char* text, char* buffer, int length, int width) const {
  if (!buffer || width <= 0) return buffer;
  if (length < 0) length = text ? static_cast<int>(std::strlen(text)) : 0;
  std::memset(buffer, ' ', static_cast<size_t>(width));
  if (!text || length == 0) return buffer;
  if (length > width)
    std::memcpy(buffer, text, static_cast<size_t>(width));
  else
    std::memcpy(buffer + (width - length) / 2, text, static_cast<size_t>(length));
  return buffer;
}

char* CZEFUtil::PackBlank(const char* text, char* buffer, int length) const {
  if (!buffer) return buffer;
  const std::string packed = text && length > 0 ? Pack(text, static_cast<size_t>(length)) : std::string();
  std::memcpy(buffer, packed.c_str(), packed.size() + 1);
  return buffer;
}

char* CZEFUtil::AlignStr(char* text, int width, int code) const {
  if (!text || width <= 0) return text;
  const size_t w = static_cast<size_t>(width);
  const size_t len = strnlen(text, w);
  if (len > 0) RemoveTrailingBlanks(text, static_cast<int>(len));
  const std::string aligned = AlignText(win::FieldText(text, len), w, code);
  if (code >= 0 && code <= 2)
    std::memcpy(text, aligned.data(), w);
  else if (code == 3)
    std::memcpy(text, aligned.c_str(), aligned.size() + 1);
  return text;
}

int CZEFUtil::Vocal(char c) const {
  return c == '\0' || std::strchr("aeiou\xE0\xE8\xEC\xF2\xF9\xE1\xE9\xED\xF3\xFA"
                                  "AEIOU",
                                  c)
             ? 1
             : 0;
}

int CZEFUtil::ByConVoc(const char* p) const {
  if (!p) return 0;
  // Positions past the end of the word read as zero bytes.
  const char p0 = p[0];
  const char p1 = p0 ? p[1] : '\0';
  const char p2 = p1 ? p[2] : '\0';
  if (Vocal(p0) && Vocal(p1)) return 1;
  if (p1 == p2) return 1;
  auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  static const char* const kSplit[] = {"NC", "NG", "NF", "NM", "NR", "NS", "NT", "NZ", "MB", "MP", "RC", "RS", "RT"};
  for (const char* pair : kSplit) {
    if (up(p1) == pair[0] && up(p2) == pair[1]) return 1;
  }
  return 0;
}

void CZEFUtil::Sillaba(char* text, std::vector<std::string>* lines, int width, int code, int hyphenate) const {
  if (!text || !lines) return;
  for (char* p = text; *p; ++p) {
    if (*p == '\r')
      *p = ' ';
    else if (*p == '\n')
      *p = '|';
  }
  // One column stays free for the hyphen, so a line needs two.
  const size_t w = width < 2 ? 2 : static_cast<size_t>(width);
  std::string line;
  auto emitLine = [&](const std::string& l) { lines->push_back(AlignLine(l, w, code)); };
  auto add = [&](std::string piece, bool blank) {
    if (!line.empty() && line.size() + piece.size() > w - 1) {
      if (line.back() != ' ') line += '-';
      emitLine(line);
      line.clear();
    }
    // A piece wider than a line is cut, each cut marked with a hyphen.
    while (line.empty() && piece.size() > w - 1) {
      emitLine(piece.substr(0, w - 1) + "-");
      piece.erase(0, w - 1);
    }
    line += piece;
    if (blank) line += ' ';
  };
  auto addWord = [&](const std::string& word) {
    if (!hyphenate || word.size() <= 3) {
      add(word, true);
      return;
    }
    const size_t n = word.size();
    const char* p = word.c_str();  // terminated: p[n] reads as zero
    std::string piece;
    size_t k = 0;
    while (k + 1 < n) {
      if (ByConVoc(p + k)) {
        if (ByConVoc(p + k + 1) && !Vocal(p[k + 2])) piece += p[k++];
        piece += p[k];
        if (p[k + 1]) piece += p[k + 1];
        ++k;
        add(piece, false);
        piece.clear();
      } else if (Vocal(p[k])) {
        if (Vocal(p[k + 1])) piece += p[k++];
        piece += p[k];
        add(piece, false);
        piece.clear();
      } else {
        piece += p[k];
      }
      ++k;
    }
    if (k < n) piece += p[k];
    add(piece, true);
  };

  const std::string s(text);
  size_t i = s.find_first_not_of('|');
  while (i != std::string::npos && i < s.size()) {
    size_t end = s.find('|', i);
    if (end == std::string::npos) end = s.size();
    const std::string paragraph = s.substr(i, end - i);
    for (size_t start = 0; start < paragraph.size();) {
      size_t stop = paragraph.find(' ', start);
      if (stop == std::string::npos) stop = paragraph.size();
      if (stop > start) addWord(paragraph.substr(start, stop - start));
      start = stop + 1;
    }
    if (!line.empty()) {
      emitLine(line);
      line.clear();
    }
    i = end + 1;
    for (; i < s.size() && s[i] == '|'; ++i) emitLine(std::string());
  }
}
