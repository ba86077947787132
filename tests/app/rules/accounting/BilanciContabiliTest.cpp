// The balances, statements, situation and chart rows on a posted fixture
// year: both statements of balanced books give the same result with
// opposite signs, a ledger whose sums cancel is kept, the accounts without
// a ledger are listed at the end, the month range and the registration
// dates select what counts.
#include <gtest/gtest.h>

#include "BilanciContabili.h"
#include "ContabilitaFixture.h"
#include "ZEFMath.h"

using namespace contabilita_test;
using ::testing::PrintToString;

namespace {

class BilanciContabiliTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    Classe(kMastroRicavi, 'E', "0000002");
    Classe(kMastroCosti, 'E', "0000001");
    for (int32_t m : {kMastroClienti, kMastroIVA, kMastroFornitori, kMastroCassa}) Classe(m, 'P', "0000009");
  }
  void Classe(int32_t mastro, char classe, const char* posizione) {
    tag_RecAna m = Leggi(mastro);
    tag_RecAna vecchio = m;
    m.SetClasseBilancio(classe);
    m.SetPosizioneBilancio(posizione);
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&m, &vecchio), 1);
  }
  void Fattura(int16_t tipo, double registrazione, double documento, double imp, double iva) {
    tag_MovCon t = Modello(tipo, registrazione);
    t.SetDataDocumento(documento);
    CCParArray linee = {Linea(tipo == MCO_FATTURA_EMESSA ? kRicavi22 : kCosti, "22", 22, imp, iva), tag_CPar()};
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(tipo == MCO_FATTURA_EMESSA ? kCliente : kFornitore);
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    CMovConArray righe;
    ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
    ASSERT_EQ(cc.PutMovimentoContabile(righe, tipo == MCO_FATTURA_EMESSA ? RegistroIva::Vendite : RegistroIva::Acquisti,
                                       RiferimentiIva::NuoviSilenzio, Transazione::Propria, NumeroMovimento::Nuovo),
              1)
        << PrintToString(box_.Texts());
  }
  void Giroconto(double data, int32_t dare, int32_t avere, double importo) {
    tag_MovCon t = Modello(MCO_ORDINARIO, data);
    tag_MCon p;
    p.SetContoDare(dare);
    p.SetContoAvere(avere);
    p.SetDocumento("Giroconto");
    p.SetImportoDare(importo);
    p.SetImportoAvere(importo);
    CMovConArray righe;
    cc.GeneraRigheNormale(&t, {p, tag_MCon()}, righe);
    ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::NuoviSilenzio, Transazione::Propria,
                                       NumeroMovimento::Nuovo),
              1)
        << PrintToString(box_.Texts());
  }
  // A year of sales, purchases, a collection and a payment.
  void AnnoBilanciato() {
    Fattura(MCO_FATTURA_EMESSA, Data(10, 3, 2024), Data(10, 3, 2024), 1000, 220);
    Fattura(MCO_FATTURA_RICEVUTA, Data(12, 4, 2024), Data(12, 4, 2024), 400, 88);
    Giroconto(Data(20, 4, 2024), kCassa, kCliente, 1220);
    Giroconto(Data(5, 5, 2024), kFornitore, kCassa, 488);
    Giroconto(Data(6, 6, 2024), kCosti, kCassa, 75);
  }

  static EsitoRendiconto Rendiconto(char classe, int da, int a, bool saldiNulli = false) {
    std::atomic<int> running{1};
    EsitoRendiconto e;
    EXPECT_TRUE(ElaboraRendiconto({classe, da, a, saldiNulli}, running, e, nullptr));
    return e;
  }
  static EsitoBilanci Bilanci(int da, int a, int32_t mastro = 0, bool saldiNulli = false) {
    std::atomic<int> running{1};
    EsitoBilanci e;
    EXPECT_TRUE(ElaboraBilanci({da, a, mastro, saldiNulli}, running, e, nullptr));
    return e;
  }
  // Number or "TOTALE" / "HEAD" of each statement row.
  static std::vector<std::string> Righe(const EsitoRendiconto& e) {
    std::vector<std::string> out;
    for (const tag_RenEco& r : e.righe)
      out.push_back(r.Tipo == RR_TOTALE         ? "TOTALE"
                    : r.Tipo == RR_SENZA_MASTRO ? r.Record.RagioneSociale()
                                                : std::to_string(r.Record.Numero()));
    return out;
  }
};

