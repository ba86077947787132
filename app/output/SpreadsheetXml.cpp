// The XML spreadsheet writer.
#include "SpreadsheetXml.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <strings.h>
#include <vector>

#include "Cp1252.h"
#include "Format.h"
#include "NumeroSerie.h"
#include "TxtReader.h"
#include "ZEFUtil.h"

namespace {

constexpr const char* kHtmlNamespace = "http://www.w3.org/TR/REC-html40";

// A cp1252 text as ASCII XML: markup characters and every character
// outside ASCII as references; control characters other than tab, line
// feed and carriage return dropped (XML cannot hold them).
std::string EscapeChars(const char* text, bool attribute) {
  std::string out;
  if (!text) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    const unsigned char c = *p;
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (attribute && c == '"')
      out += "&quot;";
    else if (c == '\t' || c == '\n' || c == '\r')
      out += static_cast<char>(c);
    else if (c < 32 || c == 127)
      continue;
    else if (c < 128)
      out += static_cast<char>(c);
    else {
      const char32_t cp = win::Cp1252ToCodePoint(c);
      if (cp >= 0x80 && cp <= 0x9F) continue;  // the bytes cp1252 leaves undefined
      out += win::Format("&#%03u;", static_cast<unsigned>(cp));
    }
  }
  return out;
}

void ReplaceAll(std::string& s, const char* from, const char* to) {
  const size_t n = std::strlen(from);
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + std::strlen(to))) s.replace(at, n, to);
}

// True when <B>, <I> and <U> open and close in nested order.
bool TagsPair(const std::string& s) {
  std::vector<char> open;
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    if (s[i] != '<') continue;
    if (s[i + 2] == '>' && (s[i + 1] == 'B' || s[i + 1] == 'I' || s[i + 1] == 'U')) {
      open.push_back(s[i + 1]);
    } else if (s[i + 1] == '/' && i + 3 < s.size() && s[i + 3] == '>') {
      if (open.empty() || open.back() != s[i + 2]) return false;
      open.pop_back();
    }
  }
  return open.empty();
}

bool HasRichTags(const std::string& s) {
  return s.find("<B>") != std::string::npos || s.find("<I>") != std::string::npos || s.find("<U>") != std::string::npos;
}

std::string Part(const char* format, const char* value) {
  if (!value || !*value) return std::string();
  return win::Format(format, CSpreadsheetXml::EscapeAttribute(value).c_str());
}
std::string Part(const char* format, int value) { return value ? win::Format(format, value) : std::string(); }

std::string StylePart(const char* style) { return Part(" ss:StyleID=\"%s\"", style); }
std::string MergeAcross(int n) { return Part(" ss:MergeAcross=\"%d\"", n); }

}  // namespace

void ClearSpreadsheetStyleDef(tag_SpreadsheetStyleDef* def) {
  if (def) *def = tag_SpreadsheetStyleDef{};
}

tag_SpreadsheetDateTime OleDateToSystemTime(double date) {
  if (!(date >= 0)) date = 0;
  if (date > 2958465.0) date = 2958465.0;
  long long days = static_cast<long long>(std::floor(date));
  long long secs = std::llround((date - static_cast<double>(days)) * 86400.0);
  if (secs >= 86400) secs = 86399;
  // Civil date of a day count since 1970-01-01 (proleptic Gregorian).
  long long z = days - 25569 + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  tag_SpreadsheetDateTime t{};
  t.year = static_cast<int16_t>(y);
  t.month = static_cast<int16_t>(m);
  t.day = static_cast<int16_t>(d);
  t.hour = static_cast<int16_t>(secs / 3600);
  t.minute = static_cast<int16_t>(secs / 60 % 60);
  t.second = static_cast<int16_t>(secs % 60);
  t.milliseconds = 0;
  return t;
}

CSpreadsheetXml::~CSpreadsheetXml() = default;

