// The XML report document and the stylesheets shipped with the program:
// the document's rules, the declared encoding on disk, every stylesheet
// over a small report with "&", "<", accented letters and €, and the
// stylesheets and transforms that are refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>
#include <libxml/tree.h>
#include <string>
#include <functional>
#include <vector>

#include "Cp1252.h"
#include "CommonRecord.h"
#include "DataFixture.h"
#include "DataGlobals.h"
#include "Format.h"
#include "XmlDocument.h"
#include "XmlTransform.h"

namespace xml_report {
namespace {

// CXmlDocument takes and returns text in code page 1252, so accented literals are converted here.
// The HTML of a transform is compared as UTF-8 and needs no conversion.
std::string W(const char* utf8) { return win::Utf8ToCp1252(utf8); }
// One text for both risks: "&", "<" and ">" must be escaped, and € is 0x80 in code page 1252 but
// has no place in Latin-1, so mixing up the two encodings would show.
const std::string kTesto = W("Città & <Caffè> €");

std::string ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// The text a reader sees in the HTML.
std::string Plain(const std::string& html) {
  // QTextDocument drops the tags and resolves entities, so "&amp;" and "&" compare alike and the
  // tests do not depend on how the HTML was spelled.
  QTextDocument doc;
  doc.setHtml(QString::fromStdString(html));
  return doc.toPlainText().toStdString();
}

// The members are public because the fill functions of the stylesheet table call Group from
// outside the class.
class XmlReportTest : public ::testing::Test {
 public:
  QString Path(const char* name) const { return dir_.filePath(name); }

  // A report document with the company elements, its stylesheet named by
  // the convention (or by an explicit href).
  void Begin(CXmlDocument& doc, const std::string& href) {
    // The order matters: the document must exist before anything is added, the instructions come
    // before the root, and elements are refused until there is a root. A failed ASSERT leaves only
    // this helper, not the test that called it.
    ASSERT_EQ(doc.Create("report.log", 1), S_OK);
    ASSERT_EQ(doc.AddProcessingInstruction("xml", "version=\"1.0\" encoding=\"Windows-1252\""), S_OK);
    ASSERT_EQ(doc.AddProcessingInstruction("xml-stylesheet", ("type=\"text/xsl\" href=\"" + href + "\"").c_str()),
              S_OK);
    ASSERT_EQ(doc.CreateRoot("ROOT"), S_OK);
    // A null first argument means the new node is not needed; with no parent given, the element
    // goes under ROOT.
    doc.AddElement(nullptr, "RSNom", W("Alfa S.r.l. – Città").c_str());
    doc.AddElement(nullptr, "RSInd", "Via Roma 1");
    doc.AddElement(nullptr, "RSCit", "Milano");
    doc.AddElement(nullptr, "RSPro", "MI");
    doc.AddElement(nullptr, "RSPIV", "01234567890");
    doc.AddElement(nullptr, "Periodo", "Dal 01/01/2024 al 31/12/2024");
  }
  // Adds an element with children of the given names, each holding its
  // name's value from values (or kTesto).
  XmlNode Group(CXmlDocument& doc, XmlNode parent, const char* name, const std::vector<std::string>& children) {
    // EXPECT and not ASSERT, because gtest's ASSERT macros can be used only in functions that
    // return nothing.
    XmlNode node = nullptr;
    EXPECT_EQ(doc.AddElement(&node, name, nullptr, NODE_ELEMENT, parent), S_OK);
    // The first name gets the special characters, the others "V" and their own name: {"Des",
    // "Num"} gives Des = kTesto and Num = "VNum". The stylesheet test later searches for these "V"
    // values. An empty list gives an element without children.
    for (const std::string& c : children)
      doc.AddElement(nullptr, c.c_str(), (c == children.front() ? kTesto : "V" + c).c_str(), NODE_ELEMENT, node);
    return node;
  }

