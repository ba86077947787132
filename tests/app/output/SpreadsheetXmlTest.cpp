// The XML spreadsheet writer: a small workbook byte for byte, valid XML
// (xmllint) with markup, accented letters, € and control characters in its
// texts, opened by LibreOffice to the expected cells, the escaping rules,
// styles and a file that cannot be created.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <string>
#include <unistd.h>

#include "Cp1252.h"
#include "ExportSink.h"
#include "LibreOffice.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "SpreadsheetXml.h"

namespace spreadsheet_xml {
namespace {

// The source is UTF-8, but the writer takes its text in code page 1252, so literals with accents
// or € pass through here. "è" becomes the single byte 0xE8, which the writer then gives as &#232;.
std::string W(const char* utf8) { return win::Utf8ToCp1252(utf8); }

// Opened without text mode, so the \r\n pairs reach the comparison as they are on disk. A file
// that cannot be opened reads as an empty string, and the test then fails on its contents.
std::string ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::string();
  return f.readAll().toStdString();
}

// Expected texts are typed with plain \n while the writer ends its lines with \r\n: "a\nb" becomes
// "a\r\nb". Text that already holds \r\n must not pass through here, or its \r would be doubled.
std::string Crlf(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// gtest builds a new object for each test, so each has its own temporary folder, removed with
// dir_, and file names may repeat between tests.
class SpreadsheetXmlTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(name); }

  // The fixture workbook: numbers, a date, a formula, a link, accented
  // text and €, rich text, a text with control characters.
  void WriteFixture(const QString& path) {
    CSpreadsheetXml x;
    // An ASSERT in a helper leaves only the helper, not the calling test: after a failed Open the
    // caller goes on and fails again on the missing file.
    ASSERT_EQ(x.Open(path.toStdString()), 0);
    x.BeginStyles();
    x.AddStyleSimple("Tit", 12, SSF_BOLD | SSF_ALIGN_CENTER | SSF_BORDER_BOTTOM, "Arial", "Swiss", "#FFFF99");
    // With size 0 and no font, colour or flags, those parts are left out: "Dat" is expected with
    // its NumberFormat alone.
    x.AddStyleSimple("Dat", 0, 0, nullptr, nullptr, nullptr, nullptr, "dd/mm/yyyy");
    x.EndStyles();
    x.BeginWorksheet(W("Vendite €").c_str());
    x.BeginTable();
    // A width of 0 comes out as the default 38.25; a given one is written with two decimals, so
    // 80.5 becomes 80.50.
    x.AddColumn(0);
    x.AddColumn(80.5);
    x.BeginRow("Tit");
    x.AddCellString(W("Città & <Caffè> €").c_str(), "Tit");
    // Paired |B| marks turn the cell into an ss:Data element in the HTML namespace, with <B>
    // inside it, where a plain text gets a simple Data element.
    x.AddCellString("|B|Totale|/B|");
    x.EndRow();
    x.BeginRow();
    x.AddCellNumber(1234.5);
    x.AddCellInt(-7);
    // The references are relative to the formula's own cell, the third of the row: 1234.5 + -7 =
    // 1227.5. No result is stored in the file, so the LibreOffice test sees that number only if
    // the formula was understood.
    x.AddCellFormula("RC[-2]+RC[-1]");
    x.EndRow();
    x.BeginRowHeight(20);
    x.AddCellDate(45657.0, "Dat");  // 31 December 2024
    x.AddCellLink("https://example.com/?a=1&b=2", "Sito");
    // The literal is split because a \x escape takes in all the hex digits that follow: "\x01b"
    // would be one character, 0x1B. The writer drops the byte 0x01 and keeps the tab, giving
    // "ab\tc".
    x.AddCellString("a\x01"
                    "b\tc");
    x.EndRow();
    x.EndTable();
    // The arguments come out in this order: horizontal split 1, top row 1, vertical split 0, left
    // column 0, active pane 2. The call stands between EndTable and EndWorksheet because the
    // options are expected after </Table> and inside the worksheet.
    x.FreezePanes(1, 1, 0, 0, 2);
    x.EndWorksheet();
    EXPECT_EQ(x.Close(), 0);
  }

