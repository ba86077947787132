// CSpreadsheetXml: writes, strictly forward, an XML spreadsheet file
// (SpreadsheetML of the "Excel.Sheet" kind) that spreadsheet programs open
// directly: styles, worksheets with columns, rows and cells, worksheet
// options. Texts are cp1252 and reach the file as ASCII with character
// references, so the file is valid XML whatever they hold. Numbers are
// written at full precision without the locale, a non-finite one as an
// empty cell. The file goes through an export sink: it appears under its
// name only when Close succeeds; a writer destroyed before removes it.
#pragma once

#include <cstdint>
#include <string>

#include "ExportSink.h"

// One style, cleared by ClearSpreadsheetStyleDef before it is filled.
struct tag_SpreadsheetStyleDef {
  const char* id;
  const char* family;         // x:Family, or null
  const char* fontName;       // ss:FontName, or null
  int size;                   // 0 for none
  const char* fontColor;      // "#RRGGBB", or null
  const char* interiorColor;  // cell fill, or null
  const char* numberFormat;   // ss:Format, or null
  int flags;                  // SSF_*
};
constexpr int SSF_BORDER_TOP = 0x0001;
constexpr int SSF_BORDER_LEFT = 0x0002;
constexpr int SSF_BORDER_RIGHT = 0x0004;
constexpr int SSF_BORDER_BOTTOM = 0x0008;
constexpr int SSF_WRAP = 0x0010;
constexpr int SSF_BOLD = 0x0020;
constexpr int SSF_UNDERLINE = 0x0040;
constexpr int SSF_ALIGN_LEFT = 0x0100;
constexpr int SSF_ALIGN_CENTER = 0x0200;
constexpr int SSF_ALIGN_RIGHT = 0x0400;
constexpr int SSF_VALIGN_TOP = 0x1000;
constexpr int SSF_VALIGN_CENTER = 0x2000;
constexpr int SSF_VALIGN_BOTTOM = 0x4000;
constexpr int SSF_UNLOCKED = 0x8000;

void ClearSpreadsheetStyleDef(tag_SpreadsheetStyleDef* def);

struct tag_SpreadsheetDateTime {
  int16_t year, month, day, hour, minute, second;
  int32_t milliseconds;
};

// Frozen panes switch, horizontal split, top row of the bottom pane,
// vertical split, left column of the right pane, active pane, zoom,
// protect objects, protect scenarios, select unlocked cells only.
struct tag_SpreadsheetOptions {
  int frozen, splitHorizontal, topRowBottomPane, splitVertical, leftColumnRightPane, activePane, zoom, protectObjects,
      protectScenarios, unlockedCellsOnly;
};

// A date in the automation form (days since 30 December 1899, the fraction
// the time of day), clamped to 0 .. 31 December 9999.
tag_SpreadsheetDateTime OleDateToSystemTime(double date);

class CSpreadsheetXml {
 public:
  CSpreadsheetXml() = default;
  ~CSpreadsheetXml();
  CSpreadsheetXml(const CSpreadsheetXml&) = delete;
  CSpreadsheetXml& operator=(const CSpreadsheetXml&) = delete;