  QTemporaryDir dir_;
};

TEST_F(XmlReportTest, DocumentRules) {
  // Never created, so each call must return E_FAIL instead of working on a document that is not
  // there.
  CXmlDocument none;
  EXPECT_EQ(none.CreateRoot("ROOT"), E_FAIL);
  EXPECT_EQ(none.AddElement(nullptr, "A"), E_FAIL);
  EXPECT_EQ(none.Save(Path("x.xml").toStdString()), E_FAIL);
  EXPECT_EQ(none.CreateInstance("server01"), E_FAIL);

  CXmlDocument doc;
  ASSERT_EQ(doc.Create(), S_OK);
  XmlNode node = nullptr;
  // An element needs a root to hang from; on failure the caller's pointer stays null.
  EXPECT_EQ(doc.AddElement(&node, "A"), E_FAIL);
  EXPECT_EQ(node, nullptr);
  ASSERT_EQ(doc.CreateRoot("ROOT"), S_OK);
  EXPECT_EQ(doc.CreateRoot("ALTRO"), E_FAIL);
  XmlNode root = nullptr;
  ASSERT_EQ(doc.GetRoot(&root), S_OK);
  // libxml2 names are unsigned characters, hence the cast for the string comparison.
  EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "ROOT");
  EXPECT_EQ(doc.AddElement(&node, "A", "1", 3), E_FAIL);  // only elements
  EXPECT_EQ(doc.AddElement(&node, "a b", "1"), E_FAIL);   // not a name
  EXPECT_EQ(doc.SetAttribute("x", "1", nullptr), E_FAIL);
  ASSERT_EQ(doc.AddElement(&node, "A", "1"), S_OK);
  EXPECT_EQ(doc.SetAttribute("Des", kTesto.c_str(), node), S_OK);

  // Starts with the opposite of the expected result, so the check proves that LoadXml set it.
  bool ok = true;
  EXPECT_EQ(doc.LoadXml("<non chiuso", &ok), E_FAIL);
  EXPECT_FALSE(ok);
  ASSERT_EQ(doc.GetRoot(&root), S_OK);  // a failed load keeps the root
  EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "ROOT");
  // Without a declaration the text is taken as code page 1252: its "è" is the lone byte 0xE8,
  // which would be invalid as UTF-8. A load that succeeds replaces the old root, and GetXml gives
  // the text back in the same code page.
  EXPECT_EQ(doc.LoadXml(W("<R><T>è</T></R>"), &ok), S_OK);
  EXPECT_TRUE(ok);
  std::string xml;
  ASSERT_EQ(doc.GetXml(&xml), S_OK);
  EXPECT_NE(xml.find(W("<T>è</T>")), std::string::npos) << xml;
}

TEST_F(XmlReportTest, SavedInTheEncodingItDeclares) {
  CXmlDocument doc;
  Begin(doc, "ElencoPagamenti.Xsl");
  XmlNode node = nullptr;
  doc.AddElement(&node, "Testo", kTesto.c_str());
  doc.SetAttribute("Des", kTesto.c_str(), node);
  ASSERT_EQ(doc.Save(Path("r.xml").toStdString()), S_OK);
  const std::string bytes = ReadFile(Path("r.xml"));
  // rfind with position 0 can match only at the start, so this means "begins with", and it fixes
  // the order of declaration, stylesheet and root.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n<?xml-stylesheet type=\"text/xsl\" "
                        "href=\"ElencoPagamenti.Xsl\"?>\n<ROOT>",
                        0),
            0u)
      << bytes;
  // Attribute and element text are escaped alike, and the accented letters are single bytes, as
  // the declaration says.
  EXPECT_NE(bytes.find("<Testo Des=\"" + W("Città &amp; &lt;Caffè&gt; €") + "\">" + W("Città &amp; &lt;Caffè&gt; €") +
                       "</Testo>"),
            std::string::npos)
      << bytes;
  // A second document reads the file, so its encoding can come only from the declaration on disk.
  CXmlDocument back;
  bool ok = false;
  ASSERT_EQ(back.Load(Path("r.xml").toStdString(), &ok), S_OK);
  EXPECT_EQ(back.Encoding(), "Windows-1252");
  std::string xml;
  back.GetXml(&xml);
  EXPECT_NE(xml.find(W("Città &amp; &lt;Caffè&gt; €")), std::string::npos);

  // Declared UTF-8: saved as UTF-8.
  CXmlDocument utf;
  utf.Create();
  utf.AddProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\"");
  utf.CreateRoot("ROOT");
  // The input is still code page 1252; only the declaration decides what is written. "à" goes in
  // as the byte 0xE0 and comes out as the two UTF-8 bytes 0xC3 0xA0, so the expected text below is
  // not converted.
  utf.AddElement(nullptr, "T", kTesto.c_str());
  ASSERT_EQ(utf.Save(Path("u.xml").toStdString()), S_OK);
  EXPECT_NE(ReadFile(Path("u.xml")).find("Città &amp; &lt;Caffè&gt; €"), std::string::npos);
}

