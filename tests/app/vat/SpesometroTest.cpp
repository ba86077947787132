// The spesometro on the fixture year: the scan (rows, threshold, foreign
// VAT numbers, the exclusion flag, missing names), the quadri, the three
// CSV files, the spreadsheet read by LibreOffice and the telematic file
// read back by the fixed-record checker, with every refusal; the dialog's
// worker stopped and joined when the dialog closes.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LibreOffice.h"
#include "Choosers.h"
#include "CsvReader.h"
#include "ExportSink.h"
#include "FiscaleFixture.h"
#include "FixedRecordCheck.h"
#include "ModalRunner.h"
#include "ReportList.h"
#include "Spesometro.h"
#include "SpesometroQuadri.h"
#include "ZEFInput.h"

using namespace fiscale_test;
using orv::vat::RigaSpesometro;

namespace {

// Binary mode keeps line ends and single-byte accents as written, so whole files can be compared.
// A file that cannot be opened gives an empty string.
std::string LeggiSpesometro(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The published layout of the invoice-data telematic file.
FixedLayout LayoutSpesometro() {
  // Positions count from 1 and the first character selects the record type. The last field of each
  // type ends exactly at 1797 (300 + 1498 - 1, 36 + 1762 - 1, 56 + 1742 - 1), so the end mark
  // follows the counted length. A change to one width must keep these sums.
  FixedLayout l;
  l.length = 1797;
  l.end = "A\r\n";
  l.codePos = 1;
  l.codeLen = 1;
  l.header = "0";
  l.trailer = "9";
  // Positions 207-214 and 292-299 have no entry here: they hold the birth date and the commitment
  // date, which the tests compare through Field instead.
  const std::vector<FixedField> testa = {
      {2, 5, FixedKind::Upper},     {7, 2, FixedKind::Numeric},   {9, 1, FixedKind::Numeric},
      {10, 23, FixedKind::Upper},   {33, 16, FixedKind::Upper},   {49, 11, FixedKind::Upper},
      {60, 60, FixedKind::Upper},   {120, 40, FixedKind::Upper},  {160, 2, FixedKind::Upper},
      {162, 24, FixedKind::Upper},  {186, 20, FixedKind::Upper},  {206, 1, FixedKind::Upper},
      {215, 40, FixedKind::Upper},  {255, 2, FixedKind::Upper},   {257, 4, FixedKind::Numeric},
      {261, 1, FixedKind::Numeric}, {262, 4, FixedKind::Numeric}, {266, 4, FixedKind::Numeric},
      {270, 16, FixedKind::Upper},  {286, 5, FixedKind::Numeric}, {291, 1, FixedKind::Numeric},
      {300, 1498, FixedKind::Upper}};
  l.fields["0"] = testa;
  // Position 33 is now listed twice, so the code must be in capitals and also pass as a fiscal
  // code.
  l.fields["0"].push_back({33, 16, FixedKind::FiscalCode});
  // The trailer: the same fields, the texts as stored.
  l.fields["9"] = testa;
  // The range covers the names, towns and provinces, which the trailer may carry in small letters.
  // Position 206, the sex, falls inside it but keeps its capital.
  for (FixedField& f : l.fields["9"])
    if (f.pos >= 60 && f.pos <= 255 && f.pos != 206) f.kind = FixedKind::Alpha;
  l.fields["9"].push_back({33, 16, FixedKind::FiscalCode});
  l.fields["1"] = {{2, 16, FixedKind::FiscalCode},
                   {18, 8, FixedKind::Numeric},
                   {26, 1, FixedKind::Numeric},
                   {27, 9, FixedKind::Signed},
                   {36, 1762, FixedKind::Upper}};
  l.fields["2"] = {{2, 11, FixedKind::VatNumber}, {13, 8, FixedKind::Numeric}, {21, 15, FixedKind::Upper},
                   {36, 1, FixedKind::Numeric},   {37, 9, FixedKind::Signed},  {46, 9, FixedKind::Signed},
                   {55, 1, FixedKind::Numeric},   {56, 1742, FixedKind::Upper}};
  return l;
}

// The first sheet as CSV (UTF-8) by LibreOffice; empty when it is missing.
std::string FoglioComeCsv(const std::string& xml, const QTemporaryDir& dir) {
  // An empty result can also mean that LibreOffice is not available, so the caller asks ReadsBack
  // again before it judges the text.
  if (!lotest::ReadsBack()) return "";
  lotest::ComeCsv({xml}, dir.path().toStdString() + "/csv",
                  "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false");
  // The converted sheet takes the name of its source without folder and extension: a path ending
  // in /Spesometro.xml is read back from csv/Spesometro.csv.
  std::string base = xml.substr(xml.find_last_of('/') + 1);
  base = base.substr(0, base.find_last_of('.'));
  return LeggiSpesometro(dir.path().toStdString() + "/csv/" + base + ".csv");
}

// A run stopped as soon as it starts, through the stop request of the
// start button.
class SpesometroFermato : public CSpesometro {
 protected:
  // The test's OnElabora leads here, and the second OnElabora is taken as the stop request. The
  // dialog must therefore count as running before it calls Avvia, or this call would start another
  // run and recurse. The base Avvia comes last, so the worker starts with the stop already asked
  // for.
  void Avvia() override {
    OnElabora();
    CSpesometro::Avvia();
  }
};

class SpesometroTest : public FiscaleFixture {
 protected:
  void SetUp() override {
    FiscaleFixture::SetUp();
    // An ASSERT failing in the base SetUp returns only from that function, so the failure has to
    // be tested here before the archives are used.
    if (HasFatalFailure()) return;
    tag_TabF1 f1;
    // When the invoicing parameters are not there, a blank record is stored. The box is cleared
    // first, since the tests compare its texts and must not find a message left by this lookup.
    if (!gCommonRecord.GetParametriFatturazione(&f1)) {
      box_.Clear();
      f1.Clear();
      ASSERT_EQ(gCommonRecord.SetParametriFatturazione(&f1), 1);
    }
  }
  // Runs the scan on the calling thread and collects the rows in the order the callback receives
  // them. The flag is 1 while the scan may go on, and a complete run has to leave it at 0.
  static std::vector<RigaSpesometro> Scansiona(const orv::vat::Selezione& sel) {
    std::vector<RigaSpesometro> out;
    std::atomic<int> running{1};
    EXPECT_TRUE(orv::vat::Scansione(sel, running, [&](const RigaSpesometro& r) { out.push_back(r); }));
    EXPECT_EQ(running.load(), 0);
    return out;
  }
  // Only the dates are set. The threshold and escludiSoloVAT keep their defaults, under which the
  // invoice of 60 is listed and the name with only a foreign VAT number is not.
  static orv::vat::Selezione Anno2024() {
    orv::vat::Selezione s;
    s.da = Data(1, 1, 2024);
    s.a = Data(31, 12, 2024);
    return s;
  }
  // A filer, legal person, typed in small letters.
  static tag_TabDCIA Contribuente() {
    // The texts are chosen to exercise the writer: accents that turn into a letter and an
    // apostrophe, a company name longer than its 60 characters, small letters that the header must
    // raise, and a CAF number shorter than its five digits.
    tag_TabDCIA d;
    d.Clear();
    d.SetCodiceTabella("DCIA");
    d.SetCodiceFiscale("01234567897");
    d.SetPartitaIVA("01234567897");
    d.SetDenominazione(
        win::Utf8ToCp1252("caffè rossi s.r.l. con una ragione sociale davvero lunghissima, oltre sessanta"));
    d.SetComuneSede(win::Utf8ToCp1252("città di castello"));
    d.SetProvinciaSede("pg");
    d.SetCodiceFiscaleIntermediario("rssmra80a01h501u");
    d.SetNumeroAlboCAF("123");
    d.SetTipoFornitura(1);
    d.SetDataImpegno("15012025");
    return d;
  }
  // The stored record has to be readable before it is replaced. What is read goes into letto and
  // is dropped; only the caller's data is written.
  static void Salva(tag_TabDCIA d) {
    tag_TabDCIA letto;
    ASSERT_EQ(gCommonRecord.GetRecordDatiContribuente(&letto), 1);
    ASSERT_EQ(gCommonRecord.PutRecordDatiContribuente(&d), 1);
  }
  // OnElabora starts the worker and AttendiFine waits for it, so rows, buttons and messages may be
  // read once this returns.
  static void Avvia(CSpesometro& d) {
    d.OnElabora();
    d.AttendiFine();
  }
};

TEST_F(SpesometroTest, ScanKeepsTheInvoicesOfThePeriodAndBuildsTheQuadri) {
  Anno();
  // This customer has only a foreign VAT number, so the invoice must not raise the count of seven;
  // it shows up only when escludiSoloVAT is turned off further down.
  Fattura(kEstero, Data(20, 4, 2024), "7", {Riga(kRicavi22, "22", 500, 110)});
  std::vector<RigaSpesometro> righe = Scansiona(Anno2024());
  // The received intra-EU invoice carries the exclusion flag; the name with
  // only a foreign VAT number is left out while the box is ticked.
  ASSERT_EQ(righe.size(), 7u);
  EXPECT_EQ(righe[0].numero, "FT2024/00000001");                      // all 15 bytes, nothing after
  EXPECT_EQ(righe[0].citta, win::Utf8ToCp1252("Città di Castello"));  // without the province
  EXPECT_EQ(righe[0].provincia, "PG");
  EXPECT_EQ(righe[0].imponibile, 2000);
  EXPECT_EQ(righe[0].totale, 2314);
  EXPECT_EQ(righe[2].imponibile, -100);
  EXPECT_EQ(righe.back().tipo, ANA_FORNITORE);

  const orv::vat::Quadri q = orv::vat::CostruisciQuadri(righe);
  // The issued documents, credit note included, go to one list and the received one to the other:
  // 6 + 1 makes the seven rows.
  EXPECT_EQ(q.fe.size(), 6u);
  EXPECT_EQ(q.fr.size(), 1u);
  // The line is looked up by VAT number, so the checks don't depend on the order of the grouped
  // lines.
  const auto societa =
      std::find_if(q.fa.begin(), q.fa.end(), [](const orv::vat::QuadroFA& x) { return x.partitaIVA == "01234567897"; });
  ASSERT_NE(societa, q.fa.end());
  // The credit note counts as a document, hence 2, but its amounts are kept apart and without
  // sign: the row's -100 becomes 100 in importi[3], with its tax of 22 in importi[4].
  EXPECT_EQ(societa->attive, 2);
  EXPECT_EQ(societa->importi[0], 2000);  // the credit note is not taxable
  EXPECT_EQ(societa->importi[3], 100);
  EXPECT_EQ(societa->importi[4], 22);
  // Seven rows shrink to five because the company's invoice and credit note share a line as well.
  EXPECT_EQ(q.fa.size(), 5u);  // two invoices of the same person, one line

  // Threshold on the absolute taxable, a credit note included; open dates.
  orv::vat::Selezione s;
  // The credit note of -100 just meets this limit and stays, so the comparison includes the limit
  // itself. Seven rows less the one of 60 leave six, and the foreign customer's 500 brings them
  // back to seven below.
  s.limite = 100;
  righe = Scansiona(s);
  EXPECT_EQ(righe.size(), 6u);  // invoice 5 (60) is left out
  s.escludiSoloVAT = false;
  EXPECT_EQ(Scansiona(s).size(), 7u);
  // A stop request before the first record: not a complete run.
  std::atomic<int> fermo{0};
  EXPECT_FALSE(orv::vat::Scansione(s, fermo, nullptr));
  EXPECT_DATA_SOUND();
}

TEST_F(SpesometroTest, DialogListsAndWritesTheThreeCsvFilesAndTheSpreadsheet) {
  Anno();
  CSpesometro d;
  d.show();
  EXPECT_EQ(d.windowTitle(), "Spesometro");
  EXPECT_EQ(CZEFInput::FromItem(&d, CSpesometro::kDaData).GetEditDate(), gUtil.SecondsFromYMD(gEsercizio, 1, 1));
  EXPECT_EQ(CZEFInput::FromItem(&d, CSpesometro::kAData).GetEditDate(), gUtil.SecondsFromYMD(gEsercizio, 12, 31));
  EXPECT_EQ(d.GetDlgItemText(CSpesometro::kContribuente), "Contrib. e &intermed.");
  EXPECT_TRUE(d.IsDlgButtonChecked(CSpesometro::kEscludi));
  EXPECT_FALSE(d.GetDlgItem(CSpesometro::kEstrazione)->isEnabled());
  {
    win::ScopedScriptedModalRunner runner;
    // The answer is queued before the dialog is opened, because OnContribuente runs it modally and
    // returns only when it has been answered.
    runner.Answer(win::IDCANCEL);
    d.OnContribuente();
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].className, "CDatiContribuenteAllegati");
  }
  Avvia(d);
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  // The foreign-VAT box is ticked by default, and the run lists the same seven rows that the scan
  // gives for the full year.
  ASSERT_EQ(d.Lista()->GetItemCount(), 7);
  EXPECT_EQ(d.Lista()->GetItemText(0, 0), "10/01/2024 FT2024/00000001");
  EXPECT_EQ(d.Lista()->GetItemText(0, 5), "Rossi; Bianchi & C.");
  EXPECT_EQ(d.Lista()->GetItemText(0, 6), "       2.000,00");
  EXPECT_TRUE(d.GetDlgItem(CSpesometro::kEstrazione)->isEnabled());

