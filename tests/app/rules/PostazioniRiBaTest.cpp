// Two clerks on the server data root collect the same open bank-receipt
// due dates, and each saves its list and writes the CBI flow of what it
// saved: one after the other, and at the same moment. Every receipt goes
// into one list and one flow, each due date names the list that holds it,
// and the clerk whose list lost its rows is told which list has them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "CbiChecker.h"
#include "DataChecker.h"
#include "PostazioniServer.h"
#include "RiBaChecker.h"
#include "RiBaFixture.h"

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
    std::string why;
    server_ = postazioni_test::SulServer(Root(), "2024", why);
    if (server_.empty()) PGTEST_SKIP(why);
  }

  std::string Cartella(int p) const { return dir_.path().toStdString() + "/postazione" + std::to_string(p); }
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
      EXPECT_NE(detto.find("La scadenza del 31/03/2024 della fattura 101 del 01/03/2024 (Società Né Più) è già "
                           "presentata nella lista Ri.Ba. LRB20240315_00801 (flusso CBI CBSTII2024031500801)."),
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

  static constexpr const char* kPresentata = "è già presentata nella lista Ri.Ba. LRB20240315_00801 ";
  const double kData = Data(15, 3, 2024);
  std::vector<tag_TmpRIBA> righe_;
};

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

}  // namespace
}  // namespace postazioni_riba