  QTemporaryDir dir_;
};

TEST_F(SpreadsheetXmlTest, WritesTheWorkbookAsExpected) {
  WriteFixture(Path("fixture.xml"));
  // The comparison covers blanks too, such as the two before ss:Formula, so a change of spacing
  // alone in the writer fails here and the text must be updated with it.
  const std::string expected = Crlf(
      "<?xml version=\"1.0\"?><?mso-application progid=\"Excel.Sheet\"?>\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
      " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
      " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
      " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
      " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n"
      "<ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\" />\n"
      "<Styles>\n"
      "<Style ss:ID=\"Default\" ss:Name=\"Normal\"><Alignment ss:Vertical=\"Center\"/></Style>\n"
      " <Style ss:ID=\"Tit\">\n"
      "  <Font ss:FontName=\"Arial\" x:Family=\"Swiss\" ss:Size=\"12\" ss:Bold=\"1\" />\n"
      "  <Alignment ss:Horizontal=\"Center\" />\n"
      "  <Interior ss:Color=\"#FFFF99\" ss:Pattern=\"Solid\"/>\n"
      "  <Borders>\n"
      "   <Border ss:Position=\"Bottom\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>\n"
      "   </Borders>\n"
      " </Style>\n"
      " <Style ss:ID=\"Dat\">\n"
      "  <NumberFormat ss:Format=\"dd/mm/yyyy\"/>\n"
      " </Style>\n"
      "</Styles>\n"
      "<Worksheet ss:Name=\"Vendite &#8364;\">\n"
      "<Table>\n"
      " <Column ss:Width=\"38.25\"/>\n"
      " <Column ss:Width=\"80.50\"/>\n"
      " <Row ss:StyleID=\"Tit\">\n"
      "  <Cell ss:StyleID=\"Tit\"><Data ss:Type=\"String\">Citt&#224; &amp; &lt;Caff&#232;&gt; &#8364;</Data></Cell>\n"
      "  <Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\"><B>Totale</B></ss:Data></Cell>\n"
      " </Row>\n"
      " <Row>\n"
      "  <Cell><Data ss:Type=\"Number\">1234.5</Data></Cell>\n"
      "  <Cell><Data ss:Type=\"Number\">-7</Data></Cell>\n"
      "  <Cell  ss:Formula=\"=RC[-2]+RC[-1]\"></Cell>\n"
      " </Row>\n"
      " <Row ss:Height=\"20\">\n"
      "  <Cell ss:StyleID=\"Dat\"><Data ss:Type=\"DateTime\">2024-12-31</Data></Cell>\n"
      "  <Cell ss:HRef=\"https://example.com/?a=1&amp;b=2\"><Data ss:Type=\"String\">Sito</Data></Cell>\n"
      "  <Cell><Data ss:Type=\"String\">ab\tc</Data></Cell>\n"
      " </Row>\n"
      "</Table>\n"
      "<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\n"
      " <FrozenNoSplit/>\n"
      " <SplitHorizontal>1</SplitHorizontal>\n"
      " <TopRowBottomPane>1</TopRowBottomPane>\n"
      " <SplitVertical>0</SplitVertical>\n"
      " <LeftColumnRightPane>0</LeftColumnRightPane>\n"
      " <ActivePane>2</ActivePane>\n"
      "</WorksheetOptions>\n"
      "</Worksheet>\n"
      "</Workbook>\n");
  EXPECT_EQ(ReadFile(Path("fixture.xml")), expected);
}

