// The sales delivery-note dialogs driven headless: a new note stored with
// its first line (the number from the counter, the edit then in modify
// mode), the payment-type guard, the header change that must be saved
// before the lines, the invoiced note refused, a save that fails staying
// open, the list's print without a row, and the exit flow the note header
// shares with the article card.
#include <gtest/gtest.h>
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "BolleFixture.h"
#include "BolleVendita.h"
#include "BtrTesting.h"
#include "CommonRoutines.h"
#include "DettagliBollaVendita.h"
#include "EditAnaDatiFatturazione.h"
#include "EditArticolo.h"
#include "EditBolleDatiTrasporto.h"
#include "EditBolleVendita.h"
#include "EditDettaglioBolleVendita.h"
#include "EditFatturaDiVenditaStorico.h"
#include "HelpArtFromOrd.h"
#include "ReportList.h"
#include "StampaBollaDiVendita.h"
#include "TimbriStampa.h"
#include "ModalRunner.h"
#include "MyListCtrl.h"
#include "Ordini.h"
#include "OrdiniClienti.h"
#include "TabTestata.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace {

class EditBolleVenditaTest : public BolleFixture {
 protected:
  void SetUp() override {
    BolleFixture::SetUp();
    if (HasFatalFailure()) return;
    gEsercizio = gUtil.YearFromDate(gUtil.DatNow());
  }

  std::unique_ptr<CEditBolleVendita> Apri(int modo, tag_BDV* buffer) {
    return ApriBolla<CEditBolleVendita>(modo, buffer);
  }
  static CZEFInput F(win::CDialog* d, int id) { return CZEFInput::FromItem(d, id); }

  // Expects the line edit: the article and quantity typed, then OK and Yes.
  void RigaDaTastiera(win::ScopedScriptedModalRunner& runner, int32_t articolo, double quantita) {
    runner.Expect([=, this](QDialog& d) {
      auto& e = dynamic_cast<CEditDettaglioBolleVendita&>(d);
      F(&e, CEditDettaglioBolleVendita::kArticolo).SetEditValueLong(articolo);
      e.OnLostFocusArticolo();
      F(&e, CEditDettaglioBolleVendita::kQuantita).SetEditValue(quantita);
      e.OnModificaDettaglio();
      box_.Answer(win::IDYES);
      e.OnOK();
      return win::ScriptedModalRunner::kUseDialogResult;
    });
  }

  std::string Testo(QWidget* w, int id) {
    return dynamic_cast<win::CDialog*>(w)->Item<QLabel>(id)->text().toStdString();
  }

  // A new line of a note for `ordine` in its dialog: F1 on the article
  // picks the order's first line, then `poi` runs and the dialog is left
  // with Annulla. The note's header as the dialog left it.
  tag_BDV RigaDallOrdine(win::ScopedScriptedModalRunner& runner, const tag_OCL& ordine,
                         const std::function<void(CEditDettaglioBolleVendita&)>& poi) {
    tag_BDV testata = Bolla(gUtil.DatNow()), salvata;
    testata.SetDataOrdine(ordine.Data());
    testata.SetNumeroOrdine(ordine.Numero());
    salvata = testata;

    using Riga = CEditDettaglioBolleVendita;
    Riga riga;
    riga.m_nModo = EDIT_INSERIMENTO;
    riga.m_pTestata = &testata;
    riga.m_pTestataSalvata = &salvata;
    riga.m_pParametriFatturazione = &f1;
    runner.Expect([&](QDialog&) {
      runner.Expect([&](QDialog& h) {
        static_cast<CHelpArtFromOrd&>(h).Lista()->SetSelectedRow(0);
        static_cast<QPushButton*>(static_cast<win::CDialog&>(h).GetDlgItem(win::IDOK))->click();
        return win::ScriptedModalRunner::kUseDialogResult;
      });
      riga.GetDlgItem(Riga::kArticolo)->setFocus();
      QTest::keyClick(riga.windowHandle(), Qt::Key_F1);
      for (int i = 0; i < 5; ++i) QApplication::processEvents();
      poi(riga);
      return win::IDCANCEL;
    });
    riga.DoModal();
    return testata;
  }
};

TEST_F(EditBolleVenditaTest, TheFirstLineStoresTheNoteWithTheCountersNumber) {
  ASSERT_EQ(bdv.SetNumBDV(41), 1);
  win::ScopedScriptedModalRunner runner;
  tag_BDV buffer;
  auto edit = Apri(EDIT_INSERIMENTO, &buffer);
  EXPECT_EQ(edit->windowTitle().toStdString(), "Scheda Bolla di Vendita - Inserimento");
  EXPECT_EQ(F(edit.get(), CEditBolleVendita::kNumero).GetEditValue(), 42);
  EXPECT_FALSE(edit->m_pTab->IsTabEnabled(0));
  F(edit.get(), CEditBolleVendita::kNumero).SetEditValueLong(77);  // overridden by the counter
  F(edit.get(), CEditBolleVendita::kCliente).SetEditValueLong(kCliente);
  edit->OnLostFocusCliente();
  EXPECT_EQ(F(edit.get(), CEditBolleVendita::kNomeCliente).GetEditText(), Cp("Caffè Rossi S.r.l."));
  EXPECT_TRUE(edit->m_pTab->IsTabEnabled(0));

  RigaDaTastiera(runner, kArtA, 3);
  edit->m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(edit->m_nModo, EDIT_MODIFICA);
  EXPECT_EQ(edit->m_Testata.Numero(), 42);
  EXPECT_EQ(F(edit.get(), CEditBolleVendita::kNumero).GetEditValue(), 42);
  EXPECT_EQ(std::memcmp(edit->m_Testata.bytes, edit->m_TestataSalvata.bytes, tag_BDV::kSize), 0);
  EXPECT_NE(edit->m_Testata.identita, 0);  // the record its print and lines check
  EXPECT_FALSE(edit->GetDlgItem(win::IDOK)->isEnabled());
  EXPECT_EQ(Contatore(), 42);
  tag_BDV letta;
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&letta, edit->m_Testata.Data(), 42), 1);
  EXPECT_DOUBLE_EQ(letta.Imponibile(), 0);  // the article has no price
  EXPECT_DOUBLE_EQ(Leggi(kArtA).Qta().Scarichi(), 3);
  EXPECT_EQ(std::string(letta.PagamentoPtr(), 2), "RD");
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
  EXPECT_DATA_SOUND();

  // A header change closes the lines until it is saved.
  box_.Clear();
  F(edit.get(), CEditBolleVendita::kRifOrdineCliente).SetEditText(Cp("Città 5"), 12);
  edit->OnModificaTestata();
  EXPECT_EQ(Testo(edit.get(), CEditBolleVendita::kMessaggio), "Memorizzare le variazioni");
  EXPECT_FALSE(edit->m_pTab->IsTabEnabled(0));
  EXPECT_TRUE(edit->GetDlgItem(CEditBolleVendita::kMemorizza)->isEnabled());
  ASSERT_TRUE(edit->MemorizzaTestata());
  edit->OnModificaTestata();
  EXPECT_TRUE(edit->m_pTab->IsTabEnabled(0));
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&letta, edit->m_Testata.Data(), 42), 1);
  EXPECT_EQ(letta.RifOrdineCliente(), Cp("Città 5"));
  EXPECT_DATA_SOUND();
}