std::string CSpreadsheetXml::NumberText(double value) {
  if (!std::isfinite(value)) return std::string();
  if (value == 0) return "0";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string CSpreadsheetXml::EscapeAttribute(const char* text) { return EscapeChars(text, true); }

std::string CSpreadsheetXml::EscapeText(const char* text) {
  std::string escaped = EscapeChars(text, false);
  std::string marked = escaped;
  static const char* const kMarks[][2] = {{"|B|", "<B>"},   {"|/B|", "</B>"}, {"|I|", "<I>"},
                                          {"|/I|", "</I>"}, {"|U|", "<U>"},   {"|/U|", "</U>"}};
  for (const auto& m : kMarks) ReplaceAll(marked, m[0], m[1]);
  return TagsPair(marked) ? marked : escaped;
}

std::string CSpreadsheetXml::Format(const char* format, ...) {
  if (!format) return std::string();
  va_list args;
  va_start(args, format);
  std::string s = win::FormatV(format, args);
  va_end(args);
  return s;
}

void CSpreadsheetXml::AppendFormat(std::string& text, const char* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  text += win::FormatV(format, args);
  va_end(args);
}

int CSpreadsheetXml::Write(const std::string& text) {
  if (!m_Sink.IsOpen() || m_nStatus != 0) return m_nStatus;
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  if (!m_Sink.Write(out)) m_nStatus = m_Sink.Cause();
  return m_nStatus;
}

int CSpreadsheetXml::Open(const std::string& path) {
  m_Sink.Abandon();
  m_nStatus = 0;
  if (!m_Sink.Open(path)) {
    m_nStatus = m_Sink.Cause();
    return m_nStatus;
  }
  m_strLine = std::string("<?xml version=\"1.0\"?><?mso-application progid=\"Excel.Sheet\"?>\n") +
              "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n" +
              " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n" +
              " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n" +
              " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\n" + " xmlns:html=\"" + kHtmlNamespace +
              "\">\n" + "<ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\" />\n";
  return Write(m_strLine);
}

int CSpreadsheetXml::Close() {
  if (!m_Sink.IsOpen()) return m_nStatus;
  Write("</Workbook>\n");
  if (m_nStatus != 0) {
    m_Sink.Abandon();
    return m_nStatus;
  }
  if (!m_Sink.Commit()) m_nStatus = m_Sink.Cause();
  return m_nStatus;
}

int CSpreadsheetXml::BeginStyles() {
  Write("<Styles>\n");
  if (m_nStatus == 0)
    Write("<Style ss:ID=\"Default\" ss:Name=\"Normal\"><Alignment ss:Vertical=\"Center\"/></Style>\n");
  return m_nStatus;
}

int CSpreadsheetXml::EndStyles() { return Write("</Styles>\n"); }

int CSpreadsheetXml::AddStyle(const tag_SpreadsheetStyleDef* def) {
  if (!def) return m_nStatus;
  const int f = def->flags;
  auto given = [](const char* s) { return s && *s; };
  m_strLine = Format(" <Style ss:ID=\"%s\">\n", EscapeAttribute(def->id).c_str());
  if (given(def->family) || given(def->fontName) || def->size || given(def->fontColor) || (f & SSF_BOLD)) {
    m_strLine += "  <Font ";
    if (given(def->fontName)) AppendFormat(m_strLine, "ss:FontName=\"%s\" ", EscapeAttribute(def->fontName).c_str());
    if (given(def->family)) AppendFormat(m_strLine, "x:Family=\"%s\" ", EscapeAttribute(def->family).c_str());
    if (def->size) AppendFormat(m_strLine, "ss:Size=\"%d\" ", def->size);
    if (given(def->fontColor)) AppendFormat(m_strLine, "ss:Color=\"%s\" ", EscapeAttribute(def->fontColor).c_str());
    if (f & SSF_BOLD) m_strLine += "ss:Bold=\"1\" ";
    if (f & SSF_UNDERLINE) m_strLine += "ss:Underline=\"Single\" ";
    m_strLine += "/>\n";
  }
  constexpr int kAlign = SSF_ALIGN_LEFT | SSF_ALIGN_CENTER | SSF_ALIGN_RIGHT | SSF_VALIGN_TOP | SSF_VALIGN_CENTER |
                         SSF_VALIGN_BOTTOM | SSF_WRAP;
  if (f & kAlign) {
    // One word per direction: an attribute may appear only once.
    m_strLine += "  <Alignment ";
    if (f & SSF_ALIGN_LEFT)
      m_strLine += "ss:Horizontal=\"Left\" ";
    else if (f & SSF_ALIGN_RIGHT)
      m_strLine += "ss:Horizontal=\"Right\" ";
    else if (f & SSF_ALIGN_CENTER)
      m_strLine += "ss:Horizontal=\"Center\" ";
    if (f & SSF_VALIGN_TOP)
      m_strLine += "ss:Vertical=\"Top\" ";
    else if (f & SSF_VALIGN_BOTTOM)
      m_strLine += "ss:Vertical=\"Bottom\" ";
    else if (f & SSF_VALIGN_CENTER)
      m_strLine += "ss:Vertical=\"Center\" ";
    if (f & SSF_WRAP) m_strLine += "ss:WrapText=\"1\" ";
    m_strLine += "/>\n";
  }
  if (given(def->interiorColor))
    AppendFormat(m_strLine, "  <Interior ss:Color=\"%s\" ss:Pattern=\"Solid\"/>\n",
                 EscapeAttribute(def->interiorColor).c_str());
  if (given(def->numberFormat))
    AppendFormat(m_strLine, "  <NumberFormat ss:Format=\"%s\"/>\n", EscapeAttribute(def->numberFormat).c_str());
  if (f & (SSF_BORDER_TOP | SSF_BORDER_LEFT | SSF_BORDER_RIGHT | SSF_BORDER_BOTTOM)) {
    m_strLine += "  <Borders>\n";
    static const std::pair<int, const char*> kBorders[] = {
        {SSF_BORDER_TOP, "Top"}, {SSF_BORDER_LEFT, "Left"}, {SSF_BORDER_RIGHT, "Right"}, {SSF_BORDER_BOTTOM, "Bottom"}};
    for (const auto& [bit, name] : kBorders)
      if (f & bit)
        AppendFormat(m_strLine, "   <Border ss:Position=\"%s\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>\n", name);
    m_strLine += "   </Borders>\n";
  }
  if (f & SSF_UNLOCKED) m_strLine += "  <Protection ss:Protected=\"0\"/>\n";
  m_strLine += " </Style>\n";
  return Write(m_strLine);
}

int CSpreadsheetXml::AddStyleParams(const char* id, const char* fontName, const char* family, int size,
                                    const char* fontColor, int bold, const char* interiorColor, const char* horizontal,
                                    const char* vertical, const char* numberFormat, int top, int left, int right,
                                    int bottom, int wrap) {
  tag_SpreadsheetStyleDef def;
  ClearSpreadsheetStyleDef(&def);
  def.id = id;
  def.fontName = fontName;
  def.family = family;
  def.size = size;
  def.fontColor = fontColor;
  def.interiorColor = interiorColor;
  def.numberFormat = numberFormat;
  int f = 0;
  if (bold) f |= SSF_BOLD;
  if (horizontal && strcasecmp(horizontal, "left") == 0)
    f |= SSF_ALIGN_LEFT;
  else if (horizontal && strcasecmp(horizontal, "right") == 0)
    f |= SSF_ALIGN_RIGHT;
  else
    f |= SSF_ALIGN_CENTER;
  if (vertical && strcasecmp(vertical, "top") == 0)
    f |= SSF_VALIGN_TOP;
  else if (vertical && strcasecmp(vertical, "bottom") == 0)
    f |= SSF_VALIGN_BOTTOM;
  else
    f |= SSF_VALIGN_CENTER;
  if (top) f |= SSF_BORDER_TOP;
  if (left) f |= SSF_BORDER_LEFT;
  if (right) f |= SSF_BORDER_RIGHT;
  if (bottom) f |= SSF_BORDER_BOTTOM;
  if (wrap) f |= SSF_WRAP;
  def.flags = f;
  return AddStyle(&def);
}

int CSpreadsheetXml::AddStyleSimple(const char* id, int size, int flags, const char* fontName, const char* family,
                                    const char* interiorColor, const char* fontColor, const char* numberFormat) {
  tag_SpreadsheetStyleDef def;
  ClearSpreadsheetStyleDef(&def);
  def.id = id;
  def.size = size;
  def.flags = flags;
  def.fontName = fontName;
  def.family = family;
  def.interiorColor = interiorColor;
  def.fontColor = fontColor;
  def.numberFormat = numberFormat;
  return AddStyle(&def);
}

int CSpreadsheetXml::BeginWorksheet(const char* name, int protect) {
  return Write(Format("<Worksheet ss:Name=\"%s\"%s>\n", EscapeAttribute(name ? name : "Foglio1").c_str(),
                      protect ? " ss:Protected=\"1\"" : ""));
}

int CSpreadsheetXml::EndWorksheet() { return Write("</Worksheet>\n"); }
int CSpreadsheetXml::BeginTable() { return Write("<Table>\n"); }
int CSpreadsheetXml::EndTable() { return Write("</Table>\n"); }

int CSpreadsheetXml::AddColumn(double width) {
  if (!(width > 0) || !std::isfinite(width)) width = 38.25;
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, width, std::chars_format::fixed, 2);
  return Write(" <Column ss:Width=\"" + std::string(buf, ec == std::errc() ? end : buf) + "\"/>\n");
}

