// The dialog of the invoice posting: the range it proposes, "&Procedi"
// kept disabled while a check fails, the run with its closing message,
// and the forced bank-receipt update.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "AggiornaFattureInContabilita.h"
#include "ContabilizzazioniFixture.h"
#include "ZEFInput.h"

namespace {

using namespace contabilizza_test;

// Runs the posting dialogs against scripted message boxes and checks the fields, the button states
// and the texts shown. Answers are queued before kProcedi is sent, because the command goes
// through all its boxes before it returns. The last test replaces the real run with a stub that
// tries to close its own window halfway.
class AggiornaFattureDlgTest : public ContabilizzazioniTest {};

TEST_F(AggiornaFattureDlgTest, ProposesTheUnpostedRangeAndPostsItOnce) {
  Mese();
  CAggiornaFattureInContabilita d;
  d.show();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Aggiornamento fatture in contabilità"));
  EXPECT_EQ(CZEFInput::FromItem(&d, CAggiornaFattureInContabilita::kDaData).GetEditDate(), f1.Data());
  EXPECT_EQ(CZEFInput::FromItem(&d, CAggiornaFattureInContabilita::kAData).GetEditDate(), f3.Data());
  EXPECT_EQ(CZEFInput::FromItem(&d, CAggiornaFattureInContabilita::kANumero).GetEditValue(), 3);
  ASSERT_TRUE(d.Procedi()->isEnabled());
  // Answers are used in order: the first confirms the operation, the second closes the final
  // message.
  box_.Answer(win::IDYES);
  box_.Answer(win::IDOK);
  d.OnCommand(CAggiornaFattureInContabilita::kProcedi);
  ASSERT_EQ(box_.Texts().size(), 2u);
  EXPECT_EQ(box_.Texts()[0], "Confermi l'operazione ?");
  // The expected text is exactly 50 characters long, so whatever the message says after the count
  // is not checked.
  EXPECT_EQ(box_.Texts()[1].substr(0, 50), "Aggiornamento terminato.\nFatture contabilizzate: 3");
  // Nothing left: the range is empty and the run cannot start again.
  EXPECT_FALSE(d.Procedi()->isEnabled());
  EXPECT_TRUE(d.Esci()->isEnabled());
  EXPECT_EQ(CZEFInput::FromItem(&d, CAggiornaFattureInContabilita::kDaData).GetEditDate(), 0);
  d.OnCancel();
  EXPECT_DATA_SOUND();
}

TEST_F(AggiornaFattureDlgTest, AnInvoiceTheRunCannotPostIsNamedBeforeTheClosingMessage) {
  Mese();
  Documento(5, Data(28, 3, 2024), kSocieta, 0, " ", {{5, "22", 22, 0}});  // no sales account
  // Taken after invoice 5 is added, so the later comparison sees only what the run itself changed.
  const FileSnapshot prima = Fotografia();
  CAggiornaFattureInContabilita d;
  d.show();
  ASSERT_TRUE(d.Procedi()->isEnabled());
  box_.Answer(win::IDYES);
  box_.Answer(win::IDOK);
  box_.Answer(win::IDOK);
  d.OnCommand(CAggiornaFattureInContabilita::kProcedi);
  EXPECT_EQ(box_.Texts(),
            (std::vector<std::string>{"Confermi l'operazione ?",
                                      "Nella fattura 5 del 28/03/2024, manca il conto vendite in un dettaglio!",
                                      "Aggiornamento interrotto: nessuna fattura è stata contabilizzata."}));
  ASSERT_EQ(box_.shown.size(), 3u);
  EXPECT_EQ(box_.shown[1].type, win::MB_OK | win::MB_ICONERROR);
  d.OnCancel();
  ChiudiTuttiIFile();
  // An empty difference shows that the whole run was undone: the three invoices that the first
  // test posts are left unposted here as well.
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

TEST_F(AggiornaFattureDlgTest, AMissingAccountKeepsTheRunFromStartingAndIsNamed) {
  Mese();
  tag_TabC1 p;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&p), 1);
  // The account is cleared before the dialog is built, since the missing account is expected to be
  // named as soon as the window shows.
  p.SetContoIVAVenditePA(0);
  ASSERT_EQ(gCommonRecord.SetParametriContabilita(&p), 1);
  CAggiornaFattureInContabilita d;
  d.show();
  EXPECT_FALSE(d.Procedi()->isEnabled());
  EXPECT_EQ(d.Mancanze()->text(),
            QString::fromUtf8("La fattura 2 del 10/03/2024 è di un cliente P.A. o Split Payment:\n"
                              "manca il \"Conto IVA Vendite P.A.\" nei parametri operativi."));
  // The reason appears only in the dialog's label; no message box is opened for it.
  EXPECT_TRUE(box_.Texts().empty());
  d.OnCancel();
}

