// A list file written from a list collected before another clerk, in a
// process of its own on the server data root, changed what it lists: the
// customer/supplier lists after a name's totals changed, the invoice-data
// file after an invoice of its months was posted. The file is refused with
// its reason, nothing is written; collected again, it is written. The
// checks read what is stored, also a change whose notice has not arrived
// yet, and so does the VAT period closing's check of the progressives.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "Choosers.h"
#include "DatiFatture.h"
#include "EstrazioneFatture.h"
#include "FiscaleFixture.h"
#include "LiquidazioneIva.h"
#include "PostazioniServer.h"
#include "RegistroIva.h"
#include "StampaAllegatiCliFor.h"
#include "ZEFInput.h"

namespace postazioni_elenchi {
namespace {

using namespace fiscale_test;
using ::testing::PrintToString;

class PostazioniElenchiTest : public FiscaleFixture {
 protected:
  bool AlServer() {
    std::string why;
    server_ = postazioni_test::SulServer(Root(), "2024", why);
    why_ = why;
    return !server_.empty();
  }
  // The other clerk's work, in a process of its own.
  void Altrove(const std::function<void()>& lavoro) {
    EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1,
                                            [&](int) {
                                              lavoro();
                                              return HasFailure() ? 1 : 0;
                                            }),
              std::vector<int>{0});
  }
  std::string Percorso(const char* nome) const { return cartella_.path().toStdString() + "/" + nome; }

  QTemporaryDir cartella_;
  std::string why_;
};

TEST_F(PostazioniElenchiTest, TheCustomerListsAreNotWrittenFromTotalsChangedSinceTheCollection) {
  tag_RecAna a = Leggi(kSocieta);
  tag_RecAna prima = a;
  a.SetNumeroDocumenti(2);
  a.SetImponibile(1000);
  a.SetImportoIVA(220);
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a, &prima), 1);
  if (!AlServer()) PGTEST_SKIP(why_);
  CStampaAllegatiCliFor d;
  d.show();
  d.OnElabora();
  ASSERT_TRUE(d.Completa());
  Altrove([] {
    tag_RecAna r;
    ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&r, 0, kSocieta), 1);
    r.SetNumeroDocumenti(3);
    r.SetImponibile(1500);
    r.SetImportoIVA(330);
    ASSERT_EQ(gCommonRecord.UpdateRecordAnagrafica(&r), 1);
  });
  EXPECT_FALSE(d.Estrai(Percorso("elenco.csv"), CStampaAllegatiCliFor::kCsv));
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{orv::vat::kDatiCambiati});
  EXPECT_FALSE(std::filesystem::exists(Percorso("elenco.csv")));
  box_.Clear();
  d.OnElabora();
  EXPECT_TRUE(d.Estrai(Percorso("elenco.csv"), CStampaAllegatiCliFor::kCsv));
  EXPECT_TRUE(std::filesystem::exists(Percorso("elenco.csv")));
  box_.Clear();
  d.OnCancel();
  EXPECT_DATA_SOUND();
}

TEST_F(PostazioniElenchiTest, TheInvoiceDataFileIsNotWrittenWithoutAnInvoicePostedSinceTheCollection) {
  Anno();
  if (!AlServer()) PGTEST_SKIP(why_);
  CEstrazioneFatture d;
  d.m_nTipo = orv::vat::kEmesse;
  d.show();
  CZEFInput::FromItem(&d, CEstrazioneFatture::kAMese).SetEditValueLong(4);
  d.OnElabora();
  ASSERT_TRUE(box_.Texts().empty()) << PrintToString(box_.Texts());
  Altrove([&] { Fattura(kSocieta, Data(20, 3, 2024), "7", {Riga(kRicavi22, "22", 400, 88)}); });
  const std::string file = Percorso("Fatture.csv");
  EXPECT_EQ(d.ScriviCSV(file), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{orv::vat::kDatiCambiati});
  EXPECT_FALSE(std::filesystem::exists(file));
  box_.Clear();
  d.OnElabora();
  EXPECT_EQ(d.ScriviCSV(file), 1);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata."});
  box_.Clear();
  d.reject();
  EXPECT_DATA_SOUND();
}