TEST_F(XmlReportTest, ReportFileConvention) {
  // gDirTemp is a global shared with other tests, so it is put back right after the check. An
  // EXPECT does not leave the test, so the restoring line is reached even when the check fails.
  const std::string saved = gDirTemp;
  gDirTemp = "/privata/tmp/";
  EXPECT_EQ(ReportDataPath("ElencoPagamenti"), "/privata/tmp/ElencoPagamenti.Xml");
  gDirTemp = saved;
  EXPECT_TRUE(QFileInfo(QString::fromStdString(ReportStylesheetPath("ElencoPagamenti"))).isFile());
  EXPECT_TRUE(QFileInfo(QString::fromStdString(ReportStylesheetFolder() + "ElencoMovimentiContabili.xsl")).isFile());
  // A stylesheet is found whatever the case of its extension.
  EXPECT_EQ(ReportStylesheetPath("ElencoMovimentiContabili"),
            ReportStylesheetFolder() + "ElencoMovimentiContabili.xsl");
  // The returned name has the case found on disk, not the one asked for: ".xsl" gives
  // "ElencoPagamenti.Xsl". On a case-sensitive file system the other spelling would not open.
  EXPECT_EQ(ReportStylesheetPath("ElencoPagamenti", ".xsl"), ReportStylesheetFolder() + "ElencoPagamenti.Xsl");
  // An unknown report still gets a path, with the default ".Xsl", so a result here does not mean
  // that the file exists.
  EXPECT_EQ(ReportStylesheetPath("Inesistente"), ReportStylesheetFolder() + "Inesistente.Xsl");
}

// One row of the table below: a shipped stylesheet, the words its page must show, and the function
// that adds its data under the root made by Begin.
struct Sheet {
  const char* file;
  const char* title;
  std::vector<std::string> headers;
  std::function<void(XmlReportTest&, CXmlDocument&)> fill;
};