TEST_F(BilanciContabiliTest, BothStatementsOfBalancedBooksGiveOneResultWithOppositeSigns) {
  AnnoBilanciato();
  for (auto [da, a] : {std::pair{1, 12}, {3, 5}, {4, 4}}) {
    const EsitoRendiconto e = Rendiconto('E', da, a), p = Rendiconto('P', da, a);
    EXPECT_DOUBLE_EQ(e.saldo, -p.saldo) << da << "-" << a;
    EXPECT_DOUBLE_EQ(e.saldo, gMath.AdjustDouble(e.costi - e.ricavi));
    EXPECT_TRUE(e.nonClassificati.empty());
  }
  const EsitoRendiconto e = Rendiconto('E', 1, 12);
  EXPECT_DOUBLE_EQ(e.costi, 475.0);
  EXPECT_DOUBLE_EQ(e.ricavi, 1000.0);
  EXPECT_DOUBLE_EQ(e.saldo, -525.0);  // a profit
  // By statement position: costs (0000001) before revenues (0000002), each
  // ledger of sub-accounts broken down with its total row.
  EXPECT_EQ(Righe(e), (std::vector<std::string>{"500", "501", "TOTALE", "200", "201", "TOTALE"}));
  EXPECT_EQ(e.righe[0].MostraImporti, 0);
  EXPECT_DOUBLE_EQ(e.righe[2].Costi, 475.0);
  // Customer and supplier ledgers are single rows with their amounts.
  const EsitoRendiconto p = Rendiconto('P', 1, 12);
  EXPECT_EQ(Righe(p), (std::vector<std::string>{"100", "300", "301", "302", "TOTALE", "400", "600", "601", "TOTALE"}));
  EXPECT_EQ(p.righe[0].Tipo, RR_MASTRO);
  EXPECT_DOUBLE_EQ(p.righe[0].Costi, 1220.0);
  EXPECT_DOUBLE_EQ(p.righe[0].Saldo, 0.0);
  EXPECT_DATA_SOUND();
}

TEST_F(BilanciContabiliTest, ALedgerWhoseSumsCancelIsKeptAndUnclassifiedLedgersAreReported) {
  // A reversal posted with negative amounts: Dare 100, Avere -100.
  Giroconto(Data(3, 3, 2024), kCosti, kCassa, 100);
  Giroconto(Data(4, 3, 2024), kCassa, kCosti, -100);
  const EsitoRendiconto e = Rendiconto('E', 1, 12);
  ASSERT_EQ(Righe(e), (std::vector<std::string>{"500", "501", "TOTALE"}));
  EXPECT_DOUBLE_EQ(e.righe[1].Saldo, 200.0);
  EXPECT_DOUBLE_EQ(e.saldo, 200.0);
  const EsitoBilanci b = Bilanci(1, 12);
  ASSERT_EQ(b.righe.size(), 2u);
  EXPECT_EQ(b.righe[0].Numero, kMastroCosti);
  EXPECT_DOUBLE_EQ(b.righe[0].Saldo, 200.0);

  // A ledger without a class byte is in the income statement, never in
  // the other one, and is reported.
  Classe(kMastroCosti, 0, "0000001");
  const EsitoRendiconto e2 = Rendiconto('E', 1, 12), p2 = Rendiconto('P', 1, 12);
  EXPECT_EQ(Righe(e2).front(), "500");
  ASSERT_EQ(e2.nonClassificati.size(), 1u);
  EXPECT_EQ(e2.nonClassificati[0].Numero(), kMastroCosti);
  EXPECT_EQ(p2.nonClassificati.size(), 1u);
  for (const tag_RenEco& r : p2.righe) EXPECT_NE(r.Record.Numero(), kMastroCosti);
  tag_RecAna m = Leggi(kMastroCosti);
  EXPECT_EQ(ClasseMastro(m), 'E');
  EXPECT_STREQ(NomeClasseMastro(m), "Economico");
  m.SetClasseBilancio('P');
  EXPECT_STREQ(NomeClasseMastro(m), "Patrimoniale");
}

TEST_F(BilanciContabiliTest, AccountsWithoutALedgerAreListedAtTheEnd) {
  AnnoBilanciato();
  Giroconto(Data(7, 7, 2024), kSenzaMastro, kCassa, 50);
  const EsitoBilanci b = Bilanci(1, 12);
  ASSERT_GE(b.righe.size(), 2u);
  const tag_BilMas& h = b.righe[b.righe.size() - 2];
  EXPECT_TRUE(h.Intestazione);
  EXPECT_EQ(std::string(h.Descrizione, strnlen(h.Descrizione, 40)), "Conti senza mastro");
  EXPECT_EQ(b.righe.back().Numero, kSenzaMastro);
  EXPECT_DOUBLE_EQ(b.righe.back().Dare, 50.0);
  // Every amount posted is in the totals: Dare and Avere agree.
  EXPECT_DOUBLE_EQ(b.dare, b.avere);
  EXPECT_GT(b.dare, 0.0);

  // In the statements: after the ledgers, with their own total, outside
  // the result.
  const EsitoRendiconto p = Rendiconto('P', 1, 12), e = Rendiconto('E', 1, 12);
  const std::vector<std::string> righe = Righe(p);
  ASSERT_GE(righe.size(), 3u);
  EXPECT_EQ(righe[righe.size() - 3], "Conti senza mastro (fuori dal risultato)");
  EXPECT_EQ(righe[righe.size() - 2], "700");
  EXPECT_EQ(righe.back(), "TOTALE");
  EXPECT_DOUBLE_EQ(p.righe.back().Costi, 50.0);
  EXPECT_DOUBLE_EQ(e.saldo, -gMath.AdjustDouble(p.saldo + 50));
}