// A change another clerk committed whose notice has not reached this
// workstation yet (the name's city, in the file of each list) refuses each
// file all the same: the checks read what is stored, not what was read.
TEST_F(PostazioniElenchiTest, BothFilesAreRefusedAfterAChangeWhoseNoticeHasNotArrived) {
  Anno();
  if (!AlServer()) PGTEST_SKIP(why_);
  const auto altrove = [](const char* citta) {
    tag_RecAna r;
    ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&r, 0, kSocieta), 1);
    int64_t id = 0;
    ASSERT_TRUE(gBtFile.IdentitaCorrente(FileOf(PB_PDC), &id));
    r.SetCitta(win::Utf8ToCp1252(citta));
    ASSERT_TRUE(postazioni_test::CommitNonAvvisato(*FileOf(PB_PDC), id, r.bytes, sizeof r.bytes));
  };
  {
    SCOPED_TRACE("customer lists");
    CStampaAllegatiCliFor d;
    d.show();
    d.OnElabora();
    ASSERT_TRUE(d.Completa());
    altrove("Città della Pieve");
    EXPECT_FALSE(d.Estrai(Percorso("elenco.csv"), CStampaAllegatiCliFor::kCsv));
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{orv::vat::kDatiCambiati});
    EXPECT_FALSE(std::filesystem::exists(Percorso("elenco.csv")));
    box_.Clear();
    d.OnCancel();
  }
  {
    SCOPED_TRACE("invoice data");
    CEstrazioneFatture d;
    d.m_nTipo = orv::vat::kEmesse;
    d.show();
    CZEFInput::FromItem(&d, CEstrazioneFatture::kAMese).SetEditValueLong(4);
    d.OnElabora();
    ASSERT_TRUE(box_.Texts().empty()) << PrintToString(box_.Texts());
    altrove("Caffè di Città");
    EXPECT_EQ(d.ScriviCSV(Percorso("Fatture.csv")), 0);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{orv::vat::kDatiCambiati});
    EXPECT_FALSE(std::filesystem::exists(Percorso("Fatture.csv")));
    box_.Clear();
    d.reject();
  }
  EXPECT_DATA_SOUND();
}

