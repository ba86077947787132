// A clerk's invoice line saved, in a process of its own on the server data
// root, while another clerk's invoice import holds the due dates' turn: it
// waits behind the wait bar until the import has ended, and is saved.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "AvvisiDocumentoUi.h"
#include "CommonFDV.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "ImportFixture.h"
#include "Importazioni.h"
#include "PostazioniServer.h"
#include "SegnalazioniArchivi.h"

namespace postazioni_attesa {
namespace {

using orv::exchange::CImportTxt;
using ::testing::PrintToString;

class PostazioniAttesaTest : public ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    Anagrafiche();
  }
  // An import file of n invoices of customer 001, two lines each.
  std::string FileFatture(int n) {
    std::string testo =
        "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tSPESETRASPORTO\tID_PAGAMENTO\tID_BANCA\tSCONTOTOT\tCODPRODOTTO\t"
        "DESCRIZIONE\tPREZZOUNITARIO\tQTATOT\tIVA\tSCONTOP\tSCONTOA\tTOTALE\tTIPOANAG\tECONOMICO\n";
    for (int i = 1; i <= n; ++i)
      for (const char* d : {"Caffè in grani", "Zucchero di Città €"})
        testo += "Fattura\t" + std::to_string(i) + "\t1/3/2024\t001\t0\t1\t0\t0\tCAF01\t" + d +
                 "\t12,50\t2\t22\t0\t0\t0\tCliente\t701\n";
    return File("fatture.txt", testo);
  }
  // A line of the clerk's own invoice (a new one of customer 002).
  static int SalvaRiga(tag_FDV* t, int i) {
    tag_DFV r;
    r.SetDescrizione(FormatStr("Riga %d di Città"_cp, i));
    r.SetQuantita(1);
    r.SetPrezzo(10);
    r.SetCausaleIVA("22");
    r.SetAliquotaIVA(22);
    CCommonFDV fdv = ConAvvisi<CCommonFDV>();
    return fdv.InsRigaFDV(&f1_, t, &r);
  }
  static tag_FDV FatturaImpiegato() {
    tag_FDV t;
    t.SetData(D(10, 3));
    t.SetCliente(1002);
    t.SetPagamento("002");
    return t;
  }
  static inline tag_TabF1 f1_;
};

// The monotonic clock in seconds, the same for every process.
double Adesso() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Whether fd has a byte to read within ms milliseconds (0: at once).
bool Pronto(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) == 1;
}

TEST_F(PostazioniAttesaTest, ALineSavedBesideALongImportWaitsForItAndIsSaved) {
  ASSERT_EQ(gCommonRecord.GetParametriFatturazione(&f1_), 1);
  const std::string file = FileFatture(30);
  std::string why;
  server_ = postazioni_test::SulServer(Root(), "2024", why);
  if (server_.empty()) PGTEST_SKIP(why);
  int via[2], attende[2];
  ASSERT_EQ(pipe(via), 0);
  ASSERT_EQ(pipe(attende), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(via[1]);
    close(attende[0]);
    // The lock limit short: the engine's own wait would give up at once.
    dataroot::pg::Limits limiti = dataroot::pg::CurrentLimits();
    limiti.lock = 300;
    dataroot::pg::SetLimits(limiti);
    if (ApriTuttiIFile(Source(), 0) != 1) _exit(100);
    const auto attesa = [fd = attende[1], detto = false](const std::string& cosa) mutable {
      if (!detto && !cosa.empty()) (void)!write(fd, "w", 1);
      detto = true;
      return orv::ui::AttendiTurno(cosa);
    };
    gBtFile.SetAttesaTurno(attesa);
    char c;
    (void)!read(via[0], &c, 1);  // the import holds the turn
    tag_FDV t = FatturaImpiegato();
    if (SalvaRiga(&t, 1) != 1) _exit(1);
    ChiudiTuttiIFile();
    _exit(box_.shown.empty() ? 0 : 200);
  }
  close(via[0]);
  close(attende[1]);
  auto imp = orv::exchange::ImportazioneFatture();
  CImportTxt f(*imp);
  ASSERT_TRUE(f.Leggi(file) && f.Controlla()) << PrintToString(f.Rifiuti()) << f.Messaggio();
  bool partito = false, atteso = false;
  int status = 0;
  bool finito = false;
  const CImportTxt::Esito esito = f.Acquisisci([&] {
    if (partito) return true;
    partito = true;
    (void)!write(via[1], "g", 1);
    // Until the clerk waits for the turn, or has given up.
    while (!atteso && !finito) {
      atteso = Pronto(attende[0], 20);
      finito = !atteso && waitpid(pid, &status, WNOHANG) == pid;
    }
    return true;
  });
  close(via[1]);
  EXPECT_EQ(esito, CImportTxt::Esito::Completa) << f.Messaggio() << PrintToString(box_.Texts());
  if (!finito) waitpid(pid, &status, 0);
  close(attende[0]);
  gBtFile.LettureFresche();  // the clerk's commit read, not what was read before
  EXPECT_TRUE(atteso) << "the clerk's save did not wait for the import";
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not saved, 200: a box was shown";
  // The clerk's invoice after the imported ones, with its line.
  int32_t ultimo = 0;
  ASSERT_EQ(CCommonFDV().GetLastNumFDV(&ultimo, nullptr), 1);
  EXPECT_EQ(ultimo, 31);
  tag_FDV h;
  ASSERT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&h, D(10, 3), 31), 1);
  EXPECT_EQ(h.Cliente(), 1002);
  EXPECT_DOUBLE_EQ(h.Imponibile(), 10);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// Not a check: how many lines clerks save while a 2,000-invoice import
