// The identifier checks of the files for banks and the tax agency, one
// table per rule: valid codes, a wrong check character, wrong lengths and
// characters, homocodes, the "IT" prefix, accented letters.
#include <gtest/gtest.h>

#include "Cp1252.h"
#include "Identificativi.h"

namespace {

struct Caso {
  const char* codice;
  bool valido;
};

template <typename F>
void Tabella(const char* nome, F controllo, std::initializer_list<Caso> casi) {
  for (const Caso& c : casi) EXPECT_EQ(controllo(c.codice), c.valido) << nome << " \"" << c.codice << "\"";
}

TEST(Identificativi, PartitaIVA) {
  Tabella("partita IVA", PartitaIVAValida,
          {{"01234567897", true},
           {"00743110157", true},
           {"IT01234567897", true},  // the country prefix recognised
           {"01234567890", false},   // wrong check digit
           {"12345678901", false},
           {"0123456789", false},
           {"012345678970", false},
           {"0123456789A", false},
           {"00000000000", false},
           {"it01234567897", false},  // normalise first
           {"FR01234567897", false},
           {"", false}});
  EXPECT_EQ(NormalizzaPartitaIVA(" it0123456789 7"), "01234567897");
  EXPECT_EQ(NormalizzaPartitaIVA("01234567897"), "01234567897");
  EXPECT_EQ(NormalizzaPartitaIVA("ITALIA"), "ITALIA");
}

// Foreign VAT ids: blanks, dots and dashes go, letters are upper-cased,
// and the country's VAT prefix is taken off (EL or GR for Greece); the
// "CHE" of a Swiss UID is the id's own, with its nine digits; an id too
// short to be one is refused.
TEST(Identificativi, IdIVAEstero) {
  struct Estero {
    const char *testo, *paese, *normale;
    bool valido;
  };
  const Estero casi[] = {
      {"CHE-123.456.789 MWST", "CH", "CHE123456789MWST", true},
      {"che 123.456.789", "CH", "CHE123456789", true},
      {"12-3456789", "US", "123456789", true},
      {"US12-3456789", "US", "123456789", true},
      {"EL123456789", "GR", "123456789", true},
      {"GR123456789", "GR", "123456789", true},  // Greece's ISO code typed for "EL"
      {"gr 094.259.216", "GR", "094259216", true},
      {"EL-094259216", "GR", "094259216", true},
      {"EL123456789", "CY", "EL123456789", true},  // "EL" is Greece's only
      {"DE 123 456 789", "DE", "123456789", true},
      {"ATU12345678", "AT", "U12345678", true},
      {"FR", "FR", "", false},
      {"---", "US", "", false},
      {"1234567890123456789012345678", "US", "1234567890123456789012345678", true},
      {"12345678901234567890123456789", "US", "12345678901234567890123456789", false},
      {"Caff\xE8", "US", "CAFF\xE8", false},  // an accented letter is kept, and refused
      // Too short to be an id: a prefix alone, or one character.
      {"CHE", "CH", "CHE", false},
      {"CHE.", "CH", "CHE", false},
      {"CH-E", "CH", "CHE", false},
      {"CHE-123.456.78", "CH", "CHE12345678", false},
      {"CHE-123.456.789 VAT", "CH", "CHE123456789VAT", false},
      {"CHE-123.456.789 TVA", "CH", "CHE123456789TVA", true},
      // One rule for a Swiss id whatever its prefix: the UID.
      {"CH 123456", "CH", "CHE123456", false},
      {"CH123", "CH", "CHE123", false},
      {" .-", "CH", "", false},  // nothing typed stays nothing
      {"CH-123.456.789 IVA", "CH", "CHE123456789IVA", true},
      {"123.456.789", "CH", "CHE123456789", true},
      {"CHE 12345678X", "CH", "CHE12345678X", false},
      {"FR1", "FR", "1", false},
      {"RO 27", "RO", "27", true},
      {"EL-123.456/", "GR", "123456/", false},
  };
  for (const Estero& c : casi) {
    const std::string n = NormalizzaIdIVAEstero(c.testo, c.paese);
    EXPECT_EQ(n, c.normale) << c.testo;
    EXPECT_EQ(IdIVAEsteroValido(n, c.paese), c.valido) << c.testo;
  }
  EXPECT_EQ(PaeseIdIVA(" el 123"), "GR");
  EXPECT_EQ(PaeseIdIVA("che-1"), "CH");
  EXPECT_EQ(PaeseIdIVA("01234567897"), "");
  EXPECT_EQ(PaeseIdIVA("1A"), "");
}

TEST(Identificativi, CodiceFiscale) {
  Tabella("codice fiscale", CodiceFiscaleValido,
          {{"RSSMRA80A01H501U", true},
           {"RSSMRA80A01H50MM", true},   // homocode: the last digit of the town code
           {"DLCMRA85T41F205E", true},   // a woman: day + 40
           {"RSSMRA80A01H501A", false},  // wrong check letter
           {"RSSMRA80Z01H501U", false},  // no month Z
           {"RSSMRA80A32H501U", false},
           {"RSSMRA80B30H501U", false},  // 30 February
           {"RSSMRA80A01H5O1U", false},  // letter O is no homocode
           {"RSSMRA80A01H501", false},
           {"rssmra80a01h501u", false},  // normalise first
           {"01234567897", true},        // a company: as a VAT number
           {"01234567890", false},
           {"", false}});
  EXPECT_TRUE(CodiceFiscaleValido(NormalizzaCodice("rssmra 80a01 h501u")));
  // An accented letter stays what it is and fails: never a different code.
  EXPECT_EQ(NormalizzaCodice(win::Utf8ToCp1252("RSSMRÈ80A01H501U")), win::Utf8ToCp1252("RSSMRÈ80A01H501U"));
  EXPECT_FALSE(CodiceFiscaleValido(NormalizzaCodice(win::Utf8ToCp1252("RSSMRÈ80A01H501U"))));
  EXPECT_FALSE(CodiceFiscalePersonaValido("01234567897"));
}

TEST(Identificativi, IndirizzoEBanca) {
  Tabella("CAP", CAPValido, {{"47121", true}, {"00100", true}, {"00000", false}, {"4712", false}, {"4712A", false}});
  Tabella("provincia", ProvinciaValida,
          {{"FC", true}, {"RM", true}, {"SU", true}, {"XX", false}, {"fc", false}, {"F", false}, {"", false}});
  Tabella("IBAN", IBANValido,
          {{"IT60X0542811101000000123456", true},
           {"IT60 X054 2811 1010 0000 0123 456", true},
           {"IT55I0306913200000000001234", true},
           {"IT61X0542811101000000123456", false},  // wrong check digits
           {"IT64Y0542811101000000123456", false},  // check digits right, CIN wrong
           {"IT60X054281110100000012345", false},
           {"DE89370400440532013000", true},
           {"DE89370400440532013001", false},
           {"", false}});
  Tabella("ABI/CAB", CodiceBancaValido, {{"05428", true}, {"00000", false}, {"0542", false}, {"0542X", false}});
  Tabella("SIA", SIAValido, {{"A1B2C", true}, {"12345", true}, {"00000", false}, {"A1B2", false}, {"a1b2c", false}});
}

}  // namespace
