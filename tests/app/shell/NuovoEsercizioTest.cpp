// The creation of the next fiscal year on a real data root: the new year
// folder with every data file, the movements (and on request the
// documents) emptied, the totals reset on the new year only; the stock
// movements emptied on request with the articles' totals, so the initial
// stock update gives each article last year's closing stock; a failing
// copy or write leaves nothing behind, and a disk that keeps failing from
// any call on leaves a whole year, no year, or says which folder is left;
// the folders come from the data source in force, whatever stale globals
// say.
#include <QCheckBox>
#include <QPushButton>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "BtrJournal.h"
#include "BtrTesting.h"
#include "Btrieve.h"
#include "CommonMagazzino.h"
#include "ContabilitaFixture.h"
#include "CreaNuovoEsercizio.h"
#include "DataRoot.h"
#include "FailFromCall.h"
#include "KillAtSyscall.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "ModalRunner.h"
#include "PgServer.h"
#include "StockTestSupport.h"
#include "TotaliPDC.h"
#include "TotaliPDCDlg.h"
#include "UtilitaMagazzino.h"

using namespace contabilita_test;
namespace fs = std::filesystem;

namespace {

// The cases that work the year's folder as a local one (its files by name,
// the local engine's files, faults of its disk, its lock):
// NuovoEsercizioServerTest has the server's.
constexpr const char* kSoloLocale = "the year's folder is worked as a local one";

class NuovoEsercizioTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
    tag_MovCon t = Modello(MCO_ORDINARIO, Data(10, 1, 2024));
    tag_MCon p;
    p.SetContoDare(kCassa);
    p.SetContoAvere(kRicavi22);
    p.SetImportoDare(1234.56);
    p.SetImportoAvere(1234.56);
    CMovConArray righe;
    cc.GeneraRigheNormale(&t, {p, tag_MCon()}, righe);
    ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Nuovi, Transazione::Propria,
                                       NumeroMovimento::Nuovo),
              1);
    tag_FDV f;
    f.SetData(Data(10, 1, 2024));
    f.SetNumero(1);
    f.SetCliente(kCliente);
    ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&f), 1);
    ChiudiTuttiIFile();
    frame_ = std::make_unique<CMainFrame>();
    frame_->m_ds = {"", "", "ALFA", Root(), "2024"};
  }
  void TearDown() override {
    frame_.reset();
    EXPECT_EQ(runner_.unexpected, 0);
    EXPECT_EQ(runner_.Pending(), 0u);
    ContabilitaFixture::TearDown();
  }
  std::string Anno(const std::string& azienda, const char* anno) const {
    return (fs::path(Root()) / azienda / anno).string();
  }
  static std::set<std::string> Nomi(const std::string& cartella) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(cartella))
      if (!e.is_directory()) out.insert(e.path().filename().string());
    return out;
  }
  enum class Reset { Procedi, Esci, Nessuno };
  // Runs the menu command; the totals reset, when it opens, is started
  // (or left at once).
  void Crea(bool documenti, bool resetAtteso = true, bool magazzino = false, Reset reset = Reset::Procedi) {
    runner_.Expect([&](QDialog& d) {
      auto& dlg = static_cast<CCreaNuovoEsercizio&>(d);
      EXPECT_EQ(dlg.GetDlgItemText(1033), "2025");
      dlg.CheckDlgButton(2021, documenti);
      dlg.CheckDlgButton(1319, magazzino);
      dlg.OnCommand(win::IDOK);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    if (resetAtteso && reset != Reset::Nessuno) {
      runner_.Expect([&, reset](QDialog& d) {
        auto& dlg = static_cast<CAzzeraTotaliPDC&>(d);
        EXPECT_EQ(gEsercizio, 2025);
        EXPECT_EQ(std::string(gPB[PB_PDC].FileName), Anno("ALFA", "2025") + "/Ana_PDC.Btr");
        if (reset == Reset::Procedi) {
          box_.Answer(win::IDOK);
          dlg.Procedi()->click();
        }
        return win::IDCANCEL;
      });
    }
    ASSERT_TRUE(frame_->RunCommand(cmd::kCreaNuovoEsercizio));
  }
  // A year of stock in 2024: loads and unloads on several articles, one
  // through a customer's link, one below zero, one without movements.
  // Answers every article's closing stock.
  std::map<int32_t, double> AnnoDiMagazzino() {
    std::map<int32_t, double> chiusura;
    EXPECT_EQ(ApriTuttiIFile(Source("2024"), 1), 1);
    stocktest::Tabelle();
    tag_CMA rin;
    rin.SetCodice("RIN");
    rin.SetDescrizione("Rimanenze iniziali");
    rin.SetSegnoRimanenzeIniziali('+');
    EXPECT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&rin, nullptr), 1);
    for (int32_t n = 1; n <= 5; ++n) stocktest::Articolo(n, "CAF" + std::to_string(n), "Caffè € Città", 2.5 * n);
    tag_ARC link;
    link.SetArticolo(2);
    link.SetCliente(kCliente);
    EXPECT_EQ(gCommonRecord.PutRecordArticoloCliente(&link), 1);
    struct Mov {
      const char* causale;
      int32_t articolo;
      double quantita;
      int mese;
      int32_t cliente;
    };
    const Mov movimenti[] = {{"CAR", 1, 10, 2, 0}, {"SCA", 1, 3, 3, 0},        {"CAR", 1, 2.5, 6, 0},
                             {"CAR", 2, 20, 1, 0}, {"SCA", 2, 4, 4, kCliente}, {"SCA", 2, 1.25, 9, 0},
                             {"SCA", 3, 6, 5, 0},  {"CAR", 4, 8, 7, 0},        {"SCA", 4, 8, 11, 0}};
    CCommonMagazzino mag;
    for (const Mov& m : movimenti) {
      tag_CMA c;
      c.SetCodice(m.causale);
      EXPECT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1);
      tag_MMA r;
      mag.SetCausaleMMA(&c, &r);
      r.SetArticolo(m.articolo);
      r.SetQuantita(m.quantita);
      r.SetPrezzo(3);
      r.SetClienteCollegato(m.cliente);
      r.SetDataRegistrazione(Data(10, m.mese, 2024));
      EXPECT_EQ(gBtFile.InitTran(), 1);
      EXPECT_EQ(mag.InsMMA(&r, 1), 1);
      EXPECT_EQ(gBtFile.EndTran(), 1);
    }
    for (int32_t n = 1; n <= 5; ++n) {
      const tag_QtaArt q = stocktest::Leggi(n).Qta();
      chiusura[n] = mag.GetGiacenza(&q);
      ultimoPrezzo_[n] = q.UltimoPrezzoAcquisto();
    }
    EXPECT_DATA_SOUND();
    ChiudiTuttiIFile();
    return chiusura;
  }
  long Conta(int pb) { return gBtFile.GetRecordCount(&gPB[pb], 0); }

  // A write failing while the articles' totals are cleared, at each write
  // in turn: no new year, every file as it was.
  void ScritturaFallita() {
    AnnoDiMagazzino();
    const FileSnapshot prima = FileSnapshot::Of(Root());
    btr::CountWrites();
    Crea(false, true, true, Reset::Esci);
    const int scritture = btr::WritesCounted();
    ASSERT_GE(scritture, 6);  // five articles and the link
    ASSERT_TRUE(dataroot::Exists(Anno("ALFA", "2025")));
    dataroot::RemoveAll(Anno("ALFA", "2025"));
    ASSERT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
    for (int n = 1; n <= scritture; ++n) {
      box_.Clear();
      btr::FailWriteAt(n, B_IO_ERROR);
      Crea(false, false, true);
      btr::CountWrites();
      EXPECT_FALSE(dataroot::Exists(Anno("ALFA", "2025"))) << "scrittura " << n;
      EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "") << "scrittura " << n;
      ASSERT_FALSE(box_.Texts().empty()) << n;
      EXPECT_EQ(box_.Texts().back(),
                "L'esercizio 2025 non è stato creato:\ni progressivi degli articoli non sono stati azzerati.")
          << n;
      dataroot::RemoveAll(Anno("ALFA", "2025"));
    }
    box_.Clear();
    ASSERT_EQ(ApriTuttiIFile(Source("2024"), 1), 1);
    EXPECT_EQ(Conta(PB_MMA), 9);
    EXPECT_DATA_SOUND();
  }

  // Creates the year with the stock movements emptied while every change
  // below guasto fails from the
  // n-th on, for n = 1, 2, ... until it ends whole, checking each round.
  struct Guasti {
    int lasciate = 0, intere = 0, azzeramenti = 0;
  };
  Guasti Guasto(const std::string& guasto) {
    Guasti g;
    AnnoDiMagazzino();
    const std::string azienda = dataroot::Join(Root(), "ALFA");
    const FileSnapshot prima = FileSnapshot::Of(Root());
    auto cartelle = [&] {
      std::vector<dataroot::Entry> entries;
      EXPECT_EQ(dataroot::List(azienda, entries), dataroot::Result::Ok);
      std::set<std::string> out;
      for (const auto& e : entries)
        if (e.folder && e.name != "2024") out.insert(dataroot::Join(azienda, e.name));
      return out;
    };
    for (int n = 1;; ++n) {
      SCOPED_TRACE(::testing::Message() << "failing from call " << n);
      EXPECT_LT(n, 5000);
      if (n >= 5000) return g;
      const faulttest::FaultRound giro = faulttest::FailFromCall(n, guasto, [&] {
        box_.Answer(win::IDOK);
        Crea(false, true, true);
        std::string testi;
        for (const std::string& t : box_.Texts()) testi += t + '\x1f';
        return testi;
      });
      if (!giro.started) {
        ADD_FAILURE() << "no trace of system calls here";
        return g;
      }
      EXPECT_EQ(giro.exitCode, 0) << giro.report;
      const std::string testi = giro.report;
      for (const std::string& c : cartelle()) {
        if (c == Anno("ALFA", "2025")) {
          // Left in place under the year's name: whole, as made, and never
          // said otherwise.
          EXPECT_EQ(testi.find("non è completo"), std::string::npos) << testi;
          EXPECT_EQ(ApriTuttiIFile(Source("2025"), 1), 1) << testi;
          EXPECT_EQ(Conta(PB_MCO), 0);
          EXPECT_EQ(Conta(PB_MMA), 0);
          for (int32_t a = 1; a <= 5; ++a) {
            const tag_QtaArt q = stocktest::Leggi(a).Qta();
            EXPECT_EQ(q.Carichi() + q.Scarichi(), 0.0) << a;
          }
          if (testi.find("L'azzeramento non è stato portato a termine correttamente.") != std::string::npos) {
            // The totals reset of the year made failed and said so: run
            // again, as it asks, it leaves the year sound.
            struct : IAvanzamentoTotali {
              void Inizio(long) override {}
              void Record(long, const std::string&) override {}
              bool Continua() override { return true; }
            } avanzamento;
            EXPECT_EQ(AzzeraTotaliPDC(avanzamento), B_END_OF_FILE);
            ++g.azzeramenti;
          }
          EXPECT_DATA_SOUND() << testi;
          ChiudiTuttiIFile();
          ++g.intere;
        } else {
          EXPECT_NE(testi.find("\n" + c + "\nnon si è potuta cancellare."), std::string::npos)
              << c << " left unsaid: " << testi;
          ++g.lasciate;
        }
        EXPECT_EQ(dataroot::RemoveAll(c), dataroot::Result::Ok) << c;
      }
      EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "") << testi;
      if (giro.failed == 0) {
        EXPECT_EQ(testi, "Operazione terminata con successo.\x1f");
        break;
      }
      if (HasFailure()) break;
    }
    std::printf("%d folders left and named, %d whole years (%d reset again)\n", g.lasciate, g.intere, g.azzeramenti);
    return g;
  }

  // Another program writing on the year: a child process that opens it
  // (every file, the first by name AnaFat.Btr), begins a transaction and stores `quanti` customers (enough to spill
  // the pages onto the file before the commit), then stops itself, or,
  // with conFattura, stores one customer and one invoice and dies between
  // the commits of the two files. Answers the child's pid, stopped or
  // dead, its work written down to where it stopped.
  pid_t Scrittore(int quanti, bool conFattura) {
    int pronto[2];
    EXPECT_EQ(pipe(pronto), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(pronto[0]);
      if (ApriTuttiIFile(Source("2024"), 1) != 1 || !gBtFile.InitTran()) _exit(2);
      for (int i = 0; i < quanti; ++i) {
        tag_RecAna r;
        r.SetNumero(900000 + i);
        r.SetMastro(kMastroClienti);
        r.SetTipo(ANA_CLIENTE);
        r.SetCodice(FormatStr("W%07d", i));
        r.SetRagioneSociale(FormatStr("Caff\xE8 Citt\xE0 %d", i));
        uint32_t n = sizeof r.bytes;
        char chiave[KEY_BUFFER_SIZE] = {};
        if (BTRCALL(B_INSERT, gPB[PB_PDC].PosBlock, r.bytes, &n, chiave, KEY_BUFFER_SIZE, 0) != 0) _exit(3);
      }
      if (conFattura) {
        tag_FDV f;
        f.SetData(Data(11, 1, 2024));
        f.SetNumero(2);
        f.SetCliente(kCliente);
        if (gCommonRecord.PutRecordFatturaDiVendita(&f) != 1) _exit(4);
        // The customers' file commits first, with its journal; the
        // invoices', which decides, never.
        btr::SetCommitHook([](int stage) {
          if (stage == 1) raise(SIGKILL);
        });
        (void)write(pronto[1], "k", 1);
        gBtFile.EndTran();
        _exit(5);
      }
      (void)write(pronto[1], "s", 1);
      raise(SIGSTOP);
      _exit(0);
    }
    close(pronto[1]);
    char c = 0;
    while (read(pronto[0], &c, 1) < 0 && errno == EINTR) {
    }
    close(pronto[0]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, conFattura ? 0 : WUNTRACED), pid);
    EXPECT_TRUE(conFattura ? WIFSIGNALED(status) : WIFSTOPPED(status)) << status;
    return pid;
  }
  // The year made after another program's work was cut off: whole, with
  // none of that work, and the current year too.
  void AnnoSenzaIlLavoroInterrotto(long clienti, long fatture) {
    box_.Clear();
    Crea(false);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata con successo."});
    for (const char* anno : {"2025", "2024"}) {
      ASSERT_EQ(ApriTuttiIFile(Source(anno), 1), 1) << anno;
      EXPECT_EQ(Conta(PB_PDC), clienti) << anno;
      EXPECT_EQ(Conta(PB_FDV), fatture) << anno;
      EXPECT_DATA_SOUND() << anno;
      ChiudiTuttiIFile();
    }
  }

  // The folders of the company but the current year's.
  std::set<std::string> AltreCartelle() {
    std::vector<dataroot::Entry> entries;
    EXPECT_EQ(dataroot::List(dataroot::Join(Root(), "ALFA"), entries), dataroot::Result::Ok);
    std::set<std::string> out;
    for (const auto& e : entries)
      if (e.folder && e.name != "2024") out.insert(e.name.find(".nuovo-") != std::string::npos ? "nuovo" : e.name);
    return out;
  }
  // Two programs create the next year at once. The first, another process,
  // is kept in the middle of its creation by ferma (answers what lets it
  // go on): this one is refused naming it, and calls nothing of it a
  // folder left behind. Then the first goes on and makes the year whole,
  // or, ucciso, is killed there, and this one's next creation removes what
  // it left and makes the year. chi: how the first is named, from its pid.
  void DueInsieme(const std::function<std::function<void()>()>& ferma, bool fermaConSegnale, bool ucciso,
                  const std::function<std::string(pid_t)>& chi) {
    const std::string azienda = dataroot::Join(Root(), "ALFA");
    const std::function<void()> lascia = ferma();
    const pid_t primo = fork();
    if (primo == 0) {
      // The creation, then the totals reset the dialog would run (no
      // window here: a forked process paints none).
      const int fatto = orv::shell::CreaCartellaEsercizio(Anno("ALFA", "2024"), Anno("ALFA", "2025"), false, false);
      struct : IAvanzamentoTotali {
        void Inizio(long) override {}
        void Record(long, const std::string&) override {}
        bool Continua() override { return true; }
      } muto;
      const bool fatta = fatto == 1 && box_.Texts().empty() && ApriTuttiIFile(Source("2025"), 1) == 1 &&
                         AzzeraTotaliPDC(muto) == B_END_OF_FILE;
      ChiudiTuttiIFile();
      _exit(fatta ? 0 : 1);
    }
    ASSERT_GT(primo, 0);
    // Until the first holds the company's creation (on the server, until
    // its folder is there: it waits after making it).
    while (dataroot::FolderHolder(azienda).find("(processo " + std::to_string(primo) + ")") == std::string::npos ||
           (!fermaConSegnale && AltreCartelle().empty())) {
      int status = 0;
      ASSERT_EQ(waitpid(primo, &status, WNOHANG), 0) << "the first ended before it was seen: " << status;
      std::this_thread::yield();
    }
    if (fermaConSegnale) {
      int status = 0;
      ASSERT_EQ(kill(primo, SIGSTOP), 0);
      ASSERT_EQ(waitpid(primo, &status, WUNTRACED), primo);
    }
    const std::set<std::string> sue = AltreCartelle();
    box_.Clear();
    Crea(false, false);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"L'esercizio 2025 non è stato creato:\nla creazione di un "
                                                     "esercizio della ditta è già in corso da " +
                                                     chi(primo) + ".\nAttendere che finisca e riprovare."});
    EXPECT_EQ(AltreCartelle(), sue) << "the first's folder, untouched";
    if (ucciso) kill(primo, SIGKILL);
    lascia();
    if (fermaConSegnale) kill(primo, SIGCONT);
    int status = 0;
    ASSERT_EQ(waitpid(primo, &status, 0), primo);
    // Until the server has ended the session of a program killed.
    while (!dataroot::FolderHolder(azienda).empty()) std::this_thread::yield();
    if (ucciso) {
      EXPECT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(AltreCartelle(), sue) << "what the killed one left";
      box_.Clear();
      Crea(false);
      EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata con successo."});
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(AltreCartelle(), std::set<std::string>{"2025"});
    ASSERT_EQ(ApriTuttiIFile(Source("2025"), 1), 1) << ::testing::PrintToString(box_.Texts());
    EXPECT_EQ(Conta(PB_MCO), 0);
    EXPECT_EQ(Conta(PB_FDV), 1);
    EXPECT_DATA_SOUND();
    ChiudiTuttiIFile();
  }
  static std::string NomeProgramma(pid_t pid) {
    std::string nome;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), nome);
    return nome;
  }

  win::ScopedScriptedModalRunner runner_;
  std::unique_ptr<CMainFrame> frame_;
  std::map<int32_t, double> ultimoPrezzo_;  // of the year made by AnnoDiMagazzino
};