TEST_F(SpreadsheetXmlTest, IsValidXmlAndOpensInLibreOffice) {
  WriteFixture(Path("fixture.xml"));
  QProcess lint;
  lint.start("xmllint", {"--noout", Path("fixture.xml")});
  // False if xmllint could not be started or took over 30 seconds; stopping here keeps the exit
  // code from being read for a run that never ended.
  ASSERT_TRUE(lint.waitForFinished(30000));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

  // The skip comes after the xmllint check, so the XML is still validated on machines where
  // LibreOffice cannot be used.
  if (!lotest::ReadsBack()) GTEST_SKIP() << lotest::kNoReadBack;
  // The file is read back as written, whatever the desktop's locale makes
  // of numbers and dates in the converted text.
  const std::string csv = lotest::ComeCsv({Path("fixture.xml").toStdString()}, Path("out").toStdString())[0];
  ASSERT_FALSE(csv.empty());
  // The first row has two cells in a table three columns wide, hence its closing comma. The
  // entities are characters again and the control byte is gone.
  EXPECT_EQ(csv, "Città & <Caffè> €,Totale,\n"
                 "1234.5,-7,1227.5\n"
                 "31/12/2024,Sito,ab\tc\n");
}

TEST_F(SpreadsheetXmlTest, EscapingAndAttributeParts) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"5 < 7 & \"x\"", "5 &lt; 7 &amp; \"x\""},
      {W("è"), "&#232;"},
      {W("€ Œ ™"), "&#8364; &#338; &#8482;"},
      {"\x81\x8D|x\x02\x7F", "|x"},
      {"a\tb\r\nc", "a\tb\r\nc"},
      {"|B|Totale|/B| |I|x|/I|", "<B>Totale</B> <I>x</I>"},
      {"|B|aperto", "|B|aperto"},  // unpaired markup stays text: the file stays valid
      {"|B||I|x|/B||/I|", "|B||I|x|/B||/I|"},
  };
  // 0x81 and 0x8D have no character in code page 1252, and 0x02 and 0x7F are control characters:
  // all four are dropped, while tab, CR and LF stay. Crossed marks would give <B><I>x</B></I>,
  // which is not well formed, so they too remain plain text.
  for (const auto& c : cases) EXPECT_EQ(CSpreadsheetXml::EscapeText(c.in.c_str()), c.out) << c.in;
  // Inside an attribute a quote would end the value, so it becomes &quot;; the first case above
  // shows it left alone in cell text.
  EXPECT_EQ(CSpreadsheetXml::EscapeAttribute("a\"b<"), "a&quot;b&lt;");

  CSpreadsheetXml x;
  ASSERT_EQ(x.Open(Path("parts.xml").toStdString()), 0);
  // Without a name the first sheet is called "Foglio1"; the second argument switches on
  // ss:Protected.
  x.BeginWorksheet(nullptr, 1);
  // The numbers are columns merged across, rows merged down and the cell's index: 2, 3 and 4 here.
  // A null text leaves out both Data and the line end, so the next cell is expected on the same
  // line.
  x.AddCellStringEx(2, 3, 4, nullptr, "S");
  // Zero and null arguments leave out their attributes: no MergeDown and no StyleID here.
  x.AddCellStringEx(1, 0, 2, "t", nullptr);
  // Day 0 of an OLE date is 30 December 1899. The writer takes it as no date and gives an empty
  // cell.
  tag_SpreadsheetDateTime zero = OleDateToSystemTime(0);
  EXPECT_EQ(zero.year, 1899);
  x.AddCellDateTime(&zero);
  // The fraction is the part of the day: 0.75 × 24 = 18 hours, so 18:00:00.000 on 31 December
  // 2024.
  tag_SpreadsheetDateTime t = OleDateToSystemTime(45657.75);
  x.AddCellDateTimeMerge(1, &t);
  // The braces set all fields to zero, so only the two options filled in below may appear in the
  // worksheet options.
  tag_SpreadsheetOptions o{};
  o.zoom = 80;
  o.unlockedCellsOnly = 1;
  x.AddWorksheetOptions(&o);
  x.AddAutoFilter(1, 1, 5, 3);
  // Must come before the file is read: until Close there is nothing under the final name.
  x.Close();
  const std::string s = ReadFile(Path("parts.xml"));
  EXPECT_NE(s.find("<Worksheet ss:Name=\"Foglio1\" ss:Protected=\"1\">\r\n"), std::string::npos);
  EXPECT_NE(s.find("  <Cell ss:Index=\"4\" ss:MergeAcross=\"2\" ss:MergeDown=\"3\" ss:StyleID=\"S\"></Cell>  <Cell"),
            std::string::npos);
  EXPECT_NE(s.find("<Cell ss:Index=\"2\" ss:MergeAcross=\"1\"><Data ss:Type=\"String\">t</Data></Cell>\r\n"),
            std::string::npos);
  EXPECT_NE(s.find("  <Cell></Cell>\r\n"), std::string::npos);
  EXPECT_NE(s.find("<Cell ss:MergeAcross=\"1\"><Data ss:Type=\"DateTime\">2024-12-31T18:00:00.000</Data></Cell>"),
            std::string::npos);
  EXPECT_NE(s.find("<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\r\n <Zoom>80</Zoom>\r\n"
                   " <EnableSelection>UnlockedCells</EnableSelection>\r\n  </WorksheetOptions>\r\n"),
            std::string::npos);
  EXPECT_NE(s.find("  <AutoFilter x:Range=\"R1C1:R5C3\" xmlns=\"urn:schemas-microsoft-com:office:excel\">\r\n"
                   "  </AutoFilter>\r\n"),
            std::string::npos);
}

