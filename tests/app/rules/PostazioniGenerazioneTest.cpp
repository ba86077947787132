// Two clerks each run the invoice generation from the same delivery notes,
// at the same moment, on the server data root: every note is invoiced
// once, by the one invoice that holds its lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "GenerazioneFattureFixture.h"
#include "PostazioniServer.h"

namespace postazioni_generazione {
namespace {

using namespace genfat_test;
using ::testing::PrintToString;

constexpr int kBolle = 6;

class PostazioniGenerazioneTest : public GenerazioneFixture {};

TEST_F(PostazioniGenerazioneTest, TwoGenerationsAtOnceInvoiceEachNoteOnce) {
  Contatore("NFDV", 20);
  std::vector<tag_BDV> bolle;
  for (int i = 0; i < kBolle; ++i) bolle.push_back(Bolla(D(4 + i, 3), i % 2 ? kRossi : kBianchi, 0, 'S', 2));
  std::string why;
  server_ = postazioni_test::SulServer(Root(), "2024", why);
  if (server_.empty()) PGTEST_SKIP(why);
  const postazioni_test::RegistroServer registro = postazioni_test::InizioRegistroServer();
  const std::string base = temp_.path().toStdString();
  const std::vector<int> esiti = postazioni_test::TuttiInsieme(Source(), box_, 2, [&](int p) {
    // Each clerk's working file in a temporary folder of its own.
    const std::string cartella = base + "/p" + std::to_string(p) + "/";
    if (::mkdir(cartella.c_str(), 0700) != 0) return 10;
    gDirTemp = cartella;
    tag_SelGenFat s;
    s.DataRiferimento = s.DataFatture = D(25, 3);
    CCommonGenFat::CalcolaPeriodi(&s);
    CCommonGenFat g;
    TotaliGenFat t;
    if (g.GeneraProspetto(s, D(1, 6), &t) != 1) return 11;
    int fatte = 0;
    if (g.GeneraFatture(&f1, &fatte) != 1) return 12;
    return g.PrendiAvvisi().empty() ? 0 : 13;
  });
  EXPECT_EQ(esiti, std::vector<int>(2, 0));
  EXPECT_EQ(ContaFatture(), kBolle);
  // Each note names the one invoice whose lines come from it.
  std::map<int32_t, int> fattureDi;  // note -> invoices with its lines
  orv::RecordKey k;
  tag_FDV f;
  for (int st = gBtFile.GetGreaterEqualRec(&gPB[PB_FDV], f.bytes, k.b, 0, nullptr, BtSilenzio::Tace); st == 0;
       st = gBtFile.GetGreaterRec(&gPB[PB_FDV], f.bytes, k.b, 0, nullptr, BtSilenzio::Tace)) {
    std::map<int32_t, bool> viste;
    for (const tag_DFV& d : RigheFattura(f))
      if (d.NumeroBolla() != 0) viste[d.NumeroBolla()] = true;
    for (const auto& [b, _] : viste) ++fattureDi[b];
  }
  for (const tag_BDV& b : bolle) {
    SCOPED_TRACE(b.Numero());
    EXPECT_EQ(fattureDi[b.Numero()], 1);
    EXPECT_NE(LeggiBolla(b).NumeroFattura(), 0);
  }
  MovimentiNominanoLeFatture(bolle);
  EXPECT_EQ(PrintToString(postazioni_test::BlocchiReciproci(registro, server_)), "{}");
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace postazioni_generazione