TEST_F(NuovoEsercizioTest, NextYearGetsEveryFileEmptyMovementsAndClearedTotals) {
  if (OnServer()) GTEST_SKIP() << kSoloLocale;
  // Data files may carry any case; sub-folders are not copied.
  fs::rename(Anno("ALFA", "2024") + "/Mov_Con.Btr", Anno("ALFA", "2024") + "/MOV_CON.BTR");
  fs::create_directory(Anno("ALFA", "2024") + "/vecchi.btr");
  std::set<std::string> attesi = Nomi(Anno("ALFA", "2024"));
  attesi.erase("MOV_CON.BTR");
  attesi.insert("Mov_Con.Btr");

  Crea(false);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata con successo."});
  EXPECT_EQ(Nomi(Anno("ALFA", "2025")), attesi);
  EXPECT_EQ(frame_->m_ds.m_szEsercizio, "2024");
  EXPECT_EQ(gEsercizio, 2024);

  ASSERT_EQ(ApriTuttiIFile(Source("2025"), 1), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(Conta(PB_MCO), 0);
  EXPECT_EQ(Conta(PB_FDV), 1);  // documents carried over
  EXPECT_EQ(Dare(kCassa, 1), 0.0);
  EXPECT_EQ(Avere(kMastroRicavi, 1), 0.0);
  EXPECT_DATA_SOUND();
  ChiudiTuttiIFile();
  // The current year keeps its movements and totals.
  fs::rename(Anno("ALFA", "2024") + "/MOV_CON.BTR", Anno("ALFA", "2024") + "/Mov_Con.Btr");
  ASSERT_EQ(ApriTuttiIFile(Source("2024"), 1), 1);
  EXPECT_EQ(Conta(PB_MCO), 2);
  EXPECT_EQ(Dare(kCassa, 1), 1234.56);
}

TEST_F(NuovoEsercizioTest, DocumentsEmptiedOnRequest) {
  Crea(true);
  ASSERT_EQ(ApriTuttiIFile(Source("2025"), 1), 1);
  EXPECT_EQ(Conta(PB_FDV), 0);
  EXPECT_EQ(Conta(PB_MCO), 0);
  EXPECT_DATA_SOUND();
}

// The stock movements emptied take the articles' totals with them: the
// initial stock update then gives every article last year's closing stock.
TEST_F(NuovoEsercizioTest, EmptiedStockMovementsLeaveTheInitialStockToTheUpdate) {
  const std::map<int32_t, double> chiusura = AnnoDiMagazzino();
  ASSERT_EQ(chiusura.size(), 5u);
  EXPECT_DOUBLE_EQ(chiusura.at(1), 9.5);
  EXPECT_DOUBLE_EQ(chiusura.at(2), 14.75);
  EXPECT_DOUBLE_EQ(chiusura.at(3), -6);
  Crea(false, true, true);
  ASSERT_EQ(ApriTuttiIFile(Source("2025"), 1), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(Conta(PB_MMA), 0);
  CCommonMagazzino mag;
  for (int32_t n = 1; n <= 5; ++n) {
    const tag_QtaArt q = stocktest::Leggi(n).Qta();
    EXPECT_EQ(mag.GetGiacenza(&q), 0.0) << n;
    EXPECT_EQ(q.Carichi() + q.Scarichi() + q.CostoMedio() + q.DataUltimoCarico(), 0.0) << n;
    EXPECT_DOUBLE_EQ(q.UltimoPrezzoAcquisto(), ultimoPrezzo_.at(n)) << "kept, as the re-update keeps it";
  }
  tag_ARC link;
  ASSERT_EQ(gCommonRecord.GetRecordArticoloCliente(&link, 0, 2, kCliente), 1);
  EXPECT_EQ(link.Qta().Scarichi(), 0.0);
  EXPECT_DATA_SOUND();

  tag_CMA rin;
  rin.SetCodice("RIN");
  ASSERT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&rin), 1);
  const EsitoRimanenze e = AggiornaRimanenzeIniziali(rin, Data(1, 1, 2025), [](const RecArt_T&) {});
  EXPECT_TRUE(e.completa);
  EXPECT_EQ(e.scritti, 3);  // articles 4 and 5 closed at 0
  for (const auto& [n, giacenza] : chiusura) {
    const tag_QtaArt q = stocktest::Leggi(n).Qta();
    EXPECT_DOUBLE_EQ(mag.GetGiacenza(&q), giacenza) << n;
  }
  EXPECT_DATA_SOUND();
}

