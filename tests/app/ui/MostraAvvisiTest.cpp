// A rule's notice as the clerk sees it: the box of each kind (text, icon,
// buttons, default button) and the answer handed back to the rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageBox.h"
#include "MostraAvvisi.h"

using namespace win;

// Shows notices through a scripted message box and checks both the box and the value returned.
// Each case goes in as cp1252 text, comes out as UTF-8 and has its own icon, buttons and default
// button. Only a Yes to a question gives true; the OK of a plain notice gives false. The last test
// covers notices without text of their own.
TEST(MostraAvvisi, EachKindShowsItsBoxAndOnlyAQuestionAnswersYes) {
  using T = Avviso::Tipo;
  struct Caso {
    T tipo;
    const char* testo;  // cp1252
    std::string letto;  // as shown, UTF-8
    unsigned box;
    int risposta;
    bool si;
  };
  // The question kinds differ in icon and default: Domanda starts on Yes, DomandaNo and Conferma
  // on No. The first two appear with both answers, to show that the result follows the button
  // pressed and not the default.
  const Caso casi[] = {
      {T::Messaggio, " Riferimento riassegnato: 7", " Riferimento riassegnato: 7", MB_OK, IDOK, false},
      {T::Errore, "Città non trovata"_cp, "Città non trovata", MB_OK | MB_ICONSTOP, IDOK, false},
      {T::Attenzione, "Caffè: prezzo € 0,00"_cp, "Caffè: prezzo € 0,00", MB_OK | MB_ICONEXCLAMATION, IDOK, false},
      {T::Nota, "Il codice fiscale inserito è una Partita IVA"_cp, "Il codice fiscale inserito è una Partita IVA",
       MB_OK | MB_ICONINFORMATION, IDOK, false},
      {T::Domanda, "Cancello la città?"_cp, "Cancello la città?", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON1, IDYES,
       true},
      {T::Domanda, "Cancello la città?"_cp, "Cancello la città?", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON1, IDNO,
       false},
      {T::DomandaNo, "Totale € 1.234,50: procedo?"_cp, "Totale € 1.234,50: procedo?",
       MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDYES, true},
      {T::DomandaNo, "Totale € 1.234,50: procedo?"_cp, "Totale € 1.234,50: procedo?",
       MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDNO, false},
      {T::Conferma, "Aggiorno il database alla versione 1.14?", "Aggiorno il database alla versione 1.14?",
       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDYES, true},
  };
  ScopedScriptedMessageBox box;
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.letto);
    // Drops what the previous case left behind, so the single box counted below belongs to this
    // case.
    box.Clear();
    box.Answer(c.risposta);
    EXPECT_EQ(MostraAvviso(Avviso::Di(c.tipo, c.testo)), c.si);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, c.letto);
    EXPECT_EQ(box.shown[0].type, c.box);
    EXPECT_EQ(box.unexpected, 0);
  }

  // A list kept by a rule: every notice in its order, each with its box.
  box.Clear();
  MostraAvvisi({Avviso::Attenzione("Caffè"_cp), Avviso::Messaggio(" Movimento annullato ")});
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{"Caffè", " Movimento annullato "}));
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[0].type, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(box.shown[1].type, MB_OK);
}

TEST(MostraAvvisi, AnEngineNoticeWithoutTextSaysTheEnginesMessageAndAnEmptyOneNothing) {
  ScopedScriptedMessageBox box;
  box.Answer(IDOK);
  // Two notices go in and one box comes out, because the default-constructed one is passed over.
  MostraAvvisi({Avviso(), Avviso::Archivio(5, 4, "Anagrafica: Num. 7", "")});
  ASSERT_EQ(box.shown.size(), 1u);
  // Built from the numbers: operation 5 gives the first line, error 4 the second, and the context
  // string closes the text as the third.
  EXPECT_EQ(box.shown[0].text,
            "Operazione 5 - BtGetEqual\nErrore 4 - Il codice cercato non esiste\nAnagrafica: Num. 7");
  EXPECT_EQ(box.shown[0].type, MB_OK | MB_ICONSTOP);
}