// Round after round, another clerk's process commits a change (the name's
// city, in the file of each list) just before each check: every file is
// refused, the check reading what that commit stored whether its notice
// has come or not. This process never reads fresh itself: only the
// checks do. One process for the other clerk, its commits asked in turn.
TEST_F(PostazioniElenchiTest, EachCheckRefusesItsFileAfterACommitJustBeforeItRoundAfterRound) {
  constexpr int kGiri = 100;
  Anno();
  if (!AlServer()) PGTEST_SKIP(why_);
  int via[2], fatto[2];
  ASSERT_EQ(pipe(via), 0);
  ASSERT_EQ(pipe(fatto), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(via[1]);
    close(fatto[0]);
    if (ApriTuttiIFile(Source(), 0) != 1) _exit(100);
    char giro = 0;
    for (int n = 0; read(via[0], &giro, 1) == 1; ++n) {
      tag_RecAna r;
      if (gCommonRecord.GetRecordAnagrafica(&r, 0, kSocieta) != 1) _exit(1);
      r.SetCitta(win::Utf8ToCp1252("Città " + std::to_string(n)));
      if (gCommonRecord.UpdateRecordAnagrafica(&r) != 1) _exit(2);
      if (write(fatto[1], &giro, 1) != 1) _exit(3);
    }
    ChiudiTuttiIFile();
    _exit(box_.shown.empty() ? 0 : 200);
  }
  close(via[0]);
  close(fatto[1]);
  // The other clerk's commit, done when it answers.
  const auto altrove = [&] {
    char c = 'g';
    return write(via[1], &c, 1) == 1 && read(fatto[0], &c, 1) == 1;
  };
  const std::vector<std::string> cambiati{orv::vat::kDatiCambiati};
  CStampaAllegatiCliFor elenchi;
  elenchi.show();
  CEstrazioneFatture fatture;
  fatture.m_nTipo = orv::vat::kEmesse;
  fatture.show();
  CZEFInput::FromItem(&fatture, CEstrazioneFatture::kAMese).SetEditValueLong(4);
  int elenchiRifiutati = 0, fattureRifiutate = 0;
  for (int giro = 0; giro < kGiri && !HasFatalFailure(); ++giro) {
    elenchi.OnElabora();
    ASSERT_TRUE(elenchi.Completa()) << giro;
    fatture.OnElabora();
    ASSERT_TRUE(box_.Texts().empty()) << giro << PrintToString(box_.Texts());
    ASSERT_TRUE(altrove()) << giro;
    if (!elenchi.Estrai(Percorso("elenco.csv"), CStampaAllegatiCliFor::kCsv) && box_.Texts() == cambiati)
      ++elenchiRifiutati;
    box_.Clear();
    ASSERT_TRUE(altrove()) << giro;
    if (fatture.ScriviCSV(Percorso("Fatture.csv")) == 0 && box_.Texts() == cambiati) ++fattureRifiutate;
    box_.Clear();
  }
  close(via[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fatto[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(elenchiRifiutati, kGiri);
  EXPECT_EQ(fattureRifiutate, kGiri);
  EXPECT_FALSE(std::filesystem::exists(Percorso("elenco.csv")));
  EXPECT_FALSE(std::filesystem::exists(Percorso("Fatture.csv")));
  elenchi.OnCancel();
  fatture.reject();
  EXPECT_DATA_SOUND();
}

// The VAT period closing's check that the progressives hold every
// movement reads them as stored: January's progressive another clerk
// changed, whose notice has not arrived, is found.
TEST_F(PostazioniElenchiTest, TheClosingFindsAProgressiveChangedWhoseNoticeHasNotArrived) {
  Anno();
  for (int mese = 1; mese <= 4; ++mese)
    for (int tipo : {REGIVA_VENDITE, REGIVA_ACQUISTI, REGIVA_CORRISPETTIVI}) {
      CRegistroIVA r;
      ASSERT_EQ(r.Raccogli(tipo, mese, mese, false), CRegistroIVA::COMPLETO);
      DestinoAvvisi avvisi;
      ASSERT_EQ(AggiornaProgressiviIVA(r, avvisi), 1);
    }
  if (!AlServer()) PGTEST_SKIP(why_);
  const PeriodoIVA gennaio = MesiPeriodoIVA(1, false);
  ASSERT_EQ(ProgressiviNonAggiornati(gennaio), std::vector<std::string>{});
  tag_PIV p;
  ASSERT_EQ(gBtFile.GetLastRec(FileOf(PB_PIV), &p, 0), 0);  // a purchases' progressive
  ASSERT_EQ(p.TipoIVA(), REGIVA_ACQUISTI);
  int64_t id = 0;
  ASSERT_TRUE(gBtFile.IdentitaCorrente(FileOf(PB_PIV), &id));
  const tag_PIV com = p;
  p.SetIva(0, p.Iva(0) + 1);
  ASSERT_TRUE(postazioni_test::CommitNonAvvisato(*FileOf(PB_PIV), id, p.bytes, sizeof p.bytes));
  EXPECT_EQ(ProgressiviNonAggiornati(gennaio),
            std::vector<std::string>{
                "Il registro IVA degli acquisti di gennaio ha movimenti non ancora riportati nei progressivi IVA."});
  // Put back the same way.
  ASSERT_TRUE(postazioni_test::CommitNonAvvisato(*FileOf(PB_PIV), id, com.bytes, sizeof com.bytes));
  EXPECT_EQ(ProgressiviNonAggiornati(gennaio), std::vector<std::string>{});
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace postazioni_elenchi