// A write failing while the articles' totals are cleared leaves no new
// year, every file as it was.
TEST_F(NuovoEsercizioTest, AWriteFailingWhileClearingTheStockLeavesNoYear) { ScritturaFallita(); }

// A disk that keeps failing: every change below the data root fails from
// the n-th on, for every n until the creation ends whole. After each
// round the new year is whole (its totals reset, or the reset said it
// failed), or absent, or the folder left is named to the clerk; the
// current year (and everything else) is as it was, and a new attempt is
// never refused.
TEST_F(NuovoEsercizioTest, ADiskThatKeepsFailingLeavesAWholeYearOrNoneOrNamesTheFolderLeft) {
  if (OnServer()) GTEST_SKIP() << kSoloLocale;
  const Guasti g = Guasto(Root());
  EXPECT_GT(g.lasciate, 0);
  EXPECT_GT(g.intere, g.azzeramenti);
  EXPECT_GT(g.azzeramenti, 0);
}

// A folder left by an attempt cut off (a crash while building) goes at
// the next creation; one that a live program is building stays, unnamed.
TEST_F(NuovoEsercizioTest, AFolderLeftByAnAttemptCutOffGoesAndOneBeingBuiltStays) {
  if (OnServer()) GTEST_SKIP() << kSoloLocale;
  const std::string lasciata = Anno("ALFA", "2025.nuovo-0123456789abcdef");
  const std::string inCorso = Anno("ALFA", "2026.nuovo-fedcba9876543210");
  fs::create_directory(lasciata);
  std::ofstream(lasciata + "/Ana_PDC.Btr") << "mezzo";
  fs::create_directory(inCorso);
  const dataroot::FolderHold altro(inCorso);
  fs::create_directory(Anno("ALFA", "2025.nuovo-mia"));  // not a name of ours
  Crea(false);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata con successo."});
  ASSERT_EQ(ApriTuttiIFile(Source("2025"), 1), 1);
  EXPECT_EQ(Conta(PB_MCO), 0);
  EXPECT_DATA_SOUND();
  ChiudiTuttiIFile();
  std::set<std::string> cartelle;
  for (const auto& e : fs::directory_iterator(fs::path(Root()) / "ALFA"))
    if (e.is_directory()) cartelle.insert(e.path().filename());
  EXPECT_EQ(cartelle, (std::set<std::string>{"2024", "2025", "2025.nuovo-mia", "2026.nuovo-fedcba9876543210"}));
}

