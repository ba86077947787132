// The balance, statement, situation and chart dialogs on a posted fixture
// year: the month and ledger fields, the lists and totals, the pages read
// back from PDF, and the spreadsheets read back by LibreOffice with the data
// files unchanged by an export.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LibreOffice.h"
#include "BilanciContabili.h"
#include "Choosers.h"
#include "ContabilitaFixture.h"
#include "ExportSink.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "ReportList.h"
#include "SituazioneCliFor.h"
#include "StampaBilanci.h"
#include "StampaPianoDeiConti.h"
#include "StampaRendiconti.h"
#include "ZEFInput.h"

using namespace contabilita_test;
using ::testing::PrintToString;

namespace {

// A fake printer system with one printer, which is also the default. The member order matters:
// printers takes its path from spool, so spool is built first and destroyed last. Each print in
// the tests gets an object of its own, because Pdf() expects exactly one job in it.
struct StampanteDiProva {
  QTemporaryDir spool;
  win::FakePrinterSystem printers{spool.path().toStdString()};
  StampanteDiProva() {
    printers.printers = {{"Stampante di prova"}};
    printers.defaultPrinter = "Stampante di prova";
  }
};

// Reads in binary mode, so the bytes come back unchanged. A file that can't be opened gives an
// empty string, which the searches that follow then report as a missing text.
std::string LeggiFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first sheet of each file as CSV (UTF-8, raw values), converted by one
// run of LibreOffice; empty texts when it is not installed.
std::vector<std::string> ComeCsv(const std::vector<std::string>& xml, const QTemporaryDir& dir) {
  return lotest::ComeCsv(xml, dir.path().toStdString() + "/csv",
                         "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false");
}
// Taking element 0 relies on the vector form giving one text per input, an empty one when
// LibreOffice is absent.
std::string ComeCsv(const std::string& xml, const QTemporaryDir& dir) { return ComeCsv(std::vector{xml}, dir)[0]; }

// Splits a CSV text into rows and drops the double quotes, so the expected rows can be written
// plainly: "C00100","Costi" becomes C00100,Costi. A line break inside a quoted cell would split
// the row in two. The line end after the last row adds no empty element.
std::vector<std::string> Linee(const std::string& testo) {
  std::vector<std::string> out;
  std::istringstream in(testo);
  for (std::string l; std::getline(in, l);) {
    l.erase(std::remove(l.begin(), l.end(), '"'), l.end());
    out.push_back(l);
  }
  return out;
}

bool Contiene(const std::string& testo, const std::string& parte) { return testo.find(parte) != std::string::npos; }

class BilanciDialoghiTest : public ContabilitaFixture {
 protected:
  // Gives each ledger of the fixture its class: 'E' puts it in the income statement, 'P' in the
  // balance sheet. A failed ASSERT in the base SetUp only returns from that function, so the fatal
  // failure has to be tested here before records are touched.
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    Classe(kMastroRicavi, 'E');
    Classe(kMastroCosti, 'E');
    for (int32_t m : {kMastroClienti, kMastroIVA, kMastroFornitori, kMastroCassa}) Classe(m, 'P');
  }
  // Sets the class of a ledger, where 0 clears it. PutRecordAnagrafica takes the changed record
  // together with the record as it was, so the copy is made before the change.
  void Classe(int32_t mastro, char classe) {
    tag_RecAna m = Leggi(mastro);
    tag_RecAna vecchio = m;
    m.SetClasseBilancio(classe);
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&m, &vecchio), 1);
  }
  // One ordinary movement of the pairs (dare, avere, amount).
  void Movimento(double data, const std::vector<std::tuple<int32_t, int32_t, double>>& coppie) {
    // Each pair becomes one row with the same amount on both sides, so the movement balances
    // whatever pairs are passed. The rows are generated from the header and the pairs first and
    // then posted under a new number.
    tag_MovCon t = Modello(MCO_ORDINARIO, data);
    CMConArray righe;
    for (auto [dare, avere, importo] : coppie) {
      tag_MCon p;
      p.SetContoDare(dare);
      p.SetContoAvere(avere);
      p.SetDocumento("Giroconto");
      p.SetImportoDare(importo);
      p.SetImportoAvere(importo);
      righe.push_back(p);
    }
    // The list ends with an empty row, in the same way as the invoice lines end with an empty
    // tag_CPar.
    righe.push_back(tag_MCon());
    CMovConArray mov;
    cc.GeneraRigheNormale(&t, righe, mov);
    ASSERT_EQ(cc.PutMovimentoContabile(mov, RegistroIva::Nessuno, RiferimentiIva::NuoviSilenzio, Transazione::Propria,
                                       NumeroMovimento::Nuovo),
              1)
        << PrintToString(box_.Texts());
  }
  // Posts a sales invoice of one line at 22% to kCliente. The tax is passed in and not worked out
  // here, so the caller keeps the two amounts consistent, such as 1000 and 220. The order is fixed
  // by the data: the VAT summary and the totals come from the lines, the rows from the summary and
  // the totals, and the posting takes the rows. The customer is set in the totals before they are
  // used.
  void Fattura(double data, double imp, double iva) {
    tag_MovCon t = Modello(MCO_FATTURA_EMESSA, data);
    CCParArray linee = {Linea(kRicavi22, "22", 22, imp, iva), tag_CPar()};
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(kCliente);
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    CMovConArray righe;
    ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
    ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::NuoviSilenzio, Transazione::Propria,
                                       NumeroMovimento::Nuovo),
              1)
        << PrintToString(box_.Texts());
  }
  // Writes or reads a numeric field by its control id. The tests call the exit handler of the
  // field themselves after writing, as leaving the field would.
  static void Valore(win::CDialog& d, int id, double v) { CZEFInput::FromItem(&d, id).SetEditValue(v); }
  static double Valore(const win::CDialog& d, int id) { return CZEFInput::FromItem(&d, id).GetEditValue(); }
  // Returns the single job of the printer. EXPECT is used because ASSERT can't stand in a function
  // that returns a value; the test for an empty list then keeps back() from being called on no
  // elements.
  static std::string Pdf(StampanteDiProva& s) {
    EXPECT_EQ(s.printers.jobFiles.size(), 1u);
    return s.printers.jobFiles.empty() ? "" : s.printers.jobFiles.back();
  }
};

