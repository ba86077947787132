// The VAT progressives updated from a register collected (and printed)
// before another clerk, in a process of its own on the server data root,
// posted an invoice of its month: the update is refused with its reason
// and stores nothing; collected again, the register updates them.
#include <gtest/gtest.h>

#include "ContabilitaFixture.h"
#include "Cp1252.h"
#include "PostazioniServer.h"
#include "RegistroIva.h"
#include "TestoAvvisi.h"

using namespace contabilita_test;
using ::testing::PrintToString;

namespace postazioni_registro_iva {
namespace {

class PostazioniRegistroIvaTest : public ContabilitaFixture {
 protected:
  void Emessa(double data, double imponibile) {
    RegistraFattura(MCO_FATTURA_EMESSA, data, {Linea(kRicavi22, "22", 22, imponibile, imponibile * 0.22)});
  }
  static BlocchiIVA Marzo() {
    for (const tag_PIV& p : LeggiProgressiviIva())
      if (p.TipoIVA() == REGIVA_VENDITE && p.Aliquota() == 22) return LeggiBlocchi(p, 3);
    return {};
  }
};

TEST_F(PostazioniRegistroIvaTest, AnInvoicePostedAfterTheRegisterWasCollectedIsNotLeftOutOfTheProgressives) {
  Emessa(Data(5, 3, 2024), 1000);
  std::string why;
  server_ = postazioni_test::SulServer(Root(), "2024", why);
  if (server_.empty()) PGTEST_SKIP(why);
  CRegistroIVA stampato;
  ASSERT_EQ(stampato.Raccogli(REGIVA_VENDITE, 3, 3, false), CRegistroIVA::COMPLETO);
  EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1,
                                          [&](int) {
                                            Emessa(Data(20, 3, 2024), 500);
                                            return HasFailure() ? 1 : 0;
                                          }),
            std::vector<int>{0});
  DestinoAvvisi avvisi;
  EXPECT_EQ(AggiornaProgressiviIVA(stampato, avvisi), 0);
  EXPECT_EQ(
      TestoAvvisi(avvisi),
      "Il registro IVA è cambiato dopo l'elaborazione:\nelaborarlo di nuovo prima di aggiornare i progressivi."_cp);
  EXPECT_TRUE(Marzo() == BlocchiIVA{});

  CRegistroIVA ora;
  ASSERT_EQ(ora.Raccogli(REGIVA_VENDITE, 3, 3, false), CRegistroIVA::COMPLETO);
  ASSERT_EQ(AggiornaProgressiviIVA(ora, avvisi), 1) << TestoAvvisi(avvisi);
  EXPECT_DOUBLE_EQ(Marzo().imponibile, 1500);
  EXPECT_DOUBLE_EQ(Marzo().iva, 330);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace postazioni_registro_iva