// The creation killed at its system calls in turn leaves folders beside
// the year; the next creation, with nobody building them, removes them.
TEST_F(NuovoEsercizioTest, FoldersLeftByCreationsKilledGoAtTheNextOne) {
  if (OnServer()) GTEST_SKIP() << kSoloLocale;
  const std::string azienda = (fs::path(Root()) / "ALFA").string();
  auto lasciate = [&] {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(azienda))
      if (e.is_directory() && e.path().filename().string().find(".nuovo-") != std::string::npos)
        out.insert(e.path().filename());
    return out;
  };
  int uccisioni = 0, conCartella = 0;
  std::set<std::string> prima;
  for (int k = 1;; k += 23) {
    ASSERT_LT(k, 20000);
    const killtest::KillRound giro = killtest::KillAtSyscall(
        k, [] { return 0; },
        [&] { orv::shell::CreaCartellaEsercizio(Anno("ALFA", "2024"), Anno("ALFA", "2025"), true, false); });
    ASSERT_TRUE(giro.started);
    // Cut off after the rename: a year of its own, not a folder left.
    fs::remove_all(Anno("ALFA", "2025"));
    // What the round before left is gone; this one left at most its own.
    const std::set<std::string> ora = lasciate();
    for (const std::string& c : prima) EXPECT_EQ(ora.count(c), 0u) << c;
    EXPECT_LE(ora.size(), 1u);
    prima = ora;
    if (!giro.killed) break;
    ++uccisioni;
    conCartella += !ora.empty();
  }
  EXPECT_GT(conCartella, 10) << uccisioni << " kills";
  EXPECT_EQ(lasciate(), std::set<std::string>{});
  std::printf("%d kills, %d left a folder\n", uccisioni, conCartella);
}

