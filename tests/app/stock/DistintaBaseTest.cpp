// Bills of materials: the component edit refusing loops, the costs from the
// raw materials, a production movement whose causal explodes the bill into
// component rows, and the exploded print read back from its PDF.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include "BtrTesting.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DistintaBase.h"
#include "EditMovimento.h"
#include "FineEdit.h"
#include "ListMessages.h"
#include "MyListCtrl.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "RecordsTabelle.h"
#include "StockTestSupport.h"

using namespace stocktest;

namespace {

// Compared whole with the box text, so the line breaks and the space before "l'articolo" count
// too.
const char* const kLoop =
    "Attenzione!\nIl componente selezionato contiene nella sua composizione\n l'articolo al quale si sta creando "
    "la distinta.\nQuesto genera una ricorsività!";

// Fixture for the bill of materials. Tests store articles and parent-component lines directly,
// open CDistintaBase on the parent and send it the list messages that start a component edit. The
// outcome is checked in the boxes shown and in the lines left in the table. Scripts and answers
// must be queued before the message is sent, since the edit is modal and runs inside that call.
class DistintaBaseTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    Tabelle();
  }
  // Stores one line without the dialog's checks. The record layer accepts a line that closes a
  // loop, which the planted loop needs, and a line whose component article is not stored yet, as
  // with 40 below. A failed ASSERT here leaves this helper but does not stop the calling test.
  void Riga(int32_t padre, int32_t comp, double qta, double imballo = 0) {
    tag_DIB r;
    r.SetPadre(padre);
    r.SetComponente(comp);
    r.SetQuantita(qta);
    r.SetQuantitaImballo(imballo);
    ASSERT_EQ(gCommonRecord.PutRecordDistintaBase(&r, nullptr), 1);
  }
  // Opens the dialog on an article, typed in its number field.
  void Apri(CDistintaBase& dlg, int32_t articolo) {
    dlg.show();
    QApplication::processEvents();
    // The number is set by code, so the handler for a typed article is called by hand to load the
    // bill.
    In(dlg, 1047).SetEditValueLong(articolo);
    dlg.ArticoloDigitato();
    QApplication::processEvents();
  }
  win::ScopedScriptedModalRunner runner;
};

