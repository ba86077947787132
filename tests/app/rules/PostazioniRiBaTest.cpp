// Two clerks on the server data root collect the same open bank-receipt
// due dates, and each saves its list and writes the CBI flow of what it
// saved: one after the other, and at the same moment. Every receipt goes
// into one list and one flow, each due date names the list that holds it,
// and the clerk whose list lost its rows is told which list has them. A
// clerk's due-date import that splits the same due dates otherwise meets a
// list being saved: whichever takes the due dates' turn first, the other
// is told, and every flow asks what its stored due dates ask. So does an
// invoice change that makes the due dates of one of them again: the list
// never names a due date that is gone, and a presented one is never
// deleted.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "BtrTesting.h"
#include "CbiChecker.h"
#include "DaPagare.h"
#include "DataChecker.h"
#include "ImportTxt.h"
#include "Importazioni.h"
#include "PostazioniServer.h"
#include "RiBaChecker.h"
#include "RecordKey.h"
#include "RiBaFixture.h"
#include "ScadenzePresentate.h"
#include "TestoAvvisi.h"

namespace postazioni_riba {
namespace {

using namespace riba_test;
using ::testing::PrintToString;

constexpr int kFatture = 6;  // two receipts each

class PostazioniRiBaTest : public RiBaFixture {
 protected:
  void SetUp() override {
    RiBaFixture::SetUp();
    if (HasFatalFailure()) return;
    for (int i = 1; i <= kFatture; ++i)
      Fattura(100 + i, Data(i, 3, 2024), i % 2 ? kSocieta : kPrivato, i % 2 ? kBancaSocieta : kBancaPrivato, 250.0 * i);
    righe_ = Raccogli({0, 0, 0, 0, kBancaAzienda, 0});
    ASSERT_EQ(righe_.size(), 2u * kFatture);
    for (int p = 0; p < 2; ++p) std::filesystem::create_directory(Cartella(p));
    // The same due dates of every invoice, split otherwise: 10,00 moved
    // from the first instalment to the second.
    std::string file = "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tTOTALE\tDATASCADENZA\tIMPORTO\tNRATA\n";
    std::vector<tag_SCL> perFattura = Scadenze();
    std::sort(perFattura.begin(), perFattura.end(), [](const tag_SCL& a, const tag_SCL& b) {
      return std::make_pair(a.NumeroFattura(), a.DataScadenza()) < std::make_pair(b.NumeroFattura(), b.DataScadenza());
    });
    int32_t fattura = 0;
    for (const tag_SCL& sc : perFattura) {
      const bool prima = sc.NumeroFattura() != fattura;
      fattura = sc.NumeroFattura();
      std::string importo = win::Format("%.2f", orv::scadenze::DaPagareScadenza(sc) + (prima ? -10 : 10));
      importo[importo.find('.')] = ',';
      file += win::Format("Fattura\t%d\t%s\t%d\t0\t%s\t%s\t%d\n", static_cast<int>(fattura),
                          gUtil.Format10D(sc.DataFattura()).c_str(), static_cast<int>(sc.Cliente()),
                          gUtil.Format10D(sc.DataScadenza()).c_str(), importo.c_str(), prima ? 1 : 2);
    }
    scadenze_ = dir_.path().toStdString() + "/scadenze.txt";
    std::ofstream(scadenze_, std::ios::binary) << file;
    std::string why;
    origine_ = Root();
    server_ = postazioni_test::SulServer(origine_, "2024", why);
    if (server_.empty()) PGTEST_SKIP(why);
  }