// Two programs create the next year at once: the first, kept while it
// waits for a file another program holds, goes on once it is let go, or
// killed there leaves its folder to the next creation.
TEST_F(NuovoEsercizioTest, TwoCreationsAtOnceTheSecondIsRefusedNamingTheFirst) {
  if (OnServer()) GTEST_SKIP() << kSoloLocale;
  for (const bool ucciso : {false, true}) {
    SCOPED_TRACE(ucciso ? "killed" : "goes on");
    dataroot::RemoveAll(Anno("ALFA", "2025"));
    // A file of the year held by a third program: the first waits for it.
    DueInsieme(
        [&]() -> std::function<void()> {
          int pronto[2];
          EXPECT_EQ(pipe(pronto), 0);
          const pid_t terzo = fork();
          if (terzo == 0) {
            auto prm = std::make_unique<tag_BTRVFilePrm>();
            std::snprintf(prm->FileName, sizeof prm->FileName, "%s/Ana_PDC.Btr", Anno("ALFA", "2024").c_str());
            if (gBtFile.OpenFile(prm.get(), 0, nullptr, BtSilenzio::Tace) != 0) _exit(1);
            (void)!write(pronto[1], "k", 1);
            for (;;) pause();
          }
          close(pronto[1]);
          char c = 0;
          EXPECT_EQ(read(pronto[0], &c, 1), 1);
          close(pronto[0]);
          return [terzo] {
            kill(terzo, SIGKILL);
            waitpid(terzo, nullptr, 0);
          };
        },
        true, ucciso, [](pid_t pid) { return NomeProgramma(pid) + " (processo " + std::to_string(pid) + ")"; });
    if (HasFatalFailure()) return;
  }
}