int CSpreadsheetXml::BeginRowHeight(int height, const char* style) {
  return Write(Format(" <Row%s%s>\n", Part(" ss:Height=\"%d\"", height).c_str(), StylePart(style).c_str()));
}
int CSpreadsheetXml::BeginRow(const char* style) { return BeginRowHeight(0, style); }
int CSpreadsheetXml::EndRow() { return Write(" </Row>\n"); }
int CSpreadsheetXml::WriteText(const std::string& text) { return Write(text); }

int CSpreadsheetXml::AddCellStringEx(int mergeAcross, int mergeDown, int index, const char* text, const char* style) {
  const std::string parts = Part(" ss:Index=\"%d\"", index) + MergeAcross(mergeAcross) +
                            Part(" ss:MergeDown=\"%d\"", mergeDown) + StylePart(style);
  if (!text) return Write(Format("  <Cell%s></Cell>", parts.c_str()));
  const std::string escaped = EscapeText(text);
  if (!HasRichTags(escaped))
    return Write(Format("  <Cell%s><Data ss:Type=\"String\">%s</Data></Cell>\n", parts.c_str(), escaped.c_str()));
  return Write(Format("  <Cell%s><ss:Data ss:Type=\"String\" xmlns=\"%s\">%s</ss:Data></Cell>\n", parts.c_str(),
                      kHtmlNamespace, escaped.c_str()));
}