TEST_F(SpreadsheetXmlTest, StylesTakeOneAlignmentPerDirection) {
  CSpreadsheetXml x;
  ASSERT_EQ(x.Open(Path("styles.xml").toStdString()), 0);
  // Conflicting flags are given on purpose: left wins over right and centre, top over bottom. With
  // size 0 and no font name no Font element is expected, even though SSF_UNDERLINE is set.
  x.AddStyleSimple("LR", 0,
                   SSF_ALIGN_LEFT | SSF_ALIGN_RIGHT | SSF_ALIGN_CENTER | SSF_VALIGN_TOP | SSF_VALIGN_BOTTOM | SSF_WRAP |
                       SSF_UNDERLINE | SSF_UNLOCKED | SSF_BORDER_TOP | SSF_BORDER_LEFT);
  // Alignment names are accepted in any case and written in the spelling the format wants: "RIGHT"
  // becomes "Right".
  x.AddStyleParams("P", nullptr, nullptr, 0, nullptr, 0, nullptr, "RIGHT", "Bottom", "0.00", 0, 0, 0, 0, 0);
  x.Close();
  const std::string s = ReadFile(Path("styles.xml"));
  EXPECT_NE(s.find(" <Style ss:ID=\"LR\">\r\n  <Alignment ss:Horizontal=\"Left\" ss:Vertical=\"Top\" "
                   "ss:WrapText=\"1\" />\r\n  <Borders>\r\n"
                   "   <Border ss:Position=\"Top\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>\r\n"
                   "   <Border ss:Position=\"Left\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>\r\n"
                   "   </Borders>\r\n  <Protection ss:Protected=\"0\"/>\r\n </Style>\r\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find(" <Style ss:ID=\"P\">\r\n  <Alignment ss:Horizontal=\"Right\" ss:Vertical=\"Bottom\" />\r\n"
                   "  <NumberFormat ss:Format=\"0.00\"/>\r\n </Style>\r\n"),
            std::string::npos)
      << s;
}