// Another program stopped in the middle of a large write holds the year:
// the creation waits a moment, then refuses naming the program and the
// file; once that program is killed, its half-written transaction is
// rolled back before the copy, and the year made is whole.
TEST_F(NuovoEsercizioTest, AWriterStoppedMidTransactionIsNamedAndAWriterKilledLeavesAWholeYear) {
  if (OnServer()) GTEST_SKIP() << kSoloLocale;
  ASSERT_EQ(ApriTuttiIFile(Source("2024"), 1), 1);
  const long clienti = Conta(PB_PDC), fatture = Conta(PB_FDV);
  ChiudiTuttiIFile();
  const FileSnapshot prima = FileSnapshot::Of(Root());
  const pid_t pid = Scrittore(6000, false);
  Crea(false, false);
  char nome[64] = {};
  std::ifstream("/proc/self/comm").getline(nome, sizeof nome);
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"L'esercizio 2025 non è stato creato:\nil file\n" + Anno("ALFA", "2024") +
                                     "/AnaFat.Btr\nè in uso da " + nome + " (processo " + std::to_string(pid) +
                                     ").\nChiudere la ditta nell'altro programma "
                                     "e riprovare."});
  std::set<std::string> cartelle;
  for (const auto& e : fs::directory_iterator(fs::path(Root()) / "ALFA"))
    if (e.is_directory()) cartelle.insert(e.path().filename());
  EXPECT_EQ(cartelle, std::set<std::string>{"2024"});
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The file as the killed program left it: pages of its transaction in
  // it, the journal that takes them out beside it.
  EXPECT_NE(prima.Diff(FileSnapshot::Of(Root())), "");
  AnnoSenzaIlLavoroInterrotto(clienti, fatture);
}

// A program killed between the commits of the files of one transaction:
// the file committed keeps the journal that takes it back, which the
// creation settles before the copy.
TEST_F(NuovoEsercizioTest, AWriterKilledBetweenTheCommitsOfTwoFilesLeavesAWholeYear) {
  if (OnServer()) GTEST_SKIP() << kSoloLocale;
  ASSERT_EQ(ApriTuttiIFile(Source("2024"), 1), 1);
  const long clienti = Conta(PB_PDC), fatture = Conta(PB_FDV);
  ChiudiTuttiIFile();
  Scrittore(1, true);
  EXPECT_TRUE(fs::exists(btr::JournalPath(Anno("ALFA", "2024") + "/Ana_PDC.Btr")));
  AnnoSenzaIlLavoroInterrotto(clienti, fatture);
}

// The checker names a data file whose rows are not what its counts say.
TEST_F(NuovoEsercizioTest, TheCheckerNamesADamagedFile) {
  if (OnServer()) GTEST_SKIP() << kSoloLocale;
  const std::string path = Anno("ALFA", "2024") + "/Ana_PDC.Btr";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DELETE FROM rec WHERE id = (SELECT max(id) FROM rec)", nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
  ASSERT_EQ(ApriTuttiIFile(Source("2024"), 1), 1);
  const Problems p = CheckDataFiles();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.front().rfind(path + ": file danneggiato: ", 0), 0u) << p.front();
}