// The amounts are chosen so that the sum shows which rows were counted: 1 + 2 + ... + 81 = 81 * 82
// / 2 = 3321. With 81 rows the print also runs over to a second page.
TEST_F(BilanciDialoghiTest, BalancesOfMonthsThreeToFiveOnTwoPagesAndASpreadsheetWithItsSums) {
  // 81 accounts of the costs ledger, account i with i euros in March, and
  // amounts outside the months.
  std::vector<std::tuple<int32_t, int32_t, double>> coppie = {{kCosti, kCassa, 1}};
  for (int i = 2; i <= 81; ++i) {
    Conto(1000 + i, kMastroCosti, ANA_CONTO, 0, win::Format("Conto Città %d", i).c_str());
    coppie.emplace_back(1000 + i, kCassa, i);
  }
  Movimento(Data(15, 3, 2024), coppie);
  // Both movements fall outside March to May and go to the first account. If February were counted
  // as well, its row would show 1001 instead of 1.
  Movimento(Data(15, 2, 2024), {{kCosti, kCassa, 1000}});
  Movimento(Data(15, 6, 2024), {{kCosti, kCassa, 1000}});

  CStampaBilanci d;
  d.show();
  EXPECT_EQ(d.windowTitle(), "Stampa Bilanci dei Mastri");
  EXPECT_FALSE(d.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  // The month fields.
  Valore(d, CStampaBilanci::kDaMese, 13);
  d.m_Mesi.Esci(&d, true);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Valore fuori dai limiti (1 - 12)"});
  EXPECT_EQ(Valore(d, CStampaBilanci::kDaMese), 1.0);
  Valore(d, CStampaBilanci::kAMese, 5);
  d.m_Mesi.Esci(&d, false);
  // The from month 6 is later than the to month 5, so leaving the field moves the to month up
  // instead of refusing the entry.
  Valore(d, CStampaBilanci::kDaMese, 6);
  d.m_Mesi.Esci(&d, true);
  EXPECT_EQ(Valore(d, CStampaBilanci::kAMese), 6.0);  // raised to the from month
  // The period used by the rest of the test, March to May. The from month goes first: the to month
  // still stands at 6, so lowering it to 5 afterwards keeps the two in order.
  Valore(d, CStampaBilanci::kDaMese, 3);
  d.m_Mesi.Esci(&d, true);
  Valore(d, CStampaBilanci::kAMese, 5);
  d.m_Mesi.Esci(&d, false);
  EXPECT_EQ(d.GetDlgItemText(CStampaBilanci::kNomeAMese), "Maggio");
  box_.Clear();

  // The ledger field takes ledgers only.
  Valore(d, CStampaBilanci::kMastro, kCosti);
  d.OnKillFocusMastro();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Il conto 501 C00501 non è un mastro."});
  EXPECT_EQ(d.Mastro().Numero(), 0);
  EXPECT_EQ(Valore(d, CStampaBilanci::kMastro), 0.0);
  Valore(d, CStampaBilanci::kMastro, kMastroCosti);
  d.OnKillFocusMastro();
  EXPECT_EQ(d.Mastro().Numero(), kMastroCosti);
  box_.Clear();

  d.OnElabora();
  // ASSERT, because the checks below read row 80, the last of the 81.
  ASSERT_EQ(d.Lista()->GetItemCount(), 81);
  EXPECT_EQ(d.Lista()->GetItemText(0, 3), "           1,00");  // March only
  // The dialogs hold their texts in code page 1252 while this source is UTF-8, so accented texts
  // are converted before they are compared. The texts read back from PDF and CSV are compared as
  // UTF-8.
  EXPECT_EQ(d.Lista()->GetItemText(80, 2), win::Utf8ToCp1252("Conto Città 81"));
  EXPECT_EQ(Valore(d, CStampaBilanci::kDare), 3321.0);
  EXPECT_TRUE(d.GetDlgItem(CStampaBilanci::kFileXml)->isEnabled());

  StampanteDiProva stampante;
  d.OnDirectPrint();
  const std::string pdf = Pdf(stampante);
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  EXPECT_TRUE(Contiene(p1, "Bilancio del mastro 500 C00500 Costi - Marzo/Maggio 2024")) << p1;
  EXPECT_TRUE(Contiene(p1, "Pagina 1")) << p1;
  // The total belongs under the last row, so it must be absent from page 1. On page 2 a larger
  // yMin means lower on the page, which is how the total is shown to stand below the 81,00 of the
  // last account.
  EXPECT_FALSE(Contiene(p1, "3.321,00")) << p1;
  EXPECT_TRUE(Contiene(p2, "Pagina 2")) << p2;
  EXPECT_TRUE(Contiene(p2, "Conto Città 81")) << p2;
  const auto riga = pdfcheck::WordBox(pdf, 2, "81,00"), totale = pdfcheck::WordBox(pdf, 2, "3.321,00");
  ASSERT_TRUE(riga.found && totale.found) << p2;
  EXPECT_GT(totale.yMin, riga.yMin);

  QTemporaryDir dir;
  win::ScopedScriptedFileChooser chooser;
  // The answer has an accent and no extension, so the file to convert is taken from m_strFileXml
  // after the export and not from this path.
  chooser.Answer(dir.path().toStdString() + "/Bilanci Città");
  // Taken just before the export, after the movements are posted, so that any difference found
  // afterwards comes from the export alone.
  const FileSnapshot prima = Fotografia();
  d.OnFileXml();
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].fileName, "BilMas");
  EXPECT_EQ(chooser.asked[0].filter, "File XML per Excel (*.XML)|*.xml||");
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata con successo."});
  EXPECT_EQ(prima.Diff(Fotografia()), "");
  const std::string csv = ComeCsv(d.m_strFileXml, dir);
  // GTEST_SKIP returns from the test at this point; the checks below it that read the CSV need the
  // converted text.
  if (!lotest::ReadsBack()) GTEST_SKIP() << lotest::kNoReadBack;
  const std::vector<std::string> linee = Linee(csv);
  // Three heading rows, the last with the column names, then the 81 accounts and the total row.
  // The first account is therefore at index 3.
  ASSERT_EQ(linee.size(), 3u + 81u + 1u) << csv;
  EXPECT_EQ(linee[2], "Numero,Codice,Descrizione,Dare,Avere,Saldo");
  EXPECT_EQ(linee[3], "501,C00501,Costi,1,0,1") << linee[3];
  // The SUM formulas, computed by LibreOffice, equal the printed totals.
  EXPECT_EQ(linee.back(), "TOTALI,,,3321,0,3321");
  EXPECT_DATA_SOUND();
}