// An order typed by number and date brings its invoicing data as the
// lookup does: the payment is there and the first line is stored.
// A note opened in a year other than the calendar's, dated outside it,
// asks one question: Yes leaves it open, No closes it.
TEST_F(EditBolleVenditaTest, ANoteOfAnotherYearAsksOneQuestion) {
  const int anno = gUtil.YearFromDate(gUtil.DatNow());
  const std::string domanda =
      "L'esercizio è diverso dall'anno corrente\ne il documento è di un esercizio diverso.\nVuoi continuare?";
  for (const int risposta : {win::IDYES, win::IDNO}) {
    SCOPED_TRACE(risposta == win::IDYES ? "Yes" : "No");
    gEsercizio = anno + 1;
    box_.Clear();
    box_.Answer(risposta);
    tag_BDV buffer;
    auto edit = Apri(EDIT_INSERIMENTO, &buffer);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{domanda});
    EXPECT_EQ(edit->isVisible(), risposta == win::IDYES);
    if (risposta == win::IDNO) {
      EXPECT_EQ(edit->result(), win::IDCANCEL);
    }
  }
  gEsercizio = anno;
}

TEST_F(EditBolleVenditaTest, AnOrderTypedByNumberBringsItsInvoicingData) {
  win::ScopedScriptedModalRunner runner;
  tag_BDV buffer;
  auto edit = Apri(EDIT_INSERIMENTO, &buffer);
  F(edit.get(), CEditBolleVendita::kNumeroOrdine).SetEditValueLong(ordine.Numero());
  F(edit.get(), CEditBolleVendita::kDataOrdine).SetEditDate(ordine.Data());
  edit->OnLostFocusDataOrdine();
  EXPECT_EQ(edit->m_Testata.Cliente(), kCliente);
  EXPECT_EQ(F(edit.get(), CEditBolleVendita::kNomeCliente).GetEditText(), Cp("Caff\u00e8 Rossi S.r.l."));
  EXPECT_EQ(std::string(edit->m_Testata.PagamentoPtr(), 2), "RD");
  RigaDaTastiera(runner, kArtA, 2);
  edit->m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(edit->m_nModo, EDIT_MODIFICA);
  tag_BDV letta;
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&letta, edit->m_Testata.Data(), edit->m_Testata.Numero()), 1);
  EXPECT_EQ(std::string(letta.PagamentoPtr(), 2), "RD");
  EXPECT_EQ(letta.NumeroOrdine(), ordine.Numero());
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
  EXPECT_DATA_SOUND();
}

// A new line left untouched, though the focus went through every field and
// the window was resized, closes on Esci without asking.
TEST_F(EditBolleVenditaTest, AnUntouchedNewLineClosesWithoutAsking) {
  win::ScopedScriptedModalRunner runner;
  tag_BDV buffer;
  auto edit = Apri(EDIT_INSERIMENTO, &buffer);
  F(edit.get(), CEditBolleVendita::kCliente).SetEditValueLong(kCliente);
  edit->OnLostFocusCliente();
  RigaDaTastiera(runner, kArtA, 2);
  edit->m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
  ASSERT_EQ(edit->m_nModo, EDIT_MODIFICA);
  box_.Clear();
  int esito = -1;
  runner.Expect([&](QDialog& d) {
    auto& e = dynamic_cast<CEditDettaglioBolleVendita&>(d);
    QApplication::setActiveWindow(&e);
    e.resize(e.width() + 37, e.height() + 23);
    QApplication::processEvents();
    QWidget* w = e.focusWidget() ? e.focusWidget() : e.nextInFocusChain();
    for (int i = 0; w && i < 200 && e.isVisible(); ++i) {
      w->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      w = w->nextInFocusChain();
    }
    e.OnCancel();
    esito = e.isVisible() ? -2 : e.result();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  edit->m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{});
  EXPECT_EQ(esito, win::IDCANCEL);
  EXPECT_DATA_SOUND();
}

// An order number typed that does not exist is said plainly, and nothing
// of an order is taken.
TEST_F(EditBolleVenditaTest, AnOrderTypedThatDoesNotExistIsSaidPlainly) {
  tag_BDV buffer;
  auto edit = Apri(EDIT_INSERIMENTO, &buffer);
  box_.Answer(win::IDOK);
  F(edit.get(), CEditBolleVendita::kNumeroOrdine).SetEditValueLong(999);
  F(edit.get(), CEditBolleVendita::kDataOrdine).SetEditDate(ordine.Data());
  edit->OnLostFocusDataOrdine();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"L'ordine cliente numero 999 del " + gUtil.Format10D(ordine.Data()) +
                                                   " non esiste."});
  EXPECT_EQ(edit->m_Testata.Cliente(), 0);
  box_.Clear();
}