TEST_F(NuovoEsercizioTest, FailingCopyLeavesNothingBehind) {
  if (OnServer()) GTEST_SKIP() << kSoloLocale;
  fs::create_symlink(Anno("ALFA", "2024") + "/manca", Anno("ALFA", "2024") + "/Rotto.Btr");
  const FileSnapshot prima = FileSnapshot::Of(Root());
  Crea(false, false);
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"L'esercizio 2025 non è stato creato:\nil file\n" + Anno("ALFA", "2024") +
                                     "/Rotto.Btr\nnon si è potuto leggere (non trovato)."});
  EXPECT_FALSE(fs::exists(Anno("ALFA", "2025")));
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
}

TEST_F(NuovoEsercizioTest, ExistingYearIsWarnedAndNeverTouched) {
  if (OnServer()) GTEST_SKIP() << kSoloLocale;
  fs::create_directory(Anno("ALFA", "2025"));
  std::ofstream(Anno("ALFA", "2025") + "/Orv_Tab.Btr") << "mio";
  const FileSnapshot prima = FileSnapshot::Of(Root());
  box_.Answer(win::IDOK);
  box_.Answer(win::IDOK);
  Crea(false, false);
  EXPECT_EQ(box_.Texts(),
            (std::vector<std::string>{
                "L'esercizio 2025 esiste già nella cartella\n" + Anno("ALFA", "2025"),
                "L'esercizio 2025 non è stato creato:\nla cartella\n" + Anno("ALFA", "2025") + "\nesiste già."}));
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
}

// The disk fails as the new year's files are opened again for the totals
// reset: said in plain words as the disk's error, or as the folder that
// cannot be read, never as an invalid file name; the year is made, no
// reset runs.
std::string gAnnoNuovo;
int gErroreApertura = 0;
int AperturaNuovoAnno(btr::OpenStep step, const char* path) {
  return step == btr::OpenStep::Look && std::string(path).rfind(gAnnoNuovo, 0) == 0 ? gErroreApertura : 0;
}

TEST_F(NuovoEsercizioTest, ADiskFailingAtTheReopeningIsSaidAsTheDisksError) {
  if (OnServer()) GTEST_SKIP() << kSoloLocale;
  gAnnoNuovo = Anno("ALFA", "2025") + "/";
  for (const auto& [err, testo] : std::vector<std::pair<int, std::string>>{
           {EIO, "non è stato aperto: il disco ha dato un errore.\nControllare il disco e riprovare."},
           {EACCES, "La cartella\n" + Anno("ALFA", "2025") + "\nnon si può leggere: mancano i permessi.\n"}}) {
    SCOPED_TRACE(err);
    fs::remove_all(Anno("ALFA", "2025"));
    box_.Clear();
    for (int i = 0; i < 64; ++i) box_.Answer(win::IDOK);
    gErroreApertura = err;
    btr::SetOpenFault(AperturaNuovoAnno);
    Crea(false, false);
    btr::SetOpenFault(nullptr);
    ASSERT_FALSE(box_.Texts().empty());
    EXPECT_NE(box_.Texts()[0].find(testo), std::string::npos) << box_.Texts()[0];
    for (const std::string& t : box_.Texts()) EXPECT_EQ(t.find("Nome del file non valido"), std::string::npos) << t;
    EXPECT_TRUE(fs::exists(Anno("ALFA", "2025") + "/Ana_PDC.Btr"));
  }
  box_.Clear();
}

TEST_F(NuovoEsercizioTest, FoldersComeFromTheDataSourceNotFromStaleGlobals) {
  if (OnServer()) GTEST_SKIP() << kSoloLocale;
  ASSERT_EQ(CreaAziendaEsercizio(Root(), "BETA", "2030"), 1);
  // A refused change of source to BETA left the globals naming it.
  gDirAzienda = (fs::path(Root()) / "BETA").string();
  gDirEsercizio = Anno("BETA", "2030");
  gCodiceAzienda = "BETA";
  gEsercizio = 2030;
  const FileSnapshot beta = FileSnapshot::Of((fs::path(Root()) / "BETA").string());
  Crea(false);
  EXPECT_TRUE(fs::exists(Anno("ALFA", "2025") + "/Ana_PDC.Btr"));
  EXPECT_FALSE(fs::exists(Anno("BETA", "2031")));
  EXPECT_EQ(beta.Diff(FileSnapshot::Of((fs::path(Root()) / "BETA").string())), "");
  EXPECT_EQ(gCodiceAzienda, "BETA");  // left as found
}

// The same on a data root on the PostgreSQL server of the tests.
class NuovoEsercizioServerTest : public NuovoEsercizioTest {
 protected:
  void SetUp() override {
    const char* prima = std::getenv("ORV_TEST_ROOT");
    prima_ = prima ? prima : "";
    setenv("ORV_TEST_ROOT", "server", 1);
    NuovoEsercizioTest::SetUp();
  }
  void TearDown() override {
    NuovoEsercizioTest::TearDown();
    // As it was: a run on the server stays so.
    if (prima_.empty())
      unsetenv("ORV_TEST_ROOT");
    else
      setenv("ORV_TEST_ROOT", prima_.c_str(), 1);
  }
  std::string prima_;
};