// One set of postings is seen from both statements. The invoice gives revenues of 1000 and VAT of
// 220, and the customer pays the 1220 in cash, of which 475 goes on costs. Income statement: 475 -
// 1000 = -525. Balance sheet: cash 1220 - 475 = 745, less the VAT of 220, gives 525. The two
// results must match with opposite signs.
TEST_F(BilanciDialoghiTest, StatementsListPrintAndExportTheirResult) {
  Fattura(Data(10, 3, 2024), 1000, 220);
  Movimento(Data(20, 4, 2024), {{kCassa, kCliente, 1220}, {kCosti, kCassa, 475}});

  CStampaRendicontoEconomico e;
  e.show();
  EXPECT_EQ(e.windowTitle(), "Stampa Rendiconto Economico");
  Valore(e, CStampaRendiconto::kAMese, 12);
  e.m_Mesi.Esci(&e, false);
  e.OnElabora();
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  // Costs, then revenues (both at position blank, by number), each broken
  // down with "TOTALE:" and an empty row after it.
  ASSERT_EQ(e.Lista()->GetItemCount(), 8);
  EXPECT_EQ(e.Lista()->GetItemText(0, 0), "200");
  EXPECT_EQ(e.Lista()->GetItemText(0, 3), "");
  EXPECT_EQ(e.Lista()->GetItemText(2, 2), "TOTALE:");
  EXPECT_EQ(e.Lista()->GetItemText(2, 4), "       1.000,00");
  EXPECT_EQ(e.Lista()->GetItemText(3, 2), "");
  // The balance is debit less credit, so a negative income result is a profit and gets the title
  // "Utile".
  EXPECT_EQ(e.GetDlgItemText(CStampaRendiconto::kTitoloSaldo), "Utile");
  EXPECT_EQ(Valore(e, CStampaRendiconto::kSaldo), -525.0);

  CStampaSituazionePatrimoniale p;
  p.show();
  EXPECT_EQ(p.windowTitle(), "Stampa Situazione Patrimoniale");
  EXPECT_EQ(p.GetDlgItemText(CStampaRendiconto::kTitoloDare), win::Utf8ToCp1252("Attività"));
  Valore(p, CStampaRendiconto::kAMese, 12);
  p.m_Mesi.Esci(&p, false);
  p.OnElabora();
  EXPECT_EQ(Valore(p, CStampaRendiconto::kSaldo), 525.0);
  EXPECT_EQ(p.GetDlgItemText(CStampaRendiconto::kTitoloSaldo), win::Utf8ToCp1252("Attività"));

  std::string te, tp;
  {
    StampanteDiProva s;
    e.OnDirectPrint();
    te = pdfcheck::Text(Pdf(s));
  }
  {
    StampanteDiProva s;
    p.OnDirectPrint();
    tp = pdfcheck::Text(Pdf(s));
  }
  EXPECT_TRUE(Contiene(te, "Rendiconto Economico - Gennaio/Dicembre 2024")) << te;
  EXPECT_TRUE(Contiene(te, "Utile")) << te;
  EXPECT_TRUE(Contiene(te, "525,00")) << te;
  EXPECT_FALSE(Contiene(te, "-525,00")) << te;  // the result without its sign
  EXPECT_TRUE(Contiene(tp, "Situazione Patrimoniale - Gennaio/Dicembre 2024")) << tp;
  EXPECT_TRUE(Contiene(tp, "Passività")) << tp;

  QTemporaryDir dir;
  win::ScopedScriptedFileChooser chooser;
  chooser.Answer(dir.path().toStdString() + "/Economico.xml");
  e.OnFileXml();
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].fileName, "Economico");
  const std::string csv = ComeCsv(e.m_strFileXml, dir);
  if (lotest::ReadsBack()) {
    const std::vector<std::string> linee = Linee(csv);
    // The column names and three rows for each of the two ledgers: 1 + 2 * 3 = 7. The empty rows
    // that separate the ledgers in the list are not exported, so the total of ledger 200 is at
    // index 3, directly after its account.
    ASSERT_EQ(linee.size(), 7u) << csv;
    EXPECT_EQ(linee[0], "Descrizione,Costi,Ricavi,Saldo");
    EXPECT_EQ(linee[1], "200 - C00200 - Ricavi,,,") << linee[1];
    EXPECT_EQ(linee[2], "201 - C00201 - Ricavi 22,0,1000,-1000") << linee[2];
    EXPECT_EQ(linee[3], " ,0,1000,-1000");
  }

  // A write that fails leaves no file, says so and reports no success.
  box_.Clear();
  const std::string fallito = dir.path().toStdString() + "/fallito.xml";
  // Makes the second step of the write fail as if the disk were full. The setting is static and
  // not tied to this dialog, so it is switched off again straight after the export, before the
  // checks.
  CExportSink::FailStepForTesting(2, ENOSPC);
  EXPECT_EQ(e.EsportaExcel(fallito), 0);
  CExportSink::FailStepForTesting(0, 0);
  EXPECT_FALSE(std::filesystem::exists(fallito));
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_TRUE(Contiene(box_.Texts()[0], "Impossibile scrivere il file")) << box_.Texts()[0];

  // A ledger without its class is in the income statement, with a warning.
  Classe(kMastroCosti, 0);
  box_.Clear();
  e.OnElabora();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "Attenzione: questi mastri non hanno il tipo mastro e sono considerati Economici:\n"
                              "500 C00500 Costi\nIndicare il tipo mastro nell'archivio anagrafica."});
  EXPECT_EQ(e.Lista()->GetItemCount(), 8);
  EXPECT_DATA_SOUND();
}

