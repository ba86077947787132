// The taxpayer data dialog on real files: a first use gets a blank record,
// OK follows the difference from the record read, the natural-person and
// legal-person blocks keep their contents whichever is chosen, data the
// telematic files would refuse are warned about on OK (No goes back, Yes
// saves them as typed), and a record changed meanwhile or a failed write
// keeps the dialog open and the files as they were.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <functional>

#include "BtrTesting.h"
#include "CodiceFiscale.h"
#include "ContabilitaFixture.h"
#include "DatiContribuente.h"
#include "DatiContribuenteAllegati.h"
#include "ModalRunner.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using namespace contabilita_test;
using ::testing::PrintToString;

namespace {

using DlgDCIA = CDatiContribuenteAllegati;
// Each dialog test hands Esegui a script that types, clicks and ends the modal dialog, then reads
// the stored record back with Letto to compare it with what was typed. Validi fills the few fields
// a legal person needs to pass without a warning. One test leaves the dialog out and runs
// ControllaDatiContribuente on records built in memory. Messages pile up in box_, so it has to be
// cleared between steps, and write faults are armed through btr just before the action they should
// hit.
constexpr const char* kCFPersonaDCIA = "RSSMRA80A01H501U";
constexpr const char* kPIVADCIA = "12345678903";

class DatiContribuenteTest : public ContabilitaFixture {
 protected:
  // The runner is installed before the dialog is built, so DoModal finds the script waiting.
  // kUseDialogResult hands back whatever OnOK or OnCancel left as the result. The cast is to a
  // reference, so a different dialog coming up throws instead of being scripted by mistake.
  int Esegui(const std::function<void(DlgDCIA&)>& script) {
    win::ScopedScriptedModalRunner runner;
    runner.Expect([script](QDialog& d) {
      script(dynamic_cast<DlgDCIA&>(d));
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    DlgDCIA dlg;
    return dlg.DoModal();
  }
  // Test texts are UTF-8 while the fields hold CP1252, hence the conversion. OnChange is called by
  // hand here, whereas in Scegli the click reaches it by itself.
  static void Scrivi(DlgDCIA& d, int id, const char* utf8) {
    CZEFInput::FromItem(&d, id).SetEditText(win::Utf8ToCp1252(utf8), 80);
    d.OnChange();
  }
  // A click, as the user makes it (routed to the change handler).
  static void Scegli(DlgDCIA& d, int id) { d.Item<QAbstractButton>(id)->click(); }
  static bool Abilitato(DlgDCIA& d, int id) { return d.GetDlgItem(id)->isEnabled(); }
  // Asks the file directly by key, below gCommonRecord and with messages silenced, so a missing
  // record leaves nothing in box_. The key buffer starts zeroed because only the four letters are
  // copied, without a terminator. Any status other than 0 counts as absent.
  static bool RecordPresente() {
    unsigned char key[KEY_BUFFER_SIZE] = {};
    std::memcpy(key, "DCIA", 4);
    tag_TabDCIA r;
    uint32_t len = tag_TabDCIA::kSize;
    return gBtFile.GetEqualTabRec(&gPB[PB_TAB], &r, &len, key, 0, nullptr, BtSilenzio::Tace) == 0;
  }
  // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value;
  // after a failed read the caller still gets a record to compare.
  static tag_TabDCIA Letto() {
    tag_TabDCIA r;
    EXPECT_EQ(gCommonRecord.GetRecordDatiContribuente(&r), 1);
    return r;
  }
  // The same eleven digits pass as fiscal code and as VAT number: the odd places add up to 20, the
  // doubled even ones to 23, and 43 needs the check digit 7 to reach 50. The type is not touched,
  // so this is enough only while the legal person is chosen.
  static void Validi(DlgDCIA& d) {
    Scrivi(d, DlgDCIA::kCodiceFiscale, "01234567897");
    Scrivi(d, DlgDCIA::kPartitaIVA, "01234567897");
    Scrivi(d, DlgDCIA::kDenominazione, "Caffè Città S.r.l.");
  }
};

TEST_F(DatiContribuenteTest, FirstUseShowsABlankLegalPersonAndSavesBothBlocks) {
  // The constants are checked first, so that a later refusal cannot come from bad test data.
  ASSERT_TRUE(IsValidPartitaIVA(kPIVADCIA));
  ASSERT_TRUE(IsValidCodiceFiscale(kCFPersonaDCIA));
  EXPECT_FALSE(RecordPresente());
  // The blank record cannot be inserted: nothing can be typed or saved.
  btr::FailWriteAt(1, B_IO_ERROR);
  int result = Esegui([](DlgDCIA& d) {
    // Counting starts once the dialog is open, after its failed attempt to insert the blank
    // record, so the 0 expected below covers the script's own steps.
    btr::CountWrites();
    EXPECT_TRUE(d.SolaLettura());
    EXPECT_TRUE(CZEFInput::FromItem(&d, DlgDCIA::kCodiceFiscale).Control()->NoEdit());
    Scegli(d, DlgDCIA::kPersonaFisica);
    EXPECT_FALSE(Abilitato(d, win::IDOK));
    // Called directly, past the disabled button, to show that the handler itself writes nothing in
    // this state.
    d.OnOK();
  });
  EXPECT_EQ(btr::WritesCounted(), 0);
  EXPECT_EQ(box_.shown.size(), 1u) << PrintToString(box_.Texts());  // the record layer's error only
  EXPECT_FALSE(RecordPresente());
  box_.Clear();

  result = Esegui([](DlgDCIA& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Dati del contribuente e intermediario per elenchi");
    // The blank record is already stored when the dialog opens, before anything is typed or
    // confirmed.
    EXPECT_TRUE(RecordPresente());
    EXPECT_TRUE(d.IsDlgButtonChecked(DlgDCIA::kPersonaGiuridica));
    EXPECT_TRUE(d.IsDlgButtonChecked(DlgDCIA::kMaschio));
    EXPECT_TRUE(d.IsDlgButtonChecked(DlgDCIA::kFornituraContribuente));
    for (int id : {DlgDCIA::kCognome, DlgDCIA::kNome, DlgDCIA::kMaschio, DlgDCIA::kFemmina, DlgDCIA::kDataNascita,
                   DlgDCIA::kLuogoNascita, DlgDCIA::kProvinciaNascita})
      EXPECT_FALSE(Abilitato(d, id)) << id;
    for (int id : {DlgDCIA::kDenominazione, DlgDCIA::kComuneSede, DlgDCIA::kProvinciaSede, DlgDCIA::kCFIntermediario,
                   DlgDCIA::kFornituraIntermediario})
      EXPECT_TRUE(Abilitato(d, id)) << id;
    EXPECT_FALSE(Abilitato(d, win::IDOK));
    // There and back without typing: no change.
    Scegli(d, DlgDCIA::kPersonaFisica);
    EXPECT_TRUE(Abilitato(d, DlgDCIA::kCognome));
    EXPECT_FALSE(Abilitato(d, DlgDCIA::kDenominazione));
    // The choice alone differs from the stored type, so OK is enabled without any typing.
    EXPECT_TRUE(Abilitato(d, win::IDOK));
    Scegli(d, DlgDCIA::kPersonaGiuridica);
    // Choosing the stored type again disables OK: the state comes from comparing with the record,
    // not from a flag that stays set after the first change.
    EXPECT_FALSE(Abilitato(d, win::IDOK));

    // The natural-person block typed, then the legal person chosen: both kept.
    Scegli(d, DlgDCIA::kPersonaFisica);
    Scrivi(d, DlgDCIA::kCognome, "Rossi");
    Scrivi(d, DlgDCIA::kNome, "Mario");
    Scegli(d, DlgDCIA::kFemmina);
    Scrivi(d, DlgDCIA::kDataNascita, "01011980");
    Scrivi(d, DlgDCIA::kLuogoNascita, "Città di Castello");
    Scrivi(d, DlgDCIA::kProvinciaNascita, "PG");
    Scegli(d, DlgDCIA::kPersonaGiuridica);
    Validi(d);
    Scrivi(d, DlgDCIA::kComuneSede, "Forlì");
    Scrivi(d, DlgDCIA::kProvinciaSede, "FC");
    Scrivi(d, DlgDCIA::kCFIntermediario, kCFPersonaDCIA);
    Scrivi(d, DlgDCIA::kNumeroAlboCAF, "00123");
    // Supply by the intermediary makes both the intermediary's fiscal code and the commitment date
    // compulsory. Both are given, and 29 February 2024 exists, so OK closes without a warning.
    Scegli(d, DlgDCIA::kFornituraIntermediario);
    Scrivi(d, DlgDCIA::kDataImpegno, "29022024");
    d.OnOK();
  });
  EXPECT_EQ(result, win::IDOK);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  const tag_TabDCIA r = Letto();
  // The type is that of a legal person, yet the surname, name, sex and birth data typed for the
  // natural person must be stored with it.
  EXPECT_EQ(r.TipoContribuente(), 0);
  EXPECT_EQ(r.Cognome(), "Rossi");
  EXPECT_EQ(r.Nome(), "Mario");
  EXPECT_EQ(r.Sesso(), 1);
  EXPECT_EQ(r.DataNascita(), "01011980");
  EXPECT_EQ(r.LuogoNascita(), win::Utf8ToCp1252("Città di Castello"));
  EXPECT_EQ(r.Denominazione(), win::Utf8ToCp1252("Caffè Città S.r.l."));
  EXPECT_EQ(r.ComuneSede(), win::Utf8ToCp1252("Forlì"));
  EXPECT_EQ(r.CodiceFiscaleIntermediario(), kCFPersonaDCIA);
  // The leading zeros must survive, so the number is kept as text.
  EXPECT_EQ(r.NumeroAlboCAF(), "00123");
  EXPECT_EQ(r.TipoFornitura(), 1);
  EXPECT_EQ(r.DataImpegno(), "29022024");
  // With both blocks and the intermediary's data filled, the 16 bytes from 252 to 267 and the 217
  // from 301 to 517 must still be zero; a field that spilled into them would show up here.
  for (size_t i = 252; i < 268; ++i) EXPECT_EQ(r.bytes[i], 0) << i;
  for (size_t i = 301; i < 518; ++i) EXPECT_EQ(r.bytes[i], 0) << i;

  // Esci writes nothing and asks nothing.
  result = Esegui([](DlgDCIA& d) {
    // A new dialog shows the stored text, so the accented letter has made the whole round trip.
    EXPECT_EQ(CZEFInput::FromItem(&d, DlgDCIA::kComuneSede).GetEditText(), win::Utf8ToCp1252("Forlì"));
    Scrivi(d, DlgDCIA::kComuneSede, "Roma");
    d.OnCancel();
  });
  EXPECT_EQ(result, win::IDCANCEL);
  EXPECT_EQ(Letto().ComuneSede(), win::Utf8ToCp1252("Forlì"));
  EXPECT_TRUE(box_.shown.empty());

  // OK with nothing changed closes with OK, writing nothing.
  result = Esegui([](DlgDCIA& d) {
    EXPECT_FALSE(d.IsChanged());
    d.OnOK();
  });
  EXPECT_EQ(result, win::IDOK);
  EXPECT_EQ(Letto().ComuneSede(), win::Utf8ToCp1252("Forlì"));
  EXPECT_TRUE(box_.shown.empty());
  EXPECT_DATA_SOUND();
}

// The checks the dialog warns with and the writers refuse with.
TEST_F(DatiContribuenteTest, ChecksOfTheTelematicData) {
  // The base is a legal person without a VAT number, which is therefore optional. Surname and name
  // are filled as well, so a case that switches to the natural person brings up only the birth
  // date.
  tag_TabDCIA base;
  base.SetCodiceFiscale("01234567897");
  base.SetDenominazione(win::Utf8ToCp1252("Caffè Città S.r.l."));
  base.SetCognome("Rossi");
  base.SetNome("Mario");
  EXPECT_TRUE(ControllaDatiContribuente(base).empty());
  struct Caso {
    std::function<void(tag_TabDCIA&)> cambia;
    std::vector<std::string> attesi;
  };
  // Each case alters one copy of the base and lists the exact messages in order. The wrong codes
  // differ from valid ones only in their last character, so it is the check character that refuses
  // them. A commitment date or an intermediary's code that is present is checked even when the
  // taxpayer supplies the file.
  const std::vector<Caso> casi = {
      {[](tag_TabDCIA& r) { r.SetCodiceFiscale(""); }, {"Codice fiscale del contribuente mancante."}},
      {[](tag_TabDCIA& r) { r.SetCodiceFiscale("RSSMRA80A01H501X"); }, {"Codice fiscale del contribuente non valido."}},
      {[](tag_TabDCIA& r) { r.SetCodiceFiscale(kCFPersonaDCIA); }, {}},
      {[](tag_TabDCIA& r) { r.SetPartitaIVA("12345678901"); }, {"Partita IVA del contribuente non valida."}},
      {[](tag_TabDCIA& r) { r.SetPartitaIVA(kPIVADCIA); }, {}},
      {[](tag_TabDCIA& r) { r.SetTipoContribuente(1); }, {"Data di nascita mancante o non valida (GGMMAAAA)."}},
      {[](tag_TabDCIA& r) {
         r.SetTipoContribuente(1);
         // This text is eight characters long, just like GGMMAAAA, so a check of the length alone
         // would let it through.
         r.SetDataNascita("01/01/80");
       },
       {"Data di nascita mancante o non valida (GGMMAAAA)."}},
      {[](tag_TabDCIA& r) {
         r.SetTipoContribuente(1);
         // 2023 is not a leap year, so 29 February is refused; the next case has the same day in
         // 2024 and passes.
         r.SetDataNascita("29022023");
       },
       {"Data di nascita mancante o non valida (GGMMAAAA)."}},
      {[](tag_TabDCIA& r) {
         r.SetTipoContribuente(1);
         r.SetDataNascita("29022024");
       },
       {}},
      {[](tag_TabDCIA& r) { r.SetDataNascita("xx"); }, {}},  // a legal person has no birth date
      {[](tag_TabDCIA& r) { r.SetDataImpegno("31042024"); }, {"Data impegno mancante o non valida (GGMMAAAA)."}},
      {[](tag_TabDCIA& r) { r.SetNumeroAlboCAF("12A"); }, {"Numero albo CAF non valido: sono ammesse solo cifre."}},
      {[](tag_TabDCIA& r) { r.SetNumeroAlboCAF("01234"); }, {}},
      {[](tag_TabDCIA& r) { r.SetTipoFornitura(1); },
       {"Data impegno mancante o non valida (GGMMAAAA).", "Codice fiscale dell'intermediario mancante."}},
      {[](tag_TabDCIA& r) {
         r.SetTipoFornitura(1);
         r.SetDataImpegno("15012024");
         r.SetCodiceFiscaleIntermediario(kCFPersonaDCIA);
       },
       {}},
      {[](tag_TabDCIA& r) { r.SetCodiceFiscaleIntermediario("ABC"); },
       {"Codice fiscale dell'intermediario non valido."}},
      // a name of blanks is no name
      {[](tag_TabDCIA& r) { r.SetDenominazione("  "); }, {"Denominazione del contribuente mancante."}},
      {[](tag_TabDCIA& r) {
         r.SetTipoContribuente(1);
         r.SetDataNascita("01011980");
         // A blank surname and an empty name are both reported, each with its own message, surname
         // first.
         r.SetCognome(" ");
         r.SetNome("");
       },
       {"Cognome del contribuente mancante.", "Nome del contribuente mancante."}},
      {[](tag_TabDCIA& r) {
         r.SetTipoContribuente(1);
         r.SetDataNascita("01011980");
         r.SetDenominazione("");
       },
       {}},
      {[](tag_TabDCIA& r) {
         r.SetCognome("");
         r.SetNome("");
       },
       {}},  // a legal person has no surname
  };
  for (size_t i = 0; i < casi.size(); ++i) {
    tag_TabDCIA r = base;
    casi[i].cambia(r);
    std::vector<std::string> testi;
    // The whole list is compared, so an extra message or a different order fails too.
    for (const auto& p : ControllaDatiContribuente(r)) testi.push_back(p.testo);
    EXPECT_EQ(testi, casi[i].attesi) << "caso " << i;
  }
}

TEST_F(DatiContribuenteTest, InvalidDataAreWarnedAboutAndSavedOnlyWhenConfirmed) {
  // One dashed line for each problem, in the order ControllaDatiContribuente returns them, between
  // the fixed opening and the question.
  const std::string avviso = "Con questi dati i file telematici non possono essere creati:\n"
                             "- Codice fiscale del contribuente non valido.\n"
                             "- Data di nascita mancante o non valida (GGMMAAAA).\n\nMemorizzo comunque i dati ?";
  int result = Esegui([&](DlgDCIA& d) {
    Scegli(d, DlgDCIA::kPersonaFisica);
    Scrivi(d, DlgDCIA::kCodiceFiscale, "RSSMRA80A01H501X");
    Scrivi(d, DlgDCIA::kCognome, "Rossi");
    Scrivi(d, DlgDCIA::kNome, "Mario");
    Scrivi(d, DlgDCIA::kDataNascita, "01/01/80");
    d.OnOK();  // the script's default answer is No: back to the dialog
    EXPECT_TRUE(d.isVisible());
    // The type chosen on screen is 1, but the stored one is still 0: answering No has written
    // nothing.
    EXPECT_FALSE(Letto().TipoContribuente());
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{avviso});
    // Cleared because the second OK asks the same question again, and the check after the dialog
    // expects it exactly once.
    box_.Clear();
    box_.Answer(win::IDYES);
    d.OnOK();
  });
  EXPECT_EQ(result, win::IDOK);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{avviso});
  const tag_TabDCIA r = Letto();
  EXPECT_EQ(r.DataNascita(), "01/01/80");  // stored as typed
  EXPECT_EQ(r.CodiceFiscale(), "RSSMRA80A01H501X");
  box_.Clear();
  EXPECT_DATA_SOUND();
}

// Another workstation stores the record meanwhile: refused, the dialog
// stays open; a failed write at any step keeps the dialog and the files.
TEST_F(DatiContribuenteTest, ChangedMeanwhileOrFailedWriteKeepsTheDialogOpen) {
  Letto();
  int result = Esegui([this](DlgDCIA& d) {
    tag_TabDCIA altro = Letto();
    // This is stored after the dialog has read its own copy, which makes that copy out of date
    // when OK is pressed.
    altro.SetDenominazione("Altra postazione");
    ASSERT_EQ(gCommonRecord.PutRecordDatiContribuente(&altro), 1);
    Validi(d);
    d.OnOK();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(box_.shown.size(), 1u) << PrintToString(box_.Texts());
    d.OnCancel();
  });
  EXPECT_EQ(result, win::IDCANCEL);
  EXPECT_EQ(Letto().Denominazione(), "Altra postazione");
  box_.Clear();

  const FileSnapshot prima = Fotografia();
  // A successful save is run first to learn how many writes it takes. With three writes, for
  // example, the loop below would run three times, failing the first, the second and then the
  // third.
  btr::CountWrites();
  result = Esegui([](DlgDCIA& d) {
    Validi(d);
    d.OnOK();
  });
  ASSERT_EQ(result, win::IDOK);
  const int scritture = btr::WritesCounted();
  // With no writes counted the loop would not run at all and the test would pass without checking
  // anything.
  ASSERT_GE(scritture, 1);
  for (int n = 1; n <= scritture; ++n) {
    // The save above, done to count the writes, has stored the very data Validi types. Without
    // restoring the files, OK would find nothing changed and close without reaching the fault.
    Ripristina(prima);
    box_.Clear();
    result = Esegui([&](DlgDCIA& d) {
      Validi(d);
      // Armed after the typing and right before OK, so that write n is counted from the start of
      // the save.
      btr::FailWriteAt(n, B_IO_ERROR);
      d.OnOK();
      btr::CountWrites();
      EXPECT_TRUE(d.isVisible()) << n;
      EXPECT_EQ(box_.shown.size(), 1u) << PrintToString(box_.Texts());
      d.OnCancel();
    });
    EXPECT_EQ(result, win::IDCANCEL);
    // The files are closed so that the comparison sees what is on disk, then opened again for the
    // next round.
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "") << "scrittura " << n;
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
  box_.Clear();
  EXPECT_DATA_SOUND();
}

}  // namespace