TEST_F(NuovoEsercizioServerTest, NextYearMadeWholeBesideTheCurrentOne) {
  AnnoDiMagazzino();
  const FileSnapshot prima = FileSnapshot::Of(Root());
  Crea(false, true, true);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata con successo."});
  std::vector<dataroot::Entry> cartelle;
  ASSERT_EQ(dataroot::List(dataroot::Join(Root(), "ALFA"), cartelle), dataroot::Result::Ok);
  std::set<std::string> nomi;
  for (const auto& e : cartelle)
    if (e.folder) nomi.insert(e.name);
  EXPECT_EQ(nomi, (std::set<std::string>{"2024", "2025"}));
  ASSERT_EQ(ApriTuttiIFile(Source("2025"), 1), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(Conta(PB_MCO), 0);
  EXPECT_EQ(Conta(PB_MMA), 0);
  for (int32_t a = 1; a <= 5; ++a) EXPECT_EQ(stocktest::Leggi(a).Qta().Carichi(), 0.0) << a;
  EXPECT_DATA_SOUND();
  ChiudiTuttiIFile();
  ASSERT_EQ(dataroot::RemoveAll(Anno("ALFA", "2025")), dataroot::Result::Ok);
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
}

TEST_F(NuovoEsercizioServerTest, AWriteFailingWhileClearingTheStockLeavesNoYear) { ScritturaFallita(); }

// Another workstation in the middle of a transaction: the year is copied
// as the commits left it, without that transaction's writes.
TEST_F(NuovoEsercizioServerTest, AWriterInTheMiddleOfATransactionStaysOutOfTheYear) {
  ASSERT_EQ(ApriTuttiIFile(Source("2024"), 1), 1);
  const long clienti = Conta(PB_PDC), fatture = Conta(PB_FDV);
  ChiudiTuttiIFile();
  const pid_t pid = Scrittore(50, false);
  AnnoSenzaIlLavoroInterrotto(clienti, fatture);
  kill(pid, SIGKILL);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
}

// A folder left by an attempt cut off goes at the next creation; one that
// a live program is building stays, unnamed.
TEST_F(NuovoEsercizioServerTest, AFolderLeftByAnAttemptCutOffGoesAndOneBeingBuiltStays) {
  const std::string azienda = dataroot::Join(Root(), "ALFA");
  const std::string lasciata = dataroot::Join(azienda, "2025.nuovo-0123456789abcdef");
  const std::string inCorso = dataroot::Join(azienda, "2026.nuovo-fedcba9876543210");
  ASSERT_EQ(dataroot::MakeFolder(lasciata), dataroot::Result::Ok);
  ASSERT_EQ(dataroot::WriteFile(dataroot::Join(lasciata, "Città.txt"), "mezzo"), dataroot::Result::Ok);
  ASSERT_EQ(dataroot::MakeFolder(inCorso), dataroot::Result::Ok);
  const dataroot::FolderHold altro(inCorso);
  ASSERT_EQ(altro.Outcome(), dataroot::Result::Ok);
  Crea(false);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata con successo."});
  EXPECT_FALSE(dataroot::Exists(lasciata));
  EXPECT_TRUE(dataroot::IsFolder(inCorso));
  ASSERT_EQ(ApriTuttiIFile(Source("2025"), 1), 1);
  EXPECT_EQ(Conta(PB_MCO), 0);
  EXPECT_DATA_SOUND();
}

// Two workstations create the next year at once: the first, kept while
// its copy waits for a file another session locked, goes on once it is
// let go, or killed there leaves its folder to the next creation.
TEST_F(NuovoEsercizioServerTest, TwoCreationsAtOnceTheSecondIsRefusedNamingTheFirst) {
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  for (const bool ucciso : {false, true}) {
    SCOPED_TRACE(ucciso ? "killed" : "goes on");
    dataroot::RemoveAll(Anno("ALFA", "2025"));
    DueInsieme(
        [&]() -> std::function<void()> {
          // The table of a file of the year, locked by a session of its own.
          std::string root, rel;
          EXPECT_TRUE(dataroot::pg::Split(dataroot::Join(Anno("ALFA", "2024"), "Ana_PDC.Btr"), root, rel));
          dataroot::Result why;
          auto c = std::make_shared<dataroot::pg::Conn>(dataroot::pg::Connect(root, why));
          EXPECT_TRUE(*c);
          if (!*c) return [] {};
          dataroot::pg::Res id = dataroot::pg::Exec(c->get(), "SELECT id FROM orv_entry WHERE path = $1", {rel}, true);
          EXPECT_EQ(PQntuples(id.get()), 1);
          const std::string tabella = dataroot::pg::TableName(std::stoll(PQgetvalue(id.get(), 0, 0)));
          EXPECT_TRUE(dataroot::pg::Ok(
              dataroot::pg::Query(c->get(), ("BEGIN; LOCK TABLE " + tabella + " IN ACCESS EXCLUSIVE MODE").c_str())
                  .get()));
          return [c] { dataroot::pg::Query(c->get(), "COMMIT"); };
        },
        false, ucciso,
        [&](pid_t pid) {
          return NomeProgramma(pid) + " su " + std::string(host).substr(0, 24) + " (processo " + std::to_string(pid) +
                 ")";
        });
    if (HasFatalFailure()) return;
  }
}

}  // namespace