// The accounts are kCosti and 1002 to 1079, that is 1 + 78 = 79 with 1 euro each. With the heading
// and the total row this makes 81 rows, enough to run over to page 2. No revenues are posted, so
// the result is a loss of 79 and its title is "Perdita".
TEST_F(BilanciDialoghiTest, EightyOneStatementRowsPrintTheResultOnlyUnderTheLastRow) {
  // The costs ledger: its heading, 79 accounts and its total row.
  std::vector<std::tuple<int32_t, int32_t, double>> coppie = {{kCosti, kCassa, 1}};
  for (int i = 2; i <= 79; ++i) {
    Conto(1000 + i, kMastroCosti, ANA_CONTO, 0, win::Format("Spesa %d", i).c_str());
    coppie.emplace_back(1000 + i, kCassa, 1);
  }
  Movimento(Data(15, 3, 2024), coppie);
  CStampaRendicontoEconomico e;
  e.show();
  Valore(e, CStampaRendiconto::kAMese, 12);
  e.m_Mesi.Esci(&e, false);
  e.OnElabora();
  // Counts the rows of the result itself, which do not include the empty row that the list shows
  // after a ledger.
  ASSERT_EQ(e.Esito().righe.size(), 81u);
  StampanteDiProva s;
  e.OnDirectPrint();
  const std::string pdf = Pdf(s);
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  EXPECT_FALSE(Contiene(p1, "Perdita")) << p1;
  EXPECT_TRUE(Contiene(p2, "Pagina 2")) << p2;
  // The result must stand below the total row on the last page. Its absence from page 1 is checked
  // above, because a result printed at the foot of each page would also satisfy this position
  // check.
  const auto totale = pdfcheck::WordBox(pdf, 2, "79,00"), risultato = pdfcheck::WordBox(pdf, 2, "Perdita");
  ASSERT_TRUE(totale.found && risultato.found) << p2;
  EXPECT_GT(risultato.yMin, totale.yMin);
  EXPECT_DATA_SOUND();
}

