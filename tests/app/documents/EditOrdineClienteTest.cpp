// The customer-order edit driven as a user does: a new order stored with
// its first line (bill-of-materials components committed) and then edited
// as stored, the date changed after lines exist, lines changed and
// deleted; a save that fails keeps the line edit open and the files as
// they were; an order left without lines leaves no trace; a whole order
// deleted with its lines and movements.
#include <gtest/gtest.h>

#include <QTest>
#include <cerrno>

#include "BtrTesting.h"
#include "CommonRoutines.h"
#include "DettagliOrdineCliente.h"
#include "EditDettaglioOrdineCliente.h"
#include "EditOrdineCliente.h"
#include "MyListCtrl.h"
#include "OrdiniFixture.h"
#include "TabTestata.h"
#include "XTabCtrl.h"
#include "ZEFInput.h"

namespace {

using Edit = CEditOrdineCliente;
using Riga = CEditDettaglioOrdineCliente;

class EditOrdineClienteTest : public OrdiniFixture {
 protected:
  CZEFInput F(QDialog& d, int id) { return CZEFInput::FromItem(static_cast<win::CDialog*>(&d), id); }
  std::string Titolo(QDialog& d) { return d.windowTitle().toStdString(); }

  // The line edit: an article typed and left, quantity and price typed,
  // saved with Yes.
  void ScriviRiga(int32_t articolo, double quantita, double prezzo) {
    runner.Expect([=, this](QDialog& q) {
      auto& r = static_cast<Riga&>(q);
      F(q, Riga::kArticolo).SetEditValueLong(articolo);
      r.OnLostFocusArticolo();
      F(q, Riga::kQuantita).SetEditValue(quantita);
      F(q, Riga::kPrezzo).SetEditValue(prezzo);
      r.OnModificaDettaglio();
      EXPECT_TRUE(OkEnabled(q));
      box_.Answer(win::IDYES);
      Premi(q, win::IDOK);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
  }
  void Rileggi(Edit& e) {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    (void)e;
  }
  // A new order of the customer with its line edit open: `riga` runs in
  // the line, then the line and the order are left with Annulla.
  void NuovaRiga(const std::function<void(QDialog&, Riga&)>& riga) {
    tag_OCL buffer;
    Edit edit;
    Apri(edit, EDIT_INSERIMENTO, &buffer, [&](Edit& e) {
      F(e, Edit::kCliente).SetEditValueLong(kCliente);
      e.OnLostFocusCliente(false);
      runner.Expect([&](QDialog& q) {
        riga(q, static_cast<Riga&>(q));
        Premi(q, win::IDCANCEL);
        return win::ScriptedModalRunner::kUseDialogResult;
      });
      e.Dettagli()->EditDettaglio(EDIT_INSERIMENTO);
      Premi(e, win::IDCANCEL);
    });
  }
  // Opens the edit: the two fiscal-year questions are answered Yes.
  int Apri(Edit& e, int modo, tag_OCL* buffer, const std::function<void(Edit&)>& script) {
    box_.Answer(win::IDYES);
    box_.Answer(win::IDYES);
    e.m_nModo = modo;
    e.m_pRecord = buffer;
    e.m_pParametriFatturazione = &f1;
    runner.Expect([&](QDialog& q) {
      script(static_cast<Edit&>(q));
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    return e.DoModal();
  }
};

TEST_F(EditOrdineClienteTest, NewOrderStoredWithItsFirstLineThenEditedAsStored) {
  tag_OCL buffer;
  Edit edit;
  Apri(edit, EDIT_INSERIMENTO, &buffer, [&](Edit& e) {
    EXPECT_EQ(Titolo(e), "Scheda Ordine Cliente - Inserimento");
    EXPECT_FALSE(e.Tab()->IsTabEnabled(0));  // no customer yet
    F(e, Edit::kCliente).SetEditValueLong(kCliente);
    e.OnLostFocusCliente(false);
    EXPECT_EQ(F(e, Edit::kNomeCliente).GetEditText(), "Caffè Rossi S.r.l."_cp);
    EXPECT_TRUE(e.Tab()->IsTabEnabled(0));
    EXPECT_EQ(e.m_Testata.Pagamento(), "RB30");
    const int32_t proposto = e.m_Testata.Numero();

    ScriviRiga(1, 2, 10);
    e.Dettagli()->EditDettaglio(EDIT_INSERIMENTO);
    EXPECT_EQ(Titolo(e), "Scheda Ordine Cliente - Modifica");
    EXPECT_EQ(e.m_Testata.Numero(), proposto);
    EXPECT_EQ(F(e, Edit::kNumero).GetEditValue(), proposto);
    EXPECT_FALSE(e.m_bModificato);
    EXPECT_EQ(Impegnato(1), 2);
    EXPECT_EQ(Impegnato(2), 6);
    EXPECT_EQ(Impegnato(3), 24);
    ScriviRiga(3, 5, 2.5);
    e.Dettagli()->EditDettaglio(EDIT_INSERIMENTO);
    EXPECT_EQ(Impegnato(3), 29);
    EXPECT_DOUBLE_EQ(F(e, Edit::kImponibile).GetEditValue(), 32.5);

    // The date changed after lines exist: the lines wait for the store.
    const double nuovaData = e.m_Testata.Data() - 2 * 86400;
    F(e, Edit::kData).SetEditDate(nuovaData);
    e.OnModificaTestata();
    EXPECT_FALSE(e.Tab()->IsTabEnabled(0));
    EXPECT_EQ(e.GetDlgItemText(Edit::kStato), "Memorizzare le variazioni per accedere ai dettagli");
    Premi(e, Edit::kMemorizza);
    EXPECT_TRUE(e.Tab()->IsTabEnabled(0));
    tag_OCL letta;
    ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&letta, nuovaData, proposto), 1);
    EXPECT_NEAR(letta.Totale(), 39.65, 1e-9);
    EXPECT_EQ(gCommonRecord.CheckRecordOrdineCliente(&letta, nuovaData + 2 * 86400, proposto), 0);
    EXPECT_DATA_SOUND();

    // Line 2 changed, line 1 deleted, through the list of the page.
    Rileggi(e);
    CMyListCtrl* lista = e.Dettagli()->m_pList;
    ASSERT_EQ(lista->GetItemCount(), 2);
    lista->SelectRow(1);
    runner.Expect([&](QDialog& q) {
      EXPECT_EQ(Titolo(q), "Scheda Dettaglio Ordine Cliente - Modifica");
      EXPECT_EQ(F(q, Riga::kQuantita).GetEditValue(), 5);
      F(q, Riga::kQuantita).SetEditValue(8);
      static_cast<Riga&>(q).OnModificaDettaglio();
      box_.Answer(win::IDYES);
      Premi(q, win::IDOK);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    e.Dettagli()->EditDettaglio(EDIT_MODIFICA);
    EXPECT_EQ(Impegnato(3), 32);
    Rileggi(e);
    lista->SelectRow(0);
    runner.Expect([&](QDialog& q) {
      EXPECT_EQ(q.findChild<QWidget*>() != nullptr, true);
      EXPECT_EQ(static_cast<win::CDialog&>(q).GetDlgItemText(Riga::kStato), "Cancellazione Dettaglio");
      box_.Answer(win::IDYES);
      Premi(q, win::IDOK);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    e.Dettagli()->EditDettaglio(EDIT_CANCELLAZIONE);
    EXPECT_EQ(Impegnato(1) + Impegnato(2), 0);
    EXPECT_EQ(Impegnato(3), 8);
    EXPECT_NEAR(F(e, Edit::kTotale).GetEditValue(), 24.4, 1e-9);
    Premi(e, win::IDCANCEL);
  });
  EXPECT_TRUE(box_.unexpected == 0) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// An article with no sales account of its own books its line to the
// account its category proposes.
TEST_F(EditOrdineClienteTest, ALineTakesTheSalesAccountOfTheArticlesCategory) {
  tag_CTG ctg;
  ctg.SetNumero(7);
  ctg.SetDescrizione("Caffè"_cp);
  ctg.SetContoVendite(4101);
  ASSERT_EQ(gCommonRecord.PutRecordCategoria(&ctg), 1);
  Conto(4101, "VEN", "Vendite caffè");
  Articolo(4, "CAF4", "Caffè decaffeinato", 7);
  tag_OCL buffer;
  Edit edit;
  Apri(edit, EDIT_INSERIMENTO, &buffer, [&](Edit& e) {
    F(e, Edit::kCliente).SetEditValueLong(kCliente);
    e.OnLostFocusCliente(false);
    ScriviRiga(4, 3, 5);
    e.Dettagli()->EditDettaglio(EDIT_INSERIMENTO);
    tag_DOC riga;
    riga.SetData(e.m_Testata.Data());
    riga.SetNumero(e.m_Testata.Numero());
    riga.SetRiga(1);
    ASSERT_EQ(gCommonRecord.GetRecordDettaglioOrdineCliente(&riga), 1);
    EXPECT_EQ(riga.ContoVendite(), 4101);
    EXPECT_EQ(riga.Quantita(), 3);
    Premi(e, win::IDCANCEL);
  });
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// A code typed in the line's article row as a clerk types it (lower case)
// finds its article; a code or bar code no article has is said and the
// field gets back the key of the line's article, in the line too.
TEST_F(EditOrdineClienteTest, ACodeTypedFindsItsArticleOrIsSaidAndPutBack) {
  NuovaRiga([&](QDialog& q, Riga& r) {
    box_.Clear();
    QTest::keyClicks(F(q, Riga::kCodice).Control(), "caf2");
    r.OnLostFocusCodiceArticolo();
    EXPECT_EQ(F(q, Riga::kArticolo).GetEditValue(), 2);
    EXPECT_EQ(F(q, Riga::kDescrizione).GetEditText(), "Miscela Città"_cp);
    EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
    struct Caso {
      int campo;
      const char* battuto;
      const char* detto;
      const char* resta;
    } casi[] = {{Riga::kCodice, "xyz9", "Nessun articolo ha il codice XYZ9.", "CAF2"},
                {Riga::kBarCode, "8001234", "Nessun articolo ha il codice a barre 8001234.", ""}};
    for (const Caso& c : casi) {
      SCOPED_TRACE(c.battuto);
      F(q, c.campo).SetEditText("", 20);
      QTest::keyClicks(F(q, c.campo).Control(), c.battuto);
      box_.Answer(win::IDOK);
      if (c.campo == Riga::kCodice)
        r.OnLostFocusCodiceArticolo();
      else
        r.OnLostFocusBarCode();
      EXPECT_EQ(box_.Texts(), std::vector<std::string>{c.detto});
      EXPECT_EQ(F(q, c.campo).GetEditText(), c.resta) << "the field is put back";
      EXPECT_EQ(F(q, Riga::kArticolo).GetEditValue(), 2) << "the article stays as it was";
      EXPECT_EQ(r.m_Dettaglio.CodiceArticolo(), "CAF2");
      EXPECT_EQ(r.m_Dettaglio.BarCode(), "");
      EXPECT_EQ(r.m_Dettaglio.Articolo(), 2);
      box_.Clear();
    }
  });
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// A number no article has, typed in the line's "Articolo" field, is said
// in a clerk's words, never as the record layer's error.
TEST_F(EditOrdineClienteTest, ANumberNoArticleHasIsSaidPlainly) {
  NuovaRiga([&](QDialog& q, Riga& r) {
    box_.Clear();
    F(q, Riga::kArticolo).SetEditValueLong(2);
    r.OnLostFocusArticolo();
    EXPECT_EQ(F(q, Riga::kDescrizione).GetEditText(), "Miscela Città"_cp);
    EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
    F(q, Riga::kArticolo).SetEditValueLong(999);
    box_.Answer(win::IDOK);
    r.OnLostFocusArticolo();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Nessun articolo ha il numero 999."});
    EXPECT_EQ(F(q, Riga::kArticolo).GetEditValue(), 2) << "the article stays as it was";
    EXPECT_EQ(F(q, Riga::kDescrizione).GetEditText(), "Miscela Città"_cp);
    box_.Clear();
  });
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DATA_SOUND();
}

TEST_F(EditOrdineClienteTest, FailedSaveSaysSoAndKeepsTheLineOpen) {
  tag_OCL buffer;
  Edit edit;
  Apri(edit, EDIT_INSERIMENTO, &buffer, [&](Edit& e) {
    F(e, Edit::kCliente).SetEditValueLong(kCliente);
    e.OnLostFocusCliente(false);
    ChiudiTuttiIFile();
    const FileSnapshot prima = FileSnapshot::Of(Root());
    ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
    runner.Expect([&](QDialog& q) {
      auto& r = static_cast<Riga&>(q);
      F(q, Riga::kArticolo).SetEditValueLong(1);
      r.OnLostFocusArticolo();
      F(q, Riga::kQuantita).SetEditValue(2);
      r.OnModificaDettaglio();
      box_.Clear();
      box_.Answer(win::IDYES);
      btr::FailWriteAt(3, B_IO_ERROR);
      Premi(q, win::IDOK);
      btr::CountWrites();
      EXPECT_TRUE(q.isVisible());
      const auto testi = box_.Texts();
      EXPECT_FALSE(testi.empty());
      if (!testi.empty()) {
        // The disk's error says what was not saved: no second box.
        EXPECT_EQ(testi.back(), ErroreDiScrittura(PB_OCL));
      }
      return win::IDCANCEL;
    });
    e.Dettagli()->EditDettaglio(EDIT_INSERIMENTO);
    EXPECT_EQ(Titolo(e), "Scheda Ordine Cliente - Inserimento");
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
    ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
    // Without lines OK leaves without keeping anything.
    box_.Answer(win::IDYES);
    Premi(e, win::IDOK);
    EXPECT_EQ(box_.Texts().back(), "Vuoi chiudere la finestra ?");
  });
  EXPECT_FALSE(ocl.CheckPresenzaDettagliInRecOCL(&buffer));
  EXPECT_DATA_SOUND();
}

TEST_F(EditOrdineClienteTest, DeletingAnOrderRemovesItsLinesAndMovements) {
  const tag_OCL t = Ordine(D(5, 3, 2024), {{1, 2}, {3, 1}});
  Ordine(D(6, 3, 2024), {{3, 4}});
  EXPECT_EQ(Impegnato(3), 29);
  tag_OCL buffer = t;
  Edit edit;
  const int esito = Apri(edit, EDIT_CANCELLAZIONE, &buffer, [&](Edit& e) {
    EXPECT_EQ(Titolo(e), "Scheda Ordine Cliente - Cancellazione");
    EXPECT_TRUE(OkEnabled(e));
    box_.Answer(win::IDYES);
    Premi(e, win::IDOK);
  });
  EXPECT_EQ(esito, win::IDOK);
  EXPECT_EQ(Impegnato(1) + Impegnato(2), 0);
  EXPECT_EQ(Impegnato(3), 4);
  tag_OCL letta;
  EXPECT_EQ(gCommonRecord.CheckRecordOrdineCliente(&letta, t.Data(), t.Numero()), 0);
  EXPECT_FALSE(ocl.CheckPresenzaDettagliInRecOCL(&t));
  EXPECT_DATA_SOUND();
}

// A disk that is full: writes below the data root fail as such.
std::string gPieno;
int DiscoSenzaSpazio(btr::IoOp op, const char* path) {
  return op == btr::IoOp::Write && !gPieno.empty() && std::string(path).rfind(gPieno, 0) == 0 ? ENOSPC : 0;
}

// New on a full disk: the table record the card makes on its first
// opening cannot be written. Said once, as the disk's; the card ends
// while it opens, before its lines are made, and Esci reaching it then
// leaves as cancelled. The disk freed, the next card opens.
TEST_F(EditOrdineClienteTest, NewOrderOnAFullDiskEndsWithTheDisksOneBox) {
  ChiudiTuttiIFile();
  if (OnServer()) {
    ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
    btr::FailWriteAt(1, B_DISK_FULL);
  } else {
    btr::SetIoFault(DiscoSenzaSpazio);
    gPieno = Root() + "/";
    ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  }
  box_.Clear();
  tag_OCL buffer;
  {
    Edit edit;
    edit.m_nModo = EDIT_INSERIMENTO;
    edit.m_pRecord = &buffer;
    edit.m_pParametriFatturazione = &f1;
    runner.Expect([&](QDialog& q) {
      EXPECT_FALSE(q.isVisible());
      EXPECT_EQ(edit.Dettagli(), nullptr);
      Premi(q, win::IDCANCEL);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    EXPECT_EQ(edit.DoModal(), win::IDCANCEL);
  }
  gPieno.clear();
  btr::SetIoFault(nullptr);
  btr::CountWrites();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{DiscoPieno(PB_TAB)});
  Edit edit;
  Apri(edit, EDIT_INSERIMENTO, &buffer, [&](Edit& e) {
    EXPECT_EQ(Titolo(e), "Scheda Ordine Cliente - Inserimento");
    EXPECT_EQ(e.m_Testata.Numero(), 1);
    Premi(e, win::IDCANCEL);
  });
  EXPECT_DATA_SOUND();
}

// The customer typed and left with Tab: the next key goes to its code,
// not to the lines list.
TEST_F(EditOrdineClienteTest, TabFromTheCustomerGoesToItsCode) {
  tag_OCL buffer;
  Edit edit;
  Apri(edit, EDIT_INSERIMENTO, &buffer, [&](Edit& e) {
    ScriviETabTestata(e.GetDlgItem(Edit::kCliente), "101", e.Dettagli()->m_pList);
    EXPECT_EQ(F(e, Edit::kNomeCliente).GetEditText(), "Caffè Rossi S.r.l."_cp);
    EXPECT_EQ(QApplication::focusWidget(), e.GetDlgItem(Edit::kCodiceCliente));
    QTest::keyClicks(QApplication::focusWidget(), "X");
    EXPECT_EQ(F(e, Edit::kCodiceCliente).GetEditText().substr(0, 1), "X");
    e.EndDialog(win::IDCANCEL);
  });
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

}  // namespace
