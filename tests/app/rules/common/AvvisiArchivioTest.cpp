// A rule whose engine call fails says the engine's notice (operation,
// status, where) to the destination its caller passed: nothing reaches the
// program's own reporter, and the dialog that shows the notice shows the
// engine's message of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AnagraficaRules.h"
#include "Avvisi.h"
#include "Btrieve.h"
#include "CommonMagazzino.h"
#include "Contabilizzazioni.h"
#include "DataFixture.h"
#include "MostraAvvisi.h"
#include "ZEFBtFile.h"

namespace {

class AvvisiArchivioTest : public DataFixture {};

TEST_F(AvvisiArchivioTest, AFailedReadGoesToTheCallersDestinationOnly) {
  struct Caso {
    const char* nome;
    int pb;  // the file closed before the call
    std::function<bool(DestinoAvvisi&)> chiama;
    int operazione;
    const char* dove;
    const char* testo;  // the box the dialog shows
  };
  const Caso casi[] = {
      {"stock locks", PB_DIB, [](DestinoAvvisi& a) { return BloccaArticoli(a, {1}) != 0; }, B_GET_GREATER,
       "DIB (Blocca)", "Operazione 8 - BtGetGreater\nErrore 3 - Il file non è aperto\nDIB (Blocca)"},
      {"first free name number", PB_PDC, [](DestinoAvvisi& a) { return orv::names::ProponiNumero(1, 1, a) >= 0; },
       B_GET_EQUAL + B_GET_KEY, "Search NUM",
       "Operazione 5 - BtGetEqual+BtGetKey \nErrore 3 - Il file non è aperto\nSearch NUM"},
      {"first invoice to post", PB_FDV,
       [](DestinoAvvisi& a) {
         orv::accounting::ProssimeFatture p;
         return orv::accounting::CercaPrimaFattura(p, a);
       },
       B_GET_LESS_THAN, "FDV", "Operazione 10 - BtGetLessThan\nErrore 3 - Il file non è aperto\nFDV"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    ASSERT_EQ(gBtFile.CloseFile(&gPB[c.pb], BtSilenzio::Tace), 0);
    box_.Clear();
    DestinoAvvisi chiamante;
    EXPECT_FALSE(c.chiama(chiamante));
    EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
    const std::vector<Avviso> detti = chiamante.PrendiAvvisi();
    ASSERT_EQ(detti.size(), 1u);
    EXPECT_EQ(detti[0].tipo, Avviso::Tipo::Errore);
    EXPECT_EQ(detti[0].operazione, c.operazione);
    EXPECT_EQ(detti[0].stato, B_FILE_NOT_OPEN);
    EXPECT_EQ(detti[0].dove, c.dove);
    EXPECT_EQ(detti[0].testo, "");
    box_.Answer(win::IDOK);
    MostraAvviso(detti[0]);
    ASSERT_EQ(box_.shown.size(), 1u);
    EXPECT_EQ(box_.shown[0].text, c.testo);
  }
}

}  // namespace