// "Tot.Q.tà." is the sum of the lines' quantities, refreshed after a line.
TEST_F(EditBolleVenditaTest, TheTotalQuantityIsTheSumOfTheLines) {
  tag_BDV n = Bolla(gUtil.DatNow());
  tag_DBV a = Riga(kArtA, 3), b = Riga(kArtB, 1.25);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &n, &a), 1);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &n, &b), 1);
  tag_BDV altra = Bolla(gUtil.DatNow());  // another note's line is not counted
  tag_DBV c = Riga(kArtA, 7);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &altra, &c), 1);
  win::ScopedScriptedModalRunner runner;
  tag_BDV buffer = n;
  auto edit = Apri(EDIT_MODIFICA, &buffer);
  EXPECT_DOUBLE_EQ(F(edit.get(), CEditBolleVendita::kQuantita).GetEditValue(), 4.25);
  EXPECT_EQ(F(edit.get(), CEditBolleVendita::kQuantita).GetEditText(), "4,250");
  RigaDaTastiera(runner, kArtB, 2);
  edit->m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DOUBLE_EQ(F(edit.get(), CEditBolleVendita::kQuantita).GetEditValue(), 6.25);
  box_.Clear();
  EXPECT_DATA_SOUND();
}

// A new note proposes transport causal 1 only where the table has it.
TEST_F(EditBolleVenditaTest, OnlyAnExistingCausalIsProposed) {
  const struct {
    const char* descrizione;
    int causale;
    const char* mostrata;
  } casi[] = {{"Vendita", 1, "Vendita"}, {"", 0, ""}};
  for (const auto& caso : casi) {
    tag_TabCATR catr;
    ASSERT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&catr), 1);
    catr.SetDescrizione(0, caso.descrizione);
    catr.SetCausaleMagazzino(0, *caso.descrizione ? "VEN" : "");
    ASSERT_EQ(gCommonRecord.PutRecordCausaliDiTrasporto(&catr), 1);
    tag_BDV buffer;
    auto edit = Apri(EDIT_INSERIMENTO, &buffer);
    EXPECT_EQ(F(edit.get(), CEditBolleVendita::kCausale).GetEditValue(), caso.causale) << caso.descrizione;
    EXPECT_EQ(F(edit.get(), CEditBolleVendita::kDesCausale).GetEditText(), caso.mostrata);
    EXPECT_EQ(edit->m_Testata.CausaleTrasporto(), caso.causale);
    EXPECT_TRUE(box_.Texts().empty());
  }
  EXPECT_DATA_SOUND();
}

// The order chosen from the list brings its transport causal; an order
// without one leaves the note's, code and description together.
TEST_F(EditBolleVenditaTest, AChosenOrderKeepsTheCausalUnlessItHasOne) {
  orv::documents::RegisterSelectionDialogs();
  tag_TabCATR catr;
  ASSERT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&catr), 1);
  catr.SetDescrizione(1, Cp("Conto visione più resa"));
  ASSERT_EQ(gCommonRecord.PutRecordCausaliDiTrasporto(&catr), 1);
  const struct {
    int16_t dellOrdine;
    int attesa;
    const char* descrizione;
  } casi[] = {{0, 1, "Vendita"}, {2, 2, "Conto visione più resa"}};
  for (const auto& caso : casi) {
    tag_OCL o;
    ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&o, ordine.Data(), ordine.Numero()), 1);
    o.SetCausaleTrasporto(caso.dellOrdine);
    ASSERT_EQ(gCommonRecord.UpdateRecordOrdineCliente(&o), 1);
    win::ScopedScriptedModalRunner runner;
    runner.Expect([](QDialog& q) {
      for (int i = 0; i < 6; ++i) QApplication::processEvents();
      auto& l = dynamic_cast<COrdiniLista&>(q);
      EXPECT_EQ(l.m_pList->GetItemCount(), 1);
      l.m_pList->SelectRow(0);
      static_cast<QPushButton*>(l.GetDlgItem(win::IDOK))->click();
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    tag_BDV buffer;
    auto edit = Apri(EDIT_INSERIMENTO, &buffer);
    ASSERT_EQ(F(edit.get(), CEditBolleVendita::kCausale).GetEditValue(), 1);
    edit->OnFieldSearch(3);
    EXPECT_EQ(runner.unexpected, 0);
    EXPECT_EQ(runner.Pending(), 0u);
    EXPECT_EQ(edit->m_Testata.Cliente(), kCliente);
    EXPECT_EQ(F(edit.get(), CEditBolleVendita::kNumeroOrdine).GetEditValue(), ordine.Numero());
    EXPECT_EQ(F(edit.get(), CEditBolleVendita::kCausale).GetEditValue(), caso.attesa) << caso.dellOrdine;
    EXPECT_EQ(F(edit.get(), CEditBolleVendita::kDesCausale).GetEditText(), Cp(caso.descrizione));
    EXPECT_EQ(edit->m_Testata.CausaleTrasporto(), caso.attesa);
    EXPECT_EQ(edit->m_Testata.EntryCausaleTrasporto().Descrizione(), Cp(caso.descrizione));
    EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  }
  EXPECT_DATA_SOUND();
}

