// The warehouse report dialogs on the small warehouse of the stock reports:
// the run, the list and totals, the print buttons following the selection,
// the pages read back from PDF, the spreadsheet export; the data files stay
// byte-identical.
#include <QAbstractButton>
#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ListinoArticoliDlg.h"
#include "LibreOffice.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "ReportList.h"
#include "ReportMagazzinoFixture.h"
#include "RecordsDocumenti.h"
#include "SelezioneArticoli.h"
#include "StatisticheMagazzinoDlg.h"
#include "ValorizzazioneMagazzino.h"
#include "XmlDocument.h"
#include "ZEFInput.h"

namespace {

// Runs the warehouse report dialogs from start to end and compares what they show, print and
// export with figures worked out by hand. A test shows the dialog, sets its fields, calls
// OnElabora and checks that the run is complete before it reads the list and the totals. The print
// goes to this make-believe printer, whose spool is a temporary folder, and comes back as text
// from the PDF; exports are written to temporary folders and read as files. Most runs go inside
// SenzaScritture, so records a test needs are written before it.
struct StampanteDiProva {
  QTemporaryDir spool;
  win::FakePrinterSystem printers{spool.path().toStdString()};
  StampanteDiProva() {
    printers.printers = {{"Stampante di prova"}};
    printers.defaultPrinter = "Stampante di prova";
  }
};

// Returns the file's bytes unchanged. A file that cannot be opened gives an empty string, so the
// searches that follow in the tests fail.
std::string LeggiFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Abilitato(win::CDialog& d, int id) { return d.GetDlgItem(id)->isEnabled(); }
CZEFInput In(win::CDialog& d, int id) { return CZEFInput::FromItem(&d, id); }
// Goes through Qt's click(), which sends the button's signals as a user's click does and does
// nothing on a disabled button. The id must be that of a button, as the cast is not checked.
void Clic(win::CDialog& d, int id) { static_cast<QAbstractButton*>(d.GetDlgItem(id))->click(); }

// The fixture sets the number of decimals for prices and totals, which the texts compared below
// depend on, and adds the way back from a print to its text.
class ReportMagazzinoTest : public ReportMagazzinoFixture {
 protected:
  void SetUp() override {
    ReportMagazzinoFixture::SetUp();
    // The four settings are globals, so they are saved here and put back in TearDown. The order in
    // the array has to be the same in both places: purchase prices, purchase totals, sales totals,
    // sales prices.
    salvati_ = {gDecimaliPrezziAcq, gDecimaliTotaliAcq, gDecimaliTotaliVen, gDecimaliPrezziVen};
    gDecimaliPrezziAcq = gDecimaliTotaliAcq = gDecimaliTotaliVen = gDecimaliPrezziVen = 2;
  }
  void TearDown() override {
    gDecimaliPrezziAcq = salvati_[0];
    gDecimaliTotaliAcq = salvati_[1];
    gDecimaliTotaliVen = salvati_[2];
    gDecimaliPrezziVen = salvati_[3];
    ReportMagazzinoFixture::TearDown();
  }
  std::array<int, 4> salvati_{};
  // Prints the dialog and returns the text of its pages. Exactly one new job must appear in the
  // spool; otherwise the result is empty and *pagine keeps the caller's value, which is 0 in these
  // tests.
  std::string Pdf(CZEFPrnPreViewDlg& d, StampanteDiProva& s, int* pagine) {
    const size_t prima = s.printers.jobFiles.size();
    d.OnDirectPrint();
    if (s.printers.jobFiles.size() != prima + 1) return "";
    const std::string pdf = s.printers.jobFiles.back();
    *pagine = pdfcheck::Pages(pdf);
    std::string t;
    // Pages are counted from 1 and each ends with a form feed, so two pages read as
    // "first\fsecond\f" and can be split again at the first one.
    for (int p = 1; p <= *pagine; ++p) t += pdfcheck::Text(pdf, p) + "\f";
    return t;
  }
};

TEST_F(ReportMagazzinoTest, StockValuationListsPrintsAndExports) {
  StampanteDiProva stampante;
  QTemporaryDir dir;
  SenzaScritture([&] {
    CValorizzazioneMagazzino d;
    d.show();
    EXPECT_EQ(d.windowTitle().toStdString(), "Stampa Valorizzazione Magazzino");
    CZEFInput::FromItem(&d, CSelezioneArticoli::kData).SetEditDate(D(2025, 12, 31));
    Clic(d, CValorizzazioneMagazzino::kUltimo);
    // Rows at zero are left out; four remain to be listed.
    d.CheckDlgButton(CValorizzazioneMagazzino::kZero, false);
    EXPECT_FALSE(Abilitato(d, ID_FILE_PRINT));
    d.OnElabora();
    ASSERT_TRUE(d.Completa());
    // An ASSERT, since the texts of rows 0 and 1 are read next.
    ASSERT_EQ(d.Lista()->GetItemCount(), 4);
    EXPECT_EQ(d.Lista()->GetItemText(1, 3), "Collegamento Cliente   100");
    EXPECT_EQ(d.Lista()->GetItemText(0, 6), " 70,000");
    EXPECT_EQ(d.Totale(), 400);
    EXPECT_TRUE(Abilitato(d, ID_FILE_PRINT));
    // Another basis: the rows no longer match it, the print waits.
    Clic(d, CValorizzazioneMagazzino::kVendita);
    EXPECT_FALSE(Abilitato(d, ID_FILE_PRINT));
    // Changing the basis has not touched the order of the articles, still by number.
    EXPECT_TRUE(d.IsDlgButtonChecked(CSelezioneArticoli::kNumero));
    Clic(d, CValorizzazioneMagazzino::kUltimo);
    // Back on the basis of the run the rows are valid again, and the print is enabled without a
    // second OnElabora.
    EXPECT_TRUE(Abilitato(d, ID_FILE_PRINT));

    int pagine = 0;
    const std::string t = Pdf(d, stampante, &pagine);
    EXPECT_EQ(pagine, 1);
    // At a date: the heading says so, and where the cards' initial stock counts from.
    EXPECT_NE(t.find("Valorizzazione Magazzino al 31/12/2025 (rimanenze iniziali al 01/01/2025) - Stampato il"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("Pagina 1 di 1"), std::string::npos) << t;
    EXPECT_NE(t.find("Caffè in grani"), std::string::npos) << t;
    EXPECT_NE(t.find("TOTALE GENERALE"), std::string::npos) << t;
    EXPECT_NE(t.find("400,00"), std::string::npos) << t;

    const std::string xml = dir.path().toStdString() + "/valori.xml";
    ASSERT_EQ(d.EstrazioneXML(xml), 1);
    const std::string x = LeggiFile(xml);
    // The workbook writes accented letters as numeric entities, while the text from the PDF has
    // them in UTF-8.
    EXPECT_NE(x.find("Caff&#232; in grani"), std::string::npos);
    // The value is exported as a formula, the product of the two cells to its left, so it follows
    // a change made in the spreadsheet.
    EXPECT_NE(x.find("RC[-1]*RC[-2]"), std::string::npos);
    // The total adds the four rows just above it, one for each row of the list; with another
    // number of rows the -4 would change.
    EXPECT_NE(x.find("SUM(R[-4]C:R[-1]C)"), std::string::npos);
    // The quantity is a bare number here, where the list shows it as " 70,000".
    EXPECT_NE(x.find(">70<"), std::string::npos) << x;
  });
  EXPECT_DATA_SOUND();
}

TEST_F(ReportMagazzinoTest, ByCategoryEveryCategoryOnItsPageWithItsTotal) {
  StampanteDiProva stampante;
  CValorizzazioneMagazzino d;
  d.show();
  CZEFInput::FromItem(&d, CSelezioneArticoli::kData).SetEditDate(D(2025, 12, 31));
  d.CheckDlgButton(CSelezioneArticoli::kPerCategoria, true);
  d.OnElabora();
  ASSERT_TRUE(d.Completa());
  EXPECT_EQ(d.Pagine(), 2);
  int pagine = 0;
  const std::string t = Pdf(d, stampante, &pagine);
  ASSERT_EQ(pagine, 2);
  // Split at the first form feed: p1 is the first page, and p2 the second with its own final form
  // feed.
  const std::string p1 = t.substr(0, t.find('\f')), p2 = t.substr(t.find('\f') + 1);
  EXPECT_NE(p1.find("Totale Categoria"), std::string::npos) << p1;
  EXPECT_NE(p1.find("345,00"), std::string::npos) << p1;  // 175 + 120 + 50
  // The general total belongs to the last page only.
  EXPECT_EQ(p1.find("TOTALE GENERALE"), std::string::npos);
  EXPECT_NE(p2.find("Pagina 2 di 2"), std::string::npos);
  EXPECT_NE(p2.find("TOTALE GENERALE"), std::string::npos);
  // The general total: the 345 of the first page and 20 from the other category.
  EXPECT_NE(p2.find("365,00"), std::string::npos) << p2;
}

TEST_F(ReportMagazzinoTest, LifoValuationPrints) {
  StampanteDiProva stampante;
  SenzaScritture([&] {
    CValorizzazioneLIFO d;
    d.show();
    EXPECT_EQ(d.windowTitle().toStdString(), "Stampa Valorizzazione LIFO");
    d.OnElabora();
    ASSERT_TRUE(d.Completa());
    ASSERT_EQ(d.Lista()->GetItemCount(), 3);
    // One term for each of the three rows; their sum, 418, is looked for in the print below.
    EXPECT_EQ(d.Totale(), 348 + 40 + 30);
    int pagine = 0;
    const std::string t = Pdf(d, stampante, &pagine);
    EXPECT_NE(t.find("Valorizzazione L.I.F.O. - Stampato il"), std::string::npos) << t;
    EXPECT_NE(t.find("418,00"), std::string::npos) << t;
  });
}

TEST_F(ReportMagazzinoTest, CategoryValuationPrintsTheDateOfTheField) {
  StampanteDiProva stampante;
  SenzaScritture([&] {
    CValorizzazioneCategorie d;
    d.show();
    EXPECT_EQ(d.windowTitle().toStdString(), "Valorizzazione Categorie");
    // The date is set before the run and must turn up in the printed heading.
    CZEFInput::FromItem(&d, CValorizzazioneCategorie::kData).SetEditDate(D(2025, 12, 31));
    d.OnElabora();
    ASSERT_TRUE(d.Completa());
    ASSERT_EQ(d.Lista()->GetItemCount(), 2);
    // The yearly total shown in the window; the print must carry the same 245,00.
    EXPECT_EQ(CZEFInput::FromItem(&d, CValorizzazioneCategorie::kAnnuo).GetEditValue(), 245);
    int pagine = 0;
    const std::string t = Pdf(d, stampante, &pagine);
    EXPECT_NE(t.find("Valorizzazione Categorie in data 31/12/2025"), std::string::npos) << t;
    // A category name with accents and the euro sign, which code page 1252 has and Latin-1 lacks,
    // so a wrong conversion on the way to the PDF would show here.
    EXPECT_NE(t.find("Tè € Città"), std::string::npos) << t;
    EXPECT_NE(t.find("TOTALI"), std::string::npos) << t;
    EXPECT_NE(t.find("245,00"), std::string::npos) << t;
  });
}

}  // namespace

namespace {

TEST_F(ReportMagazzinoTest, RotationIndexShowsNoIndexForNoStock) {
  // Article 12: its whole stock (4) at customer 100, 25 unloaded.
  Articolo(12, "ROT", "Caffè rotazione", 3);
  // The link is written before the movement that loads 4 pieces at customer 100. The first two
  // movements, 25 in and 25 out, bring the article's own stock to 0.
  Link(12, 100);
  Ins(Mov(12, "CAR", 25, 1, 0, D(2025, 2, 1)));
  Ins(Mov(12, "VEN", 25, 2, 0, D(2025, 3, 1)));
  Ins(Mov(12, "CAR", 4, 1, 100, D(2025, 4, 1)));
  StampanteDiProva stampante;
  SenzaScritture([&] {
    CIndiceDiRotazione d;
    d.show();
    EXPECT_EQ(d.windowTitle().toStdString(), "Stampa Indice di Rotazione");
    // From 12 to 12: the other articles stay out, and the two rows left are the own stock and the
    // customer's.
    In(d, CSelezioneArticoli::kDaNumero).SetEditValue(12);
    In(d, CSelezioneArticoli::kANumero).SetEditValue(12);
    d.OnElabora();
    ASSERT_TRUE(d.Completa());
    ASSERT_EQ(d.Lista()->GetItemCount(), 2);
    EXPECT_EQ(d.Lista()->GetItemText(0, 7), "");  // own stock 0
    EXPECT_EQ(d.Lista()->GetItemText(0, 8), "");  // no index
    // 25 unloaded over a stock of 4 gives 6,25. The row above has a stock of 0 to divide by and so
    // shows an empty cell.
    EXPECT_EQ(d.Lista()->GetItemText(1, 8), " 6,25");
    EXPECT_EQ(In(d, CIndiceDiRotazione::kIndice).GetEditValue(), 6.25);  // 25 unloads once, stock 4
    int pagine = 0;
    const std::string t = Pdf(d, stampante, &pagine);
    EXPECT_EQ(pagine, 1);
    EXPECT_NE(t.find("Indice di rotazione - Stampato il"), std::string::npos) << t;
    EXPECT_NE(t.find("Collegamento Cliente"), std::string::npos) << t;
    EXPECT_NE(t.find("TOTALE GENERALE"), std::string::npos) << t;
    // A division by zero in floating point prints as "inf" or "nan"; neither may reach the page.
    EXPECT_EQ(t.find("inf"), std::string::npos) << t;
    EXPECT_EQ(t.find("nan"), std::string::npos) << t;
  });
  EXPECT_DATA_SOUND();
}

TEST_F(ReportMagazzinoTest, SalesByCategoryPrintsOnlyAfterARun) {
  // The invoice is stored before SenzaScritture starts, since the run itself may not write to the
  // data files.
  Fattura(1, D(2025, 5, 2), 123.45);
  StampanteDiProva stampante;
  SenzaScritture([&] {
    CVenditePerCategorie d;
    d.show();
    EXPECT_EQ(d.windowTitle().toStdString(), "Vendite Per Categorie");
    EXPECT_FALSE(Abilitato(d, ID_FILE_PRINT));
    // The start of the period is already filled in when the dialog opens; the test leaves it as it
    // is, and the printed heading shows it.
    EXPECT_EQ(In(d, CVenditePerCategorie::kDal).GetEditDate(), D(2025, 1, 1));
    d.OnElabora();
    ASSERT_TRUE(d.Completa());
    ASSERT_EQ(d.Lista()->GetItemCount(), 2);
    EXPECT_EQ(d.Lista()->GetItemText(0, 2), " 123,45");
    // The second category has no sales and shows an empty cell, not a zero.
    EXPECT_EQ(d.Lista()->GetItemText(1, 2), "");
    EXPECT_TRUE(Abilitato(d, ID_FILE_PRINT));
    int pagine = 0;
    const std::string t = Pdf(d, stampante, &pagine);
    EXPECT_NE(t.find("Vendite per Categorie dal 01/01/2025 al 31/12/2025"), std::string::npos) << t;
    EXPECT_NE(t.find("Tè € Città"), std::string::npos) << t;
    EXPECT_NE(t.find("123,45"), std::string::npos) << t;
  });
  EXPECT_DATA_SOUND();
}

TEST_F(ReportMagazzinoTest, ArticlesByCausalWriteTheWorkbook) {
  QTemporaryDir dir;
  SenzaScritture([&] {
    CArticoliPerCausali d;
    d.show();
    EXPECT_EQ(d.windowTitle().toStdString(), "Articoli per Causale");
    ASSERT_GT(d.Causali()->GetItemCount(), 2);
    // The rows of the two causals are looked up by their text, so the test does not depend on
    // where they stand in the list; -1 means not found yet.
    int car = -1, ven = -1;
    for (int i = 0; i < d.Causali()->GetItemCount(); ++i) {
      // rfind with position 0 tests only the start of the text: the cell begins with the code and
      // goes on with the description.
      if (d.Causali()->GetItemText(i, 1).rfind("CAR", 0) == 0) car = i;
      if (d.Causali()->GetItemText(i, 1).rfind("VEN", 0) == 0) ven = i;
    }
    d.Spunta(car, true);
    d.Spunta(ven, true);
    In(d, CSelezioneArticoli::kDaNumero).SetEditValue(2);
    In(d, CSelezioneArticoli::kANumero).SetEditValue(2);
    // The run writes the workbook straight to this path, so it has to be set before OnElabora.
    d.m_strFile = dir.path().toStdString() + "/causali.xml";
    d.OnElabora();
    ASSERT_TRUE(d.Completa());
    const std::string x = LeggiFile(d.m_strFile);
    EXPECT_NE(x.find("Causale CAR Citt&#224;"), std::string::npos) << x;
    EXPECT_NE(x.find("Quantit&#224;"), std::string::npos);
    // Article 2: 5 loaded at 10, nothing sold: an empty average, no inf/nan.
    EXPECT_NE(x.find(">50<"), std::string::npos) << x;
    // With nothing sold the average has no quantity to divide by, and the file must not carry the
    // result of such a division.
    EXPECT_EQ(x.find("inf"), std::string::npos);
    EXPECT_EQ(x.find("nan"), std::string::npos);
  });
  EXPECT_DATA_SOUND();
}

TEST_F(ReportMagazzinoTest, ComparisonListsPairsAndPrints) {
  // No previous year: every article differs from an empty one.
  StampanteDiProva stampante;
  SenzaScritture([&] {
    gEsercizio = 2024;  // the files' own year; 2023 has no folder
    CConfrontoArticoliEsercizioPrecedente d;
    d.show();
    EXPECT_EQ(d.windowTitle().toStdString(), "Confronto Articoli Esercizio Precedente");
    d.OnElabora();
    ASSERT_TRUE(d.Completa());
    ASSERT_EQ(d.Righe().size(), 4u);
    // Each of the four articles takes two lines, this year's and the previous year's below it: 4 x
    // 2 = 8.
    EXPECT_EQ(d.Lista()->GetItemCount(), 8);
    EXPECT_EQ(d.Lista()->GetItemText(0, 0), "2024");
    EXPECT_EQ(d.Lista()->GetItemText(1, 0), "2023");
    int pagine = 0;
    const std::string t = Pdf(d, stampante, &pagine);
    EXPECT_NE(t.find("Confronto Articoli Esercizio Precedente - Stampato il"), std::string::npos) << t;
    EXPECT_NE(t.find("Caffè in grani"), std::string::npos) << t;
  });
  // The missing folder of the previous year is an ordinary case: no message box may appear for it.
  EXPECT_TRUE(box_.shown.empty());
}

}  // namespace

namespace {

TEST_F(ReportMagazzinoTest, PriceListPrintsAndExportsNumbersLibreOfficeReads) {
  RecArt_T a = Leggi(1), vecchio = a;
  // The quantities are copied out, given the sale price and put back with SetQta; the untouched
  // record goes along as the old image when the article is saved.
  tag_QtaArt b = a.Qta();
  b.SetPrezzoVendita(12.5);
  a.SetQta(b);
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&a, &vecchio), 1);
  StampanteDiProva stampante;
  QTemporaryDir dir;
  const std::string xml = dir.path().toStdString() + "/Articoli.xml";
  SenzaScritture([&] {
    CListinoArticoli d;
    d.show();
    EXPECT_EQ(d.windowTitle().toStdString(), "Listino Articoli");
    d.OnElabora();
    ASSERT_TRUE(d.Completa());
    ASSERT_EQ(d.Lista()->GetItemCount(), 4);
    // The description is shown at its full width, so the trailing spaces are part of the text
    // expected.
    EXPECT_EQ(d.Lista()->GetItemText(0, 0), Cp("1 - Caffè               "));
    EXPECT_EQ(d.Lista()->GetItemText(0, 6), " 12,50");
    int pagine = 0;
    const std::string t = Pdf(d, stampante, &pagine);
    EXPECT_EQ(pagine, 1);
    EXPECT_NE(t.find("Listino Articoli - Stampato il"), std::string::npos) << t;
    EXPECT_NE(t.find("Caffè in grani"), std::string::npos) << t;
    EXPECT_NE(t.find("12,50"), std::string::npos) << t;
    ASSERT_EQ(d.EsportaXml(xml), 1);
  });
  // The check through LibreOffice is skipped where it cannot read the file back. It stands after
  // the dialog, print and export checks, so those have already run by then.
  if (!lotest::ReadsBack()) GTEST_SKIP() << lotest::kNoReadBack;
  // Under the Italian locale the cells are numbers shown with a decimal comma.
  const std::string csv = lotest::ComeCsv({xml}, dir.path().toStdString() + "/csv",
                                          "csv:Text - txt - csv (StarCalc):59,34,76", "", "it_IT.UTF-8")[0];
  ASSERT_FALSE(csv.empty());
  // Article 1: 250 loaded, 90 unloaded, sold at 12,5, annual price 2,8.
  EXPECT_NE(csv.find("1;CAF;;;"), std::string::npos) << csv;
  // With a separator on both sides the whole cell has to match: ";250;" is not found in a cell
  // holding 1250.
  EXPECT_NE(csv.find(";250;"), std::string::npos) << csv;
  // 12,5 and not the 12,50 of the list: the cell holds the number itself and not its printed text.
  EXPECT_NE(csv.find(";12,5;"), std::string::npos) << csv;
  EXPECT_NE(csv.find(";2,8;"), std::string::npos) << csv;
}

}  // namespace

