// The stock-movement edit: the stored customer chosen again on opening (a
// save keeps it and its link's quantities), a movement made by a document
// keeps its article and references, Esc follows the edit protocol, a
// zero quantity needs a price-only causal, a save that fails keeps the
// dialog open, and F1 opens the lookups.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QTest>

#include "BtrTesting.h"
#include "CommonMagazzino.h"
#include "DataChecker.h"
#include "EditMovimento.h"
#include "Cp1252.h"
#include "FineEdit.h"
#include "Magazzino.h"
#include "RegistrazioniMagazzino.h"
#include "StockTestSupport.h"
#include "Tabelle.h"
#include "ZEFUtil.h"

using namespace stocktest;

namespace {

// Drives the stock-movement dialog in change, delete and insert mode and then reads the movement,
// link and article records back to see what was really saved. SetUp writes an article, a customer
// and the link between them, Inserisci stores a movement inside a transaction, and Apri opens the
// dialog on a copy of it. The dialogs are modal, so the script that plays the user has to be
// queued on the runner before DoModal. In the same way the answers for the message box are queued
// before the key or button that raises the question.
class MovimentoEditTest : public DataFixture {
 protected:
  // The base fixture is set up first, because the records below are written to its files. The link
  // between article 10 and customer 7 has to be there before a movement names that customer: the
  // first test reads the quantities back from it.
  void SetUp() override {
    DataFixture::SetUp();
    Tabelle();
    Articolo(10, "A10", "Caffè");
    tag_RecAna c;
    c.SetNumero(7);
    c.SetTipo(ANA_CLIENTE);
    c.SetCodice("CLI7");
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&c, nullptr), 1);
    tag_ARC link;
    link.SetArticolo(10);
    link.SetCliente(7);
    ASSERT_EQ(gCommonRecord.PutRecordArticoloCliente(&link, nullptr), 1);
  }
  // Stores a movement of 5 pieces with causal "CAR", which must already be in the tables, and
  // returns it as InsMMA left it; the number is not set here. A bolla other than 0 marks the
  // movement as made by a document. The checks use EXPECT because an ASSERT cannot be used in a
  // function that returns a value.
  tag_MMA Inserisci(int32_t clienteCollegato, int32_t bolla, double prezzo = 0) {
    tag_CMA c;
    c.SetCodice("CAR");
    EXPECT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1);
    tag_MMA m;
    CCommonMagazzino mag;
    mag.SetCausaleMMA(&c, &m);
    m.SetArticolo(10);
    m.SetQuantita(5);
    m.SetDataRegistrazione(gUtil.DatNow());
    m.SetClienteCollegato(clienteCollegato);
    m.SetNumeroBolla(bolla);
    m.SetPrezzo(prezzo);
    EXPECT_EQ(gBtFile.InitTran(), 1);
    EXPECT_EQ(mag.InsMMA(&m, 1), 1);
    EXPECT_EQ(gBtFile.EndTran(), 1);
    return m;
  }
  // Opens the dialog in change mode and returns its modal result. The cast in the script holds
  // because the dialog opened here is the one the runner hands over.
  int Apri(const tag_MMA& m, const std::function<int(CEditMovimentoDiMagazzino&)>& script) {
    CEditMovimentoDiMagazzino edit;
    edit.m_nModo = EDIT_MODIFICA;
    // The dialog gets a bare pointer to these bytes, so the copy has to live until DoModal
    // returns. It also keeps the caller's movement as it was.
    tag_MMA copia = m;
    edit.m_pRecord = copia.bytes;
    runner.Expect([&](QDialog& d) { return script(static_cast<CEditMovimentoDiMagazzino&>(d)); });
    return edit.DoModal();
  }
  win::ScopedScriptedModalRunner runner;
};