// A chosen branch brings its grouping number, so the invoicing keeps its
// notes apart from the customer's other ones.
TEST_F(EditBolleVenditaTest, AChosenBranchBringsItsGroupingNumber) {
  tag_FIL fil;
  fil.SetNumeroAnagrafica(kCliente);
  fil.SetNumeroFiliale(2);
  fil.SetDescrizione(Cp("Magazzino di Forlì"));
  fil.SetFatturaSuDestinazione('S');
  fil.SetRaggruppamento(3);
  ASSERT_EQ(gCommonRecord.PutRecordFiliale(&fil), 1);
  win::ScopedScriptedModalRunner runner;
  tag_BDV buffer;
  auto edit = Apri(EDIT_INSERIMENTO, &buffer);
  F(edit.get(), CEditBolleVendita::kCliente).SetEditValueLong(kCliente);
  edit->OnLostFocusCliente();
  auto* filiali = edit->Item<QComboBox>(CEditBolleVendita::kFiliale);
  const int indice = filiali->findData(2);
  ASSERT_GE(indice, 0);
  filiali->setCurrentIndex(indice);
  edit->OnSelezionaFiliale();
  EXPECT_EQ(edit->Item<QSpinBox>(CEditBolleVendita::kNumeroRaggruppamento)->value(), 3);
  RigaDaTastiera(runner, kArtA, 1);
  edit->m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
  EXPECT_EQ(runner.unexpected, 0);
  tag_BDV letta;
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&letta, edit->m_Testata.Data(), edit->m_Testata.Numero()), 1);
  EXPECT_EQ(letta.Filiale(), 2);
  EXPECT_EQ(letta.NumeroRaggruppamento(), 3);
  EXPECT_DATA_SOUND();

  // The mail date in the header's tail outlives a header change.
  edit.reset();
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&letta, letta.Data(), letta.Numero()), 1);
  letta.SetDataEmail(D(20, 3, 2024));
  ASSERT_EQ(gCommonRecord.UpdateRecordBollaDiVendita(&letta), 1);
  tag_BDV chiave = letta;
  auto modifica = Apri(EDIT_MODIFICA, &chiave);
  F(modifica.get(), CEditBolleVendita::kRifOrdineCliente).SetEditText(Cp("Città 7"), 12);
  modifica->OnModificaTestata();
  ASSERT_TRUE(modifica->MemorizzaTestata());
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&letta, letta.Data(), letta.Numero()), 1);
  EXPECT_EQ(letta.RifOrdineCliente(), Cp("Città 7"));
  EXPECT_DOUBLE_EQ(letta.DataEmail(), D(20, 3, 2024));
}

// The "Storico" page lists the invoices of the note's customer only.
TEST_F(EditBolleVenditaTest, TheHistoryPageListsTheCustomersInvoices) {
  for (int32_t cliente : {kCliente, kCliente + 1}) {
    tag_FDV f;
    f.SetData(D(5, 3, 2024));
    f.SetNumero(cliente == kCliente ? 7 : 8);
    f.SetCliente(cliente);
    f.SetTotale(122);
    f.SetPagato(22);
    ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&f), 1);
  }
  tag_BDV b = Bolla(D(12, 3, 2024));
  tag_DBV r = Riga(kArtA, 1);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b, &r), 1);
  tag_BDV chiave = b;
  auto edit = Apri(EDIT_MODIFICA, &chiave);
  QCoreApplication::processEvents();
  ASSERT_EQ(edit->m_pTab->GetItemCount(), 4);
  CMyListCtrl* lista = edit->m_pStorico->List();
  ASSERT_EQ(lista->GetItemCount(), 1);
  EXPECT_EQ(lista->GetItemText(0, 0), "05/03/2024");
  EXPECT_NE(lista->GetItemText(0, 1).find("7"), std::string::npos);
  EXPECT_NE(lista->GetItemText(0, 4).find("100,00"), std::string::npos) << lista->GetItemText(0, 4);
}

TEST_F(EditBolleVenditaTest, InvoicingDataChangedOnItsPageIsStoredAndShownOnReopen) {
  win::ScopedScriptedModalRunner runner;
  tag_BDV buffer;
  auto edit = Apri(EDIT_INSERIMENTO, &buffer);
  EXPECT_EQ(edit->m_pTab->GetPage(1), edit->m_pDatiFatturazione);
  F(edit.get(), CEditBolleVendita::kCliente).SetEditValueLong(kCliente);
  edit->OnLostFocusCliente();
  CEditAnaDatiFattPag1* pagina = edit->m_pDatiFatturazione->m_pPag1;
  EXPECT_EQ(F(pagina, CEditAnaDatiFattPag1::kPagamento).GetEditText().substr(0, 2), "RD")
      << "the page shows the customer's invoicing data";
  RigaDaTastiera(runner, kArtA, 1);
  edit->m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
  ASSERT_EQ(edit->m_nModo, EDIT_MODIFICA);
  EXPECT_FALSE(edit->m_bModificato);

  CZEFInput note = F(pagina, CEditAnaDatiFattPag1::kNote);
  note.SetEditText(Cp("Scarico in Città, caffè al bar"), 55);
  note.Control()->Change();
  EXPECT_TRUE(edit->m_bModificato);
  ASSERT_TRUE(edit->MemorizzaTestata());
  tag_BDV letta;
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&letta, edit->m_Testata.Data(), edit->m_Testata.Numero()), 1);
  EXPECT_EQ(letta.AnaFat().Note(), Cp("Scarico in Città, caffè al bar"));
  edit.reset();

  buffer = letta;
  auto riaperta = Apri(EDIT_MODIFICA, &buffer);
  EXPECT_EQ(F(riaperta->m_pDatiFatturazione->m_pPag1, CEditAnaDatiFattPag1::kNote).GetEditText(),
            Cp("Scarico in Città, caffè al bar"));
  EXPECT_FALSE(riaperta->m_bModificato) << "showing the page changes nothing";
  EXPECT_DATA_SOUND();
}