  std::string Cartella(int p) const { return dir_.path().toStdString() + "/postazione" + std::to_string(p); }
  // The company copied again to the server as it was before the first
  // round, and both clerks' folders emptied.
  void Ricomincia() {
    std::string why;
    server_ = postazioni_test::SulServer(origine_, "2024", why);
    ASSERT_FALSE(server_.empty()) << why;
    for (int p = 0; p < 2; ++p) {
      std::filesystem::remove_all(Cartella(p));
      std::filesystem::create_directory(Cartella(p));
    }
  }
  static std::string Contenuto(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Clerk p saves the rows both collected, as the list dialog does, and
  // writes the flow of what it saved; both files and what it was told go
  // into its folder. 0 when it got through.
  int Salva(int p) {
    const std::string cartella = Cartella(p);
    std::vector<tag_TmpRIBA> righe = righe_;
    const NomeRiBa nome{kData, kBancaAzienda, ProgressivoNuovaListaRiBa(kData, kBancaAzienda, nullptr)};
    if (nome.progressivo < 0) return 1;
    TestataListaRiBa t;
    t.dataPresentazione = kData;
    t.banca = kBancaAzienda;
    DestinoAvvisi avvisi;
    const std::string lrb = NomeFileListaRiBa(cartella, kData, kBancaAzienda, nome.progressivo) + ".LRB";
    const int fatto = SalvaFileListaRiBa(&righe, nome, true, t, lrb, avvisi);
    std::ofstream detto(cartella + "/detto.txt");
    for (const Avviso& a : avvisi.PrendiAvvisi()) detto << a.testo << "\n";
    if (!fatto) return std::filesystem::exists(lrb) ? 2 : 0;
    const std::vector<tag_TmpRIBA> flusso = RigheFlussoRiBa(righe, nome, avvisi);
    for (const Avviso& a : avvisi.PrendiAvvisi()) detto << a.testo << "\n";
    DatiCreditoreCBI c = Creditore(kData);
    c.progressivo = nome.progressivo;
    std::vector<CFixedRecord> record;
    CExportSink cbs;
    if (!ComponiCBI(flusso, c, Fiscale, &record, avvisi) ||
        !cbs.Open(NomeFileCBI(cartella, kData, kBancaAzienda, nome.progressivo) + ".CBS") ||
        !ScriviCBI(cbs, record, avvisi) || !cbs.Commit())
      return 3;
    return 0;
  }

  // Clerk p imports the file that splits the due dates otherwise; what it
  // was told goes into its folder. 0 when it got through or was refused.
  // Checked already by Controlla(), the import only acquires.
  int Importa(int p) {
    std::ofstream detto(Cartella(p) + "/detto.txt");
    if (!controllo_) Controlla();
    orv::exchange::CImportTxt& f = *controllo_;
    if (!f.PuoAcquisire()) {
      for (const std::string& r : f.Rifiuti()) detto << r << "\n";
      return f.Lette() ? 0 : 4;
    }
    const auto esito = f.Acquisisci();
    if (esito != orv::exchange::CImportTxt::Esito::Completa) detto << f.Messaggio() << "\n";
    return esito == orv::exchange::CImportTxt::Esito::Completa || esito == orv::exchange::CImportTxt::Esito::Errore ? 0
                                                                                                                    : 5;
  }

  // Clerk p adds a line of 100,00 to invoice 101, as the invoice window
  // does: its due dates are made again. What it was told goes into its
  // folder; 0 when it got through or was refused.
  int CambiaFattura(int p) {
    DestinoAvvisi avvisi;
    CCommonFDV fdv;
    fdv.InoltraA(avvisi);
    tag_TabF1 f1;
    tag_FDV f;
    if (!gCommonRecord.GetRecordFatturaDiVendita(&f, Data(1, 3, 2024), 101)) return 6;
    tag_DFV r;
    r.SetDescrizione(win::Utf8ToCp1252("Caffè € Città"));
    r.SetQuantita(1);
    r.SetPrezzo(100);
    r.SetAliquotaIVA(22);
    const int fatto = fdv.InsRigaFDV(&f1, &f, &r);
    const std::string detto = TestoAvvisi(avvisi);
    std::ofstream(Cartella(p) + "/detto.txt") << detto;
    return fatto == 1 || !detto.empty() ? 0 : 7;
  }

  // After clerk 0's save and clerk 1's change of invoice 101: either the
  // list holds its due dates, presented, and the change was refused naming
  // the list; or they were made again from the new line, the list left
  // them out and its clerk was told. Every flow asks what its stored due
  // dates ask.
  void VerificaFattura() {
    std::vector<tag_SCL> della101;
    std::map<std::string, int64_t> chiede;  // due date (GGMMAA) and invoice: cents
    int presentate = 0;
    for (const tag_SCL& sc : Scadenze()) {
      chiede[gUtil.Format6D(sc.DataScadenza()) + std::to_string(sc.NumeroFattura())] =
          std::llround(orv::scadenze::DaPagareScadenza(sc) * 100);
      presentate += ScadenzaPresentata(sc);
      if (sc.NumeroFattura() == 101) della101.push_back(sc);
    }
    ASSERT_EQ(della101.size(), 2u);
    int ricevute = 0;
    for (const auto& e : std::filesystem::directory_iterator(Cartella(0)))
      if (e.path().extension() == ".CBS") {
        FlussoCBI f;
        EXPECT_EQ(ControllaCBI(Contenuto(e.path().string()), &f), "");
        for (const RicevutaCBI& r : f.ricevute) {
          ++ricevute;
          int64_t centesimi = -1;
          for (const auto& [k, v] : chiede)
            if (k.substr(0, 6) == r.scadenza && v == r.centesimi) centesimi = v;
          EXPECT_EQ(r.centesimi, centesimi) << "the receipt of " << r.scadenza << " asks no stored due date";
        }
      }
    EXPECT_EQ(ricevute, presentate);
    const std::string lista = win::Cp1252ToUtf8(Contenuto(Cartella(0) + "/detto.txt"));
    const std::string fattura = win::Cp1252ToUtf8(Contenuto(Cartella(1) + "/detto.txt"));
    if (ScadenzaPresentata(della101[0])) {
      EXPECT_EQ(presentate, static_cast<int>(righe_.size()));
      EXPECT_EQ(lista, "");
      EXPECT_NE(fattura.find("è stata presentata alla banca\nnella lista Ri.Ba. LRB20240315_00801.lrb (flusso CBI "
                             "CBSTII20240315_00801.cbs)."),
                std::string::npos)
          << fattura;
      for (const tag_SCL& sc : della101)
        EXPECT_EQ(std::llround(orv::scadenze::DaPagareScadenza(sc) * 100), 15250) << "unchanged";
    } else {
      EXPECT_EQ(presentate, static_cast<int>(righe_.size()) - 2);
      EXPECT_EQ(fattura, "");
      for (const tag_SCL& sc : della101)
        EXPECT_EQ(std::llround(orv::scadenze::DaPagareScadenza(sc) * 100), 6100) << "made again";
      EXPECT_NE(lista.find("La scadenza del 31/03/2024 della fattura 101 del 01/03/2024 (Società Né Più) "),
                std::string::npos)
          << lista;
    }
    EXPECT_EQ(PrintToString(CheckListeRiBa({Cartella(0)})), "{}");
    EXPECT_DATA_SOUND();
  }

  void Controlla() {
    importazione_ = orv::exchange::ImportazioneScadenze();
    controllo_ = std::make_unique<orv::exchange::CImportTxt>(*importazione_);
    if (controllo_->Leggi(scadenze_)) controllo_->Controlla();
  }

  // After clerk 0's save and clerk 1's import: either the list holds every
  // due date as collected and the import was refused, or the due dates are
  // split as the file says and the list was not saved, its clerk told
  // why. Every receipt of a flow asks what its stored due date asks.
  void VerificaImport() {
    const std::vector<tag_SCL> scadenze = Scadenze();
    ASSERT_EQ(scadenze.size(), righe_.size());
    std::map<std::string, int64_t> chiede;  // due date (GGMMAA): cents
    int presentate = 0;
    for (const tag_SCL& sc : scadenze) {
      chiede[gUtil.Format6D(sc.DataScadenza())] = std::llround(orv::scadenze::DaPagareScadenza(sc) * 100);
      presentate += ScadenzaPresentata(sc);
    }
    int ricevute = 0;
    for (const auto& e : std::filesystem::directory_iterator(Cartella(0)))
      if (e.path().extension() == ".CBS") {
        FlussoCBI f;
        EXPECT_EQ(ControllaCBI(Contenuto(e.path().string()), &f), "");
        for (const RicevutaCBI& r : f.ricevute) {
          ++ricevute;
          EXPECT_EQ(r.centesimi, chiede[r.scadenza]) << "the receipt of " << r.scadenza;
        }
      }
    const std::string lista = win::Cp1252ToUtf8(Contenuto(Cartella(0) + "/detto.txt"));
    const std::string importazione = win::Cp1252ToUtf8(Contenuto(Cartella(1) + "/detto.txt"));
    if (presentate) {
      EXPECT_EQ(presentate, static_cast<int>(scadenze.size()));
      EXPECT_EQ(ricevute, presentate);
      EXPECT_EQ(lista, "");
      EXPECT_NE(importazione.find("ha delle scadenze già presentate o pagate."), std::string::npos) << importazione;
    } else {
      EXPECT_EQ(ricevute, 0);
      EXPECT_EQ(importazione, "");
      EXPECT_EQ(lista.substr(0, lista.find('\n')),
                "La lista non è stata salvata: le sue scadenze sono cambiate dopo la raccolta o sono già presentate.");
      EXPECT_NE(lista.find("La scadenza del 31/03/2024 della fattura 101 del 01/03/2024 (Società Né Più) è cambiata "
                           "dopo la raccolta della lista: chiede "),
                std::string::npos)
          << lista;
    }
    EXPECT_EQ(PrintToString(CheckListeRiBa({Cartella(0)})), "{}");
    EXPECT_DATA_SOUND();
  }

  // One flow of all the receipts, one list holding every due date, which
  // names it; the other clerk told, naming that list for the receipts.
  void Verifica() {
    int flussi = 0, ricevute = 0, informati = 0;
    for (int p = 0; p < 2; ++p) {
      for (const auto& e : std::filesystem::directory_iterator(Cartella(p)))
        if (e.path().extension() == ".CBS") {
          FlussoCBI f;
          EXPECT_EQ(ControllaCBI(Contenuto(e.path().string()), &f), "");
          ++flussi;
          ricevute += static_cast<int>(f.ricevute.size());
        }
      const std::string detto = win::Cp1252ToUtf8(Contenuto(Cartella(p) + "/detto.txt"));
      if (detto.empty()) continue;
      ++informati;
      EXPECT_EQ(detto.substr(0, detto.find('\n')),
                "La lista non è stata salvata: le sue scadenze sono già presentate.");
      size_t n = 0;
      for (size_t at = detto.find(kPresentata); at != std::string::npos; at = detto.find(kPresentata, at + 1)) ++n;
      // The box names ten of them and counts the rest.
      ASSERT_GT(righe_.size(), 10u);
      EXPECT_EQ(n, 10u) << detto;
      EXPECT_NE(detto.find("\n... e altre " + std::to_string(righe_.size() - 10) + " scadenze."), std::string::npos)
          << detto;
      EXPECT_NE(
          detto.find("La scadenza del 31/03/2024 della fattura 101 del 01/03/2024 (Società Né Più) è già "
                     "presentata nella lista Ri.Ba. LRB20240315_00801.lrb (flusso CBI CBSTII20240315_00801.cbs)."),
          std::string::npos)
          << detto;
    }
    EXPECT_EQ(flussi, 1);
    EXPECT_EQ(ricevute, static_cast<int>(righe_.size())) << "each receipt asked of its debtor once";
    EXPECT_EQ(informati, 1);
    for (const tag_SCL& s : Scadenze()) {
      EXPECT_EQ(s.FlagScadenza(), SCAD_PRESENTATA);
      EXPECT_EQ(s.DataPresentazione(), kData);
      EXPECT_EQ(s.ProgressivoPresentazione(), 0);
    }
    EXPECT_EQ(PrintToString(CheckListeRiBa({Cartella(0), Cartella(1)})), "{}");
    EXPECT_DATA_SOUND();
  }

  static constexpr const char* kPresentata = "è già presentata nella lista Ri.Ba. LRB20240315_00801.lrb ";
  const double kData = Data(15, 3, 2024);
  std::vector<tag_TmpRIBA> righe_;
  std::string scadenze_;
  std::string origine_;  // the company before the clerks
  std::unique_ptr<orv::exchange::Importazione> importazione_;
  std::unique_ptr<orv::exchange::CImportTxt> controllo_;
};

// Clerk 0 saves a list of the first rows and, once clerk 1 has moved the
// first of them ten days on in their card (which keeps their "Presentata"
// mark), writes the list's flow from its file, then a new list of what is
// left to present and its flow. Each clerk a process of its own. Every
// due date goes to the bank once, the moved ones by the new list; the
// texts say they moved and were given back.
TEST_F(PostazioniRiBaTest, DueDatesMovedByAnotherClerkAfterTheListGoToTheBankByANewList) {
  struct Caso {
    const char* caso;
    size_t righe, spostate;
  };
  const Caso casi[] = {{"one of two", 2, 1}, {"both", 2, 2}, {"both, beside other invoices", 2 * kFatture, 2}};
  bool primo = true;
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.caso);
    if (!primo) {
      ASSERT_NO_FATAL_FAILURE(Ricomincia());
    }
    primo = false;
    const postazioni_test::Segni segni("spostate");
    const std::string segno = segni.Prefisso();
    const std::string cartella = Cartella(0);
    auto lista = [&](const std::vector<tag_TmpRIBA>& righe, int progressivo, std::ofstream& detto) {
      std::vector<tag_TmpRIBA> v = righe;
      const NomeRiBa nome{kData, kBancaAzienda, progressivo};
      TestataListaRiBa t;
      t.dataPresentazione = kData;
      t.banca = kBancaAzienda;
      DestinoAvvisi avvisi;
      const int fatto = SalvaFileListaRiBa(
          &v, nome, true, t, NomeFileListaRiBa(cartella, kData, kBancaAzienda, progressivo) + ".LRB", avvisi);
      for (const Avviso& a : avvisi.PrendiAvvisi()) detto << a.testo << "\n";
      return fatto;
    };
    auto flusso = [&](const std::vector<tag_TmpRIBA>& righe, int progressivo, std::ofstream& detto) {
      DatiCreditoreCBI cr = Creditore(kData);
      cr.progressivo = progressivo;
      DestinoAvvisi avvisi;
      ScriviFlussoRiBa(righe, {kData, kBancaAzienda, progressivo}, cr, Fiscale,
                       NomeFileCBI(cartella, kData, kBancaAzienda, progressivo) + ".CBS", avvisi);
      for (const Avviso& a : avvisi.PrendiAvvisi()) detto << a.testo << "\n";
    };
    const std::vector<int> esiti = postazioni_test::TuttiInsieme(Source(), box_, 2, [&](int p) -> int {
      if (p == 1) {
        if (!postazioni_test::Aspetta(segno + "salvata")) return 11;
        for (size_t i = 0; i < c.spostate; ++i) {
          tag_SCL vista = ChiaveScadenzaRiBa(righe_[i]);
          if (gCommonRecord.GetRecordScadenzaCliente(&vista) != 1) return 12;
          tag_SCL nuova = vista;
          nuova.SetDataScadenza(i == 0 ? Data(10, 4, 2024) : Data(10, 5, 2024));
          std::string rifiuto;
          if (ScriviScadenzaCliente(&vista, &nuova, &rifiuto) != 1) return 13;
        }
        postazioni_test::Segna(segno + "spostate");
        return 0;
      }
      std::ofstream detto(cartella + "/detto.txt");
      if (lista({righe_.begin(), righe_.begin() + static_cast<long>(c.righe)}, 0, detto) != 1) return 14;
      postazioni_test::Segna(segno + "salvata");
      if (!postazioni_test::Aspetta(segno + "spostate")) return 15;
      // The list read back from its file, as "Presentate" loads it.
      TestataListaRiBa t;
      std::vector<tag_TmpRIBA> righe;
      DestinoAvvisi avvisi;
      if (!DecodificaListaRiBa(Contenuto(NomeFileListaRiBa(cartella, kData, kBancaAzienda, 0) + ".LRB"), &t, &righe,
                               avvisi))
        return 16;
      if (ProgressivoListaCaricata(righe, t.dataPresentazione, t.banca, 0) != 0) return 17;
      flusso(righe, 0, detto);
      // What is left to present, the moved due dates among it.
      const std::vector<tag_TmpRIBA> resto = Raccogli({0, 0, 0, 0, kBancaAzienda, 0});
      if (resto.empty()) return 18;
      if (lista(resto, 1, detto) != 1) return 19;
      flusso(resto, 1, detto);
      return 0;
    });
    EXPECT_EQ(esiti, (std::vector<int>{0, 0}));
    int presentate = 0, ricevute = 0;
    for (const tag_SCL& sc : Scadenze()) presentate += ScadenzaPresentata(sc);
    for (const auto& e : std::filesystem::directory_iterator(cartella))
      if (e.path().extension() == ".CBS") {
        FlussoCBI f;
        EXPECT_EQ(ControllaCBI(Contenuto(e.path().string()), &f), "");
        ricevute += static_cast<int>(f.ricevute.size());
      }
    EXPECT_EQ(presentate, static_cast<int>(righe_.size()));
    EXPECT_EQ(ricevute, static_cast<int>(righe_.size())) << "each due date sent once";
    const std::string detto = win::Cp1252ToUtf8(Contenuto(cartella + "/detto.txt"));
    EXPECT_NE(detto.find("La scadenza del 31/03/2024 della fattura 101 del 01/03/2024 (Società Né Più) "),
              std::string::npos)
        << detto;
    EXPECT_NE(
        detto.find(c.spostate == 1 ? "è stata spostata al 10/04/2024 dopo la raccolta della lista. Torna tra le "
                                     "scadenze da presentare."
                                   : "è stata spostata o data a un altro cliente dopo la raccolta della lista; la "
                                     "fattura ha ora queste altre scadenze: 10/04/2024, 10/05/2024. Torna tra "
                                     "le scadenze da presentare."),
        std::string::npos)
        << detto;
    EXPECT_EQ(detto.find("cancellata"), std::string::npos) << detto;
    EXPECT_EQ(PrintToString(CheckListeRiBa({cartella})), "{}");
    EXPECT_DATA_SOUND();
  }
}

TEST_F(PostazioniRiBaTest, TheSecondClerkToSaveTheSameDueDatesIsToldAndWritesNoFlow) {
  for (int p = 0; p < 2; ++p)
    EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1, [&](int) { return Salva(p); }), std::vector<int>{0});
  EXPECT_TRUE(Contenuto(Cartella(0) + "/detto.txt").empty()) << "the first clerk saved its whole list";
  Verifica();
}