// Two customers with clearly different amounts, 1220 and 10 + 2.20 = 12.20, let the test follow
// both the total of 1232.20 and the sort order.
TEST_F(BilanciDialoghiTest, SituationByKindWithSortPrintAndExport) {
  Conto(102, kMastroClienti, ANA_CLIENTE, 0, "Bar Città");
  Fattura(Data(10, 1, 2024), 1000, 220);
  // The same steps as Fattura(), written out because that method posts to kCliente only and this
  // invoice goes to customer 102.
  tag_MovCon t = Modello(MCO_FATTURA_EMESSA, Data(11, 1, 2024));
  CCParArray linee = {Linea(kRicavi22, "22", 22, 10, 2.2), tag_CPar()};
  CTipIVAArray riepilogo;
  tag_TotFat totali;
  totali.SetCliFor(102);
  cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
  CMovConArray righe;
  ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
  ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::NuoviSilenzio, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1);

  CSituazioneCliFor d;
  d.show();
  EXPECT_EQ(d.windowTitle(), "Situazione Clienti");
  // The dates are entered the wrong way round. Leaving the field puts 1 January in the from date,
  // and the calculation then finds both customers, whose invoices are of 10 and 11 January.
  CZEFInput::FromItem(&d, CSituazioneCliFor::kDaData).SetEditDate(Data(31, 1, 2024));
  CZEFInput::FromItem(&d, CSituazioneCliFor::kAData).SetEditDate(Data(1, 1, 2024));
  d.OnKillFocusData();
  EXPECT_EQ(CZEFInput::FromItem(&d, CSituazioneCliFor::kDaData).GetEditDate(), Data(1, 1, 2024));
  d.OnElabora();
  ASSERT_EQ(d.Lista()->GetItemCount(), 2);
  // The name column is padded or cut to exactly 40 characters. The conversion comes before the
  // formatting because the width counts bytes, and the accented letter takes two of them in UTF-8.
  EXPECT_EQ(d.Lista()->GetItemText(0, 2), win::Format("%-40.40s", win::Utf8ToCp1252("Bar Città").c_str()));
  EXPECT_DOUBLE_EQ(Valore(d, CSituazioneCliFor::kTotale), 1232.2);
  // The direction depends on the rows as they stand. Customer 102 with 12.20 comes first, so the
  // first call puts 1220 on top; the second call finds the larger amount first and turns the order
  // round again.
  d.OnOrdina(7);  // first row smaller than the last: descending
  EXPECT_EQ(d.Righe()[0].Numero, kCliente);
  d.OnOrdina(7);
  EXPECT_EQ(d.Righe()[0].Numero, 102);

  StampanteDiProva stampante;
  d.OnDirectPrint();
  const std::string testo = pdfcheck::Text(Pdf(stampante));
  EXPECT_TRUE(Contiene(testo, "Situazione Clienti - Stampato il")) << testo;
  EXPECT_TRUE(Contiene(testo, "Pagina 1 di 1")) << testo;
  EXPECT_TRUE(Contiene(testo, "1.232,20")) << testo;

  QTemporaryDir dir;
  win::ScopedScriptedFileChooser chooser;
  chooser.Answer(dir.path().toStdString() + "/situazione.xml");
  d.OnFileXml();
  // The XML is read directly, so this check also runs without LibreOffice. The amount has to be a
  // numeric cell with a plain 1220, not the formatted text with a thousands separator.
  const std::string xml = LeggiFile(dir.path().toStdString() + "/situazione.xml");
  EXPECT_TRUE(Contiene(xml, "<Data ss:Type=\"Number\">1220</Data>")) << xml;

  // CheckDlgButton is called for both kinds so that exactly one stays selected. The title follows
  // at the next calculation, and the list is empty because nothing was posted to a supplier.
  d.CheckDlgButton(CSituazioneCliFor::kClienti, false);
  d.CheckDlgButton(CSituazioneCliFor::kFornitori, true);
  d.OnElabora();
  EXPECT_EQ(d.windowTitle(), "Situazione Fornitori");
  EXPECT_EQ(d.Lista()->GetItemCount(), 0);
  EXPECT_DATA_SOUND();
}

}  // namespace

