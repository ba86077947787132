// A question a save asks (here: the stock movement of an invoice line is
// gone) waits for the clerk's click with no transaction open: another
// clerk, in a process of its own on the server data root, saves an invoice
// line meanwhile instead of waiting for the due dates' turn and being
// refused; then the first save goes on with the answer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CommonFDV.h"
#include "CommonMagazzino.h"
#include "Cp1252.h"
#include "DataFixture.h"
#include "GenerazioneFattureFixture.h"
#include "MessageBox.h"
#include "PostazioniServer.h"

namespace postazioni_domande {
namespace {

using namespace genfat_test;
using ::testing::PrintToString;

// Answers Yes to every box, each once the other clerk has saved: the
// first tells it to start (fd via), then waits for its end (fd fatto).
class BoxCheAspetta : public win::IMessageBox {
 public:
  BoxCheAspetta(int via, int fatto) : via_(via), fatto_(fatto) {}
  int Show(const win::MessageBoxRequest& request) override {
    testi.push_back(request.text);
    inTransazione = inTransazione || gBtFile.TransazioneAperta();
    if (via_ >= 0) {
      (void)!write(via_, "g", 1);
      close(via_);
      via_ = -1;
      char c;
      (void)!read(fatto_, &c, 1);
    }
    return win::IDYES;
  }
  std::vector<std::string> testi;
  bool inTransazione = false;

 private:
  int via_, fatto_;
};

class PostazioniDomandeTest : public GenerazioneFixture {
 protected:
  static tag_DFV RigaArticolo(int32_t articolo) {
    tag_DFV r;
    r.SetArticolo(articolo);
    r.SetDescrizione(Cp("Caffè € Città"));
    r.SetQuantita(2);
    r.SetPrezzo(10);
    r.SetCausaleIVA("22");
    r.SetAliquotaIVA(22);
    return r;
  }
};

TEST_F(PostazioniDomandeTest, AQuestionOfAnInvoiceSaveLetsAnotherClerkSaveMeanwhile) {
  tag_FDV finestra;
  finestra.SetData(D(5, 3));
  finestra.SetCliente(kRossi);
  finestra.SetPagamento("RD");
  tag_DFV r = RigaArticolo(1);
  CCommonFDV fdv = ConAvvisi<CCommonFDV>();
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &finestra, &r), 1) << PrintToString(box_.Texts());
  ASSERT_NE(r.NumeroMMA(), 0);
  // Its movement removed by hand.
  tag_MMA m;
  m.SetNumero(r.NumeroMMA());
  m.SetRiga(r.RigaMMA());
  ASSERT_EQ(gCommonRecord.CheckRecordMovimentoDiMagazzino(&m), 1);
  ASSERT_EQ(InTransazione([&] { return CCommonMagazzino().DelMMA(&m, 0) == 1; }), true);
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&finestra, finestra.Data(), finestra.Numero()), 1);
  std::string why;
  server_ = postazioni_test::SulServer(Root(), "2024", why);
  if (server_.empty()) PGTEST_SKIP(why);
  int via[2], fatto[2];
  ASSERT_EQ(pipe(via), 0);
  ASSERT_EQ(pipe(fatto), 0);
  // The other clerk: a text line of a new invoice, as soon as the question is
  // on screen; the engine's wait for a turn cut short.
  const pid_t altro = fork();
  if (altro == 0) {
    close(via[1]);
    close(fatto[0]);
    dataroot::pg::Limits limiti = dataroot::pg::CurrentLimits();
    limiti.lock = 300;
    dataroot::pg::SetLimits(limiti);
    if (ApriTuttiIFile(Source(), 0) != 1) _exit(100);
    char c;
    (void)!read(via[0], &c, 1);
    tag_FDV t;
    t.SetData(D(6, 3));
    t.SetCliente(kBianchi);
    t.SetPagamento("RD");
    tag_DFV riga = RigaArticolo(0);  // no movement: the number of the one removed stays free
    CCommonFDV altroFdv = ConAvvisi<CCommonFDV>();
    const int salvata = altroFdv.InsRigaFDV(&f1, &t, &riga);
    (void)!write(fatto[1], "f", 1);
    ChiudiTuttiIFile();
    _exit(salvata != 1 ? 1 : box_.shown.empty() ? 0 : 200);
  }
  close(via[0]);
  close(fatto[1]);
  // This clerk changes the header: the line's movement is asked about.
  BoxCheAspetta box(via[1], fatto[0]);
  win::SetMessageBoxService(&box);
  tag_FDV t = finestra;
  t.SetCodiceCIG("CIG12345");
  CCommonFDV questo = ConAvvisi<CCommonFDV>();
  const int esito = questo.MemorizzaTestataFDV(&f1, &finestra, &t, 0);
  win::SetMessageBoxService(&box_);
  close(fatto[0]);
  int status = 0;
  waitpid(altro, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  gBtFile.LettureFresche();  // the other clerk's commit read, not what was read before
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the other clerk's line was not saved, 200: it was shown a box";
  EXPECT_EQ(esito, 1) << PrintToString(box.testi);
  ASSERT_EQ(box.testi.size(), 1u) << PrintToString(box.testi);
  EXPECT_EQ(box.testi[0], win::Format(" Dettaglio non trovato nei movimenti di magazzino. Controllare!\n - Dettaglio "
                                      "della fattura: 1\n - Movimento cercato: %d/%d.\nProseguo eliminando i dati "
                                      "del dettaglio'",
                                      r.NumeroMMA(), r.RigaMMA()));
  EXPECT_FALSE(box.inTransazione) << "the question was asked inside the transaction";
  tag_FDV ora;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&ora, finestra.Data(), finestra.Numero()), 1);
  EXPECT_EQ(ora.CodiceCIG(), "CIG12345");
  EXPECT_EQ(ContaFatture(), 2);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace postazioni_domande