TEST_F(PostazioniRiBaTest, TwoClerksSavingTheSameDueDatesAtOnceGiveOneListAndOneFlow) {
  const postazioni_test::RegistroServer registro = postazioni_test::InizioRegistroServer();
  EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 2, [&](int p) { return Salva(p); }),
            (std::vector<int>{0, 0}));
  Verifica();
  EXPECT_EQ(PrintToString(postazioni_test::BlocchiReciproci(registro, server_)), "{}");
}

// The import first: the list collected before it is not saved, its clerk
// told which due dates changed; the list first: the import is refused.
TEST_F(PostazioniRiBaTest, AListCollectedBeforeAnImportOfItsDueDatesIsNotSavedWithTheOldAmounts) {
  EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1, [&](int) { return Importa(1); }), std::vector<int>{0});
  EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1, [&](int) { return Salva(0); }), std::vector<int>{0});
  VerificaImport();
}

TEST_F(PostazioniRiBaTest, AnImportOfTheDueDatesOfASavedListIsRefused) {
  EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1, [&](int) { return Salva(0); }), std::vector<int>{0});
  EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1, [&](int) { return Importa(1); }), std::vector<int>{0});
  VerificaImport();
}

// At the same moment: the two wait for each other on the due dates' turn,
// never a record error, never a deadlock.
TEST_F(PostazioniRiBaTest, AListSaveAndAnImportOfItsDueDatesAtOnceWaitForEachOther) {
  for (int giro = 0; giro < 3; ++giro) {
    SCOPED_TRACE(giro);
    // Checked before: the import starts with its acquisition.
    Controlla();
    ASSERT_TRUE(controllo_->PuoAcquisire()) << PrintToString(controllo_->Rifiuti());
    const postazioni_test::RegistroServer registro = postazioni_test::InizioRegistroServer();
    EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 2, [&](int p) { return p == 0 ? Salva(0) : Importa(1); }),
              (std::vector<int>{0, 0}));
    VerificaImport();
    EXPECT_EQ(PrintToString(postazioni_test::BlocchiReciproci(registro, server_)), "{}");
    if (HasFailure()) break;
    // The next round from the due dates as collected.
    ASSERT_NO_FATAL_FAILURE(Ricomincia());
  }
}