namespace {

// Adds to the posted fixture the codes, classes and VAT numbers that make the orders and marks of
// the chart of accounts visible, and helpers to print it and to fill in one customer.
class PianoDeiContiTest : public BilanciDialoghiTest {
 protected:
  void SetUp() override {
    BilanciDialoghiTest::SetUp();
    if (HasFatalFailure()) return;
    tag_RecAna cassa = Leggi(kMastroCassa);
    tag_RecAna vecchio = cassa;
    // With this code the cash ledger comes first in the order by code, while it is the last one in
    // the order by number. The two orders can't be mistaken for each other.
    cassa.SetCodice("A-CASSA");
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&cassa, &vecchio), 1);
    Classe(kMastroCosti, 0);  // no class: "Economico", as in its edit
    tag_RecAna cliente = Leggi(kCliente);
    // The old record is copied again before each change, since each update needs the earlier state
    // of the same account.
    vecchio = cliente;
    cliente.SetPartitaIVA("01234560017");
    cliente.SetIndirizzo(win::Utf8ToCp1252("Via Città 1"));
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&cliente, &vecchio), 1);
    Conto(102, kMastroClienti, ANA_CLIENTE, 0, "Bar Roma");
    tag_RecAna bar = Leggi(102);
    vecchio = bar;
    // The check digit of this number is wrong. For 1234567890 the odd places add up to 25 and the
    // doubled even places, less 9 when above 9, to 4 + 8 + 3 + 7 + 0 = 22. The sum 47 calls for a
    // 3, but the number ends in 1, so the print marks it with "**". The number of the first
    // customer has the right digit and stays unmarked.
    bar.SetPartitaIVA("12345678901");
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&bar, &vecchio), 1);
  }
  // Notes, invoicing data with shipping type 3, two branches and the
  // shipping table for the first customer; nothing for the second.
  void DatiCliente() {
    tag_TabTSPD t;
    // The table is read first, so that writing it back changes one name and keeps the others.
    ASSERT_EQ(gCommonRecord.GetRecordSpedizioni(&t), 1);
    // The names count from 0 and the shipping types from 1: index 2 is the name of type 3, which
    // the invoicing data below refer to.
    t.SetNome(2, win::Utf8ToCp1252("Corriere Città"));
    ASSERT_EQ(gCommonRecord.PutRecordSpedizioni(&t), 1);
    tag_NPC n;
    n.SetNumeroAnagrafica(kCliente);
    n.SetNominativo(0, "Mario Rossi");
    n.SetNote(win::Utf8ToCp1252("Consegna al bar €"));
    ASSERT_EQ(gCommonRecord.PutRecordNoteAnagrafica(&n), 1);
    tag_DFC f;
    f.SetNumeroAnagrafica(kCliente);
    f.SetSpedizione(3);
    f.SetScontoCassa(2);
    f.SetSconto1(10);
    f.SetSconto2(5);
    f.SetTipoRaggruppamento(4);
    ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&f), 1);
    for (int i = 1; i <= 2; ++i) {
      tag_FIL fil;
      fil.SetNumeroAnagrafica(kCliente);
      fil.SetNumeroFiliale(i);
      fil.SetDescrizione(win::Format("Filiale %s %d", win::Utf8ToCp1252("Città").c_str(), i));
      // The two branches get different flags so that the exchange file shows whether each flag
      // lands in the cells of its own branch.
      fil.SetFatturaSuDestinazione(i == 1 ? 'S' : 'N');
      ASSERT_EQ(gCommonRecord.PutRecordFiliale(&fil), 1);
    }
  }
  // Prints with one selection and one order, given as positions 0 to 2 in the two tables, and
  // returns the text of the PDF. Each button of both groups is set on every call, so nothing
  // remains from the previous print of the same dialog.
  static std::string Stampa(CStampaPianoDeiConti& d, int selezione, int ordine) {
    static const int kSel[] = {CStampaPianoDeiConti::kSottoconti, CStampaPianoDeiConti::kClienti,
                               CStampaPianoDeiConti::kFornitori};
    static const int kOrd[] = {CStampaPianoDeiConti::kNumero, CStampaPianoDeiConti::kCodice,
                               CStampaPianoDeiConti::kDescrizione};
    for (int i = 0; i < 3; ++i) {
      d.CheckDlgButton(kSel[i], i == selezione);
      d.CheckDlgButton(kOrd[i], i == ordine);
    }
    StampanteDiProva s;
    d.OnDirectPrint();
    return pdfcheck::Text(Pdf(s));
  }
  // True when the texts appear in this order.
  static bool InOrdine(const std::string& testo, std::initializer_list<const char*> parti) {
    size_t da = 0;
    for (const char* p : parti) {
      // The search for a part begins where the one before it was found, so a part that occurs only
      // earlier in the text ends the loop with false.
      da = testo.find(p, da);
      if (da == std::string::npos) return false;
    }
    return true;
  }
};