  QTemporaryDir dir;
  const std::string base = dir.path().toStdString() + "/Spesometro Città";
  win::ScopedScriptedFileChooser chooser;
  // The extension is typed in capitals to show that it is removed whatever its case before the
  // three suffixes are added; the check on ".CSV_QuadroFE.csv" further down guards this. The blank
  // and the accent in the name must survive too.
  chooser.Answer(base + ".CSV");
  d.OnEstrazione();
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].fileName, "Spesometro");
  EXPECT_EQ(chooser.asked[0].filter, "File CSV (*.CSV)|*.csv|File XML per Excel (*.xml)|*.xml|File telematico|*.DAT||");
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata."});
  std::string error;
  const auto fe = ReadCsv(LeggiSpesometro(base + "_QuadroFE.csv"), ';', &error);
  EXPECT_EQ(error, "");
  // One heading and six issued documents. Every record, the heading included, must have the same
  // number of columns.
  ASSERT_EQ(fe.size(), 7u);
  for (const auto& r : fe) EXPECT_EQ(r.size(), 11u);
  EXPECT_EQ(fe[0][0], "1) Partita IVA");
  EXPECT_EQ(fe[1], (std::vector<std::string>{"01234567897", "", "", "", "", "", "10/01/2024", "10/01/2024",
                                             "FT2024/00000001", "2000", "314"}));
  EXPECT_EQ(fe[3][9], "-100");
  const auto fr = ReadCsv(LeggiSpesometro(base + "_QuadroFR.csv"), ';', &error);
  ASSERT_EQ(fr.size(), 2u);
  // Amounts are rounded to whole euros here: 250,60 becomes 251 and 25,06 becomes 25. The
  // telematic file drops the cents of the same invoice instead and carries 250.
  EXPECT_EQ(fr[1], (std::vector<std::string>{"07654321095", "", "15/04/2024", "15/04/2024", "", "", "", "251", "25"}));
  const auto fa = ReadCsv(LeggiSpesometro(base + "_QuadroFA.csv"), ';', &error);
  ASSERT_EQ(fa.size(), 6u);
  for (const auto& r : fa) EXPECT_EQ(r.size(), 16u);
  // The same company line as in the scan test, now as text: two issued documents and no received
  // one, 2000 and 314 for the invoice, then 100 and 22 for the credit note.
  EXPECT_EQ(fa[1], (std::vector<std::string>{"01234567897", "", "", "2", "0", "", "2000", "314", "0", "100", "22", "0",
                                             "0", "0", "0", "0"}));
  EXPECT_FALSE(std::filesystem::exists(base + ".CSV_QuadroFE.csv"));

  box_.Clear();
  const std::string xml = dir.path().toStdString() + "/Spesometro.xml";
  ASSERT_EQ(d.EsportaExcel(xml), 1);
  const std::string csv = FoglioComeCsv(xml, dir);
  // The export itself has been checked above on every machine; its contents are compared only
  // where LibreOffice can read the sheet.
  if (lotest::ReadsBack()) {
    std::istringstream in(csv);
    std::vector<std::string> linee;
    for (std::string l; std::getline(in, l);) {
      // Quotes are removed so that the comparisons hold whether or not a field was quoted.
      l.erase(std::remove(l.begin(), l.end(), '"'), l.end());
      linee.push_back(l);
    }
    // One heading line and the seven rows of the list.
    ASSERT_EQ(linee.size(), 8u) << csv;
    EXPECT_EQ(linee[0], "Tipo,Cl./Fo.,P.IVA/C.Fis.,Nominativo,Comune,Data Doc.,N.Doc.,Imponibile,Importo IVA,Totale");
    EXPECT_NE(linee[1].find("P.IVA,Cliente,01234567897,Rossi; Bianchi & C."), std::string::npos) << linee[1];
    EXPECT_NE(linee[1].find("Città di Castello"), std::string::npos) << linee[1];
    EXPECT_NE(linee[1].find(",2000,314,2314"), std::string::npos) << linee[1];
    EXPECT_NE(linee[4].find("C.FIS.,Cliente,BNCLCU85T50L219G"), std::string::npos) << linee[4];
  }
  EXPECT_DATA_SOUND();
}