// A list save and a change of one of its invoices at the same moment: the
// two wait for each other on the due dates' turn; whichever comes first,
// the other decides on the due dates it left.
TEST_F(PostazioniRiBaTest, AListSaveAndAChangeOfOneOfItsInvoicesAtOnceWaitForEachOther) {
  for (int giro = 0; giro < 4; ++giro) {
    SCOPED_TRACE(giro);
    const postazioni_test::RegistroServer registro = postazioni_test::InizioRegistroServer();
    EXPECT_EQ(
        postazioni_test::TuttiInsieme(Source(), box_, 2, [&](int p) { return p == 0 ? Salva(0) : CambiaFattura(1); }),
        (std::vector<int>{0, 0}));
    VerificaFattura();
    EXPECT_EQ(PrintToString(postazioni_test::BlocchiReciproci(registro, server_)), "{}");
    if (HasFailure()) break;
    ASSERT_NO_FATAL_FAILURE(Ricomincia());
  }
}

// A change of the invoice while a list that presents its due dates is
// being saved: it waits for the list's commit, then finds them presented
// and is refused naming the list; never a record error, never a presented
// due date deleted.
TEST_F(PostazioniRiBaTest, AnInvoiceChangeWhileAListPresentsItsDueDatesWaitsAndIsRefused) {
  int via[2], parti[2];
  ASSERT_EQ(pipe(via), 0);
  ASSERT_EQ(pipe(parti), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(via[0]);
    close(parti[1]);
    if (ApriTuttiIFile(Source(), 0) != 1) _exit(100);
    postazioni_test::MandaSessioni(via[1]);
    close(via[1]);
    char c;
    (void)!read(parti[0], &c, 1);  // starts while the list is being saved
    const int esito = CambiaFattura(1);
    if (esito != 0) _exit(esito);
    ChiudiTuttiIFile();
    _exit(box_.shown.empty() ? 0 : 200);
  }
  close(via[1]);
  close(parti[0]);
  const std::string pids = postazioni_test::RiceviSessioni(via[0]);
  close(via[0]);
  // The list's save: under the due dates' turn the invoice's due dates
  // marked presented, its transaction held open until the change waits for
  // it (or has ended without waiting).
  ASSERT_EQ(gBtFile.InitTran(), 1);
  EXPECT_EQ(TurnoScadenze(), 0);
  for (tag_SCL sc : Scadenze()) {
    if (sc.NumeroFattura() != 101) continue;
    orv::RecordKey k;
    k.Add(sc.bytes, tag_SCL::kKeySize);
    EXPECT_EQ(gBtFile.GetEqualLockRec(FileOf(PB_SCL), sc.bytes, nullptr, k.b, 0), 0);
    sc.SetFlagScadenza(sc.FlagScadenza() | SCAD_PRESENTATA);
    sc.SetDataPresentazione(kData);
    sc.SetBancaPresentazione(kBancaAzienda);
    sc.SetProgressivoPresentazione(0);
    EXPECT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&sc), 1);
  }
  close(parti[1]);
  int status = 0;
  bool finito = false;
  const int attesa = postazioni_test::AttendiBlocco(pid, pids, status, finito);
  EXPECT_EQ(gBtFile.EndTran(), 1);
  if (!finito) waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  EXPECT_GT(attesa, 0) << "the change waited for the list";
  gBtFile.LettureFresche();  // the change's commit read, not what was read before
  const std::string fattura = win::Cp1252ToUtf8(Contenuto(Cartella(1) + "/detto.txt"));
  EXPECT_NE(
      fattura.find("è stata presentata alla banca\nnella lista Ri.Ba. LRB20240315_00801.lrb (flusso CBI "
                   "CBSTII20240315_00801.cbs).\nLe scadenze della fattura non si possono cambiare né cancellare."),
      std::string::npos)
      << fattura;
  int della101 = 0;
  for (const tag_SCL& sc : Scadenze()) {
    if (sc.NumeroFattura() != 101) continue;
    ++della101;
    EXPECT_TRUE(ScadenzaPresentata(sc));
    EXPECT_EQ(std::llround(orv::scadenze::DaPagareScadenza(sc) * 100), 15250) << "unchanged";
  }
  EXPECT_EQ(della101, 2);
  tag_FDV f;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&f, Data(1, 3, 2024), 101), 1);
  EXPECT_EQ(f.Imponibile(), 250) << "the invoice as it was";
  EXPECT_DATA_SOUND();
}

// One after the other, both ways.
TEST_F(PostazioniRiBaTest, AnInvoiceChangeAfterItsListIsRefusedAndAListAfterTheChangeLeavesItsDueDatesOut) {
  EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1, [&](int) { return Salva(0); }), std::vector<int>{0});
  EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1, [&](int) { return CambiaFattura(1); }),
            std::vector<int>{0});
  ASSERT_NO_FATAL_FAILURE(VerificaFattura());
  ASSERT_TRUE(ScadenzaPresentata(Scadenze()[0]));
  ASSERT_NO_FATAL_FAILURE(Ricomincia());
  EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1, [&](int) { return CambiaFattura(1); }),
            std::vector<int>{0});
  EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1, [&](int) { return Salva(0); }), std::vector<int>{0});
  VerificaFattura();
}

}  // namespace
}  // namespace postazioni_riba