namespace {

TEST_F(ReportMagazzinoTest, PriceListWithPicturesEightArticlesAPage) {
  // Five more articles bring the four of the fixture to nine, one more than a page of eight holds,
  // so a second page is needed.
  for (int n = 5; n <= 9; ++n) Articolo(n, "F" + std::to_string(n), "Foto", 1);
  QTemporaryDir dir;
  const std::string foto = dir.path().toStdString() + "/Foto Città";
  std::filesystem::create_directories(foto);
  // Only article 1 has a picture file. Its content is no real image, which is enough here because
  // the test looks at the paths written and not at the pictures.
  std::ofstream(foto + "/1.jpg") << "jpg";
  SenzaScritture([&] {
    CListinoArticoliImmagini d;
    d.m_bVista = false;
    d.show();
    EXPECT_EQ(d.windowTitle().toStdString(), "Listino Articoli con Immagini");
    In(d, CListinoArticoliImmagini::kCartella).SetEditText(Cp(foto), 60);  // no final separator
    d.CheckDlgButton(CListinoArticoliImmagini::kStampaPrezzo, true);
    d.OnElabora();
    ASSERT_TRUE(d.Completa());
    ASSERT_EQ(d.Righe().size(), 9u);
    CXmlDocument xml, xsl;
    bool ok = false;
    // The run leaves its pages in an XML file; it is loaded again from there, and ok has to
    // confirm the load as well as the return code.
    ASSERT_EQ(xml.Load(CListinoArticoliImmagini::PercorsoXml(), &ok), S_OK);
    ASSERT_TRUE(ok);
    std::string testo;
    ASSERT_EQ(xml.GetXml(&testo), S_OK);
    size_t pagine = 0;
    // Counts the opening tags, one for each page: eight articles on the first and one on the
    // second.
    for (size_t p = testo.find("<Pagina>"); p != std::string::npos; p = testo.find("<Pagina>", p + 1)) ++pagine;
    EXPECT_EQ(pagine, 2u);
    EXPECT_NE(testo.find("<Prezzo>1</Prezzo>"), std::string::npos);
    EXPECT_NE(testo.find("Foto Citt"), std::string::npos) << testo;
    EXPECT_NE(testo.find("/1.jpg</Img>"), std::string::npos) << testo;  // its own picture
    EXPECT_NE(testo.find("/0.jpg</Img>"), std::string::npos) << testo;  // the others' stand-in
    // Folder and file name joined without a separator must not appear. The literal is in two
    // pieces because a hex escape takes in all the hex digits after it, and the 1 of "1.jpg" would
    // become part of \xA0.
    EXPECT_EQ(testo.find("Citt\xC3\xA0"
                         "1.jpg"),
              std::string::npos);
    ASSERT_EQ(xsl.Load(ReportStylesheetPath("ListinoArticoliImmagini"), &ok), S_OK);
    std::string html;
    // The stylesheet is applied to the XML just checked, to show that the two fit together and
    // give a page with the articles in it.
    ASSERT_EQ(xml.TransformNode(xsl, &html), S_OK);
    EXPECT_NE(html.find("Immagine"), std::string::npos);
    EXPECT_NE(html.find("Caff"), std::string::npos);
  });
  EXPECT_DATA_SOUND();
}

}  // namespace