TEST_F(MovimentoEditTest, TheStoredCustomerIsChosenAgainAndASaveKeepsIt) {
  const tag_MMA m = Inserisci(7, 0);
  tag_ARC link;
  ASSERT_EQ(gCommonRecord.GetRecordArticoloCliente(&link, 0, 10, 7), 1);
  // The starting point: the insert has put 5 on the link. After the edit the same field must read
  // 8, the new quantity in place of the old one, and not 13, which would be the new one added to
  // it.
  ASSERT_DOUBLE_EQ(link.Qta().Carichi(), 5);
  Apri(m, [&](CEditMovimentoDiMagazzino& e) {
    // Customer 7 is the only one linked to the article and its entry is at index 1; Qt gives -1
    // for a combo with nothing chosen.
    EXPECT_EQ(e.ComboClienti()->currentIndex(), 1);
    EXPECT_FALSE(OkEnabled(e));  // nothing changed by opening
    // The value is set from code and not typed, so LeggiCampi is called for the dialog to take it
    // in before OK is pressed.
    In(e, 1084).SetEditValue(8);
    e.LeggiCampi();
    box_.Answer(win::IDYES);
    PressOk(e);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  ASSERT_EQ(gCommonRecord.GetRecordArticoloCliente(&link, 0, 10, 7), 1);
  EXPECT_DOUBLE_EQ(link.Qta().Carichi(), 8);
  EXPECT_EQ(Tutti<tag_MMA>(PB_MMA)[0].ClienteCollegato(), 7);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentoEditTest, ADocumentsMovementKeepsItsArticleAndEscAsksBeforeLeaving) {
  // The 5 is the bolla number, which makes this a document's movement; control 1713 is then
  // disabled.
  const tag_MMA m = Inserisci(0, 5);
  const int result = Apri(m, [&](CEditMovimentoDiMagazzino& e) {
    EXPECT_FALSE(e.GetDlgItem(1713)->isEnabled());
    In(e, 1084).SetEditValue(6);
    e.LeggiCampi();
    box_.Answer(win::IDCANCEL);  // back to the dialog
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_TRUE(e.isVisible());
    box_.Answer(win::IDNO);  // leave without saving
    QTest::keyClick(&e, Qt::Key_Escape);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  // Both Esc presses ask the question, so its text appears twice. The 6 that was typed is dropped
  // and the file still holds 5.
  EXPECT_EQ(result, win::IDCANCEL);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Memorizzo le variazioni ?", "Memorizzo le variazioni ?"}));
  EXPECT_DOUBLE_EQ(Tutti<tag_MMA>(PB_MMA)[0].Quantita(), 5);
}

// How the edit ends: No at "Memorizzo le variazioni ?" from OK ends with
// OK, unsaved (the archive reloads); OK with nothing changed does nothing;
// No at the delete question still ends with OK; Esci leaves a delete.
TEST_F(MovimentoEditTest, HowTheEditEnds) {
  // One movement serves the four cases, which works because none of them may change or delete it;
  // the checks at the end of each round hold them to that.
  const tag_MMA m = Inserisci(0, 0);
  using fine_edit::kAperta;
  for (const fine_edit::Uscita& k : std::vector<fine_edit::Uscita>{
           {"OK on a change, No", EDIT_MODIFICA, true, true, {win::IDNO}, {"Memorizzo le variazioni ?"}, win::IDOK},
           {"OK on no change", EDIT_MODIFICA, false, true, {}, {}, kAperta},
           {"Delete, No", EDIT_CANCELLAZIONE, false, true, {win::IDNO}, {"Confermi la cancellazione ?"}, win::IDOK},
           {"Esci in delete mode", EDIT_CANCELLAZIONE, false, false, {}, {}, win::IDCANCEL},
       }) {
    SCOPED_TRACE(k.caso);
    // Texts() is compared as a whole, so what the previous case left in the box has to go first.
    box_.Clear();
    CEditMovimentoDiMagazzino edit;
    edit.m_nModo = k.modo;
    tag_MMA copia = m;
    edit.m_pRecord = copia.bytes;
    // The outcome is taken inside the script, right after the attempt to close, and not from
    // DoModal. OK with no change leaves the dialog open (kAperta), and the dialog must still be
    // closed afterwards for DoModal to return.
    int esito = kAperta;
    runner.Expect([&](QDialog& d) {
      auto& e = static_cast<CEditMovimentoDiMagazzino&>(d);
      if (k.cambia) {
        In(e, 1084).SetEditValue(8);
        e.LeggiCampi();
      }
      esito = fine_edit::Chiudi(e, box_, k.ok, k.risposte);
      return fine_edit::FineScript(d);
    });
    edit.DoModal();
    EXPECT_EQ(box_.Texts(), k.domande);
    EXPECT_EQ(box_.unexpected, 0);
    EXPECT_EQ(esito, k.esito);
    // An ASSERT, since the next line reads element 0 and would run past the end of an empty list.
    ASSERT_EQ(Tutti<tag_MMA>(PB_MMA).size(), 1u);
    EXPECT_DOUBLE_EQ(Tutti<tag_MMA>(PB_MMA)[0].Quantita(), 5);
  }
  EXPECT_DATA_SOUND();
}

// The save fails at its first write: the dialog stays open with what was
// typed, and leaving it saves nothing.
TEST_F(MovimentoEditTest, ASaveThatFailsKeepsTheDialogOpenWithWhatWasTyped) {
  const tag_MMA m = Inserisci(0, 0);
  // Shared by the change and the insert below; the caller has already put 8 in field 1084. The
  // write failure is set up after the fields are read and just before OK, so that the write it
  // hits belongs to the save.
  auto fallisce = [&](CEditMovimentoDiMagazzino& e) {
    e.LeggiCampi();
    box_.Answer(win::IDYES);  // the save question; the failure's message takes OK
    btr::FailWriteAt(1, B_IO_ERROR);
    PressOk(e);
    btr::CountWrites();
    EXPECT_TRUE(e.isVisible());
    EXPECT_DOUBLE_EQ(In(e, 1084).GetEditValue(), 8);
    box_.Answer(win::IDNO);
    QTest::keyClick(&e, Qt::Key_Escape);
    return win::ScriptedModalRunner::kUseDialogResult;
  };
  EXPECT_EQ(Apri(m,
                 [&](CEditMovimentoDiMagazzino& e) {
                   In(e, 1084).SetEditValue(8);
                   return fallisce(e);
                 }),
            win::IDCANCEL);
  EXPECT_GE(box_.shown.size(), 3u);  // the question, the failure, the question on leaving
  EXPECT_DOUBLE_EQ(Tutti<tag_MMA>(PB_MMA)[0].Quantita(), 5);

  // The same failure on an insert. No record is handed over here, so the script enters causal,
  // article and quantity itself.
  CEditMovimentoDiMagazzino edit;
  edit.m_nModo = EDIT_INSERIMENTO;
  runner.Expect([&](QDialog& d) {
    auto& e = static_cast<CEditMovimentoDiMagazzino&>(d);
    Type(e, 1064, "CAR", 12);
    TypeValue(e, 1337, 10);
    In(e, 1084).SetEditValue(8);
    return fallisce(e);
  });
  EXPECT_EQ(edit.DoModal(), win::IDCANCEL);
  // Nothing of the failed insert may remain: still one movement, and the article's loads at 5, not
  // 5 + 8 = 13.
  EXPECT_EQ(Tutti<tag_MMA>(PB_MMA).size(), 1u);
  EXPECT_DOUBLE_EQ(Leggi(10).Qta().Carichi(), 5);
  EXPECT_DATA_SOUND();
}

// The delete deletes only the row the window showed: another clerk's
// delete, change, or a movement entered again under the reused number with
// another price is refused once in words and nothing is deleted.
TEST_F(MovimentoEditTest, TheDeleteTakesOnlyTheRowShown) {
  // One case of the delete. The quantity has three uses in the checks: 0 means no row is left, any
  // other value is the quantity of the row left, and it is also what the article's loads must come
  // to.
  struct Caso {
    const char* nome;
    std::function<void(const tag_MMA&)> altro;  // the other clerk, once the window has read
    const char* rifiuto;                        // nullptr: deleted
    double quantita, prezzo;                    // the row left (quantity 0: none)
  };
  // Reads the row again before deleting it, so the other clerk works from the record as stored.
  const auto cancella = [](const tag_MMA& m) {
    tag_MMA letto = m;
    ASSERT_EQ(gCommonRecord.GetRecordMovimentoDiMagazzino(&letto, 0, 1), 1);
    DestinoAvvisi avvisi;
    ASSERT_TRUE(CancellaMovimentoMagazzino(&letto, false, avvisi));
    EXPECT_TRUE(avvisi.PrendiAvvisi().empty());
  };
  // Each case starts from quantity 5 at price 10. "changed" therefore leaves 7 at 10, and the
  // movement entered again leaves 5 at 25: with the same number and quantity, the price is what
  // tells it from the one the window showed.
  const std::vector<Caso> casi = {
      {"untouched", [](const tag_MMA&) {}, nullptr, 0, 0},
      {"deleted", cancella, kMsgCancellazioneRecordCancellato, 0, 0},
      {"changed",
       [](const tag_MMA& m) {
         // Both images come from the stored record, so old and new differ in the quantity alone.
         tag_MMA vecchio = m, nuovo = m;
         ASSERT_EQ(gCommonRecord.GetRecordMovimentoDiMagazzino(&vecchio, 0, 1), 1);
         nuovo = vecchio;
         nuovo.SetQuantita(7);
         DestinoAvvisi avvisi;
         ASSERT_TRUE(ModificaMovimentoMagazzino(&vecchio, &nuovo, avvisi));
       },
       kMsgCancellazioneRecordCambiato, 7, 10},
      {"deleted and entered again with another price",
       [&](const tag_MMA& m) {
         // The delete comes first because it frees the number that the new movement then takes;
         // without that reuse the case would not test what it is for.
         cancella(m);
         const tag_MMA altro = Inserisci(0, 0, 25);
         ASSERT_EQ(altro.Numero(), m.Numero());  // the number is used again
       },
       kMsgCancellazioneRecordCancellato, 5, 25},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    // Clears what the previous case left, through the delete that also corrects the article. After
    // "changed", for instance, 7 pieces remain; left there, they would add to the 5 of the next
    // case.
    for (tag_MMA r : Tutti<tag_MMA>(PB_MMA)) {
      DestinoAvvisi avvisi;
      ASSERT_TRUE(CancellaMovimentoMagazzino(&r, true, avvisi));
    }
    const tag_MMA m = Inserisci(0, 0, 10);
    box_.Clear();
    CEditMovimentoDiMagazzino edit;
    edit.m_nModo = EDIT_CANCELLAZIONE;
    tag_MMA copia = m;
    edit.m_pRecord = copia.bytes;
    runner.Expect([&](QDialog& d) {
      // Runs inside the script, when the window already shows the row, so the file changes behind
      // its back.
      c.altro(m);
      box_.Answer(win::IDYES);
      if (c.rifiuto) box_.Answer(win::IDOK);
      PressOk(static_cast<CEditMovimentoDiMagazzino&>(d));
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    // IDOK comes back from a refused delete too, so the result alone does not tell whether the row
    // went; the messages and the rows left do.
    EXPECT_EQ(edit.DoModal(), win::IDOK);
    std::vector<std::string> attesi = {"Confermi la cancellazione ?"};
    // The message constants are in code page 1252 while the box keeps its texts in UTF-8.
    if (c.rifiuto) attesi.push_back(win::Cp1252ToUtf8(c.rifiuto));
    EXPECT_EQ(box_.Texts(), attesi);
    EXPECT_EQ(box_.unexpected, 0);
    const std::vector<tag_MMA> rimasti = Tutti<tag_MMA>(PB_MMA);
    EXPECT_EQ(rimasti.size(), c.quantita != 0 ? 1u : 0u);
    if (c.quantita != 0 && rimasti.size() == 1) {
      EXPECT_DOUBLE_EQ(rimasti[0].Quantita(), c.quantita);
      EXPECT_DOUBLE_EQ(rimasti[0].Prezzo(), c.prezzo);
    }
    // The article's loads must agree with the movements left: 0, 0, 7 and 5 in the four cases.
    EXPECT_DOUBLE_EQ(Leggi(10).Qta().Carichi(), c.quantita);
  }
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentoEditTest, F1OpensTheArticleAndCausalLookups) {
  orv::stock::RegisterSelectionDialogs();
  orv::tables::RegisterSelectionDialogs();
  CEditMovimentoDiMagazzino edit;
  edit.m_nModo = EDIT_INSERIMENTO;
  std::vector<std::string> aperti;
  runner.Expect([&](QDialog& d) {
    auto& e = static_cast<CEditMovimentoDiMagazzino&>(d);
    // One lookup for each of the three fields. Its script is queued before F1 is sent and answers
    // Cancel, so the lookup closes without a choice and the next field can have its turn.
    for (int id : {1337, 1339, 1064}) {
      runner.Expect([&, id](QDialog& q) {
        aperti.push_back(std::to_string(id) + " " + q.metaObject()->className());
        return win::IDCANCEL;
      });
      QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
      e.PreTranslateMessage(In(e, id).Control(), &f1);  // the key as the field receives it
      // Several rounds of events, so that a lookup opened through a queued event runs before the
      // next field's script is queued.
      for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    return win::IDCANCEL;
  });
  edit.DoModal();
  EXPECT_EQ(aperti.size(), 3u) << ::testing::PrintToString(aperti);
  // No script may be left over: one still waiting would mean a lookup that did not open.
  EXPECT_EQ(runner.Pending(), 0u);
}

TEST_F(MovimentoEditTest, AZeroQuantityNeedsAPriceOnlyCausal) {
  tag_CMA prezzo;
  prezzo.SetCodice("PRZ");
  prezzo.SetDescrizione("Solo prezzo");
  // The causal is given the purchase price update and no quantity flag, which makes it the
  // price-only one.
  prezzo.SetAggPrezzoAcquisto('S');
  ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&prezzo, nullptr), 1);
  CEditMovimentoDiMagazzino edit;
  edit.m_nModo = EDIT_INSERIMENTO;
  runner.Expect([&](QDialog& d) {
    auto& e = static_cast<CEditMovimentoDiMagazzino&>(d);
    Type(d, 1064, "CAR", 12);
    TypeValue(d, 1337, 10);
    e.LeggiCampi();
    EXPECT_FALSE(OkEnabled(d));
    // Only the causal changes between the two checks; article and missing quantity stay as they
    // were, so the causal alone turns OK on.
    Type(d, 1064, "PRZ", 12);
    e.LeggiCampi();
    EXPECT_TRUE(OkEnabled(d));
    return win::IDCANCEL;
  });
  edit.DoModal();
}

}  // namespace
