// The reader and the column parsers of the text-file imports.
#include <gtest/gtest.h>

#include <cstdio>

#include "Cp1252.h"
#include "ImportTxt.h"
#include "ItalianNumbers.h"
#include "ZEFUtil.h"

using namespace orv::exchange;

namespace {

// Checks how text-file imports turn bytes into numbered rows of cp1252 fields, and fields into
// values. Whole contents go through SpezzaTesto; its rows, flattened here with the line number in
// front as text, are compared with a table, and refused lines with a list of their own. Single
// texts are then tried on the amount, date, integer and flag parsers. Last, a small Importazione
// run through CImportTxt joins both halves on a real file, read by Leggi and then checked by
// Controlla.
std::vector<std::vector<std::string>> Campi(const std::vector<LineaTxt>& l) {
  std::vector<std::vector<std::string>> out;
  for (const auto& x : l) {
    out.push_back(x.campi);
    out.back().insert(out.back().begin(), std::to_string(x.numero));
  }
  return out;
}

TEST(ImportTxtReader, Cases) {
  struct Caso {
    const char* nome;
    std::string bytes;
    std::vector<std::vector<std::string>> attese;  // line number, then the fields
    std::vector<std::string> rifiuti;
  };
  const Caso casi[] = {
      {"UTF-8 with its mark becomes cp1252",
       "\xEF\xBB\xBF"
       "A\tB\nCitt\xC3\xA0\tCaff\xC3\xA8 \xE2\x82\xAC\n",
       {{"1", "A", "B"}, {"2", "Città"_cp, "Caffè €"_cp}},
       {}},
      {"UTF-8 without the mark", "Forl\xC3\xAC\n", {{"1", "Forlì"_cp}}, {}},
      {"cp1252 stays as it is", std::string("Citt\xE0\t\x80") + "\n", {{"1", "Città"_cp, "€"_cp}}, {}},
      {"a character cp1252 lacks refuses its line",
       "A\nW\xC5\x82odek\nB\n",
       {{"1", "A"}, {"3", "B"}},
       {"Riga 2: carattere non rappresentabile nel file."}},
      {"CR LF, blank lines skipped, last line without line end",
       "A\tB\r\n\r\n \t \nC\tD",
       {{"1", "A", "B"}, {"4", "C", "D"}},
       {}},
      {"the mark 26 keeps the field it ends",
       "A\tB\nC\tD\x1a"
       "E\n",
       {{"1", "A", "B"}, {"2", "C", "D"}},
       {}},
      {"the tenth field is text like the others",
       "1\t2\t3\t4\t5\t6\t7\t8\t9\t1,5 kg 1.5\n",
       {{"1", "1", "2", "3", "4", "5", "6", "7", "8", "9", "1,5 kg 1.5"}},
       {}},
      {"control bytes stay in their field; a line of them alone is blank",
       std::string("0123456\0 7897\tH1\x01 0\r\n\x0c\x00\r\nA\rB\n", 29),
       {{"1", std::string("0123456\0 7897", 13), "H1\x01 0"}, {"3", "A\rB"}},
       {}},
      {"an empty first field is a field", "\tB\nC\t\n", {{"1", "", "B"}, {"2", "C", ""}}, {}},
      {"UTF-8 with a stray cp1252 byte refuses that line",
       "Citt\xC3\xA0\nCaff\xE8\nForl\xC3\xAC\n",
       {{"1", "Città"_cp}, {"3", "Forlì"_cp}},
       {"Riga 2: carattere non UTF-8 in un file UTF-8."}},
      {"the same with the mark",
       "\xEF\xBB\xBF"
       "Citt\xC3\xA0\nCaff\xE8\n",
       {{"1", "Città"_cp}},
       {"Riga 2: carattere non UTF-8 in un file UTF-8."}},
  };
  for (const Caso& c : casi) {
    std::vector<std::string> rifiuti;
    // The encoding is chosen for the whole file: a lone E0 byte is cp1252 where no UTF-8 letter
    // occurs, but a lone E8 beside valid UTF-8 letters refuses its line.
    EXPECT_EQ(Campi(SpezzaTesto(c.bytes, &rifiuti)), c.attese) << c.nome;
    EXPECT_EQ(rifiuti, c.rifiuti) << c.nome;
  }
}

TEST(ImportTxtParsers, AmountsDatesIntegersFlags) {
  // A point is accepted only before groups of three digits, so 1.250 is 1250 while 12.50 is
  // refused rather than guessed at. 1234.567 is refused for the four digits before its point,
  // 0.500 although its group has three.
  const struct {
    const char* testo;
    bool ok;
    double valore;
  } importi[] = {{"1234,56", true, 1234.56},
                 {"1.234,56", true, 1234.56},
                 {"-1.234.567,8", true, -1234567.8},
                 {" 12 ", true, 12},
                 {"", true, 0},
                 {"1.250", true, 1250},
                 {"12.500", true, 12500},
                 {"+1.000.000", true, 1000000},
                 {"1234.56", false, 0},
                 {"1.5", false, 0},
                 {"12.50", false, 0},
                 {"0.500", false, 0},
                 {"1234.567", false, 0},
                 {"1.23,4", false, 0},
                 {"12,3,4", false, 0},
                 {"1,", false, 0},
                 {"1.2.3", false, 0},
                 {"12a", false, 0},
                 {"1 234", false, 0},
                 {",5", false, 0},
                 {"1234.", false, 0}};
  for (const auto& c : importi) {
    // No row expects -1, so an accepted text whose result is never written fails, the empty one
    // included.
    double v = -1;
    EXPECT_EQ(LeggiImporto(c.testo, &v), c.ok) << c.testo;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.valore) << c.testo;
    }
  }
  const struct {
    const char* testo;
    bool ok;
    int g, m, a;
  } date[] = {{"1/2/2024", true, 1, 2, 2024}, {"29/02/2024", true, 29, 2, 2024}, {"", true, 0, 0, 0},
              {"29/2/2023", false, 0, 0, 0},  {"31/4/2024", false, 0, 0, 0},     {"1-2-2024", false, 0, 0, 0},
              {"1/2/24", false, 0, 0, 0},     {"0/1/2024", false, 0, 0, 0},      {"1/13/2024", false, 0, 0, 0},
              {"a/1/2024", false, 0, 0, 0}};
  for (const auto& c : date) {
    double v = -1;
    EXPECT_EQ(LeggiData(c.testo, &v), c.ok) << c.testo;
    // Year 0 in the table marks the empty date, which reads as 0. The table is in day, month, year
    // order, but the conversion takes the year first.
    const double attesa = c.ok && c.a ? gUtil.SecondsFromYMD(c.a, c.m, c.g) : 0;
    if (c.ok) {
      EXPECT_EQ(v, attesa) << c.testo;
    }
  }
  const struct {
    const char* testo;
    bool ok;
    int32_t valore;
  } interi[] = {{"12", true, 12},  {"-3", true, -3},  {"", true, 0},
                {"1.5", false, 0}, {"12a", false, 0}, {"99999999999", false, 0}};
  for (const auto& c : interi) {
    int32_t v = -1;
    EXPECT_EQ(LeggiIntero(c.testo, &v), c.ok) << c.testo;
    if (c.ok) {
      EXPECT_EQ(v, c.valore) << c.testo;
    }
  }
  const struct {
    const char* testo;
    bool ok, valore;
  } flag[] = {{"True", true, true}, {"tRUE", true, true}, {"False", true, false}, {"", true, false},
              {"1", false, false},  {"Si", false, false}, {"X", false, false}};
  for (const auto& c : flag) {
    bool v = false;
    EXPECT_EQ(LeggiFlag(c.testo, &v), c.ok) << c.testo;
    // Compared on refusals too, unlike the values above: a refused text such as Si must not leave
    // the flag set.
    EXPECT_EQ(v, c.valore) << c.testo;
  }
}