TEST_F(AggiornaFattureDlgTest, TheForcedUpdateRewritesTheReceiptsOfPostedInvoicesOnly) {
  Mese();
  ASSERT_EQ(Posta().status, 9);
  CAggiornaFattureInContabilita d;
  // Set before show(), where the range is proposed. With everything posted an ordinary dialog
  // would offer an empty range, as the end of the first test shows; the forced one starts from 1
  // January.
  d.m_bForzato = 1;
  d.show();
  EXPECT_EQ(CZEFInput::FromItem(&d, CAggiornaFattureInContabilita::kDaData).GetEditDate(), Data(1, 1, 2024));
  ASSERT_TRUE(d.Procedi()->isEnabled());
  // The second pass must report the same 2 receipts in place of 2, which shows that a repeated run
  // replaces them and adds none.
  for (int i = 0; i < 2; ++i) {
    // Clears the texts of the previous pass; otherwise the second comparison would find four texts
    // instead of two.
    box_.Clear();
    box_.Answer(win::IDYES);
    box_.Answer(win::IDOK);
    d.OnCommand(CAggiornaFattureInContabilita::kProcedi);
    EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Confermi l'operazione ?",
                                                      "Aggiornamento terminato.\nMovimenti Ri.Ba. scritti: 2 (in "
                                                      "sostituzione di 2)."}));
  }
  EXPECT_EQ(RiBa(), (std::map<std::string, int>{{"Scad.04/04/2024", 1}, {"Scad.04/05/2024", 1}}));
  d.OnCancel();
  EXPECT_DATA_SOUND();
}

}  // namespace

namespace {

// A run that tries to close its window while its transaction is open.
class CorsaDiProva : public CFrameContabilizzazione {
 public:
  // Each flag starts as the opposite of what the test expects, so the test also fails if Esegui is
  // never called.
  bool visibileDurante = false, esciDurante = true, procediDurante = true;

 protected:
  std::vector<std::string> Controlli() override { return {}; }
  std::string Esegui(bool* riuscita) override {
    // Tries to close the window in mid-run. The states are read after the attempt, so they show
    // whether it had any effect.
    reject();
    visibileDurante = isVisible();
    esciDurante = Esci()->isEnabled();
    procediDurante = Procedi()->isEnabled();
    *riuscita = true;
    // The returned text is what the closing message box shows.
    return "Fatto.";
  }
};

TEST_F(AggiornaFattureDlgTest, TheWindowStaysOpenWhileARunLasts) {
  CorsaDiProva d;
  d.show();
  d.MostraMancanze({});
  box_.Answer(win::IDYES);
  box_.Answer(win::IDOK);
  d.OnCommand(CFrameContabilizzazione::kProcedi);
  EXPECT_TRUE(d.visibileDurante);
  EXPECT_FALSE(d.esciDurante);
  EXPECT_FALSE(d.procediDurante);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Confermi l'operazione ?", "Fatto."}));
  EXPECT_TRUE(d.Esci()->isEnabled());
  // Once the run is over, closing works again on the same window that had to ignore it before.
  d.OnCancel();
  EXPECT_FALSE(d.isVisible());
}

}  // namespace