TEST_F(BilanciContabiliTest, BalancesOfAMonthRangeAndOfOneLedger) {
  Giroconto(Data(2, 2, 2024), kCosti, kCassa, 1);
  Giroconto(Data(2, 3, 2024), kCosti, kCassa, 10);
  Giroconto(Data(2, 5, 2024), kCosti, kCassa, 100);
  Giroconto(Data(2, 6, 2024), kCosti, kCassa, 1000);
  const EsitoBilanci b = Bilanci(3, 5);
  ASSERT_EQ(b.righe.size(), 2u);  // ledgers with both sums zero are left out
  EXPECT_EQ(b.righe[0].Numero, kMastroCosti);
  EXPECT_DOUBLE_EQ(b.righe[0].Dare, 110.0);
  EXPECT_EQ(b.righe[1].Numero, kMastroCassa);
  EXPECT_DOUBLE_EQ(b.righe[1].Avere, 110.0);
  EXPECT_DOUBLE_EQ(b.righe[1].Saldo, -110.0);
  EXPECT_DOUBLE_EQ(b.saldo, 0.0);
  // Every ledger, and the account without one under its heading.
  EXPECT_EQ(Bilanci(3, 5, 0, true).righe.size(), 8u);
  const EsitoBilanci uno = Bilanci(1, 12, kMastroCosti);
  ASSERT_EQ(uno.righe.size(), 1u);
  EXPECT_EQ(uno.righe[0].Numero, kCosti);
  EXPECT_DOUBLE_EQ(uno.righe[0].Dare, 1111.0);
}

TEST_F(BilanciContabiliTest, TheSituationCountsTheRowsRegisteredInTheRange) {
  // A December invoice registered in January counts in January.
  Fattura(MCO_FATTURA_EMESSA, Data(10, 1, 2024), Data(28, 12, 2023), 1000, 220);
  Fattura(MCO_FATTURA_EMESSA, Data(31, 1, 2024), Data(31, 1, 2024), 100, 22);
  Fattura(MCO_FATTURA_EMESSA, Data(1, 2, 2024), Data(1, 2, 2024), 7, 1.54);
  Fattura(MCO_FATTURA_RICEVUTA, Data(15, 1, 2024), Data(15, 1, 2024), 50, 11);
  std::vector<tag_SitClFo> righe;
  std::atomic<int> running{1};
  auto raccogli = [&](const tag_SitClFo& s) { righe.push_back(s); };
  ASSERT_TRUE(ElaboraSituazione({0, Data(1, 1, 2024), Data(31, 1, 2024)}, running, raccogli, nullptr));
  ASSERT_EQ(righe.size(), 1u);
  EXPECT_EQ(righe[0].Numero, kCliente);
  EXPECT_EQ(std::string(righe[0].Nome, strnlen(righe[0].Nome, 40)), win::Utf8ToCp1252("Caffè Rossi"));
  EXPECT_DOUBLE_EQ(righe[0].Imponibile, 1100.0);
  EXPECT_DOUBLE_EQ(righe[0].IVA, 242.0);
  EXPECT_DOUBLE_EQ(righe[0].Totale, 1342.0);
  righe.clear();
  ASSERT_TRUE(ElaboraSituazione({1, Data(1, 1, 2024), Data(31, 1, 2024)}, running, raccogli, nullptr));
  ASSERT_EQ(righe.size(), 1u);
  EXPECT_EQ(righe[0].Numero, kFornitore);
  EXPECT_DOUBLE_EQ(righe[0].Totale, 61.0);
  righe.clear();
  ASSERT_TRUE(ElaboraSituazione({1, Data(1, 2, 2024), Data(31, 12, 2024)}, running, raccogli, nullptr));
  EXPECT_TRUE(righe.empty());
  EXPECT_DATA_SOUND();
}

TEST_F(BilanciContabiliTest, ChartRowsBySelectionAndOrder) {
  auto numeri = [](int selezione, int ordine) {
    std::vector<tag_RecAna> righe;
    EXPECT_TRUE(LeggiPianoDeiConti(selezione, ordine, righe, nullptr));
    std::vector<int32_t> out;
    for (const tag_RecAna& r : righe) out.push_back(r.Numero());
    return out;
  };
  // The customer ledger is listed in the sub-account selection, without
  // its customers.
  EXPECT_EQ(numeri(0, 0), (std::vector<int32_t>{100, 200, 201, 202, 203, 300, 301, 302, 303, 400, 500, 501, 600, 601}));
  EXPECT_EQ(numeri(1, 0), (std::vector<int32_t>{100, 101}));
  EXPECT_EQ(numeri(2, 1), (std::vector<int32_t>{400, 401}));
  // By description, ledgers and the records under each.
  EXPECT_EQ(numeri(0, 2), (std::vector<int32_t>{600, 601, 100, 500, 501, 300, 302, 301, 303, 400, 200, 202, 201, 203}));
}

}  // namespace
