// The stock edits' saves, each in a transaction of its own: a write failing
// at any step leaves every file as it was, and the next save works.
#include <gtest/gtest.h>

#include "Cp1252.h"
#include "FixtureRecords.h"
#include "RegistrazioniMagazzino.h"
#include "StockFixture.h"

namespace {

class RegistrazioniMagazzinoTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    AggiungiAnagrafiche({100});
  }
};

TEST_F(RegistrazioniMagazzinoTest, AChangedMovementIsWholeOrAbsent) {
  Articolo(1);
  Link(1, 100);
  const tag_MMA a = Ins(Mov(1, "CAR", 10, 2, 100));
  box_.Clear();
  EXPECT_GE(ExpectAllOrNothing(
                [&] {
                  tag_MMA vecchio = a;
                  tag_MMA nuovo = Mov(1, "SCA", 6, 1, 100);
                  nuovo.SetNumero(a.Numero());
                  nuovo.SetRiga(a.Riga());
                  DestinoAvvisi avvisi;
                  const bool ok = ModificaMovimentoMagazzino(&vecchio, &nuovo, avvisi);
                  avvisi.PrendiAvvisi();  // a write that failed is what is tried here
                  return ok ? 1 : 0;
                },
                true),
            3);
  EXPECT_DATA_SOUND();
}

// A movement's change writes what the edit changed onto the movement as
// stored: another clerk's description stays, the stock follows the new
// quantity.
TEST_F(RegistrazioniMagazzinoTest, AChangedMovementKeepsAnotherClerksChange) {
  Articolo(1);
  const tag_MMA letto = Ins(Mov(1, "CAR", 10, 2, 0));
  tag_MMA suo = letto, altro = letto;
  altro.SetDescrizione(win::Utf8ToCp1252("Caffè di Città"));
  DestinoAvvisi avvisi;
  ASSERT_TRUE(ModificaMovimentoMagazzino(&suo, &altro, avvisi));
  tag_MMA vecchio = letto, nuovo = letto;
  nuovo.SetQuantita(12);
  ASSERT_TRUE(ModificaMovimentoMagazzino(&vecchio, &nuovo, avvisi));
  EXPECT_TRUE(avvisi.PrendiAvvisi().empty());
  tag_MMA salvato;
  ASSERT_EQ(gCommonRecord.GetRecordMovimentoDiMagazzino(&salvato, 0, 1, letto.Numero(), letto.Riga()), 1);
  EXPECT_EQ(win::Cp1252ToUtf8(salvato.Descrizione()), "Caffè di Città");
  EXPECT_EQ(salvato.Quantita(), 12);
  RecArt_T a;
  a.SetNumero(1);
  ASSERT_EQ(gCommonRecord.GetRecordArticolo(&a, 0), 1);
  EXPECT_EQ(a.Qta().Carichi(), 12);
  EXPECT_DATA_SOUND();
}

TEST_F(RegistrazioniMagazzinoTest, ABillRowStoredOrDeletedIsWholeOrAbsent) {
  Articolo(1, "A1", "Caffè");
  Articolo(2, "A2", "Tazza");
  box_.Clear();
  ExpectAllOrNothing(
      [&] {
        tag_DIB r;
        r.SetPadre(1);
        r.SetComponente(2);
        r.SetQuantita(3);
        return MemorizzaDistintaBase(&r, nullptr) ? 1 : 0;
      },
      true);
  Distinta(1, 2, 3);
  ExpectAllOrNothing(
      [&] {
        tag_DIB r;
        r.SetPadre(1);
        r.SetComponente(2);
        EXPECT_EQ(gCommonRecord.GetRecordDistintaBase(&r), 1);
        return CancellaDistintaBase(&r) ? 1 : 0;
      },
      true);
}

// An edit's save inside a transaction already open is refused by the
// engine and writes nothing; the open transaction goes on.
TEST_F(RegistrazioniMagazzinoTest, ASaveInsideAnOpenTransactionWritesNothing) {
  Articolo(1);
  const tag_MMA a = Ins(Mov(1, "CAR", 10, 2));
  box_.Clear();
  ASSERT_EQ(gBtFile.InitTran(), 1);
  tag_MMA vecchio = a, nuovo = a;
  nuovo.SetQuantita(4);
  DestinoAvvisi avvisi;
  EXPECT_FALSE(ModificaMovimentoMagazzino(&vecchio, &nuovo, avvisi));
  EXPECT_TRUE(avvisi.Avvisi().empty());
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_EQ(box_.shown[0].text.rfind("Operazione 1019 - BtBeginTran\nErrore 37", 0), 0u) << box_.shown[0].text;
  EXPECT_EQ(gBtFile.EndTran(), 1);
  EXPECT_EQ(Leggi(1).Qta().Carichi(), 10);
}

}  // namespace