TEST_F(SpesometroTest, TelematicFileReadBackByTheChecker) {
  Anno();
  Salva(Contribuente());
  CSpesometro d;
  d.show();
  // Starting on 7 February leaves four rows, three private customers and one VAT number, so both
  // kinds of detail record are written.
  CZEFInput::FromItem(&d, CSpesometro::kDaData).SetEditDate(Data(7, 2, 2024));
  Avvia(d);
  ASSERT_EQ(d.Righe().size(), 4u);
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/Spesometro.dat";
  win::ScopedScriptedFileChooser chooser;
  chooser.Answer(path);
  d.OnEstrazione();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"File estratto: " + path});
  const FixedLayout l = LayoutSpesometro();
  const FixedFile f = CheckFixedFile(LeggiSpesometro(path), l);
  EXPECT_TRUE(f.problems.empty()) << f.Problems();
  // Header, four details and trailer, which puts the trailer at index 5. The loop below checks the
  // two together, since they differ only in the case of their texts.
  ASSERT_EQ(f.records.size(), 6u);
  for (size_t r : {size_t{0}, size_t{5}}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(f.Field(r, 2, 5), "ART21");
    EXPECT_EQ(f.Field(r, 7, 3), "470");
    // An eleven-digit code is aligned left and filled with blanks to sixteen.
    EXPECT_EQ(f.Field(r, 33, 16), "01234567897     ");
    // Capitals in the header, the texts as typed in the trailer.
    EXPECT_EQ(f.Field(r, 60, 60), r == 0 ? "CAFFE' ROSSI S.R.L. CON UNA RAGIONE SOCIALE DAVVERO LUNGHISS"
                                         : "caffe' rossi s.r.l. con una ragione sociale davvero lunghiss");
    // The accented letter takes two places, "à" becoming "A'", and the padding to 40 is counted
    // after that change.
    EXPECT_EQ(f.Field(r, 120, 40),
              r == 0 ? "CITTA' DI CASTELLO                      " : "citta' di castello                      ");
    EXPECT_EQ(f.Field(r, 160, 2), r == 0 ? "PG" : "pg");
    // A legal person leaves the surname field blank.
    EXPECT_EQ(f.Field(r, 162, 24), std::string(24, ' '));
    EXPECT_EQ(f.Field(r, 257, 4), win::Format("%4d", gEsercizio));
    EXPECT_EQ(f.Field(r, 261, 9), "000010001");
    // Unlike the names, this code is raised to capitals in the trailer too.
    EXPECT_EQ(f.Field(r, 270, 16), "RSSMRA80A01H501U");
    // The number typed as 123 is filled with zeros on the left to its five digits.
    EXPECT_EQ(f.Field(r, 286, 5), "00123");
    EXPECT_EQ(f.Field(r, 291, 9), "215012025");
  }
  // Private customers: the fiscal code and the total, its cents dropped.
  EXPECT_EQ(f.Code(1, l), "1");
  EXPECT_EQ(f.Field(1, 2, 16), "BNCLCU85T50L219G");
  EXPECT_EQ(f.Field(1, 18, 8), "07022024");
  EXPECT_EQ(f.Field(1, 26, 10), "1000000141");  // 141,60
  EXPECT_EQ(f.Field(2, 27, 9), "000000073");    // 73,20
  EXPECT_EQ(f.Field(3, 27, 9), "000000290");    // 290,30
  // A VAT number: number in capitals, taxable and VAT without their cents.
  EXPECT_EQ(f.Code(4, l), "2");
  EXPECT_EQ(f.Field(4, 2, 11), "07654321095");
  EXPECT_EQ(f.Field(4, 13, 8), "15042024");
  EXPECT_EQ(f.Field(4, 21, 15), "A-78           ");
  EXPECT_EQ(f.Field(4, 36, 20), "10000002500000000252");  // 250,60 and 25,06

  // A natural person: surname cut at 24, sex and date of birth.
  tag_TabDCIA p = Contribuente();
  // The company name set by Contribuente stays in the record. With this type the writer must
  // ignore it and leave name, town and province blank, 60 + 40 + 2 = 102 characters.
  p.SetTipoContribuente(1);
  p.SetCodiceFiscale("BNCLCU85T50L219G");
  p.SetCognome("bianchi de' bianchi della torre");
  p.SetNome("lucia");
  p.SetSesso(1);
  p.SetDataNascita("10121985");
  p.SetLuogoNascita("torino");
  p.SetProvinciaNascita("to");
  Salva(p);
  box_.Clear();
  // No new run is made: the rows of the earlier one are used again, while the filer's data is read
  // afresh from the record just saved.
  ASSERT_EQ(d.EsportaTelematico(path), 1);
  const FixedFile g = CheckFixedFile(LeggiSpesometro(path), l);
  EXPECT_TRUE(g.problems.empty()) << g.Problems();
  EXPECT_EQ(g.Field(0, 60, 102), std::string(102, ' '));
  EXPECT_EQ(g.Field(0, 162, 24), "BIANCHI DE' BIANCHI DELL");
  EXPECT_EQ(g.Field(0, 186, 20), "LUCIA               ");
  // Sex 1 is written as F and is followed directly by the date of birth.
  EXPECT_EQ(g.Field(0, 206, 9), "F10121985");
  // The birthplace takes 40 characters, six letters and 34 blanks, and the province the last two.
  EXPECT_EQ(g.Field(0, 215, 42), "TORINO" + std::string(34, ' ') + "TO");
  EXPECT_EQ(g.Field(5, 215, 42), "torino" + std::string(34, ' ') + "to");
  EXPECT_EQ(g.Field(5, 162, 24), "bianchi de' bianchi dell");

  // Every step of the write failing: the file in place stays as it was.
  const std::string prima = LeggiSpesometro(path);
  for (int passo = 1; passo <= 5; ++passo) {
    SCOPED_TRACE(passo);
    box_.Clear();
    // Each turn makes a different step of the sink fail as if the disk were full. The export must
    // return 0, show one message and leave the bytes of the earlier file untouched.
    CExportSink::FailStepForTesting(passo, ENOSPC);
    EXPECT_EQ(d.EsportaTelematico(path), 0);
    // The forced failure is switched off at once, so that it cannot reach a later write.
    CExportSink::FailStepForTesting(0, 0);
    ASSERT_EQ(box_.Texts().size(), 1u);
    // rfind from position 0 tests that the text starts with these words; the rest of the message
    // is left open.
    EXPECT_EQ(box_.Texts()[0].rfind("Impossibile scrivere il file", 0), 0u) << box_.Texts()[0];
    EXPECT_EQ(LeggiSpesometro(path), prima);
  }
  box_.Clear();
  EXPECT_DATA_SOUND();
}