  // Every writer answers the status after the write: 0, or the cause code
  // of the failed open or write (2 missing folder, 5 no access ...).
  int Open(const std::string& path);
  // Ends the workbook and puts the file in place; a writer whose status is
  // not 0 leaves no file.
  int Close();
  int BeginStyles();
  int EndStyles();
  int AddStyle(const tag_SpreadsheetStyleDef* def);
  int AddStyleParams(const char* id, const char* fontName, const char* family, int size, const char* fontColor,
                     int bold, const char* interiorColor, const char* horizontal, const char* vertical,
                     const char* numberFormat, int top, int left, int right, int bottom, int wrap);
  int AddStyleSimple(const char* id, int size, int flags, const char* fontName = nullptr, const char* family = nullptr,
                     const char* interiorColor = nullptr, const char* fontColor = nullptr,
                     const char* numberFormat = nullptr);
  int BeginWorksheet(const char* name, int protect = 0);
  int EndWorksheet();
  int BeginTable();
  int EndTable();
  int AddColumn(double width);
  int BeginRowHeight(int height, const char* style = nullptr);
  int BeginRow(const char* style = nullptr);
  int EndRow();
  int WriteText(const std::string& text);
  int AddCellStringEx(int mergeAcross, int mergeDown, int index, const char* text, const char* style = nullptr);
  int AddCellString(const char* text, const char* style = nullptr);
  int AddCellStringMerge(int mergeAcross, const char* text, const char* style = nullptr);
  int AddCellStringMergeDown(int mergeAcross, int mergeDown, const char* text, const char* style = nullptr);
  int AddCellLinkEx(const char* link, int mergeAcross, int mergeDown, int index, const char* text,
                    const char* style = nullptr);
  int AddCellLink(const char* link, const char* text, const char* style = nullptr);
  int AddCellLinkMerge(const char* link, int mergeAcross, const char* text, const char* style = nullptr);
  int AddCellLinkMergeDown(const char* link, int mergeAcross, int mergeDown, const char* text,
                           const char* style = nullptr);
  int AddCellDateMerge(int mergeAcross, const tag_SpreadsheetDateTime* date, const char* style = nullptr);
  int AddCellDateST(const tag_SpreadsheetDateTime* date, const char* style = nullptr);
  int AddCellDate(double oleDate, const char* style = nullptr);
  // A date of the program's records (day, month and year); 0 an empty cell.
  int AddCellProgramDate(double date, const char* style = nullptr);
  int AddCellDateTimeMerge(int mergeAcross, const tag_SpreadsheetDateTime* date, const char* style = nullptr);
  int AddCellDateTime(const tag_SpreadsheetDateTime* date, const char* style = nullptr);
  int AddCellNumberMerge(int mergeAcross, double value, const char* style = nullptr);
  int AddCellIntMerge(int mergeAcross, int value, const char* style = nullptr);
  int AddCellLongMerge(int mergeAcross, long value, const char* style = nullptr);
  int AddCellNumber(double value, const char* style = nullptr);
  int AddCellInt(int value, const char* style = nullptr);
  int AddCellLong(long value, const char* style = nullptr);
  // A document number packed with its series (NumeroSerie.h): a whole-
  // number cell without a series, the text "PA 1" with one (as the lists
  // show it and the payment import reads it back); 0 an empty text cell.
  int AddCellDocumentNumber(int32_t packed, const char* style = nullptr);
  // The formula without its leading "=".
  int AddCellFormula(const char* formula, const char* style = nullptr);
  int AddAutoFilter(int firstRow, int firstColumn, int lastRow, int lastColumn);
  int FreezePanes(int splitHorizontal, int topRowBottomPane, int splitVertical, int leftColumnRightPane,
                  int activePane);
  int AddWorksheetOptions(const tag_SpreadsheetOptions* options);
  int GetError() const { return m_nStatus; }
  // The Italian text of a failure, with the path ("" when none), and the
  // message box that shows it.
  std::string ErrorText() const { return m_Sink.Error(); }
  Avviso AvvisoErrore() const { return m_Sink.AvvisoErrore(); }
  // The number as a cell holds it: the shortest text that reads back to
  // the same double, "" for a non-finite one.
  static std::string NumberText(double value);

  // A cell text escaped for the file, with the markup |B| |/B| |I| |/I|
  // |U| |/U| turned into HTML tags when they pair up.
  static std::string EscapeText(const char* text);
  // An attribute value escaped for the file.
  static std::string EscapeAttribute(const char* text);
  static std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void AppendFormat(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  int Write(const std::string& text);
  CExportSink m_Sink;
  std::string m_strLine;
  int m_nStatus = 0;
};
