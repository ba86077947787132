// VAT numbers and fiscal codes through the free routines and through
// CCodiceFiscale: check digits and letters, the office-code ranges that
// decide the kind, dates of birth, homocodes, lower case, odd input.
#include <gtest/gtest.h>

#include <string>

#include "CodiceFiscale.h"

namespace {

struct Case {
  const char* code;
  int piva;     // IsValidPartitaIVA
  int cf;       // IsValidCodiceFiscale
  int formaCF;  // IsCodiceFiscale
  int check;    // CCodiceFiscale::Check
};

constexpr int kPF = CF_CODICE_FISCALE | CF_PERSONA_FISICA;

TEST(CodiceFiscale, TableOfCodes) {
  const Case cases[] = {
      // VAT numbers.
      {"00743110157", 1, 0, 0, CF_PARTITA_IVA},
      {"00743110158", 0, 0, 0, CF_PARTITA_IVA | CF_ERR_CHECK_PIVA},
      {"01234560124", 1, 0, 0, CF_PARTITA_IVA},
      // Office 250: valid for the free routine, outside 1-199 for the class.
      {"01234562500", 1, 0, 0, CF_PARTITA_IVA | CF_ERR_UFFICIO},
      // Office 000 with a serial outside the fiscal ranges, office 800,
      // office 890: the check digit counts as for every other office.
      {"12345670009", 1, 0, 0, CF_PARTITA_IVA | CF_ERR_UFFICIO},
      {"12345670001", 0, 0, 0, CF_PARTITA_IVA | CF_ERR_UFFICIO},
      {"12345678002", 1, 0, 0, CF_PARTITA_IVA | CF_ERR_UFFICIO},
      {"12345678001", 0, 0, 0, CF_PARTITA_IVA | CF_ERR_UFFICIO},
      {"12345678903", 1, 0, 0, CF_PARTITA_IVA | CF_ERR_UFFICIO},
      {"12345678901", 0, 0, 0, CF_PARTITA_IVA | CF_ERR_UFFICIO},
      {"00000000001", 0, 0, 0, CF_PARTITA_IVA | CF_ERR_NUMERO | CF_ERR_UFFICIO},
      // Fiscal-code form: first digit 8 or 9, office 150-246 or 300-767.
      {"80123450159", 0, 1, 1, CF_CODICE_FISCALE},
      {"80123450150", 0, 0, 1, CF_CODICE_FISCALE | CF_ERR_CHECK_CF},
      {"00123451502", 0, 1, 1, CF_PARTITA_IVA},  // office 150: kinds differ
      {"12345673001", 0, 0, 1, CF_PARTITA_IVA | CF_ERR_UFFICIO},
      {"12345674001", 0, 1, 1, CF_CODICE_FISCALE},
      // Office 000 and serial up to 273960: valid whatever the last digit.
      {"00012340005", 0, 1, 1, CF_CODICE_FISCALE},
      // Personal codes.
      {"RSSMRA80A01H501U", 0, 1, 1, kPF},
      {"rssmra80a01h501u", 0, 1, 1, kPF},
      {"RSSMRA80A01H501X", 0, 0, 1, kPF | CF_ERR_CHECK_CF},
      {"BNCLRA85T71F205B", 0, 1, 1, kPF},  // a woman born on the 31st
      {"RSSMRA80A32H501C", 0, 0, 1, kPF | CF_ERR_GIORNO},
      {"RSSMRA80A00H501V", 0, 0, 1, kPF | CF_ERR_GIORNO},
      {"RSSMRA80F01H501G", 0, 0, 1, kPF | CF_ERR_MESE},
      {"RSS1RA80A01H501U", 0, 0, 1, kPF | CF_ERR_LETTERE},
      // 29 February of "00": 1900 for the free routine, leap for the class.
      {"RSSMRA00B29H501Y", 0, 0, 1, kPF},
      {"RSSMRA04B29H501C", 0, 1, 1, kPF},
      // Homocodes: digits replaced by letters, the date ones included.
      {"RSSMRA80A01H50MM", 0, 1, 1, kPF},
      {"RSSMRA80ALMH501X", 0, 1, 1, kPF},
      {"RSSMRAULALMHRLMD", 0, 1, 1, kPF},
      // Odd characters never index outside the tables.
      {"RSSMRA80A01H5#1U", 0, 0, 1, kPF | CF_ERR_CHECK_CF},
      {"RSSMRA80A01H5\xe9"
       "1U",
       0, 0, 1, kPF | CF_ERR_CHECK_CF},
  };
  CCodiceFiscale cf;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(IsValidPartitaIVA(c.code), c.piva);
    EXPECT_EQ(IsValidCodiceFiscale(c.code), c.cf);
    EXPECT_EQ(IsCodiceFiscale(c.code), c.formaCF);
    EXPECT_EQ(IsValidCodiceFiscalePerTipo(c.code), c.formaCF ? c.cf : c.piva);
    EXPECT_EQ(IsValidCodiceFiscaleOrPartitaIVA(c.code), (c.cf || c.piva) ? 1 : 0);
    EXPECT_EQ(cf.Check(c.code), c.check);
  }
}

TEST(CodiceFiscale, CheckCharactersAndLengths) {
  EXPECT_EQ(CalcCheckDigitPartitaIVA("00743110150"), '7');
  EXPECT_EQ(CalcCheckDigitPartitaIVA("A0743110150"), -1);
  EXPECT_EQ(CalcCheckDigitPartitaIVA("00000099990"), -1);
  EXPECT_EQ(CalcCheckDigitPartitaIVA("0074311015X"), 0);
  EXPECT_EQ(CalcCheckDigitPartitaIVA("12345670000"), '9');  // office 000
  EXPECT_EQ(CalcCheckDigitPartitaIVA("12345678900"), '3');  // office 890
  CCodiceFiscale cf;
  EXPECT_EQ(cf.CalcCheckDigit("00000100000"), '8');        // above 99999
  EXPECT_EQ(CalcCheckDigitPartitaIVA("00000100000"), -1);  // not above 999999
  EXPECT_EQ(CalcCheckCharCodiceFiscale("RSSMRA80A01H501"), 'U');
  EXPECT_EQ(cf.CalcCheckChar("rssmra80a01h501"), 'U');
  EXPECT_EQ(CalcCheckCharCodiceFiscale("RSSMRA80A01H50?"), 0);

  EXPECT_EQ(cf.Check(""), CF_ERR_VUOTO);
  EXPECT_EQ(cf.Check("           "), CF_ERR_VUOTO);
  EXPECT_EQ(cf.Check("-0743110157"), CF_ERR_VUOTO);
  EXPECT_EQ(cf.Check("007431101579"), CF_PARTITA_IVA);  // cut to 11
  EXPECT_EQ(cf.Check("0074311015"), CF_ERR_LUNGHEZZA);
  EXPECT_EQ(cf.Check("RSSMRA80A0"), CF_ERR_LUNGHEZZA);
  // Short texts are read up to their end only.
  EXPECT_EQ(IsValidCodiceFiscale("RSSMRA"), 0);
  EXPECT_EQ(IsValidPartitaIVA(""), 0);
  EXPECT_EQ(IsValidPartitaIVA(nullptr), 0);
}

TEST(CodiceFiscale, FixedWidthFieldsAreReadToTheirWidth) {
  // An 11-character field followed by other bytes of the record.
  const char record[] = "00743110157RSSMRA";
  EXPECT_EQ(IsValidPartitaIVA(record, 11), 1);
  EXPECT_EQ(IsValidCodiceFiscale(record + 11, 5), 0);  // a cut code is no code
}

}  // namespace