TEST_F(SpesometroTest, TelematicFileRefusedForWhatItsLayoutCannotCarry) {
  Anno();
  // The fiscal code and the VAT number are both absent for this customer, so neither kind of
  // detail record can hold the row.
  Fattura(kSenzaCodici, Data(20, 4, 2024), "8", {Riga(kRicavi22, "22", 100, 22)});
  const std::vector<RigaSpesometro> righe = Scansiona(Anno2024());
  const tag_TabDCIA buono = Contribuente();
  const std::vector<std::string> problemi = orv::vat::ControllaTelematico(buono, righe);
  EXPECT_EQ(problemi, (std::vector<std::string>{"20/04/2024 n. 8 - 114 Senza codici: codice fiscale mancante"}));
  // Rows the layout can carry, with wrong filer data.
  const std::vector<RigaSpesometro> una = {righe[1]};
  EXPECT_TRUE(orv::vat::ControllaTelematico(buono, una).empty());
  RigaSpesometro grande = righe[1];
  // Ten digits do not fit the nine places of the amount field, so the row is refused rather than
  // cut.
  grande.imponibile = 1000000000;
  EXPECT_EQ(orv::vat::ControllaTelematico(buono, {grande}).size(), 1u);
  RigaSpesometro senzaData = righe[1];
  // A document date of 0 stands for no date, and the layout needs one.
  senzaData.dataDocumento = 0;
  EXPECT_EQ(orv::vat::ControllaTelematico(buono, {senzaData}).size(), 1u);
  struct Caso {
    const char* nome;
    // The lambdas capture nothing, so they convert to plain function pointers and the table needs
    // no other wrapper.
    void (*cambia)(tag_TabDCIA&);
    const char* problema;
  };
  // Each case spoils one field of a valid filer. The first code ends in 0 where its check digit is
  // 7: the digits in odd places add up to 20, the doubled even ones to 23, and 43 needs 7 to reach
  // 50. The date 30022025 has the right shape but is no calendar day.
  const Caso casi[] = {
      {"codice fiscale", [](tag_TabDCIA& d) { d.SetCodiceFiscale("01234567890"); },
       "Codice fiscale del contribuente non valido."},
      {"codice fiscale vuoto", [](tag_TabDCIA& d) { d.SetCodiceFiscale(""); },
       "Codice fiscale del contribuente mancante."},
      {"partita IVA", [](tag_TabDCIA& d) { d.SetPartitaIVA("0123456789X"); },
       "Partita IVA del contribuente non valida."},
      {"data di nascita",
       [](tag_TabDCIA& d) {
         // The birth date matters only for a natural person, so the type is changed too, and both
         // names are given to leave the date as the single error.
         d.SetTipoContribuente(1);
         d.SetCognome("rossi");
         d.SetNome("mario");
         d.SetDataNascita("31/12/70");
       },
       "Data di nascita mancante o non valida (GGMMAAAA)."},
      {"CAF", [](tag_TabDCIA& d) { d.SetNumeroAlboCAF("12a"); },
       "Numero albo CAF non valido: sono ammesse solo cifre."},
      {"data impegno", [](tag_TabDCIA& d) { d.SetDataImpegno("30022025"); },
       "Data impegno mancante o non valida (GGMMAAAA)."},
      {"intermediario", [](tag_TabDCIA& d) { d.SetCodiceFiscaleIntermediario("RSSMRA80A01H501X"); },
       "Codice fiscale dell'intermediario non valido."},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    tag_TabDCIA d = buono;
    c.cambia(d);
    // Comparing the whole list proves that one wrong field gives exactly one message and no side
    // effects on the others.
    EXPECT_EQ(orv::vat::ControllaTelematico(d, una), std::vector<std::string>{c.problema});
  }

  // The dialog lists the rows and writes nothing.
  Salva(buono);
  CSpesometro d;
  d.show();
  Avvia(d);
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/Spesometro.dat";
  // The one bad row stops the whole export: a single message names it under the heading, and no
  // file is left behind, not even with the good rows.
  EXPECT_EQ(d.EsportaTelematico(path), 0);
  ASSERT_EQ(box_.Texts().size(), 1u);
  EXPECT_EQ(box_.Texts()[0], "Il file telematico non è stato scritto. Controllare:\n"
                             "20/04/2024 n. 8 - 114 Senza codici: codice fiscale mancante");
  EXPECT_FALSE(std::filesystem::exists(path));
  box_.Clear();
  EXPECT_DATA_SOUND();
}