TEST_F(PianoDeiContiTest, PrintedInItsThreeOrdersAndSelections) {
  CStampaPianoDeiConti d;
  d.show();
  const std::string numero = Stampa(d, 0, 0);
  EXPECT_TRUE(Contiene(numero, "Elenco dei Sottoconti - Stampato il")) << numero;
  EXPECT_TRUE(InOrdine(numero, {"Clienti Città", "Ricavi", "Ricavi 22", "Erario IVA", "Costi", "Cassa"})) << numero;
  EXPECT_FALSE(Contiene(numero, "Caffè Rossi")) << numero;  // a customer ledger without its customers
  // pdftotext reads the page column by column.
  EXPECT_TRUE(InOrdine(numero, {"Tipo Mastro", "Patrimoniale", "Economico", "Patrimoniale", "Patrimoniale", "Economico",
                                "Patrimoniale", "Numero"}))
      << numero;
  EXPECT_TRUE(InOrdine(Stampa(d, 0, 1), {"A-CASSA", "Clienti Città", "Ricavi"}));
  const std::string descrizione = Stampa(d, 0, 2);
  EXPECT_TRUE(InOrdine(descrizione, {"Cassa", "Clienti Città", "Costi", "Erario IVA", "IVA acquisti", "IVA vendite",
                                     "Fornitori", "Ricavi", "Ricavi 10", "Ricavi 22"}))
      << descrizione;

  const std::string clienti = Stampa(d, 1, 0);
  EXPECT_TRUE(Contiene(clienti, "Elenco dei Clienti - Stampato il")) << clienti;
  EXPECT_TRUE(InOrdine(clienti, {"Clienti Città", "Caffè Rossi", "Via Città 1", "Bar Roma"})) << clienti;
  // Customer 102 has the wrong check digit and gets the mark; the check below makes sure that the
  // valid number of 101 does not.
  EXPECT_TRUE(InOrdine(clienti, {"101", "01234560017", "102", "** 12345678901"})) << clienti;
  EXPECT_FALSE(Contiene(clienti, "** 01234560017")) << clienti;
  EXPECT_DATA_SOUND();
}