TEST_F(XmlReportTest, EveryStylesheetShowsTitleHeadersAndValues) {
  // Adds the same group twice, so each stylesheet has to cope with repeated rows. The fill
  // functions capture this lambda by reference, which holds because they are run inside this test.
  auto rows = [](XmlReportTest& t, CXmlDocument& d, XmlNode parent, const char* name, std::vector<std::string> f) {
    t.Group(d, parent, name, f);
    t.Group(d, parent, name, f);
  };
  const Sheet sheets[] = {
      {"ElencoMovimentiContabili.xsl",
       "Elenco movimenti contabili",
       {"Data Reg.", "Data Doc.", "Causale", "Rif.", "Doc.", "Desc.", "N.Ana.", "C.Ana.", "D.Ana.", "Dare", "Avere",
        "Saldo"},
       [&](XmlReportTest& t, CXmlDocument& d) {
         for (int i = 0; i < 2; ++i) {
           // In these lists the name put first receives kTesto, so the special characters reach a
           // descriptive field at each level, while the rest get their "V" values.
           XmlNode conto = t.Group(d, nullptr, "Conto", {"Des", "Num", "Cod"});
           rows(t, d, conto, "Row",
                {"DDes", "DatR", "DatD", "CauC", "NRif", "DDoc", "NAna", "CAna", "DAna", "ImpD", "ImpA", "ImpS"});
           t.Group(d, conto, "Totali", {"TotS", "TotD", "TotA"});
         }
       }},
      {"ElencoPagamenti.Xsl",
       "Elenco Pagamenti",
       {"Data e Num. Fat.", "N.Cli.", "Cod.Cli.", "Des.Cli.", "Imp.Fat.", "Imp.Pag.", "Data Pag.", "Descrizione"},
       [&](XmlReportTest& t, CXmlDocument& d) {
         rows(t, d, nullptr, "ElePag",
              {"DesCli", "DtNFat", "CliFat", "CodCli", "ImpFat", "ImpPag", "DatPag", "DesPag"});
       }},
      {"ListinoArticoliImmagini.Xsl",
       "Listino",
       {"N.", "Codice", "Articolo", "Prezzo", "Immagine"},
       [&](XmlReportTest& t, CXmlDocument& d) {
         // A plain "1" without the "V", so the search for values further down passes over it.
         d.AddElement(nullptr, "Prezzo", "1");
         for (int i = 0; i < 2; ++i) {
           XmlNode pagina = nullptr;
           d.AddElement(&pagina, "Pagina");
           rows(t, d, pagina, "Riga", {"Art", "Num", "Cod", "Agg", "Pre"});
         }
       }},
      {"ProgressiviIVA.Xsl",
       "Progressivi IVA",
       {"%IVA o Esenzione", "Imponibile", "Importo IVA", "Imp.IVA P.A.", "Esente", "Imp.Ind.100%", "IVA ind.100%",
        "Imp.Ind.50%", "IVA ind.50%", "Imp.Ind.60%", "IVA ind.60%"},
       [&](XmlReportTest& t, CXmlDocument& d) {
         XmlNode iva = nullptr;
         d.AddElement(&iva, "IVA");
         // Held in an attribute, so it is not among the values searched for below, which are taken
         // from element text.
         d.SetAttribute("Des", "Aliquota 22%", iva);
         rows(t, d, iva, "Row",
              {"Des", "Imp0", "Imp1", "Imp2", "Imp3", "Imp4", "Imp5", "Imp6", "Imp7", "Imp8", "Imp9"});
       }},
      {"ResiduoPagamentiPerZona.Xsl",
       "Residuo pagamenti per zona",
       {"Data Fat.", "Num.Fat.", "Data Pag.", "Descrizione", "Imp.Fat.", "Imp.Ver.", "Da pagare", "Totali Cliente",
        "Totali Zona", "Totali Generali", "Zona : ", "Cliente : "},
       [&](XmlReportTest& t, CXmlDocument& d) {
         for (int i = 0; i < 2; ++i) {
           XmlNode zona = t.Group(d, nullptr, "Zona", {"NomeZona", "ZonFat", "ZonVer", "ZonDaP"});
           XmlNode cliente = t.Group(d, zona, "Cliente", {"DesCli", "NumCli", "CodCli", "CliFat", "CliVer", "CliDaP"});
           rows(t, d, cliente, "Element", {"DesPag", "DatFat", "NumFat", "DatVer", "ImpFat", "ImpVer", "ImpDaP"});
         }
         // Added straight under the root and given their "V" values by hand, so that the grand
         // totals are searched for like the rest.
         d.AddElement(nullptr, "TotFat", "VTotFat");
         d.AddElement(nullptr, "TotVer", "VTotVer");
         d.AddElement(nullptr, "TotDaP", "VTotDaP");
       }},
      {"RiepilogoAcquistiPerMese.Xsl",
       "Riepilogo acquisti per mese",
       {"Codice", "Articolo", "Gennaio", "Giugno", "Dicembre", "TOTALE"},
       [&](XmlReportTest& t, CXmlDocument& d) {
         std::vector<std::string> f{"DesArt", "CodArt"};
         // Makes Tot001 to Tot013, one more than the twelve months, as the headers end with
         // TOTALE. The same names serve the rows and the closing "Tota" group.
         for (int m = 1; m <= 13; ++m) f.push_back(win::Format("Tot%03d", m));
         rows(t, d, nullptr, "Riga", f);
         t.Group(d, nullptr, "Tota", f);
       }},
      {"StampaMovCon.Xsl",
       "Stampa movimenti",
       {"N.Mov.", "N.Rig.;", "Data Reg.", "Data Doc.", "Causale", "Dare", "Avere", "Doc.", "Desc.", "N.Ana.", "C.Ana.",
        "D.Ana."},
       [&](XmlReportTest& t, CXmlDocument& d) {
         for (int i = 0; i < 2; ++i) {
           XmlNode mov = t.Group(d, nullptr, "Movimento", {"NumMov"});
           rows(t, d, mov, "Row",
                {"DDes", "NRow", "DatR", "DatD", "CauC", "ImpD", "ImpA", "DDoc", "NAna", "CAna", "DAna"});
         }
       }},
  };
  for (const Sheet& s : sheets) {
    SCOPED_TRACE(s.file);
    CXmlDocument doc;
    // The href is a full path in the program's own stylesheet folder; the transform refuses one
    // that leads elsewhere.
    Begin(doc, ReportStylesheetFolder() + s.file);
    s.fill(*this, doc);
    const QString path = Path("report.Xml");
    // The same file is rewritten for each stylesheet. Stopping on a failed save keeps the
    // transform from reading the data of the previous one.
    ASSERT_EQ(doc.Save(path.toStdString()), S_OK);
    std::string html, error;
    ASSERT_TRUE(TransformReportFile(path.toStdString(), &html, &error)) << error;
    const std::string text = Plain(html);
    EXPECT_NE(text.find(s.title), std::string::npos) << text;
    EXPECT_NE(text.find("Alfa S.r.l. – Città"), std::string::npos);
    EXPECT_NE(text.find("Via Roma 1"), std::string::npos);
    for (const std::string& h : s.headers) EXPECT_NE(text.find(h), std::string::npos) << h;
    EXPECT_NE(text.find("Città & <Caffè> €"), std::string::npos) << text;
    // Every value of the fixture shows (named "V" + its element).
    std::string values = ReadFile(path);
    // Each match starts at the ">" that closes an opening tag. In "<NAna>VNAna</NAna>" it is at 5
    // and the next "<" at 11, so 11 - 5 - 1 = 5 characters are taken: "VNAna". The search then
    // goes on one place further.
    for (size_t at = values.find(">V"); at != std::string::npos; at = values.find(">V", at + 1)) {
      const std::string v = values.substr(at + 1, values.find('<', at) - at - 1);
      EXPECT_NE(text.find(v), std::string::npos) << v;
    }
  }
}