// Ctrl+Tab from the lines reaches every page of the note, the two nested
// invoicing pages too, each with a field of the page focused; Ctrl+Shift+Tab
// goes back round the first page.
TEST_F(EditBolleVenditaTest, CtrlTabReachesEveryPageOfTheNote) {
  tag_BDV buffer;
  auto edit = Apri(EDIT_INSERIMENTO, &buffer);
  F(edit.get(), CEditBolleVendita::kCliente).SetEditValueLong(kCliente);
  edit->OnLostFocusCliente();
  QApplication::setActiveWindow(edit.get());
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  // The customer known, Page Down takes the focus to the lines.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : edit.get(), Qt::Key_PageDown);
  ASSERT_TRUE(edit->m_pDettagli->isAncestorOf(QApplication::focusWidget()));
  CXTabCtrl* tab = edit->m_pTab;
  CXTabCtrl* interne = edit->m_pDatiFatturazione->m_pTabCtrl;
  ASSERT_TRUE(tab->IsTabEnabled(0));
  struct Passo {
    bool avanti;
    int pagina;
    QWidget* dentro;
  };
  const Passo passi[] = {{true, 1, edit->m_pDatiFatturazione->m_pPag1},
                         {true, 1, edit->m_pDatiFatturazione->m_pPag2},
                         {true, 2, edit->m_pTrasporto},
                         {true, 3, edit->m_pStorico},
                         {true, 0, edit->m_pDettagli},
                         {false, 3, edit->m_pStorico},
                         {false, 2, edit->m_pTrasporto},
                         {false, 1, edit->m_pDatiFatturazione->m_pPag2}};
  int n = 0;
  for (const Passo& p : passi) {
    SCOPED_TRACE(n++);
    QWidget* fuoco = QApplication::focusWidget();
    ASSERT_NE(fuoco, nullptr);
    if (p.avanti)
      QTest::keyClick(fuoco, Qt::Key_Tab, Qt::ControlModifier);
    else
      QTest::keyClick(fuoco, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(tab->GetCurSel(), p.pagina);
    if (p.pagina == 1) {
      EXPECT_EQ(interne->GetCurSel(), p.dentro == edit->m_pDatiFatturazione->m_pPag1 ? 0 : 1);
    }
    EXPECT_TRUE(p.dentro->isVisible());
    EXPECT_TRUE(p.dentro->isAncestorOf(QApplication::focusWidget()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
  }
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// Left with OK or with Esci, a note without lines asks whether to close.
TEST_F(EditBolleVenditaTest, ANoteWithoutLinesIsNeverStored) {
  for (const bool esci : {false, true}) {
    SCOPED_TRACE(esci ? "Esci" : "OK");
    box_.Clear();
    gEsercizio = gUtil.YearFromDate(gUtil.DatNow());
    tag_BDV buffer;
    auto edit = Apri(EDIT_INSERIMENTO, &buffer);
    F(edit.get(), CEditBolleVendita::kCliente).SetEditValueLong(kCliente);
    edit->OnLostFocusCliente();
    ChiudiTuttiIFile();
    const FileSnapshot prima = FileSnapshot::Of(Root());
    ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
    box_.Answer(win::IDYES);
    if (esci)
      edit->OnCancel();
    else
      edit->OnOK();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Vuoi chiudere la finestra ?"});
    EXPECT_EQ(edit->result(), win::IDCANCEL);
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
    ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  }
}

TEST_F(EditBolleVenditaTest, NoPaymentTypeNoLines) {
  tag_DFC fat;
  fat.SetNumeroAnagrafica(kCliente);
  ASSERT_EQ(gCommonRecord.GetRecordAnaFat(&fat), 1);
  tag_DFC vecchia = fat;
  fat.SetPagamento("");
  ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&fat, &vecchia), 1);
  win::ScopedScriptedModalRunner runner;
  tag_BDV buffer;
  auto edit = Apri(EDIT_INSERIMENTO, &buffer);
  F(edit.get(), CEditBolleVendita::kCliente).SetEditValueLong(kCliente);
  edit->OnLostFocusCliente();
  edit->m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
  EXPECT_EQ(runner.runs.size(), 0u);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "Attenzione!\nÈ necessario il tipo di pagamento\nnell'intestazione del documento.\n"});
}

// A number no article has, typed in the line's "Articolo" field, is said
// in a clerk's words; the line keeps the article it had.
TEST_F(EditBolleVenditaTest, ANumberNoArticleHasIsSaidPlainly) {
  win::ScopedScriptedModalRunner runner;
  tag_BDV buffer;
  auto edit = Apri(EDIT_INSERIMENTO, &buffer);
  F(edit.get(), CEditBolleVendita::kCliente).SetEditValueLong(kCliente);
  edit->OnLostFocusCliente();
  runner.Expect([&](QDialog& d) {
    auto& e = dynamic_cast<CEditDettaglioBolleVendita&>(d);
    box_.Clear();
    F(&e, CEditDettaglioBolleVendita::kArticolo).SetEditValueLong(kArtA);
    e.OnLostFocusArticolo();
    EXPECT_EQ(F(&e, CEditDettaglioBolleVendita::kDescrizione).GetEditText(), Cp("Caffè macinato"));
    EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
    F(&e, CEditDettaglioBolleVendita::kArticolo).SetEditValueLong(999);
    box_.Answer(win::IDOK);
    e.OnLostFocusArticolo();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Nessun articolo ha il numero 999."});
    EXPECT_EQ(F(&e, CEditDettaglioBolleVendita::kArticolo).GetEditValue(), kArtA);
    EXPECT_EQ(F(&e, CEditDettaglioBolleVendita::kDescrizione).GetEditText(), Cp("Caffè macinato"));
    box_.Clear();
    return win::IDCANCEL;
  });
  edit->m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
  EXPECT_EQ(runner.unexpected, 0);
  edit->reject();
  EXPECT_DATA_SOUND();
}

// A code or bar code no article has is said and the field gets back the
// key of the line's article; the line keeps its article.
TEST_F(EditBolleVenditaTest, ACodeNoArticleHasIsSaidAndPutBack) {
  win::ScopedScriptedModalRunner runner;
  tag_BDV buffer;
  auto edit = Apri(EDIT_INSERIMENTO, &buffer);
  F(edit.get(), CEditBolleVendita::kCliente).SetEditValueLong(kCliente);
  edit->OnLostFocusCliente();
  using Riga = CEditDettaglioBolleVendita;
  runner.Expect([&](QDialog& d) {
    auto& e = dynamic_cast<Riga&>(d);
    F(&e, Riga::kArticolo).SetEditValueLong(kArtA);
    e.OnLostFocusArticolo();
    box_.Clear();
    struct Caso {
      int campo;
      const char* battuto;
      const char* detto;
      const char* resta;
    } casi[] = {{Riga::kCodice, "XYZ", "Nessun articolo ha il codice XYZ.", "CAFFE1"},
                {Riga::kBarCode, "8001234", "Nessun articolo ha il codice a barre 8001234.", ""}};
    for (const Caso& c : casi) {
      SCOPED_TRACE(c.battuto);
      F(&e, c.campo).SetEditText(c.battuto, 20);
      F(&e, c.campo).Control()->Change();
      box_.Answer(win::IDOK);
      if (c.campo == Riga::kCodice)
        e.OnLostFocusCodiceArticolo();
      else
        e.OnLostFocusBarCode();
      EXPECT_EQ(box_.Texts(), std::vector<std::string>{c.detto});
      EXPECT_EQ(F(&e, c.campo).GetEditText(), c.resta) << "the field is put back";
      EXPECT_EQ(e.m_Dettaglio.Articolo(), kArtA);
      EXPECT_EQ(e.m_Dettaglio.CodiceArticolo(), "CAFFE1");
      EXPECT_EQ(e.m_Dettaglio.BarCode(), "");
      box_.Clear();
    }
    return win::IDCANCEL;
  });
  edit->m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
  EXPECT_EQ(runner.unexpected, 0);
  edit->reject();
  EXPECT_DATA_SOUND();
}