int CSpreadsheetXml::AddCellString(const char* text, const char* style) {
  return AddCellStringEx(0, 0, 0, text, style);
}
int CSpreadsheetXml::AddCellStringMerge(int mergeAcross, const char* text, const char* style) {
  return AddCellStringEx(mergeAcross, 0, 0, text, style);
}
int CSpreadsheetXml::AddCellStringMergeDown(int mergeAcross, int mergeDown, const char* text, const char* style) {
  return AddCellStringEx(mergeAcross, mergeDown, 0, text, style);
}

int CSpreadsheetXml::AddCellLinkEx(const char* link, int mergeAcross, int mergeDown, int index, const char* text,
                                   const char* style) {
  if (!text) return AddCellStringEx(mergeAcross, mergeDown, index, nullptr, style);
  const std::string parts = Part(" ss:Index=\"%d\"", index) + MergeAcross(mergeAcross) +
                            Part(" ss:MergeDown=\"%d\"", mergeDown) + StylePart(style) + Part(" ss:HRef=\"%s\"", link);
  return Write(
      Format("  <Cell%s><Data ss:Type=\"String\">%s</Data></Cell>\n", parts.c_str(), EscapeChars(text, false).c_str()));
}
int CSpreadsheetXml::AddCellLink(const char* link, const char* text, const char* style) {
  return AddCellLinkEx(link, 0, 0, 0, text, style);
}
int CSpreadsheetXml::AddCellLinkMerge(const char* link, int mergeAcross, const char* text, const char* style) {
  return AddCellLinkEx(link, mergeAcross, 0, 0, text, style);
}
int CSpreadsheetXml::AddCellLinkMergeDown(const char* link, int mergeAcross, int mergeDown, const char* text,
                                          const char* style) {
  return AddCellLinkEx(link, mergeAcross, mergeDown, 0, text, style);
}