// A name with a control byte once made the saved report unreadable, so the
// view showed nothing or the report of an earlier run.
TEST_F(XmlReportTest, ControlBytesDroppedAndOnlyThisRunsReportShown) {
  const std::string path = Path("ElencoPagamenti.Xml").toStdString();
  CXmlDocument doc;
  Begin(doc, ReportStylesheetPath("ElencoPagamenti"));
  XmlNode riga = nullptr;
  doc.AddElement(&riga, "ElePag");
  // Below 0x20 XML 1.0 allows only tab, line feed and carriage return, so 0x01 and 0x1F must go
  // while the tab stays in the saved file.
  doc.AddElement(nullptr, "DesCli", W("Caffè\x01 Rossi\x1F\tCittà").c_str(), NODE_ELEMENT, riga);
  // Split in two because "b" is a hex digit and would be read as part of the \x02 escape.
  doc.SetAttribute("Nota",
                   "a\x02"
                   "b",
                   riga);
  ASSERT_EQ(SaveReportDocument(doc, path), S_OK);
  QProcess lint;
  lint.start("xmllint", {"--noout", QString::fromStdString(path)});
  ASSERT_TRUE(lint.waitForFinished(30000));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
  // partial starts with a text of its own, so finding it empty after the transform proves that a
  // complete report clears it.
  std::string html, error, partial = "x";
  ASSERT_TRUE(TransformReportFile(path, &html, &error, &partial)) << error;
  EXPECT_NE(Plain(html).find("Caffè Rossi"), std::string::npos) << Plain(html);
  EXPECT_NE(ReadFile(Path("ElencoPagamenti.Xml")).find(W("Caffè Rossi\tCittà")), std::string::npos);
  EXPECT_EQ(partial, "");
  EXPECT_NE(ReadFile(Path("ElencoPagamenti.Xml")).find("Nota=\"ab\""), std::string::npos);

  // An interrupted run: the report says so.
  MarkReportPartial(doc);
  // The mark is set on the document in memory; it has to be saved again before the transform,
  // which reads the file, can report it.
  ASSERT_EQ(SaveReportDocument(doc, path), S_OK);
  ASSERT_TRUE(TransformReportFile(path, &html, &error, &partial)) << error;
  EXPECT_EQ(partial, kReportParziale);

  // A save that fails leaves no report at all, never the earlier one.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path + ".tmp")));
  EXPECT_EQ(SaveReportDocument(doc, path), E_FAIL);
  // The report saved a moment ago was good, yet it must be gone: a viewer would otherwise show old
  // data as if it were this run's.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
  EXPECT_FALSE(TransformReportFile(path, &html, &error));
}

