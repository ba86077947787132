// The shared routines: numbers into fixed-width fields with Italian
// separators, field copy and tests, and the standard prompts with their
// exact texts, buttons, icons and default buttons.
#include <gtest/gtest.h>

#include <cerrno>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"

using namespace win;

namespace {

// Digits are laid from the right edge, so a number too wide loses its leading places. 12345 in
// width 5 gives 5, 4, 3, a separator and 2, and the 1 has no place left. With FN_ZERI the padding
// zeros are grouped like digits: 42 in width 6 with one decimal becomes ".042,0", unless
// FN_NO_SEPARATORI frees that place for another zero.
TEST(FormatNumber, TableOfValuesWidthsDecimalsAndFlags) {
  struct {
    double value;
    int width, decimals, flags;
    const char* expected;
  } cases[] = {
      {1234.5, 15, 2, 0, "       1.234,50"},
      {1234.5, 15, 2, FN_COMPATTO, " 1.234,50"},
      {-1234567, 15, 2, 0, "  -1.234.567,00"},
      {0, 15, 2, 0, "               "},
      {0, 15, 2, FN_COMPATTO, ""},
      {47, 3, 0, FN_NO_SEPARATORI, " 47"},
      {2.999, 15, 2, 0, "           2,99"},  // decimals cut, not rounded
      {0.5, 5, 0, 0, "    0"},
      {12345, 5, 0, 0, "2.345"},  // the leading digit is lost
      {1234567.891, 12, 3, FN_NO_SEPARATORI2, " 1234567,891"},
      {-1000, 6, 0, 0, "-1.000"},
      {-100, 6, 0, 0, "  -100"},  // no separator after a sign
      {42, 6, 1, FN_ZERI | FN_NO_SEPARATORI, "0042,0"},
      {42, 6, 1, FN_ZERI, ".042,0"},                    // zeros are digits
      {0, 6, 1, FN_ZERI | FN_NO_SEPARATORI, "0000 0"},  // the comma place stays blank
      {0, 5, 0, FN_ZERO_UNITA, "    0"},
      {0, 5, 2, FN_ZERO_UNITA, " 0   "},
      {123.456789, 12, 6, 0, "  123,456789"},
      {1e9, 15, 0, 0, "  1.000.000.000"},
      {std::nan(""), 5, 0, 0, "     "},
      {1.5, 3, 3, 0, "500"},  // no room for comma and units
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    char field[40];
    // The fill is what makes a missing terminator or a write past the width visible in the checks
    // below.
    std::memset(field, 'x', sizeof field);
    FormatNumber(c.value, field, c.width, c.decimals, c.flags);
    // Only compact results end with a terminator here. A plain field has none, so strlen would run
    // on through the fill and past the array; its width sets the length instead.
    size_t n = (c.flags & FN_COMPATTO) ? std::strlen(field) : size_t(c.width);
    EXPECT_EQ(std::string(field, n), c.expected);
    if (!(c.flags & FN_COMPATTO)) {
      EXPECT_EQ(field[c.width], 'x');
    }  // nothing beyond the field
  }
}

TEST(FormatNumber, TerminateAndLeftAlign) {
  char field[20];
  // The comparison after the first call holds only if FN_TERMINA puts the terminator right after
  // the ten places, because the fill supplies none.
  std::memset(field, 'x', sizeof field);
  FormatNumber(1234.5, field, 10, 2, FN_TERMINA);
  EXPECT_STREQ(field, "  1.234,50");
  FormatNumber(1234.5, field, 10, 2, FN_SINISTRA);
  EXPECT_STREQ(field, "1.234,50");
  // A leading separator left by a cut number becomes a blank first.
  FormatNumber(1234567, field, 8, 0, FN_SINISTRA);
  // The eight places first hold ".234.567", the 1 having been cut. Once the separator is blanked,
  // the text moves left and is terminated after seven characters.
  EXPECT_STREQ(field, "234.567");
  EXPECT_EQ(FormatNumberStr(1234.5, 15, 2, FN_COMPATTO), " 1.234,50");
  EXPECT_EQ(FormatNumberStr(5, 8, 0, FN_NO_SEPARATORI), "       5");
  EXPECT_EQ(FormatNumberStrShort(int16_t(-12), 5, 0, 0), "  -12");
  // The number fills all nine places, yet a leading blank is still put before it, so a compact
  // result can be longer than the width asked for.
  EXPECT_EQ(FormatNumberStrLong(1000000, 9, 0, FN_COMPATTO), " 1.000.000");
  EXPECT_EQ(FormatNumberStr(1, 500, 0, 0).size(), 124u);  // bounded by the work buffer
  // Margins with the decimal comma.
  EXPECT_EQ(TestoMargine(1250, 1000), "(250,00 : 25,00%)");
  // The margin is the first amount less the second, as a percentage of the second: 900,50 - 1000 =
  // -99,50, which is -9,95% of 1000.
  EXPECT_EQ(TestoMargine(900.5, 1000), "(-99,50 : -9,95%)");
  // A zero base allows no percentage, so dashes stand in for it while the difference is still
  // shown.
  EXPECT_EQ(TestoMargine(2500.75, 0), "(2.500,75 : ---%)");
  // Amounts in messages: two decimals always, nothing as "0,00".
  for (const auto& [v, t] : std::vector<std::pair<double, std::string>>{
           {0, "0,00"}, {-0.001, "0,00"}, {819.67, "819,67"}, {1000, "1.000,00"}, {-366, "-366,00"}})
    EXPECT_EQ(TestoImporto(v), t) << v;
}

TEST(FieldRoutines, CopyAndTests) {
  char field[8];
  std::memset(field, 'x', sizeof field);
  // A short text is padded with zero bytes up to the width, and a text that fills the width gets
  // no terminator. The checks therefore build strings by length.
  CopyStrToField(field, "AB", 5);
  EXPECT_EQ(std::string(field, 8), std::string("AB\0\0\0xxx", 8));
  CopyStrToField(field, "ABCDEFGH", 5);
  EXPECT_EQ(std::string(field, 8), "ABCDExxx");
  CopyStrToField(field, std::string("Q"), 2);
  // The third byte is still the C of the previous copy, which shows that a width of 2 touches two
  // bytes only.
  EXPECT_EQ(std::string(field, 3), std::string("Q\0C", 3));

  const char tabs[] = {'\t', '\0', '\t', ' '};
  // Tabs, zero bytes and spaces all count as blank, whereas a null field must hold zero bytes
  // alone.
  EXPECT_EQ(IsBlankField(tabs, 4), 1);
  EXPECT_EQ(IsNullField(tabs, 4), 0);
  const char zeros[4] = {};
  EXPECT_EQ(IsNullField(zeros, 4), 1);
  EXPECT_EQ(IsBlankField("  a ", 4), 0);

  char target[12];
  CompactBlanks("  AB   C ", target, 9);
  EXPECT_STREQ(target, " AB C ");
  char zeroed[] = {'A', '\0', '\0', 'B'};
  CompactBlanks(zeroed, target, 4);
  // The result has one blank at each end even when the source has none, so it can outgrow its
  // input: four bytes give five characters plus the terminator. Zero bytes inside the source count
  // as blanks and do not end it.
  EXPECT_STREQ(target, " A B ");
  char text[] = "abc   ";
  TrimTrailingBlanks(text);
  EXPECT_STREQ(text, "abc");
  char blanks[] = "   ";
  TrimTrailingBlanks(blanks);
  EXPECT_STREQ(blanks, "");

  int32_t flags = 0x10;
  SetBitFlag(flags, 0x3, 1);
  EXPECT_EQ(flags, 0x13);
  // Clearing removes just the bits of the mask: 0x13 without 0x11 leaves 0x2.
  SetBitFlag(flags, 0x11, 0);
  EXPECT_EQ(flags, 0x2);
  EXPECT_EQ(StartsWith("FN25", "FN"), 1);
  EXPECT_EQ(StartsWith("F", "FN"), 0);
}

TEST(TextBuilders, DiscountsEditModesAndFormat) {
  EXPECT_EQ(FormatSconti(10, 5, 0), "10+5");
  // Zero discounts are skipped together with their plus sign, wherever they stand.
  EXPECT_EQ(FormatSconti(0, 5, 0), "5");
  EXPECT_EQ(FormatSconti(0, 0, 7), "7");
  EXPECT_EQ(FormatSconti(0, 0, 0), "");
  std::string caption = "Scheda Banca - ";
  AppendEditModeText(caption, EDIT_MODIFICA);
  EXPECT_EQ(caption, "Scheda Banca - Modifica");
  // An unknown mode leaves the caption as it was.
  AppendEditModeText(caption, 9);
  EXPECT_EQ(caption, "Scheda Banca - Modifica");
  EXPECT_EQ(FormatStr("%d-%s", 3, "x"), "3-x");
  EXPECT_EQ(FormatStr(nullptr), "");
}

TEST(Prompts, TextsButtonsIconsAndDefaults) {
  ScopedScriptedMessageBox box;
  struct {
    int (*ask)();
    const char* text;
    unsigned type;
  } prompts[] = {
      {AskSaveChanges, "Memorizzo le variazioni ?", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3},
      {AskConfirmDelete, "Confermi la cancellazione ?", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2},
      {AskConfirmCancel, "Confermi l'annullamento ?", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2},
      {AskConfirmOperation, "Confermi l'operazione ?", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON1},
      {AskExitDialog, "Vuoi chiudere la finestra ?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
  };
  for (const auto& p : prompts) {
    // Emptying the record keeps the prompt under test at index 0.
    box.Clear();
    box.Answer(IDNO);
    EXPECT_EQ(p.ask(), IDNO);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, p.text);
    EXPECT_EQ(box.shown[0].type, p.type);
  }
  box.Clear();
  // The answers are used in order, one for each box: first the question, then the three messages.
  box.Answer(IDYES);
  box.Answer(IDOK);
  box.Answer(IDOK);
  box.Answer(IDOK);
  EXPECT_EQ(AskYesNo("Domanda"), IDYES);
  ShowError("Errore");
  ShowWarning("Attenzione");
  ShowFileError(2, win::SystemPath("/dati/Però/x.txt"));
  ASSERT_EQ(box.shown.size(), 4u);
  EXPECT_EQ(box.shown[0].type, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON1);
  EXPECT_EQ(box.shown[1].type, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(box.shown[2].type, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(box.shown[3].text, "Il file non è stato trovato.\n/dati/Però/x.txt");
  EXPECT_STREQ(FileErrorCauseText(99), "Nessun errore.");
  // Error 0 opens no box, so the count stays at four and no answer is needed for it.
  EXPECT_EQ(ShowSystemError(0), 0);
  EXPECT_EQ(box.shown.size(), 4u);
  // The system's error numbers in Italian, the system's own words (UTF-8
  // under an Italian locale) shown right.
  for (int i = 0; i < 3; ++i) box.Answer(IDOK);
  ShowSystemError(EEXIST);
  // With a message given, the cause goes in brackets before the closing full stop; without one, as
  // for EEXIST, the cause is the whole text.
  ShowSystemError(ENOSPC, "La copia di Caffè non è stata fatta"_cp);
  ShowSystemError(EPROTO);
  ASSERT_EQ(box.shown.size(), 7u);
  EXPECT_EQ(box.shown[4].text, "Esiste già.");
  EXPECT_EQ(box.shown[5].text, "La copia di Caffè non è stata fatta (disco pieno).");
  // An error with no Italian text shows its number and the system's words. Searching backwards
  // from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(box.shown[6].text.rfind("Errore di sistema " + std::to_string(EPROTO) + " (", 0), 0u) << box.shown[6].text;
  // These two bytes appear when UTF-8 is converted a second time: "è" is C3 A8, and reading each
  // byte as a character turns the C3 into C3 83.
  EXPECT_EQ(box.shown[6].text.find("\xC3\x83"), std::string::npos) << box.shown[6].text;
}

TEST(Prompts, DocumentOfAnotherFiscalYear) {
  ScopedScriptedMessageBox box;
  gEsercizio = 2024;
  // The same year returns 1 without asking, so no answer is queued yet.
  EXPECT_EQ(CheckEsercizioDocumento(2024, 0), 1);
  EXPECT_TRUE(box.shown.empty());
  box.Answer(IDNO);
  box.Answer(IDYES);
  box.Answer(IDYES);
  // No gives 0 and Yes gives 1. The second argument picks the noun of the question: 4 the
  // document, 7 the movement, while 5 has none and its text starts with the blank.
  EXPECT_EQ(CheckEsercizioDocumento(2023, 4), 0);
  EXPECT_EQ(CheckEsercizioDocumento(2023, 7), 1);
  EXPECT_EQ(CheckEsercizioDocumento(2023, 5), 1);
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{"Il documento è di un esercizio diverso.\nVuoi continuare?",
                                                   "Il movimento è di un esercizio diverso.\nVuoi continuare?",
                                                   " è di un esercizio diverso.\nVuoi continuare?"}));
  // The year is a global that outlives this test. The checks above do not stop the test when they
  // fail, so this reset is still reached.
  gEsercizio = 0;
}

}  // namespace