int CSpreadsheetXml::AddCellDateMerge(int mergeAcross, const tag_SpreadsheetDateTime* d, const char* style) {
  const std::string parts = MergeAcross(mergeAcross) + StylePart(style);
  if (!d || d->year < 1900) return Write(Format("  <Cell%s></Cell>\n", parts.c_str()));
  return Write(Format("  <Cell%s><Data ss:Type=\"DateTime\">%04d-%02d-%02d</Data></Cell>\n", parts.c_str(), d->year,
                      d->month, d->day));
}
int CSpreadsheetXml::AddCellDateST(const tag_SpreadsheetDateTime* d, const char* style) {
  return AddCellDateMerge(0, d, style);
}
int CSpreadsheetXml::AddCellDate(double oleDate, const char* style) {
  const tag_SpreadsheetDateTime d = OleDateToSystemTime(oleDate);
  return AddCellDateST(&d, style);
}

int CSpreadsheetXml::AddCellProgramDate(double date, const char* style) {
  tag_SpreadsheetDateTime t{};
  if (date == 0) return AddCellDateST(&t, style);  // an empty cell
  t.year = static_cast<int16_t>(gUtil.YearFromDate(date));
  t.month = static_cast<int16_t>(gUtil.MonthFromDate(date));
  t.day = static_cast<int16_t>(gUtil.DayFromDate(date));
  return AddCellDateST(&t, style);
}

int CSpreadsheetXml::AddCellDateTimeMerge(int mergeAcross, const tag_SpreadsheetDateTime* d, const char* style) {
  const std::string parts = MergeAcross(mergeAcross) + StylePart(style);
  if (!d || d->year < 1900) return Write(Format("  <Cell%s></Cell>\n", parts.c_str()));
  return Write(Format("  <Cell%s><Data ss:Type=\"DateTime\">%04d-%02d-%02dT%02d:%02d:%02d.%03d</Data></Cell>\n",
                      parts.c_str(), d->year, d->month, d->day, d->hour, d->minute, d->second,
                      static_cast<int>(d->milliseconds)));
}
int CSpreadsheetXml::AddCellDateTime(const tag_SpreadsheetDateTime* d, const char* style) {
  return AddCellDateTimeMerge(0, d, style);
}

int CSpreadsheetXml::AddCellNumberMerge(int mergeAcross, double value, const char* style) {
  const std::string number = NumberText(value);
  if (number.empty())
    return Write(Format("  <Cell%s%s></Cell>\n", MergeAcross(mergeAcross).c_str(), StylePart(style).c_str()));
  return Write(Format("  <Cell%s%s><Data ss:Type=\"Number\">%s</Data></Cell>\n", MergeAcross(mergeAcross).c_str(),
                      StylePart(style).c_str(), number.c_str()));
}
int CSpreadsheetXml::AddCellIntMerge(int mergeAcross, int value, const char* style) {
  return Write(Format("  <Cell%s%s><Data ss:Type=\"Number\">%d</Data></Cell>\n", MergeAcross(mergeAcross).c_str(),
                      StylePart(style).c_str(), value));
}
int CSpreadsheetXml::AddCellLongMerge(int mergeAcross, long value, const char* style) {
  return Write(Format("  <Cell%s%s><Data ss:Type=\"Number\">%ld</Data></Cell>\n", MergeAcross(mergeAcross).c_str(),
                      StylePart(style).c_str(), value));
}
int CSpreadsheetXml::AddCellNumber(double value, const char* style) { return AddCellNumberMerge(0, value, style); }
int CSpreadsheetXml::AddCellInt(int value, const char* style) { return AddCellIntMerge(0, value, style); }
int CSpreadsheetXml::AddCellLong(long value, const char* style) { return AddCellLongMerge(0, value, style); }