TEST_F(EditBolleVenditaTest, AFailedLineSaveSaysSoAndStaysOpen) {
  win::ScopedScriptedModalRunner runner;
  tag_BDV buffer;
  auto edit = Apri(EDIT_INSERIMENTO, &buffer);
  F(edit.get(), CEditBolleVendita::kCliente).SetEditValueLong(kCliente);
  edit->OnLostFocusCliente();
  bool aperto = false;
  runner.Expect([&](QDialog& d) {
    auto& e = dynamic_cast<CEditDettaglioBolleVendita&>(d);
    F(&e, CEditDettaglioBolleVendita::kArticolo).SetEditValueLong(kArtA);
    e.OnLostFocusArticolo();
    F(&e, CEditDettaglioBolleVendita::kQuantita).SetEditValue(2);
    box_.Answer(win::IDYES);
    btr::FailWriteAt(2, B_IO_ERROR);
    e.OnOK();
    btr::CountWrites();
    aperto = e.isVisible();
    return win::IDCANCEL;
  });
  edit->m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
  EXPECT_TRUE(aperto);
  ASSERT_FALSE(box_.Texts().empty());
  // The disk's error says what was not saved: no second box.
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Memorizzo le variazioni ?", ErroreDiScrittura(PB_TAB)}));
  EXPECT_EQ(edit->m_nModo, EDIT_INSERIMENTO);
  tag_BDV letta;
  EXPECT_EQ(gCommonRecord.CheckRecordBollaDiVendita(&letta, edit->m_Testata.Data(), edit->m_Testata.Numero()), 0);
  box_.Clear();
  EXPECT_DATA_SOUND();
}

TEST_F(EditBolleVenditaTest, AnInvoicedNoteRefusesItsLines) {
  tag_BDV n = Bolla(gUtil.DatNow());
  tag_DBV a = Riga(kArtA, 1);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &n, &a), 1);
  tag_BDV h;
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&h, n.Data(), n.Numero()), 1);
  h.SetDataFattura(n.Data());
  h.SetNumeroFattura(12);
  ASSERT_EQ(gCommonRecord.UpdateRecordBollaDiVendita(&h), 1);
  win::ScopedScriptedModalRunner runner;
  tag_BDV buffer = n;
  auto edit = Apri(EDIT_MODIFICA, &buffer);
  EXPECT_EQ(Testo(edit.get(), CEditBolleVendita::kStato), "Fatt. 12 del " + gUtil.Format10D(n.Data()));
  RigaDaTastiera(runner, kArtB, 1);
  edit->m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
  ASSERT_GE(box_.Texts().size(), 2u);
  EXPECT_NE(box_.Texts()[1].find("è collegata alla Fattura 12 del "), std::string::npos) << box_.Texts()[1];
  EXPECT_FALSE(CCommonBDV().CheckPresenzaDettagliInRecBDV(&h) == 0);
  tag_DBV seconda;
  seconda.SetData(n.Data());
  seconda.SetNumero(n.Numero());
  seconda.SetRiga(2);
  EXPECT_EQ(gCommonRecord.CheckRecordDettaglioBollaDiVendita(&seconda), 0);
  box_.Clear();
}

// The card prints the note it shows as stored now: changed meanwhile by
// another clerk, with that change; deleted and another note entered under
// its number, not at all, said once.
TEST_F(EditBolleVenditaTest, TheCardPrintsOnlyTheNoteItShows) {
  tag_BDV n = Bolla(gUtil.DatNow());
  tag_DBV a = Riga(kArtA, 1);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &n, &a), 1);
  win::ScopedScriptedModalRunner runner;
  tag_BDV buffer = n;
  auto edit = Apri(EDIT_MODIFICA, &buffer);
  QCoreApplication::processEvents();
  ASSERT_EQ(edit->m_pDettagli->m_pList->GetItemCount(), 1) << ::testing::PrintToString(box_.Texts());

  tag_BDV s, t;
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&s, n.Data(), n.Numero()), 1);
  t = s;
  t.SetRifOrdineCliente(Cp("Città 7"));
  ASSERT_EQ(bdv.MemorizzaTestataBDV(&f1, &s, &t), 1);
  std::string stampata;
  runner.Expect([&](QDialog& d) {
    stampata = dynamic_cast<CStampaBollaDiVendita&>(d).m_Testata.RifOrdineCliente();
    return win::IDCANCEL;
  });
  edit->StampaBolla();
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(stampata, Cp("Città 7"));
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());

  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&s, n.Data(), n.Numero()), 1);
  ASSERT_EQ(bdv.CancellaBollaBDV(&s, &f1), 1);
  tag_BDV altra = Bolla(n.Data());
  altra.SetNumero(n.Numero());
  altra.SetRifOrdineCliente(Cp("Caffè d'altri"));
  ASSERT_EQ(gCommonRecord.PutRecordBollaDiVendita(&altra), 1);
  box_.Answer(win::IDOK);
  edit->StampaBolla();
  EXPECT_EQ(runner.unexpected, 0);  // no print window
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{win::Cp1252ToUtf8(kMsgStampaRecordCancellato)});
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&s, n.Data(), n.Numero()), 1);
  EXPECT_EQ(s.DataStampa(), 0);
  box_.Clear();
  EXPECT_DATA_SOUND();
}