// Codes are checked as the agency reads them (upper case, no "IT"); a code
// failing its check refuses the file naming the row. A credit note's
// amounts go negative in the signed fields.
TEST_F(SpesometroTest, TelematicFileChecksCodesAndCarriesCreditNotes) {
  Anno();
  const std::vector<RigaSpesometro> righe = Scansiona(Anno2024());
  const tag_TabDCIA buono = Contribuente();
  // The untouched rows must pass first, so that a problem found later can only come from the code
  // put in by a case.
  ASSERT_TRUE(orv::vat::ControllaTelematico(buono, righe).empty());
  const RigaSpesometro* nota = nullptr;
  const RigaSpesometro* privato = nullptr;
  // Picks the last row with a negative taxable and the first without a VAT number. Both pointers
  // look into righe, which must not change while they are in use.
  for (const RigaSpesometro& r : righe) {
    if (r.imponibile < 0) nota = &r;
    if (orv::vat::Vuoto(r.partitaIVA) && !privato) privato = &r;
  }
  ASSERT_TRUE(nota && privato);
  // The accented code is built from two literals because a hex escape takes every hex digit after
  // it: written in one piece, the 8 and the 5 would become part of the escape. The byte is the
  // single-byte form of "Ù".
  struct Caso {
    const char* nome;
    bool conPartitaIVA;
    const char* codice;
    std::string problema;  // "" when the row is accepted
  } casi[] = {
      {"partita IVA errata", true, "01234567890", "partita IVA (01234567890) errata"},
      {"partita IVA con prefisso", true, "it01234567897", ""},
      {"codice fiscale errato", false, "BNCLCU85T50L219X", "codice fiscale (BNCLCU85T50L219X) errato"},
      {"codice fiscale minuscolo", false, "bnclcu85t50l219g", ""},
      {"codice fiscale accentato", false,
       "BNCLC\xD9"
       "85T50L219G",
       "codice fiscale (BNCLC\xD9"
       "85T50L219G) errato"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    // The case works on a copy, so the rows behind nota and privato stay as scanned for the file
    // written afterwards.
    RigaSpesometro r = c.conPartitaIVA ? *nota : *privato;
    (c.conPartitaIVA ? r.partitaIVA : r.codiceFiscale) = c.codice;
    const auto problemi = orv::vat::ControllaTelematico(buono, {r});
    if (c.problema.empty())
      EXPECT_TRUE(problemi.empty()) << ::testing::PrintToString(problemi);
    else
      EXPECT_EQ(problemi, std::vector<std::string>{orv::vat::DescriviRiga(r) + ": " + c.problema});
  }

  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/Spesometro.dat";
  RigaSpesometro minuscolo = *privato;
  minuscolo.codiceFiscale = "bnclcu85t50l219g";
  RigaSpesometro prefisso = *nota;
  prefisso.partitaIVA = "IT01234567897";
  // Cents are added on purpose: -250,60 and -25,06 tell dropping toward zero, -250 and -25, from
  // rounding, which would give -251.
  prefisso.imponibile = -250.6;
  prefisso.iva = -25.06;
  CExportSink sink;
  ASSERT_TRUE(sink.Open(path));
  DestinoAvvisi avvisi;
  // Here the writer is called directly with its own sink, without the dialog, so the test can
  // choose the rows. The sink must be opened before and committed after, and only then is the file
  // read back.
  ASSERT_TRUE(orv::vat::ScriviTelematico(sink, buono, 2024, {*nota, minuscolo, prefisso}, avvisi));
  EXPECT_TRUE(avvisi.Avvisi().empty());
  ASSERT_TRUE(sink.Commit());
  const FixedFile f = CheckFixedFile(LeggiSpesometro(path), LayoutSpesometro());
  EXPECT_TRUE(f.problems.empty()) << f.Problems();
  // Header, three details and trailer.
  ASSERT_EQ(f.records.size(), 5u);
  EXPECT_EQ(f.Field(1, 1, 12), "201234567897");
  // The amount is first rounded to whole cents, so that a binary fraction cannot lose one, and the
  // integer division then drops them. For the note's taxable, -100 gives -10000 cents, then -100,
  // written as a minus and eight digits to fill the nine places.
  EXPECT_EQ(f.Field(1, 37, 18), win::Format("-%08lld-%08lld", -std::llround(nota->imponibile * 100) / 100,
                                            -std::llround(nota->iva * 100) / 100));
  EXPECT_EQ(f.Field(2, 1, 17), "1BNCLCU85T50L219G");
  EXPECT_EQ(f.Field(3, 1, 12), "201234567897") << "the prefix stripped";
  EXPECT_EQ(f.Field(3, 37, 18), "-00000250-00000025") << "cents dropped toward zero";
  EXPECT_DATA_SOUND();
}

TEST_F(SpesometroTest, NoExportWithRowsLackingTheirNamesNorAfterAStoppedRun) {
  Anno();
  // The row is put straight into the movements with an account, 999, that has no name record. The
  // scan must still list it, marked as lacking its name, instead of dropping it.
  tag_MCO m;
  m.SetNumero(900000);
  m.SetRiga(1);
  m.SetDareAvere('D');
  m.SetConto(999);
  m.SetTipoMovimento(MCO_FATTURA_EMESSA);
  m.SetDataRegistrazione(Data(1, 6, 2024));
  m.SetDataDocumento(Data(1, 6, 2024));
  m.SetDocumento("X1");
  m.SetImponibile(10);
  ASSERT_EQ(gBtFile.InsertRec(&gPB[PB_MCO], &m, nullptr, BtSilenzio::Tace), 0);
  {
    CSpesometro d;
    d.show();
    Avvia(d);
    // The seven rows of the fixture year and the one just added.
    ASSERT_EQ(d.Righe().size(), 8u);
    EXPECT_TRUE(d.Righe().back().senzaAnagrafica);
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/s";
    EXPECT_EQ(d.EsportaCSV(base + ".csv"), 0);
    EXPECT_EQ(d.EsportaExcel(base + ".xml"), 0);
    EXPECT_EQ(d.EsportaTelematico(base + ".dat"), 0);
    // One message for each of the three refused exports.
    ASSERT_EQ(box_.Texts().size(), 3u);
    EXPECT_EQ(box_.Texts()[0],
              "Estrazione non eseguita: queste righe non hanno l'anagrafica del nominativo:\n01/06/2024 n. X1 - 999 ");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path().toStdString()));
    box_.Clear();
  }
  // The key is the movement number in four bytes followed by the row in two. It must match the
  // record inserted above, 900000 and 1.
  unsigned char key[KEY_BUFFER_SIZE] = {};
  const int32_t n = 900000;
  std::memcpy(key, &n, 4);
  const int16_t r = 1;
  std::memcpy(key + 4, &r, 2);
  // The read makes the record current, and the delete, which takes no key, then removes that one.
  // The order cannot be changed, and the row must be gone before the next run and the final check
  // of the data.
  ASSERT_EQ(gBtFile.GetEqualRec(&gPB[PB_MCO], &m, key, 0, nullptr, BtSilenzio::Tace), 0);
  ASSERT_EQ(gBtFile.DeleteRec(&gPB[PB_MCO], nullptr, BtSilenzio::Tace), 0);

  // The stop request comes as the worker starts.
  SpesometroFermato d;
  d.show();
  // A single call is enough, since the overridden Avvia makes the second one that stops the run.
  d.OnElabora();
  d.AttendiFine();
  EXPECT_FALSE(d.InElaborazione());
  EXPECT_FALSE(d.Completa());
  // The button must return to its starting caption after a stop, or the user could not run again.
  EXPECT_EQ(d.GetDlgItemText(CSpesometro::kElabora), "&Elabora");
  EXPECT_FALSE(d.GetDlgItem(CSpesometro::kEstrazione)->isEnabled());
  QTemporaryDir dir;
  // After a stopped run the three exports return 0 without a message, unlike the refusal for
  // missing names, and create no file.
  EXPECT_EQ(d.EsportaTelematico(dir.path().toStdString() + "/s.dat"), 0);
  EXPECT_EQ(d.EsportaCSV(dir.path().toStdString() + "/s.csv"), 0);
  EXPECT_EQ(d.EsportaExcel(dir.path().toStdString() + "/s.xml"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path().toStdString()));
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();
}

TEST_F(SpesometroTest, ClosingTheDialogDuringARunStopsAndJoinsItsWorker) {
  Anno();
  // The hundred extra invoices make the run longer, so that the dialog is closed while its worker
  // is likely to be still busy.
  for (int i = 0; i < 100; ++i)
    Fattura(kSocieta, Data(1, 5, 2024), win::Format("M%d", i).c_str(), {Riga(kRicavi22, "22", 100, 22)});
  for (int volta = 0; volta < 3; ++volta) {
    auto d = std::make_unique<CSpesometro>();
    d->show();
    // AttendiFine is left out on purpose: the closing itself has to stop the worker and wait for
    // it.
    d->OnElabora();
    if (volta == 0)
      d->reject();  // Esci
    else if (volta == 1)
      d->done(win::IDCANCEL);
    // volta 2: destroyed while running.
    EXPECT_FALSE(volta < 2 && d->InElaborazione());
    // On the last turn this is the only thing that ends the run, so the destructor must join the
    // worker before the members it uses are gone. On the first two turns the worker has already
    // stopped.
    d.reset();
  }
  EXPECT_DATA_SOUND();
}

}  // namespace