int CSpreadsheetXml::AddCellDocumentNumber(int32_t packed, const char* style) {
  int32_t numero = 0;
  if (packed == 0 || DecodificaNumeroSerie(packed, &numero, nullptr))
    return AddCellString(TestoNumeroSerie(packed).c_str(), style);
  return AddCellLong(packed, style);
}

int CSpreadsheetXml::AddCellFormula(const char* formula, const char* style) {
  return Write(
      Format("  <Cell %s ss:Formula=\"=%s\"></Cell>\n", StylePart(style).c_str(), EscapeAttribute(formula).c_str()));
}

int CSpreadsheetXml::AddAutoFilter(int firstRow, int firstColumn, int lastRow, int lastColumn) {
  return Write(Format("  <AutoFilter x:Range=\"R%dC%d:R%dC%d\" xmlns=\"urn:schemas-microsoft-com:office:excel\">\n"
                      "  </AutoFilter>\n",
                      firstRow, firstColumn, lastRow, lastColumn));
}

int CSpreadsheetXml::FreezePanes(int splitHorizontal, int topRowBottomPane, int splitVertical, int leftColumnRightPane,
                                 int activePane) {
  return Write(Format("<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\n <FrozenNoSplit/>\n"
                      " <SplitHorizontal>%d</SplitHorizontal>\n <TopRowBottomPane>%d</TopRowBottomPane>\n"
                      " <SplitVertical>%d</SplitVertical>\n <LeftColumnRightPane>%d</LeftColumnRightPane>\n"
                      " <ActivePane>%d</ActivePane>\n</WorksheetOptions>\n",
                      splitHorizontal, topRowBottomPane, splitVertical, leftColumnRightPane, activePane));
}

int CSpreadsheetXml::AddWorksheetOptions(const tag_SpreadsheetOptions* o) {
  if (!o) return m_nStatus;
  m_strLine = "<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\n";
  if (o->frozen) m_strLine += " <FrozenNoSplit/>\n";
  if (o->splitHorizontal) AppendFormat(m_strLine, " <SplitHorizontal>%d</SplitHorizontal>\n", o->splitHorizontal);
  if (o->topRowBottomPane) AppendFormat(m_strLine, " <TopRowBottomPane>%d</TopRowBottomPane>\n", o->topRowBottomPane);
  if (o->splitVertical) AppendFormat(m_strLine, " <SplitVertical>%d</SplitVertical>\n", o->splitVertical);
  if (o->leftColumnRightPane)
    AppendFormat(m_strLine, " <LeftColumnRightPane>%d</LeftColumnRightPane>\n", o->leftColumnRightPane);
  if (o->activePane) AppendFormat(m_strLine, " <ActivePane>%d</ActivePane>\n", o->activePane);
  if (o->zoom) AppendFormat(m_strLine, " <Zoom>%d</Zoom>\n", o->zoom);
  if (o->protectObjects) m_strLine += " <ProtectObjects>True</ProtectObjects>\n";
  if (o->protectScenarios) m_strLine += " <ProtectScenarios>True</ProtectScenarios>\n";
  if (o->unlockedCellsOnly) m_strLine += " <EnableSelection>UnlockedCells</EnableSelection>\n";
  m_strLine += "  </WorksheetOptions>\n";
  return Write(m_strLine);
}