TEST_F(EditBolleVenditaTest, TheListPrintsOnlyASelectedNote) {
  win::ScopedScriptedModalRunner runner;
  CBolleVendita lista;
  lista.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(lista.m_pList->GetItemCount(), 0);
  lista.StampaBolla();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Selezionare un documento"});
  box_.Clear();
}

// The customer typed and left with Tab: the next key goes to the code
// field, never to the lines list, whatever the note posted at its opening
// or a resize of the list posts (under a real display they arrive after
// the clerk's first keys): on a new note and on one opened with its lines.
TEST_F(EditBolleVenditaTest, TabFromTheCustomerGoesToTheCodeNotToTheLines) {
  tag_BDV esistente = Bolla(gUtil.DatNow());
  tag_DBV r = Riga(kArtA, 2);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &esistente, &r), 1);
  for (int modo : {EDIT_INSERIMENTO, EDIT_MODIFICA}) {
    tag_BDV buffer = modo == EDIT_MODIFICA ? esistente : tag_BDV();
    auto edit = Apri(modo, &buffer);  // its posts still queued
    ScriviETabTestata(edit->GetDlgItem(CEditBolleVendita::kCliente), "101", edit->m_pDettagli->m_pList);
    EXPECT_EQ(F(edit.get(), CEditBolleVendita::kNomeCliente).GetEditText(), Cp("Caff\u00e8 Rossi S.r.l.")) << modo;
    EXPECT_EQ(QApplication::focusWidget(), edit->GetDlgItem(CEditBolleVendita::kCodiceCliente))
        << modo << " " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "");
    QTest::keyClicks(QApplication::focusWidget(), "X");
    EXPECT_EQ(F(edit.get(), CEditBolleVendita::kCodiceCliente).GetEditText().substr(0, 1), "X") << modo;
    // The lines were loaded all the same.
    EXPECT_EQ(edit->m_pDettagli->m_pList->GetItemCount(), modo == EDIT_MODIFICA ? 1 : 0) << modo;
  }
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// A line taken from the customer order shows its VAT causal as the
// purchase side does: rate, exemption and the exemption's description
// (the causal's own description was put there).
TEST_F(EditBolleVenditaTest, ALinePickedFromTheOrderShowsItsVatExemption) {
  RegisterHelpArtFromOrd();
  CausaleEsenteN4();
  tag_OCL altro;
  altro.SetData(D(12, 3, 2024));
  altro.SetCliente(kCliente);
  altro.SetPagamento("RD");
  tag_DOC r = RigaOrdine(kArtA, 3);
  r.SetCausaleIVA("N4");
  r.SetEsenzione(3);
  ASSERT_EQ(bdv.InsRigaOCL(&f1, &altro, &r), 1);

  using Riga = CEditDettaglioBolleVendita;
  win::ScopedScriptedModalRunner runner;
  RigaDallOrdine(runner, altro, [&](Riga& riga) {
    EXPECT_EQ(F(&riga, Riga::kArticolo).GetEditValue(), kArtA);
    EXPECT_EQ(F(&riga, Riga::kCausaleIVA).GetEditText(), "N4");
    EXPECT_EQ(F(&riga, Riga::kEsenzione).GetEditValue(), 3);
    EXPECT_EQ(F(&riga, Riga::kDesEsenzione).GetEditText(), Cp("Art. 10 Città"));
    EXPECT_EQ(riga.m_Dettaglio.Esenzione(), 3);
  });
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(runner.Pending(), 0u);
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// A line picked from an order and left at quantity 0 is refused, not
// stored: it would deliver nothing; the refusal is said once.
TEST_F(EditBolleVenditaTest, ALineFromAnOrderWithoutQuantityIsRefused) {
  RegisterHelpArtFromOrd();
  tag_OCL ordine;
  ordine.SetData(D(12, 3, 2024));
  ordine.SetCliente(kCliente);
  ordine.SetPagamento("RD");
  tag_DOC r = RigaOrdine(kArtA, 3);
  ASSERT_EQ(bdv.InsRigaOCL(&f1, &ordine, &r), 1);

  using Riga = CEditDettaglioBolleVendita;
  win::ScopedScriptedModalRunner runner;
  const tag_BDV testata = RigaDallOrdine(runner, ordine, [&](Riga& riga) {
    EXPECT_EQ(F(&riga, Riga::kQuantita).GetEditValue(), 3) << "what is left to deliver";
    F(&riga, Riga::kQuantita).SetEditValue(0);
    F(&riga, Riga::kQuantita).Control()->Change();
    box_.Clear();
    box_.Answer(win::IDYES);
    box_.Answer(win::IDOK);
    riga.OnOK();
    // The refusal is the one box: no generic one after it.
    EXPECT_EQ(box_.Texts(),
              (std::vector<std::string>{"Memorizzo le variazioni ?", "Indicare la quantità consegnata."}));
  });
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(testata.Numero(), 0) << "nothing stored";
  EXPECT_DATA_SOUND();
}

}  // namespace