TEST_F(DistintaBaseTest, ComputedCostAndTheComponentEditRefusesLoops) {
  // The 99 on the finished article must stay out of the computed cost, which comes from the
  // components: 2 x 1.5 + 4 = 7.
  Articolo(10, "A10", "Prodotto finito", 99);
  Articolo(20, "A20", "Semilavorato", 1.5);
  Articolo(30, "A30", "Confezione", 4);
  Riga(10, 20, 2);
  Riga(10, 30, 12, 1);
  CDistintaBase dlg;
  Apri(dlg, 10);
  // One unit needs 2 of 20 and ceil(1 x 1 / 12) = 1 of 30.
  EXPECT_DOUBLE_EQ(dlg.CostoCalcolato(), 2 * 1.5 + 4);
  EXPECT_EQ(dlg.List()->GetItemCount(), 2);
  EXPECT_EQ(dlg.List()->GetItemText(0, 0), "   20");
  ASSERT_EQ(dlg.Albero()->topLevelItemCount(), 1);
  EXPECT_EQ(dlg.Albero()->topLevelItem(0)->childCount(), 2);
  EXPECT_TRUE(dlg.GetDlgItem(ID_FILE_PRINT_DIRECT)->isEnabled());

  // A line for 20 whose component would be 10 itself or contains 10.
  Riga(20, 40, 1);
  Articolo(40, "A40", "Vite");
  runner.Expect([&](QDialog& d) {
    auto& e = static_cast<CEditDistintaBase&>(d);
    TypeValue(d, 1352, 10);  // 10 contains 20: a loop
    // A refused component is reset to 0 and the edit stays usable, so the script goes on with 30.
    // That one is accepted although 10 uses it too: sharing a component is not a loop.
    EXPECT_EQ(In(d, 1352).GetEditValue(), 0);
    TypeValue(d, 1352, 30);
    TypeValue(d, 1347, 3);
    // Rivaluta is called by hand so that OK reflects the values just typed.
    e.Rivaluta();
    EXPECT_TRUE(OkEnabled(d));
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  CDistintaBase dlg20;
  Apri(dlg20, 20);
  box_.Clear();
  win::SendMessage(&dlg20, WM_LIST_NEW, 0, 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{kLoop});
  EXPECT_EQ(box_.shown[0].type & win::MB_ICONMASK, win::MB_ICONSTOP);
  // Three lines were seeded and the edit added 20-30, so a fourth is right and the refused 10 left
  // nothing behind.
  EXPECT_EQ(Tutti<tag_DIB>(PB_DIB).size(), 4u);
  // The article as its own component.
  box_.Clear();
  runner.Expect([&](QDialog& d) {
    TypeValue(d, 1352, 20);
    EXPECT_EQ(In(d, 1352).GetEditValue(), 0);
    return win::IDCANCEL;
  });
  win::SendMessage(&dlg20, WM_LIST_NEW, 0, 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{kLoop});
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// A component line whose write fails stays in its edit with what was
// typed (it closed before, losing it); leaving without saving stores nothing.
TEST_F(DistintaBaseTest, AComponentSaveThatFailsKeepsTheEditOpen) {
  Articolo(10, "A10", "Caffè € Città");
  Articolo(30, "A30", "Confezione", 4);
  CDistintaBase dlg;
  Apri(dlg, 10);
  // Set inside the script and checked after it. Starting from false, it also fails the test if the
  // script never runs.
  bool aperta = false;
  runner.Expect([&](QDialog& d) {
    TypeValue(d, 1352, 30);
    TypeValue(d, 1347, 3);
    static_cast<CEditDistintaBase&>(d).Rivaluta();
    box_.Answer(win::IDOK);  // the record layer's message
    // Armed just before OK, so that the first write it hits belongs to the save and not to the
    // seeding or the opening of the dialog.
    btr::FailWriteAt(1, B_IO_ERROR);
    PressOk(d);
    btr::CountWrites();
    aperta = d.isVisible();
    EXPECT_DOUBLE_EQ(In(d, 1347).GetEditValue(), 3);
    // The typed quantity is still an unsaved change after the failure, so Esci must ask about it.
    // This answer is queued for that question.
    box_.Answer(win::IDNO);
    QTest::keyClick(&d, Qt::Key_Escape);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  box_.Clear();
  win::SendMessage(&dlg, WM_LIST_NEW, 0, 0);
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_TRUE(aperta);
  // One box from the failed write, then the save question. The wording of the first is left to the
  // record layer, so just the count is checked.
  ASSERT_EQ(box_.Texts().size(), 2u);
  EXPECT_EQ(box_.Texts().back(), "Memorizzo le variazioni ?");
  EXPECT_EQ(box_.unexpected, 0);
  EXPECT_TRUE(Tutti<tag_DIB>(PB_DIB).empty());
  EXPECT_DATA_SOUND();
}

// How a component line's edit ends: OK with nothing changed ends with OK;
// Esci on a change asks "Memorizzo le variazioni ?" and No cancels
// unsaved; No at the delete question still ends with OK; Esci leaves a
// delete.
TEST_F(DistintaBaseTest, HowTheComponentEditEnds) {
  Articolo(10, "A10", "Caffè € Città");
  Articolo(30, "A30", "Confezione", 4);
  Riga(10, 30, 2);
  CDistintaBase dlg;
  Apri(dlg, 10);
  // Each row gives the mode, whether a value is changed, OK or Esci, the answers queued, the
  // questions expected and the final result. None of the four ways may touch the line, so they
  // share it, and its quantity must still be 2 after each.
  for (const fine_edit::Uscita& k : std::vector<fine_edit::Uscita>{
           {"OK on no change", WM_LIST_MODIFY, false, true, {}, {}, win::IDOK},
           {"Esci on a change, No",
            WM_LIST_MODIFY,
            true,
            false,
            {win::IDNO},
            {"Memorizzo le variazioni ?"},
            win::IDCANCEL},
           {"Delete, No", WM_LIST_DELETE, false, true, {win::IDNO}, {"Confermi la cancellazione ?"}, win::IDOK},
           {"Esci in delete mode", WM_LIST_DELETE, false, false, {}, {}, win::IDCANCEL},
       }) {
    SCOPED_TRACE(k.caso);
    int esito = fine_edit::kAperta;
    runner.Expect([&](QDialog& d) {
      auto& e = static_cast<CEditDistintaBase&>(d);
      if (k.cambia) {
        TypeValue(d, 1347, 3);
        e.Rivaluta();
      }
      esito = fine_edit::Chiudi(e, box_, k.ok, k.risposte);
      return fine_edit::FineScript(d);
    });
    box_.Clear();
    // The edit works on the selected line, so the row is selected before the message is sent.
    dlg.List()->SelectRow(0);
    win::SendMessage(&dlg, static_cast<unsigned>(k.modo), 1, 0);
    EXPECT_EQ(runner.Pending(), 0u);
    EXPECT_EQ(box_.Texts(), k.domande);
    EXPECT_EQ(box_.unexpected, 0);
    EXPECT_EQ(esito, k.esito);
    ASSERT_EQ(Tutti<tag_DIB>(PB_DIB).size(), 1u);
    EXPECT_DOUBLE_EQ(Tutti<tag_DIB>(PB_DIB)[0].Quantita(), 2);
  }
  EXPECT_DATA_SOUND();
}

// The delete of a component line takes only the line shown: deleted,
// changed, or deleted and entered again with another quantity meanwhile, it
// is refused once in words and nothing is deleted.
TEST_F(DistintaBaseTest, TheComponentDeleteTakesOnlyTheLineShown) {
  Articolo(10, "A10", "Caffè € Città");
  Articolo(30, "A30", "Confezione", 4);
  // The record is read by parent and component first, so the delete is given the line as it is
  // stored now.
  const auto cancella = [] {
    tag_DIB r;
    r.SetPadre(10);
    r.SetComponente(30);
    ASSERT_EQ(gCommonRecord.GetRecordDistintaBase(&r), 1);
    ASSERT_EQ(gCommonRecord.DelRecordDistintaBase(&r), 1);
  };
  struct Caso {
    const char* nome;
    std::function<void()> altro;  // another workstation, once the edit shows the line
    const char* rifiuto;
    double quantita;  // the line left
  };
  // The third case brings back the same parent and component with quantity 7, yet expects the
  // message for a deleted line. The check therefore cannot go by that pair of numbers alone.
  for (const Caso& c : std::vector<Caso>{
           {"deleted", cancella, kMsgCancellazioneRecordCancellato, 0},
           {"changed",
            [] {
              tag_DIB r, vecchia;
              r.SetPadre(10);
              r.SetComponente(30);
              ASSERT_EQ(gCommonRecord.GetRecordDistintaBase(&r), 1);
              // The copy taken before the change goes along as the old record. An insert passes
              // null there instead.
              vecchia = r;
              r.SetQuantita(5);
              ASSERT_EQ(gCommonRecord.PutRecordDistintaBase(&r, &vecchia), 1);
            },
            kMsgCancellazioneRecordCambiato, 5},
           {"deleted and entered again",
            [&] {
              cancella();
              Riga(10, 30, 7);
            },
            kMsgCancellazioneRecordCancellato, 7},
       }) {
    SCOPED_TRACE(c.nome);
    // Removes what the case before left, for example the line with quantity 5, so that each case
    // starts from a single line with quantity 2.
    for (tag_DIB r : Tutti<tag_DIB>(PB_DIB)) ASSERT_EQ(gCommonRecord.DelRecordDistintaBase(&r), 1);
    Riga(10, 30, 2);
    CDistintaBase dlg;
    Apri(dlg, 10);
    runner.Expect([&](QDialog& d) {
      // Must run here, with the edit already open and before OK. Any earlier and the edit would
      // load the altered line, leaving nothing to refuse.
      c.altro();
      // The first answer confirms the deletion, the second closes the refusal.
      box_.Answer(win::IDYES);
      box_.Answer(win::IDOK);
      PressOk(d);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    box_.Clear();
    dlg.List()->SelectRow(0);
    win::SendMessage(&dlg, WM_LIST_DELETE, 1, 0);
    EXPECT_EQ(runner.Pending(), 0u);
    // The message constants are Windows-1252 while the recorded box texts are UTF-8, hence the
    // conversion.
    EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Confermi la cancellazione ?", win::Cp1252ToUtf8(c.rifiuto)}));
    EXPECT_EQ(box_.unexpected, 0);
    const std::vector<tag_DIB> righe = Tutti<tag_DIB>(PB_DIB);
    // A quantity of 0 in the table of cases stands for no line left.
    EXPECT_EQ(righe.size(), c.quantita != 0 ? 1u : 0u);
    if (c.quantita != 0 && righe.size() == 1) {
      EXPECT_DOUBLE_EQ(righe[0].Quantita(), c.quantita);
    }
  }
  EXPECT_DATA_SOUND();
}

// A loop planted in the data: the tree, the exploded list and the raw
// materials each stop, and the dialog says so for each.
TEST_F(DistintaBaseTest, ALoopInTheDataIsSaidByTheDialogForEachRead) {
  Articolo(10, "A10", "Caffè macinato");
  Articolo(20, "A20", "Miscela");
  Riga(10, 20, 1);
  Riga(20, 10, 1);
  const std::string loop = "Attenzione!\nLa distinta base dell'articolo N.10 contiene se stessa.\nLettura interrotta.";
  CDistintaBase dlg;
  Apri(dlg, 10);
  // Opening the dialog is enough to trigger the three reads. The boxes are not cleared beforehand,
  // so this also shows that storing the loop raised no message.
  EXPECT_EQ(box_.Texts(), std::vector<std::string>(3, loop));
  for (const auto& shown : box_.shown) EXPECT_EQ(shown.type & win::MB_ICONMASK, win::MB_ICONSTOP);
}

TEST_F(DistintaBaseTest, AProductionCausalUnloadsTheComponentsAsRowsOfTheMovement) {
  tag_TabM1 m1;
  // The causal for the component rows comes from this table record, so it must be stored before
  // the movement is saved. Its key is exactly four bytes, padded with spaces.
  std::memcpy(m1.bytes, "M1  ", 4);
  m1.SetCausaleComponenti("SCO");
  m1.SetCausaleComponentiOrdini("SCO");
  uint32_t len = tag_TabM1::kSize;
  ASSERT_EQ(gBtFile.InsertTabRec(&gPB[PB_TAB], m1.bytes, &len), 0);
  Articolo(10, "A10", "Prodotto");
  Articolo(20, "A20", "Parte");
  Articolo(30, "A30", "Altra parte");
  Riga(10, 20, 2);
  Riga(10, 30, 0.5);
  CEditMovimentoDiMagazzino edit;
  edit.m_nModo = EDIT_INSERIMENTO;
  runner.Expect([&](QDialog& d) {
    Type(d, 1064, "PRO", 12);
    TypeValue(d, 1337, 10);
    TypeValue(d, 1084, 4);
    static_cast<CEditMovimentoDiMagazzino&>(d).LeggiCampi();
    EXPECT_TRUE(OkEnabled(d));
    box_.Answer(win::IDYES);  // save
    box_.Answer(win::IDYES);  // unload the components
    box_.Answer(win::IDNO);   // not their orders
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(edit.DoModal(), win::IDOK);
  EXPECT_EQ(box_.Texts(),
            (std::vector<std::string>{"Memorizzo le variazioni ?", "Scarico i componenti della distinta base ?",
                                      "Scarico gli ordini dei componenti ?"}));
  const auto movs = Tutti<tag_MMA>(PB_MMA);
  // One row for the product and one for each component, with quantities scaled by the 4 produced:
  // 4 x 2 = 8 of article 20 and 4 x 0.5 = 2 of article 30. The product is loaded while its
  // components are unloaded.
  ASSERT_EQ(movs.size(), 3u);
  EXPECT_EQ(movs[1].Riga(), 2);
  EXPECT_EQ(movs[1].Articolo(), 20);
  EXPECT_DOUBLE_EQ(movs[1].Quantita(), 8);
  EXPECT_DOUBLE_EQ(movs[2].Quantita(), 2);
  EXPECT_DOUBLE_EQ(Leggi(10).Qta().Carichi(), 4);
  EXPECT_DOUBLE_EQ(Leggi(20).Qta().Scarichi(), 8);
  EXPECT_DATA_SOUND();
}

TEST_F(DistintaBaseTest, TheExplodedBillPrintsFiftyRowsAPage) {
  // Declared before the printer system that writes into it, so the folder is removed after that
  // object is gone.
  QTemporaryDir spool;
  win::FakePrinterSystem printers(spool.path().toStdString());
  printers.printers = {{"Stampante di prova"}};
  printers.defaultPrinter = "Stampante di prova";
  tag_TabD1 d1;
  // The parameters are read first and one field is changed, so the rest are written back as they
  // were.
  ASSERT_EQ(gCommonRecord.GetParametriAzienda(&d1), 1);
  d1.SetDecimaliPrezziAcq(2);
  ASSERT_EQ(gCommonRecord.SetParametriAzienda(&d1), 1);
  Articolo(10, "A10", "Caffè tostato");
  // Makes 119 components, 100 to 218. The cost is 0.5 x 0.5 for the first plus 118 x 0.5 for the
  // others, 59.25 in all, so the printed total also proves that the half quantity counted.
  for (int32_t c = 100; c < 219; ++c) {
    Articolo(c, "C" + std::to_string(c), "Componente " + std::to_string(c), 0.5);
    Riga(10, c, c == 100 ? 0.5 : 1);
  }
  CDistintaBase dlg;
  Apri(dlg, 10);
  // One row more than the 119 components. At fifty a page, 120 rows need three pages, the last
  // starting at row 101.
  ASSERT_EQ(dlg.Righe().size(), 120u);
  dlg.OnDirectPrint();
  ASSERT_EQ(printers.jobFiles.size(), 1u);
  const std::string pdf = printers.jobFiles[0];
  ASSERT_EQ(pdfcheck::Pages(pdf), 3);
  const std::string p1 = pdfcheck::Text(pdf, 1), p3 = pdfcheck::Text(pdf, 3);
  EXPECT_NE(p1.find("Esploso Distinta Base - Stampato il"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Pagina 1 di 3"), std::string::npos);
  EXPECT_NE(p1.find("Articolo: 10 - A10 - Caffè tostato"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Costo calcolato: 59,25"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Quantità"), std::string::npos);
  EXPECT_NE(p1.find("0,50"), std::string::npos);  // the decimal comma
  EXPECT_NE(p3.find("Pagina 3 di 3"), std::string::npos);
  // The article line and the column titles are expected to be absent from the last page, which
  // still carries its page number.
  EXPECT_EQ(p3.find("Articolo:"), std::string::npos);
  EXPECT_EQ(p3.find("Descrizione"), std::string::npos);
  EXPECT_NE(p3.find("C218"), std::string::npos);
  // C149 falls around row 50, far from the last page, while C218 is the last component.
  EXPECT_EQ(p3.find("C149"), std::string::npos);
}

}  // namespace
