// The fixed-record file checker of the tests.
#include "FixedRecordCheck.h"

namespace {

bool Allowed(char ch, FixedKind kind) {
  const unsigned char c = static_cast<unsigned char>(ch);
  switch (kind) {
    case FixedKind::Numeric: return c >= '0' && c <= '9';
    case FixedKind::Alpha: return c >= 0x20 && c <= 0x7E;
    case FixedKind::Upper: return c >= 0x20 && c <= 0x7E && !(c >= 'a' && c <= 'z');
  }
  return false;
}

const char* KindName(FixedKind kind) {
  switch (kind) {
    case FixedKind::Numeric: return "numeric";
    case FixedKind::Alpha: return "alphanumeric";
    case FixedKind::Upper: return "upper-case";
  }
  return "?";
}

}  // namespace

std::string FixedFile::Field(size_t record, size_t pos, size_t len) const {
  if (record >= records.size() || pos < 1 || pos - 1 >= records[record].size()) return std::string();
  return records[record].substr(pos - 1, len);
}

std::string FixedFile::Code(size_t record, const FixedLayout& layout) const {
  return layout.codeLen ? Field(record, layout.codePos, layout.codeLen) : std::string();
}

std::string FixedFile::Problems() const {
  std::string s;
  for (const std::string& p : problems) s += p + "\n";
  return s;
}

FixedFile CheckFixedFile(const std::string& bytes, const FixedLayout& layout) {
  FixedFile f;
  const size_t step = layout.length + layout.end.size();
  if (step == 0) {
    f.problems.push_back("layout without a length");
    return f;
  }
  if (bytes.size() % step != 0)
    f.problems.push_back("file of " + std::to_string(bytes.size()) + " bytes is not a whole number of " +
                         std::to_string(step) + "-byte records");
  for (size_t at = 0; at + step <= bytes.size(); at += step) {
    const size_t n = f.records.size() + 1;
    const std::string rec = bytes.substr(at, layout.length);
    if (bytes.compare(at + layout.length, layout.end.size(), layout.end) != 0)
      f.problems.push_back("record " + std::to_string(n) + ": wrong record end");
    if (layout.printableOnly)
      for (size_t i = 0; i < rec.size(); ++i)
        if (!Allowed(rec[i], FixedKind::Alpha)) {
          f.problems.push_back("record " + std::to_string(n) + ": byte " + std::to_string(static_cast<unsigned char>(rec[i])) +
                               " at position " + std::to_string(i + 1));
          break;
        }
    f.records.push_back(rec);
  }
  for (size_t r = 0; r < f.records.size(); ++r) {
    const std::string code = f.Code(r, layout);
    std::vector<const std::vector<FixedField>*> lists;
    if (auto it = layout.fields.find(""); it != layout.fields.end()) lists.push_back(&it->second);
    if (auto it = layout.fields.find(code); !code.empty() && it != layout.fields.end()) lists.push_back(&it->second);
    for (const auto* list : lists)
      for (const FixedField& fld : *list) {
        if (fld.pos < 1 || fld.pos - 1 + fld.len > layout.length) {
          f.problems.push_back("layout field at " + std::to_string(fld.pos) + " outside the record");
          continue;
        }
        const std::string v = f.records[r].substr(fld.pos - 1, fld.len);
        for (char c : v)
          if (!Allowed(c, fld.kind)) {
            f.problems.push_back("record " + std::to_string(r + 1) + " (" + code + "): " + KindName(fld.kind) +
                                 " field " + std::to_string(fld.pos) + "-" + std::to_string(fld.pos + fld.len - 1) +
                                 " holds \"" + v + "\"");
            break;
          }
      }
  }
  if (!f.records.empty()) {
    if (!layout.header.empty() && f.Code(0, layout) != layout.header)
      f.problems.push_back("first record is \"" + f.Code(0, layout) + "\", not the header \"" + layout.header + "\"");
    if (!layout.trailer.empty() && f.Code(f.records.size() - 1, layout) != layout.trailer)
      f.problems.push_back("last record is \"" + f.Code(f.records.size() - 1, layout) + "\", not the trailer \"" +
                           layout.trailer + "\"");
    for (size_t r = 1; r + 1 < f.records.size(); ++r) {
      const std::string code = f.Code(r, layout);
      if ((!layout.header.empty() && code == layout.header) || (!layout.trailer.empty() && code == layout.trailer))
        f.problems.push_back("record " + std::to_string(r + 1) + ": header or trailer inside the file");
    }
  } else if (!layout.header.empty() || !layout.trailer.empty()) {
    f.problems.push_back("no records");
  }
  return f;
}