// The exit flow every edit shares (the table of the tables' edits), run
// over a document header edit and the article card: OK with nothing
// changed does nothing; a change left with Esci asks "Memorizzo le
// variazioni ?" and Sì saves, No cancels without saving, Annulla stays; Esci
// leaves a delete; a delete asks "Confermi la cancellazione ?" and deletes
// only on Sì.
namespace edit_exit_flow_documenti {
namespace {

// One edit of the table: how it is opened on its record, how the test
// changes it, and what is stored.
struct Edit {
  std::function<std::unique_ptr<win::CDialog>(int modo)> apri;
  std::function<void(win::CDialog&, const std::string&)> cambia;
  std::function<std::string()> memorizzato;  // empty: the record is gone
};

struct Caso {
  const char* nome;
  bool articolo;  // the article card, else the sales note header
};

constexpr int kRifOrdineCliente = CEditBolleVendita::kRifOrdineCliente;
constexpr int kDescrizioneArticolo = 1341;
constexpr int32_t kArticolo = 20;

// A field text without the padding of its width.
std::string Testo(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

class EditExitFlowDocumenti : public BolleFixture, public ::testing::WithParamInterface<Caso> {
 protected:
  void SetUp() override {
    BolleFixture::SetUp();
    if (HasFatalFailure()) return;
    gEsercizio = gUtil.YearFromDate(gUtil.DatNow());
  }

  Edit Crea() { return GetParam().articolo ? Articolo() : BollaVendita(); }

  // A sales note of one line; the test changes the customer's order reference.
  Edit BollaVendita() {
    tag_BDV b = Bolla(gUtil.DatNow());
    b.SetRifOrdineCliente(Cp("Città"));
    // Transported by the consignee, as the note's transport page shows it.
    tag_DatiTrasporto t = b.Trasporto();
    t.SetTrasportoACura("Destinatario");
    b.SetTrasporto(t);
    tag_DBV r = Riga(kArtA, 1);
    EXPECT_EQ(bdv.InsRigaBDV(&f1, &b, &r), 1);
    auto chiave = std::make_shared<tag_BDV>(b);
    Edit e;
    e.apri = [this, chiave](int modo) -> std::unique_ptr<win::CDialog> {
      return ApriBolla<CEditBolleVendita>(modo, chiave.get());
    };
    e.cambia = [](win::CDialog& d, const std::string& testo) {
      CZEFInput::FromItem(&d, kRifOrdineCliente).SetEditText(testo, 12);
    };
    e.memorizzato = [chiave]() -> std::string {
      tag_BDV letta;
      if (gCommonRecord.CheckRecordBollaDiVendita(&letta, chiave->Data(), chiave->Numero()) != 1) return "";
      return Testo(letta.RifOrdineCliente());
    };
    return e;
  }

  // An article of a category, with no stock and no movements: the test
  // changes its description.
  Edit Articolo() {
    tag_CTG categoria;
    categoria.SetNumero(1);
    categoria.SetDescrizione(Cp("Caffè"));
    EXPECT_EQ(gCommonRecord.PutRecordCategoria(&categoria), 1);
    StockFixture::Articolo(kArticolo, "TAZZA2", "Città", 1);
    auto buffer = std::make_shared<RecArt_T>();
    buffer->SetNumero(kArticolo);
    Edit e;
    e.apri = [buffer](int modo) -> std::unique_ptr<win::CDialog> {
      auto edit = std::make_unique<CEditArticolo>();
      edit->m_nModo = modo;
      edit->m_pRecord = buffer->bytes;
      edit->show();
      return edit;
    };
    e.cambia = [](win::CDialog& d, const std::string& testo) {
      CZEFInput::FromItem(&d, kDescrizioneArticolo).SetEditText(testo, 40);
    };
    e.memorizzato = []() -> std::string {
      RecArt_T a;
      a.SetNumero(kArticolo);
      if (gCommonRecord.CheckRecordArticolo(&a, 0) != 1) return "";
      return Testo(a.Descrizione());
    };
    return e;
  }

  // Opens the edit in a mode, runs act on it, and tells whether it was
  // still open after it (esito_: how it ended, kAperta while open).
  bool Run(const Edit& e, int modo, const std::function<void(win::CDialog&)>& act) {
    std::unique_ptr<win::CDialog> d = e.apri(modo);
    QApplication::processEvents();
    EXPECT_TRUE(d->isVisible());
    act(*d);
    esito_ = d->isVisible() ? kAperta : d->result();
    return d->isVisible();
  }
  static constexpr int kAperta = -1;
  int esito_ = kAperta;

  static void Press(win::CDialog& d, int id) { static_cast<QPushButton*>(d.GetDlgItem(id))->click(); }
};

TEST_P(EditExitFlowDocumenti, EsciOnAChangeAsksAndDeleteAsks) {
  const Edit e = Crea();
  ASSERT_EQ(e.memorizzato(), Cp("Città"));
  // OK with nothing changed does nothing.
  box_.Clear();
  EXPECT_TRUE(Run(e, EDIT_MODIFICA, [&](win::CDialog& d) { static_cast<CChangeEditDlg&>(d).OnOK(); }));
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());

  struct Risposta {
    int risposta;
    bool resta;
    std::string salvato;
    int esito;
  };
  for (const Risposta& r :
       {Risposta{win::IDCANCEL, true, Cp("Città"), kAperta}, Risposta{win::IDNO, false, Cp("Città"), win::IDCANCEL},
        Risposta{win::IDYES, false, Cp("Caffè €"), win::IDOK}}) {
    SCOPED_TRACE(r.risposta);
    box_.Clear();
    box_.Answer(r.risposta);
    const bool resta = Run(e, EDIT_MODIFICA, [&](win::CDialog& d) {
      e.cambia(d, Cp("Caffè €"));
      Press(d, win::IDCANCEL);
    });
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
    EXPECT_EQ(resta, r.resta);
    EXPECT_EQ(esito_, r.esito);
    EXPECT_EQ(e.memorizzato(), r.salvato);
  }

  // Esci in delete mode leaves without a question.
  box_.Clear();
  EXPECT_FALSE(Run(e, EDIT_CANCELLAZIONE, [&](win::CDialog& d) { Press(d, win::IDCANCEL); }));
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(esito_, win::IDCANCEL);

  // No at the delete question: the note still ends with OK (its list
  // reloads), the article as cancelled.
  for (int risposta : {win::IDNO, win::IDYES}) {
    box_.Clear();
    box_.Answer(risposta);
    EXPECT_FALSE(Run(e, EDIT_CANCELLAZIONE, [&](win::CDialog& d) { Press(d, win::IDOK); }));
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi la cancellazione ?"});
    EXPECT_EQ(esito_, risposta == win::IDYES || !GetParam().articolo ? win::IDOK : win::IDCANCEL);
    EXPECT_EQ(e.memorizzato(), risposta == win::IDYES ? "" : Cp("Caffè €"));
  }
  EXPECT_DATA_SOUND();
}

INSTANTIATE_TEST_SUITE_P(TestataEScheda, EditExitFlowDocumenti,
                         ::testing::Values(Caso{"BollaVendita", false}, Caso{"Articolo", true}),
                         [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace edit_exit_flow_documenti