// The amounts read the same on a desktop whose numeric locale has a
// decimal comma: the decimals are never lost.
TEST(ImportTxtParsers, AmountsWhateverTheLocale) {
  ItalianNumbers italian;
  if (!italian.ok()) GTEST_SKIP() << "no Italian locale (LOCPATH)";
  // Conversions such as strtod follow the numeric locale: under a decimal comma, 1234.56 would
  // stop at the point and give 1234.
  for (const auto& [testo, valore] : {std::pair{"1.234,56", 1234.56}, std::pair{"-0,5", -0.5}}) {
    double v = -1;
    EXPECT_TRUE(LeggiImporto(testo, &v)) << testo;
    EXPECT_DOUBLE_EQ(v, valore) << testo;
  }
}

// A file of amounts, the Italian way, and a text longer than its column:
// "1.250" is one thousand two hundred and fifty, "12.50" is refused naming
// its line and column, and the cut text is listed in the check's report.
class ImportTxtFrame : public ::testing::Test {
 protected:
  struct Prova : Importazione {
    std::vector<Tracciato> Tracciati() const override {
      Tracciato t;
      t.colonne = {{"CODICE", Tipo::Testo, 5, true}, {"NOME", Tipo::Testo, 6}, {"IMPORTO", Tipo::Importo}};
      return {t};
    }
    void Decidi(Unita& u, const std::vector<orv::exchange::Riga>&, Esame&) override { u.azione = kNuovo; }
    bool Scrivi(const Unita&, const std::vector<orv::exchange::Riga>&) override { return true; }
  };
  // Binary mode keeps the bytes and line ends as given. The path is the same at each call, so a
  // second call replaces the first file, which must have been read by then.
  std::string Scrivi(const std::string& bytes) {
    const std::string path = std::string(::testing::TempDir()) + "/importi.txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
};

TEST_F(ImportTxtFrame, ItalianAmountsAndCutTextsInTheReport) {
  Prova imp;
  CImportTxt frame(imp);
  ASSERT_TRUE(frame.Leggi(Scrivi("CODICE\tNOME\tIMPORTO\nA\tCittà\t1.250\nB\tCaffè Forlì\t12.500\n"
                                 "C\tMilano\t1.234,56\n")));
  ASSERT_EQ(frame.Righe().size(), 3u);
  EXPECT_DOUBLE_EQ(frame.Righe()[0].N(2), 1250);
  EXPECT_DOUBLE_EQ(frame.Righe()[1].N(2), 12500);
  EXPECT_DOUBLE_EQ(frame.Righe()[2].N(2), 1234.56);
  // The cut counts characters after the change to cp1252: the sixth is the space, which stays. In
  // UTF-8 the same six take seven bytes. Milano, exactly six long, is not reported.
  EXPECT_EQ(frame.Righe()[1].T(1), "Caffè "_cp);
  ASSERT_TRUE(frame.Controlla());
  EXPECT_EQ(frame.Avvisi(), std::vector<std::string>{"Riga 3: colonna 2 [NOME] tagliata a 6 caratteri."});

  // A cut text only earns a notice, but a bad amount makes Leggi itself fail.
  EXPECT_FALSE(frame.Leggi(Scrivi("CODICE\tNOME\tIMPORTO\nA\tRoma\t12.50\n")));
  EXPECT_EQ(frame.Rifiuti(), std::vector<std::string>{"Riga 2: IMPORTO non \xE8 un importo: \"12.50\"."});
}

}  // namespace