TEST_F(XmlReportTest, StylesheetsOutsideTheProgramsFolderAreRefused) {
  // A copy of a shipped stylesheet outside the folder.
  const QString outside = Path("ElencoPagamenti.Xsl");
  // The contents are those of an accepted stylesheet, so only its place can be the reason for the
  // refusal.
  ASSERT_TRUE(QFile::copy(QString::fromStdString(ReportStylesheetPath("ElencoPagamenti")), outside));
  // Three ways out of the folder: a real file elsewhere, a path that begins with the folder but
  // climbs out through "..", which a comparison of the beginning alone would let pass, and a
  // network address.
  for (const std::string& href : {outside.toStdString(), ReportStylesheetFolder() + "../xsl/../../" + "x.Xsl",
                                  std::string("http://127.0.0.1:9/a.xsl")}) {
    CXmlDocument doc;
    Begin(doc, href);
    doc.Save(Path("r.Xml").toStdString());
    std::string html, error;
    EXPECT_FALSE(TransformReportFile(Path("r.Xml").toStdString(), &html, &error)) << href;
    // The message repeats the href just as the report gave it, and no HTML is returned with it.
    EXPECT_EQ(error, "Foglio di stile non consentito: " + href);
    EXPECT_TRUE(html.empty());
  }
}