TEST_F(SpreadsheetXmlTest, AFileThatCannotBeCreatedGivesItsCause) {
  CSpreadsheetXml x;
  // Open returns the cause and GetError keeps it: 2 for a folder that does not exist, 5 further
  // down for one that may not be written. The missing folder must not be created on the way.
  EXPECT_EQ(x.Open(Path("manca/file.xml").toStdString()), 2);
  EXPECT_EQ(x.GetError(), 2);
  EXPECT_FALSE(QFile::exists(Path("manca/file.xml")));
  QDir().mkpath(Path("chiusa"));
  // Read and enter, but not write: the folder can be reached, so creating the file is the step
  // that fails.
  QFile::setPermissions(Path("chiusa"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // Permission bits do not stop root, for whom Open would succeed, so the check is made only for
  // other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(x.Open(Path("chiusa/file.xml").toStdString()), 5);
  }
}

// Quantities and prices keep every decimal; the average of a zero quantity
// (not a number, or infinite) is an empty cell, so the file still opens.
TEST_F(SpreadsheetXmlTest, NumbersAtFullPrecisionAndNonFiniteAsEmptyCells) {
  // A double, so that zero / zero gives NaN and 1 / zero gives infinity; both must come out as an
  // empty text. The sum 0.1 + 0.2 needs all 17 digits to be read back as the same number.
  const double zero = 0;
  struct Case {
    double value;
    const char* text;
  } cases[] = {{1.23456, "1.23456"}, {0.1 + 0.2, "0.30000000000000004"},
               {-7.5, "-7.5"},       {1e21, "1e+21"},
               {-0.0, "0"},          {zero / zero, ""},
               {1 / zero, ""}};
  for (const auto& c : cases) EXPECT_EQ(CSpreadsheetXml::NumberText(c.value), c.text) << c.value;

  CSpreadsheetXml x;
  ASSERT_EQ(x.Open(Path("numeri.xml").toStdString()), 0);
  x.BeginWorksheet(nullptr);
  x.BeginTable();
  x.BeginRow();
  x.AddCellNumber(1.23456);
  // The cell is written without a value but with its style, and it still takes its place: the next
  // number stays in the third column, as the two commas in the converted text show.
  x.AddCellNumber(10.0 / zero, "S");  // the average price of a zero quantity
  x.AddCellNumber(12345.678901);
  x.EndRow();
  x.EndTable();
  x.EndWorksheet();
  ASSERT_EQ(x.Close(), 0);
  const std::string s = ReadFile(Path("numeri.xml"));
  EXPECT_NE(s.find("<Data ss:Type=\"Number\">1.23456</Data>"), std::string::npos) << s;
  EXPECT_NE(s.find("  <Cell ss:StyleID=\"S\"></Cell>\r\n"), std::string::npos) << s;
  EXPECT_EQ(s.find("inf"), std::string::npos);

  if (!lotest::ReadsBack()) GTEST_SKIP() << lotest::kNoReadBack;
  // Read back as written, whatever the desktop's locale makes of numbers.
  EXPECT_EQ(lotest::ComeCsv({Path("numeri.xml").toStdString()}, Path("out").toStdString())[0],
            "1.23456,,12345.678901\n");
}

// The file appears only when the whole workbook was written: a failed
// write, or a writer given up before Close, leaves nothing (and an older
// file under the name stays as it was).
TEST_F(SpreadsheetXmlTest, WritesThroughTheSinkAllOrNothing) {
  {
    // The inner block closes the file, and so flushes its text to disk, before the writer opens
    // the same name.
    QFile old(Path("vecchio.xml"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("vecchio");
  }
  {
    CSpreadsheetXml x;
    ASSERT_EQ(x.Open(Path("vecchio.xml").toStdString()), 0);
    x.BeginWorksheet(nullptr);
  }  // given up
  EXPECT_EQ(ReadFile(Path("vecchio.xml")), "vecchio");
  // Hidden files are listed as well, so a temporary file left behind under a dot name would be
  // noticed.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vecchio.xml"});

  win::ScopedScriptedMessageBox box;
  // Set before Open, because the steps of Open count too: steps 1 and 2 pass and the third reports
  // a full disk.
  CExportSink::FailStepForTesting(3, ENOSPC);  // open, header, then the worksheet
  CSpreadsheetXml x;
  ASSERT_EQ(x.Open(Path("vecchio.xml").toStdString()), 0);
  EXPECT_EQ(x.BeginWorksheet(nullptr), 13);
  // The first error sticks: later calls and Close return the same 13, so a caller may check Close
  // alone.
  EXPECT_EQ(x.BeginTable(), 13);
  EXPECT_EQ(x.Close(), 13);
  // The failure is set on the class, not on x, so it must be cleared or it could reach writers in
  // later tests.
  CExportSink::FailStepForTesting(0, 0);
  MostraAvviso(x.AvvisoErrore());
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"Impossibile scrivere il file " + Path("vecchio.xml").toStdString() +
                                                  ":\nil disco è pieno."});
  EXPECT_EQ(ReadFile(Path("vecchio.xml")), "vecchio");
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vecchio.xml"});
}

}  // namespace
}  // namespace spreadsheet_xml
using spreadsheet_xml::SpreadsheetXmlTest;