// runs (ORV_MISURA_FATTURE invoices, ORV_MISURA_ATTESA=0 for the engine's
// own wait of a few seconds). Run by hand:
//   test_app_rules --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Misura*'
TEST_F(PostazioniAttesaTest, DISABLED_MisuraRigheDuranteUnaAcquisizione) {
  ASSERT_EQ(gCommonRecord.GetParametriFatturazione(&f1_), 1);
  const char* n = std::getenv("ORV_MISURA_FATTURE");
  const char* a = std::getenv("ORV_MISURA_ATTESA");
  const bool conAttesa = !a || std::string(a) != "0";
  const std::string file = FileFatture(n ? std::atoi(n) : 2000);
  // The clerks' invoices numbered far above the imported ones.
  ASSERT_EQ(CCommonFDV().SetNumFDV(100000 - 1000, nullptr), 1);
  std::string why;
  server_ = postazioni_test::SulServer(Root(), "2024", why);
  if (server_.empty()) PGTEST_SKIP(why);
  constexpr int kImpiegati = 2;
  int fine[2], conti[2];
  ASSERT_EQ(pipe(fine), 0);
  ASSERT_EQ(pipe(conti), 0);
  std::vector<pid_t> figli;
  for (int p = 0; p < kImpiegati; ++p) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(fine[1]);
      close(conti[0]);
      // The program's wait limit, not the test server's.
      dataroot::pg::SetLimits(dataroot::pg::Limits{});
      if (ApriTuttiIFile(Source(), 0) != 1) _exit(100);
      if (conAttesa) orv::ui::InstallaAttesaTurni();
      // Each save's end (monotonic clock, seconds) and outcome.
      std::string esiti;
      // Lines of one invoice of each clerk.
      tag_FDV t = FatturaImpiegato();
      for (int i = 0; !Pronto(fine[0], 0); ++i) {
        box_.Clear();
        const int salvata = SalvaRiga(&t, i);
        esiti += std::to_string(Adesso()) + " " + std::to_string(salvata) + "\n";
      }
      (void)!write(conti[1], esiti.data(), esiti.size());
      ChiudiTuttiIFile();
      _exit(0);
    }
    figli.push_back(pid);
  }
  close(conti[1]);
  auto imp = orv::exchange::ImportazioneFatture();
  CImportTxt f(*imp);
  ASSERT_TRUE(f.Leggi(file) && f.Controlla()) << PrintToString(f.Rifiuti()) << f.Messaggio();
  const double inizio = Adesso();
  const CImportTxt::Esito esito = f.Acquisisci();
  const double fineAcquisizione = Adesso();
  close(fine[1]);
  std::string letto;
  char c;
  while (read(conti[0], &c, 1) == 1) letto += c;
  for (pid_t pid : figli) waitpid(pid, nullptr, 0);
  close(fine[0]);
  close(conti[0]);
  EXPECT_EQ(esito, CImportTxt::Esito::Completa) << f.Messaggio();
  int salvate = 0, rifiutate = 0, salvateDurante = 0, rifiutateDurante = 0;
  std::istringstream righe(letto);
  double quando = 0;
  int salvata = 0;
  while (righe >> quando >> salvata) {
    const bool durante = quando >= inizio && quando <= fineAcquisizione;
    (salvata == 1 ? salvate : rifiutate)++;
    if (durante) (salvata == 1 ? salvateDurante : rifiutateDurante)++;
  }
  std::printf("%d fatture, acquisizione %.1f s, %s attesa: righe salvate %d (durante l'acquisizione %d), "
              "rifiutate %d (durante %d)\n",
              n ? std::atoi(n) : 2000, fineAcquisizione - inizio, conAttesa ? "con" : "senza", salvate, salvateDurante,
              rifiutate, rifiutateDurante);
}

}  // namespace
}  // namespace postazioni_attesa