TEST_F(PianoDeiContiTest, SpreadsheetsReadOnlyAndOpenedByLibreOffice) {
  DatiCliente();
  CStampaPianoDeiConti d;
  d.show();
  d.CheckDlgButton(CStampaPianoDeiConti::kSottoconti, false);
  d.CheckDlgButton(CStampaPianoDeiConti::kClienti, true);
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString();
  win::ScopedScriptedFileChooser chooser;
  // The answers are used up in the order of the three exports: customers, exchange file, accounts.
  // Changing the order of the calls to OnFileXml below means changing this order too.
  chooser.Answer(base + "/clienti.xml");
  chooser.Answer(base + "/scambio.xml");
  chooser.Answer(base + "/conti.xml");

  // The second customer has no notes, invoicing data or branches and the
  // zone, transport and customer-type tables are missing: nothing is written.
  const FileSnapshot prima = Fotografia();
  d.OnFileXml();
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].fileName, "Clienti");
  // The exchange format is an option on top of the customer selection. It is switched off again
  // before the accounts are exported, so the third file is the ordinary list.
  d.CheckDlgButton(CStampaPianoDeiConti::kScambio, true);
  d.OnFileXml();
  d.CheckDlgButton(CStampaPianoDeiConti::kScambio, false);
  d.CheckDlgButton(CStampaPianoDeiConti::kClienti, false);
  d.CheckDlgButton(CStampaPianoDeiConti::kSottoconti, true);
  d.OnFileXml();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>(3, "Operazione terminata con successo."));
  EXPECT_EQ(prima.Diff(Fotografia()), "");

  const std::string xml = LeggiFile(base + "/clienti.xml");
  // Counts the spacer rows by their height in the XML itself, as an empty row can't be told from
  // another in the CSV. The ++i after each match moves the next search past it; without that the
  // loop would find the same place for ever.
  size_t spaziatori4 = 0, spaziatori7 = 0;
  for (size_t i = 0; (i = xml.find("ss:Height=\"4\"", i)) != std::string::npos; ++i) ++spaziatori4;
  for (size_t i = 0; (i = xml.find("ss:Height=\"7\"", i)) != std::string::npos; ++i) ++spaziatori7;
  EXPECT_EQ(spaziatori4, 2u);  // one before each branch
  EXPECT_EQ(spaziatori7, 2u);  // one after each customer

  if (!lotest::ReadsBack()) GTEST_SKIP() << lotest::kNoReadBack;
  const std::vector<std::string> csv =
      ComeCsv({base + "/clienti.xml", base + "/scambio.xml", base + "/conti.xml"}, dir);
  const std::vector<std::string> clienti = Linee(csv[0]);
  // Three heading rows, twelve for the first customer with notes and two branches, and three for
  // the second. The first customer thus starts at index 3 and the second at 3 + 12 = 15.
  ASSERT_EQ(clienti.size(), 3u + 12u + 3u);  // the last spacer row holds nothing
  EXPECT_TRUE(Contiene(clienti[0], "Codice,Denominazione,P.IVA,Nominativi,Telefono,e-mail,Fax,Dati di fatturazione"))
      << clienti[0];
  EXPECT_TRUE(Contiene(clienti[3], "C00101,Caffè Rossi ,01234560017,Mario Rossi")) << clienti[3];
  // These texts come from DatiCliente: cash discount 2, discounts 10 and 5 joined as "10+5",
  // grouping 4 shown as "Mensile", and shipping type 3 shown by its name in the table.
  EXPECT_TRUE(Contiene(clienti[3], "Sc.Cassa%:2  ")) << clienti[3];
  EXPECT_TRUE(Contiene(clienti[3], "Sc%:10+5  ")) << clienti[3];
  EXPECT_TRUE(Contiene(clienti[3], "Ragg. bolle: Mensile  Spedizione: Corriere Città")) << clienti[3];
  EXPECT_TRUE(Contiene(clienti[4], "Consegna al bar €")) << clienti[4];
  EXPECT_TRUE(Contiene(clienti[7], "Filiale 1,Filiale Città 1")) << clienti[7];
  EXPECT_TRUE(Contiene(clienti[15], "C00102,Bar Roma ,12345678901")) << clienti[15];

  const std::vector<std::string> scambio = Linee(csv[1]);
  // The exchange file has one heading row and a single row per customer, with the branches side by
  // side in it.
  ASSERT_EQ(scambio.size(), 3u);
  // Splits a row at its commas. An empty cell at the very end is lost, since getline finds nothing
  // more to read there, so the number of cells is checked as a minimum.
  auto celle = [](const std::string& riga) {
    std::vector<std::string> out;
    std::istringstream in(riga);
    for (std::string c; std::getline(in, c, ',');) out.push_back(c);
    return out;
  };
  const std::vector<std::string> intestazione = celle(scambio[0]), caffe = celle(scambio[1]), bar = celle(scambio[2]);
  // The cells of a branch repeat every 11 columns: the flag of branch 1 is at 46 and that of
  // branch 2 at 57. Branch 5 has its flag at 46 + 4 * 11 = 90, and cell 91 follows it.
  ASSERT_GE(intestazione.size(), 92u);
  EXPECT_EQ(intestazione[91], "Fil.5 Num. Raggr.");
  ASSERT_GE(caffe.size(), 59u);
  EXPECT_EQ(caffe[0], "C00101");
  EXPECT_EQ(caffe[22], "2.00");
  EXPECT_EQ(caffe[26], "Corriere Città");
  EXPECT_EQ(caffe[30], "4 - Mensile");
  EXPECT_EQ(caffe[40], "Filiale Città 1 ");
  EXPECT_EQ(caffe[46], "S");
  EXPECT_EQ(caffe[57], "N");
  ASSERT_GE(bar.size(), 31u);
  // The second customer has no invoicing data, so the grouping comes out as its zero value and the
  // row still has its cell here.
  EXPECT_EQ(bar[30], "0 - Senza Raggruppamento");

  const std::vector<std::string> conti = Linee(csv[2]);
  ASSERT_GE(conti.size(), 3u);
  // A ledger row shows its class in the TIPO column; an account row, such as the one of 201,
  // leaves it blank.
  EXPECT_EQ(conti[0], "RIFCON,TIPO,DESC");
  EXPECT_EQ(conti[1], "C00100,Patrimoniale,Clienti Città");
  EXPECT_EQ(conti[3], "C00201,,Ricavi 22");
  EXPECT_DATA_SOUND();
}

}  // namespace