TEST_F(XmlReportTest, TransformsThatWriteOrReachOutAreStopped) {
  CXmlDocument data;
  ASSERT_EQ(data.LoadXml("<ROOT><A>1</A></ROOT>"), S_OK);
  // In the test's own folder, which can be written, so a missing file means that the transform was
  // stopped and not that the place was closed.
  const std::string target = Path("scritto.txt").toStdString();
  // These are loaded from text and handed to TransformNode directly, so the folder rule for hrefs
  // plays no part: what counts is what a running transform may do. The first two also produce
  // "<p>ok</p>", so skipping the write alone is not enough: the whole transform must fail.
  const std::string sheets[] = {
      // Writing a file.
      "<xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:template match=\"/\"><xsl:document href=\"" +
          target +
          "\" method=\"text\">x</xsl:document>"
          "<p>ok</p></xsl:template></xsl:stylesheet>",
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
      "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
      "<xsl:template match=\"/\"><exsl:document href=\"" +
          target +
          "\" method=\"text\">x</exsl:document>"
          "<p>ok</p></xsl:template></xsl:stylesheet>",
      // Reading the network, and a file outside the stylesheets' folder.
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:template match=\"/\"><p><xsl:value-of select=\"document('http://127.0.0.1:9/x.xml')\"/></p>"
      "</xsl:template></xsl:stylesheet>",
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:template match=\"/\"><p><xsl:value-of select=\"document('" +
          Path("r.Xml").toStdString() +
          "')\"/></p>"
          "</xsl:template></xsl:stylesheet>",
  };
  // Must exist before the loop: the last stylesheet tries to read it, and its known word would
  // show in the output if the reading were allowed.
  QFile f(Path("r.Xml"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<S>segreto</S>");
  f.close();
  for (const std::string& sheet : sheets) {
    CXmlDocument style;
    ASSERT_EQ(style.LoadXml(sheet), S_OK) << sheet;
    std::string out;
    EXPECT_EQ(data.TransformNode(style, &out), E_FAIL) << sheet << "\n" << out;
    EXPECT_EQ(out.find("segreto"), std::string::npos);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
  }
  // A harmless one goes through.
  CXmlDocument plain;
  // The counterpart on the same data: it shows that the failures above come from what those
  // stylesheets do and not from the document or the call.
  ASSERT_EQ(plain.LoadXml("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                          "<xsl:output method=\"html\"/><xsl:template match=\"/\"><p><xsl:value-of select=\"ROOT/A\"/>"
                          "</p></xsl:template></xsl:stylesheet>"),
            S_OK);
  std::string out;
  EXPECT_EQ(data.TransformNode(plain, &out), S_OK);
  EXPECT_NE(out.find("<p>1</p>"), std::string::npos) << out;
}

// Adds nothing to DataFixture, which supplies the stored data; it only gives these tests a suite
// name of their own.
class ReportDocumentTest : public DataFixture {};

TEST_F(ReportDocumentTest, BeginsWithTheInstructionsAndTheCompany) {
  tag_TabD1 d1;
  // The record is read first and written back with two fields changed, so its other fields keep
  // the values of the fixture.
  ASSERT_EQ(gCommonRecord.GetParametriAzienda(&d1), 1);
  d1.SetRagioneSociale(W("Alfa & Figli – Città"));
  d1.SetProvincia("MI");
  ASSERT_EQ(gCommonRecord.SetParametriAzienda(&d1), 1);
  CXmlDocument doc;
  // The program's own way to start a report; it does in one call what Begin does by hand for the
  // tests above.
  ASSERT_EQ(BeginReportDocument(doc, "ElencoMovimentiContabili", ".xsl"), S_OK);
  std::string xml;
  ASSERT_EQ(doc.GetXml(&xml), S_OK);
  // Only the beginning is compared, up to RSPro. The address and city have no value here and give
  // empty elements instead of being left out, so a stylesheet still finds them.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"" +
                          ReportStylesheetFolder() + "ElencoMovimentiContabili.xsl\"?>\n<ROOT>\n  <RSNom>" +
                          W("Alfa &amp; Figli – Città") + "</RSNom>\n  <RSInd/>\n  <RSCit/>\n  <RSPro>MI</RSPro>\n",
                      0),
            0u)
      << xml;
}

}  // namespace
}  // namespace xml_report
using xml_report::ReportDocumentTest;
using xml_report::XmlReportTest;
