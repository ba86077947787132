// The invoice extraction on the fixture year: invoices grouped by rate,
// nature and chargeability, the threshold on whole invoices, credit notes,
// intra-EU types on received invoices only, persons' names; the CSV read
// back by the RFC 4180 reader; the dialog, its file and its failures.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Choosers.h"
#include "CsvReader.h"
#include "DatiFatture.h"
#include "EstrazioneFatture.h"
#include "ExportSink.h"
#include "FiscaleFixture.h"
#include "ReportList.h"
#include "ZEFInput.h"

using namespace fiscale_test;
using orv::vat::RecEstrazioneFatture;

namespace {

// Posts invoices, extracts them with EstraiFatture and checks the result both in memory and as the
// CSV that ScriviCsvFatture writes through CExportSink. The last two tests also drive the
// CEstrazioneFatture dialog, where OnElabora has to collect the invoices before they can be
// exported. The file is read here in binary mode, so line ends and CP1252 letters reach the CSV
// reader unchanged; a file that cannot be opened gives an empty string.
std::string LeggiEstrazione(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class EstrazioneFattureTest : public FiscaleFixture {
 protected:
  // Commit has to come before the reading, since the file is complete at its path only then. The
  // separator is a semicolon because amounts are written with a decimal comma, as in 1200,00. The
  // first row returned is the header.
  static std::vector<std::vector<std::string>> Csv(int tipo, const std::vector<RecEstrazioneFatture>& f,
                                                   const QTemporaryDir& dir) {
    const std::string path = dir.path().toStdString() + "/estratto.csv";
    CExportSink sink;
    EXPECT_TRUE(sink.Open(path));
    EXPECT_TRUE(orv::vat::ScriviCsvFatture(sink, tipo, f));
    EXPECT_TRUE(sink.Commit());
    std::string error;
    auto rows = ReadCsv(LeggiEstrazione(path), ';', &error);
    EXPECT_EQ(error, "");
    return rows;
  }
  // The pointer leads into the caller's vector and lasts only as long as that does; nullptr means
  // the invoice was not extracted.
  static const RecEstrazioneFatture* Numero(const std::vector<RecEstrazioneFatture>& f, const std::string& n) {
    for (const RecEstrazioneFatture& x : f)
      if (x.numero == n) return &x;
    return nullptr;
  }
};

TEST_F(EstrazioneFattureTest, IssuedInvoicesGroupedWithTheirTypesAndReadBackFromTheCsv) {
  Anno();
  // Months 1 to 4 with a threshold of 100: six invoices are issued in them and five are kept.
  const orv::vat::EsitoEstrazione e = orv::vat::EstraiFatture(orv::vat::kEmesse, 1, 4, 100);
  ASSERT_TRUE(e.completa);
  // Invoice 5 (60) is under the threshold as a whole; invoice 4 (80 + 40)
  // is over it as a whole and keeps both its rows.
  ASSERT_EQ(e.fatture.size(), 5u);
  EXPECT_EQ(Numero(e.fatture, "5"), nullptr);
  const RecEstrazioneFatture* f1 = Numero(e.fatture, "FT2024/00000001");
  ASSERT_NE(f1, nullptr);
  ASSERT_EQ(f1->gruppi.size(), 3u);  // two rows at 22 % in one group
  // Causals 22 and 22B have different codes but the same rate and no nature, so their rows add up:
  // 1000 + 200 taxable and 220 + 44 tax.
  EXPECT_EQ(f1->gruppi[0].imponibile, 1200);
  EXPECT_EQ(f1->gruppi[0].iva, 264);
  EXPECT_EQ(f1->gruppi[2].natura, "N4");
  EXPECT_EQ(f1->tipoDocumento, "TD01");
  EXPECT_EQ(f1->denominazione, "Rossi; Bianchi & C.");
  EXPECT_EQ(f1->nazioneSede, "IT");
  EXPECT_EQ(f1->comune, win::Utf8ToCp1252("Città di Castello"));
  const RecEstrazioneFatture* nota = Numero(e.fatture, "3");
  ASSERT_NE(nota, nullptr);
  // Posted with the same causal as the others, whose type is TD01, but with -100 and -22. The
  // negative invoice becomes a TD04 and its amounts turn positive.
  EXPECT_EQ(nota->tipoDocumento, "TD04");
  EXPECT_EQ(nota->gruppi[0].imponibile, 100);
  EXPECT_EQ(nota->gruppi[0].iva, 22);
  const RecEstrazioneFatture* f4 = Numero(e.fatture, "4");
  ASSERT_NE(f4, nullptr);
  EXPECT_EQ(f4->gruppi.size(), 2u);
  EXPECT_EQ(f4->cognome, win::Utf8ToCp1252("Verdì"));  // one word: the surname
  EXPECT_EQ(f4->nome, "");
  EXPECT_EQ(f4->denominazione, "");
  const RecEstrazioneFatture* f6 = Numero(e.fatture, "6");
  ASSERT_NE(f6, nullptr);
  EXPECT_EQ(f6->tipoDocumento, "TD01");  // an intra-EU sale is no TD10
  // The name on file is "Caffè Rossi": the first word is taken as the surname, the rest as the
  // name.
  EXPECT_EQ(f6->cognome, win::Utf8ToCp1252("Caffè"));
  EXPECT_EQ(f6->nome, "Rossi");
  // The list shows the rows of the invoices kept.
  EXPECT_EQ(e.righe.size(), 4u + 1u + 1u + 2u + 2u);

  QTemporaryDir dir;
  const auto rows = Csv(orv::vat::kEmesse, e.fatture, dir);
  ASSERT_EQ(rows.size(), 6u);
  // 26 columns for the party and the document, then ten groups of seven: 26 + 70 = 96. Group k,
  // counted from 0, starts at column 26 + 7k.
  for (const auto& r : rows) EXPECT_EQ(r.size(), 96u);
  EXPECT_EQ(rows[0][0], "Cessionario Codice nazione");
  EXPECT_EQ(rows[0][95], "EsigibilitaIVA10");
  const auto& r1 = rows[1];
  EXPECT_EQ(r1[1], "01234567897");
  EXPECT_EQ(r1[3], "Rossi; Bianchi & C.");
  EXPECT_EQ(r1[9], win::Utf8ToCp1252("Città di Castello"));
  EXPECT_EQ(r1[11], "IT");
  EXPECT_EQ(r1[23], "TD01");
  EXPECT_EQ(r1[24], "10/01/2024");
  EXPECT_EQ(r1[25], "FT2024/00000001");
  const std::vector<std::string> g1 = {r1.begin() + 26, r1.begin() + 33};
  EXPECT_EQ(g1, (std::vector<std::string>{"1200,00", "264,00", "22,00", "", "0,00", "", ""}));
  // Column 35, the rate of the second group; the nature of the third is column 26 + 14 + 3 = 43.
  EXPECT_EQ(r1[26 + 7 + 2], "10,00");
  EXPECT_EQ(r1[26 + 14 + 3], "N4");
  // The fourth group is unused but still written, with zero amounts and empty texts, so that every
  // row keeps the same width.
  EXPECT_EQ((std::vector<std::string>{r1.begin() + 26 + 21, r1.begin() + 26 + 28}),
            (std::vector<std::string>{"0,00", "0,00", "0,00", "", "0,00", "", ""}));
  const auto& pa = rows[2];
  EXPECT_EQ(pa[26 + 6], "S");  // split payment
  EXPECT_EQ(rows[3][23], "TD04");
  EXPECT_EQ(rows[3][26], "100,00");
  // Invoice 6 is in row 5, because row 0 is the header and invoice 5 was left out.
  const auto& r6 = rows[5];
  EXPECT_EQ(r6[26 + 2], "7,30");
  // The name comes before the surname in the columns.
  EXPECT_EQ(r6[4], "Rossi");
  EXPECT_EQ(r6[5], win::Utf8ToCp1252("Caffè"));
  EXPECT_DATA_SOUND();
}

// The collection fees of a posted invoice: a group of their own, outside
// the VAT base with the e-invoice's nature.
TEST_F(EstrazioneFattureTest, CollectionFeesAreAGroupOfNatureN1) {
  Fattura(kSocieta, Data(10, 1, 2024), "FT2024/00000009", {Riga(kRicavi22, "22", 100, 22)}, 3.5);
  const orv::vat::EsitoEstrazione e = orv::vat::EstraiFatture(orv::vat::kEmesse, 1, 1, 0);
  ASSERT_TRUE(e.completa);
  ASSERT_EQ(e.fatture.size(), 1u);
  // The invoice has a single line, so the second group can only come from the fees of 3.5.
  ASSERT_EQ(e.fatture[0].gruppi.size(), 2u);
  EXPECT_EQ(e.fatture[0].gruppi[0].natura, "");
  EXPECT_EQ(e.fatture[0].gruppi[1].aliquota, 0);
  EXPECT_EQ(e.fatture[0].gruppi[1].natura, "N1");
  EXPECT_EQ(e.fatture[0].gruppi[1].imponibile, 3.5);
  EXPECT_EQ(e.fatture[0].gruppi[1].iva, 0);
  EXPECT_DATA_SOUND();
}

TEST_F(EstrazioneFattureTest, ReceivedInvoicesCarryTheIntraEuTypeAndTheRegistrationDate) {
  Anno();
  const orv::vat::EsitoEstrazione e = orv::vat::EstraiFatture(orv::vat::kRicevute, 1, 12, 0);
  ASSERT_TRUE(e.completa);
  ASSERT_EQ(e.fatture.size(), 2u);
  // Both purchases use a causal of type TD01; only the intra-EU mark on the row turns this one
  // into a TD10.
  EXPECT_EQ(e.fatture[0].tipoDocumento, "TD10");
  EXPECT_EQ(e.fatture[1].tipoDocumento, "TD01");
  QTemporaryDir dir;
  const auto rows = Csv(orv::vat::kRicevute, e.fatture, dir);
  ASSERT_EQ(rows.size(), 3u);
  // One column more than for issued invoices: the registration date sits at 26 and moves the first
  // group to 27.
  for (const auto& r : rows) EXPECT_EQ(r.size(), 97u);
  EXPECT_EQ(rows[0][0], "Cedente Codice nazione");
  EXPECT_EQ(rows[0][26], "Data registrazione");
  EXPECT_EQ(rows[1][26], "12/03/2024");
  EXPECT_EQ(rows[1][27], "1000,00");
  // A first month after the last selects nothing.
  EXPECT_TRUE(orv::vat::EstraiFatture(orv::vat::kRicevute, 5, 4, 0).fatture.empty());
  EXPECT_DATA_SOUND();
}

TEST_F(EstrazioneFattureTest, AnInvoiceWithMoreThanTenGroupsIsReportedNotCut) {
  CCParArray linee;
  // Eleven causals with rates from 1 to 11 %, so that no two lines can share a group.
  for (int i = 1; i <= 11; ++i) {
    const std::string codice = win::Format("A%d", i);
    CausaleIVA(codice.c_str(), i, "", 0);
    linee.push_back(Riga(kRicavi22, codice.c_str(), 100, i));
  }
  Fattura(kSocieta, Data(3, 12, 2024), "99", linee);
  const orv::vat::EsitoEstrazione e = orv::vat::EstraiFatture(orv::vat::kEmesse, 12, 12, 0);
  // The extraction keeps the invoice with all its groups; it is the writing that refuses it.
  ASSERT_EQ(e.fatture.size(), 1u);
  EXPECT_EQ(e.fatture[0].gruppi.size(), 11u);
  EXPECT_EQ(orv::vat::FattureTroppiGruppi(e.fatture),
            std::vector<std::string>{"03/12/2024 - 99 - Rossi; Bianchi & C."});
  QTemporaryDir dir;
  CExportSink sink;
  ASSERT_TRUE(sink.Open(dir.path().toStdString() + "/x.csv"));
  // The sink is already open when the writing is refused, so it must be abandoned, and nothing may
  // remain at the path.
  EXPECT_FALSE(orv::vat::ScriviCsvFatture(sink, orv::vat::kEmesse, e.fatture));
  sink.Abandon();
  EXPECT_FALSE(std::filesystem::exists(dir.path().toStdString() + "/x.csv"));

  CEstrazioneFatture d;
  d.show();
  CZEFInput::FromItem(&d, CEstrazioneFatture::kDaMese).SetEditValueLong(12);
  // The collection already names the invoice, before any export is tried.
  d.OnElabora();
  ASSERT_EQ(box_.Texts().size(), 1u);
  EXPECT_NE(box_.Texts()[0].find("03/12/2024 - 99 - Rossi; Bianchi & C."), std::string::npos);
  box_.Clear();
  d.OnEstrazione();  // refused before any file is chosen
  EXPECT_EQ(box_.Texts().size(), 1u);
  box_.Clear();
  EXPECT_DATA_SOUND();
}

TEST_F(EstrazioneFattureTest, DialogListsWritesTheFileAndReportsAFailedWrite) {
  Anno();
  CEstrazioneFatture d;
  // Set before the dialog is shown, as the title checked next depends on it.
  d.m_nTipo = orv::vat::kEmesse;
  d.show();
  EXPECT_EQ(d.windowTitle(), "Estrazione fatture emesse");
  EXPECT_FALSE(d.GetDlgItem(CEstrazioneFatture::kEstrazione)->isEnabled());
  CZEFInput::FromItem(&d, CEstrazioneFatture::kAMese).SetEditValueLong(4);
  d.OnElabora();
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  // No threshold is set here, so invoice 5 is listed too: 4 + 1 + 1 + 2 + 1 + 2 rows.
  ASSERT_EQ(d.Lista()->GetItemCount(), 11);
  EXPECT_EQ(d.Lista()->columnCount(), 13);
  EXPECT_TRUE(d.GetDlgItem(CEstrazioneFatture::kEstrazione)->isEnabled());

  QTemporaryDir dir;
  win::ScopedScriptedFileChooser chooser;
  chooser.Answer(dir.path().toStdString() + "/Fatture.CSV");
  d.OnEstrazione();
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].fileName, "Estrazione_Fatture_Emesse");
  EXPECT_EQ(chooser.asked[0].filter, "File CSV (*.CSV)|*.csv||");
  // The extension is added even to a name ending in .CSV, so the file is read back through
  // m_strFile and not through the chosen name.
  EXPECT_EQ(d.m_strFile, dir.path().toStdString() + "/Fatture.CSV.csv");
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata."});
  std::string error;
  const auto rows = ReadCsv(LeggiEstrazione(d.m_strFile), ';', &error);
  EXPECT_EQ(error, "");
  // The header and all six issued invoices.
  EXPECT_EQ(rows.size(), 7u);

  // Every step of the write failing: the file stays as it was and the
  // failure is said as such.
  const std::string prima = LeggiEstrazione(d.m_strFile);
  for (int passo = 1; passo <= 5; ++passo) {
    SCOPED_TRACE(passo);
    box_.Clear();
    CExportSink::FailStepForTesting(passo, ENOSPC);
    EXPECT_EQ(d.ScriviCSV(d.m_strFile), 0);
    // The fault is switched off before the checks, so that it cannot reach a later write.
    CExportSink::FailStepForTesting(0, 0);
    ASSERT_EQ(box_.Texts().size(), 1u);
    // Only the start of the message is compared; a result of 0 from rfind means that the text
    // begins with it.
    EXPECT_EQ(box_.Texts()[0].rfind("Impossibile scrivere il file", 0), 0u) << box_.Texts()[0];
    // The target already exists in each round, so this proves that a failed write leaves the
    // earlier file whole.
    EXPECT_EQ(LeggiEstrazione(d.m_strFile), prima);
  }
  box_.Clear();
  EXPECT_DATA_SOUND();
}

}  // namespace
