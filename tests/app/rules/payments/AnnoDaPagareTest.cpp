// A small year of sales and purchases, posted with their bank receipts and
// payments, presented to the bank and carried into the next year: what each
// due date asks is what the bank-receipt list, the CBI flow and the receipt
// movements move, and what every invoice asks less what was paid is the
// balance of its customer's or supplier's account.
#include <gtest/gtest.h>

#include <map>

#include "ContabilizzazioniFixture.h"
#include "CbiChecker.h"
#include "DaPagare.h"
#include "DataRoot.h"
#include "TestoAvvisi.h"
#include "TotaliPDC.h"

namespace contabilizza_test {
namespace {

constexpr int32_t kEnte = 104, kEstero = 105;

struct SenzaAvanzamento : IAvanzamento {
  void Inizio(long) override {}
  void Record(long, const std::string&) override {}
  bool Continua() override { return true; }
};

class AnnoDaPagareTest : public PagamentiContabiliTest {
 protected:
  void SetUp() override {
    PagamentiContabiliTest::SetUp();
    if (HasFatalFailure()) return;
    Cliente(kEnte, "Comune di Forlì", "00606620409", "00606620409", "Forlì", "FC");
    tag_RecAna ente = Leggi(kEnte);
    tag_RecAna vecchio = ente;
    ente.SetFlags(ANA_SPLIT_PAYMENT);
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&ente, &vecchio), 1);
    Cliente(kEstero, "Kaffee Müller GmbH", "DE123456789", "", "München", "");
    TipoPagamento("RD", PGM_RIMESSA_DIRETTA, 0);
    TipoPagamento("BB 30", PGM_BONIFICO, 30);
    tag_CIV n41;
    n41.SetCodice("N41");
    n41.SetDescrizione("Non imponibile art. 41");
    n41.SetEsenzione(41);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&n41), 1);
    // The supplier's, bank receipts, flagged for collection fees: the
    // firm's fee table is the customers' only, the supplier's invoice holds
    // what it charges.
    PagamentoTreRate(DFC_BOLLI);
  }
  void TipoPagamento(const char* codice, int16_t tipo, int16_t giorni) {
    tag_PGM p;
    p.SetCodice(codice);
    p.SetTipo(tipo);
    p.SetGiorni(0, giorni);
    p.SetPercImponibile(0, 100);
    p.SetPercIVA(0, 100);
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
  }
  static tag_CPar Riga(const char* causale, double imponibile, char tipo) {
    tag_CPar l = Linea(kCosti, causale, 22, imponibile, gMath.AdjustDouble(imponibile * 0.22));
    if (tipo == 'R') l.SetReverseCharge(1);
    if (tipo == 'I') l.SetIntracomunitari(1);
    return l;
  }
  // Balance of an account over the year, Dare positive.
  double Saldo(int32_t conto) {
    double s = 0;
    for (int m = 0; m <= 12; ++m) s += Dare(conto, m) - Avere(conto, m);
    return gMath.AdjustDouble(s);
  }
  // The bank-receipt movements by (invoice number, description): their amount.
  std::map<std::pair<int32_t, std::string>, double> MovimentiRiBa() {
    std::map<std::pair<int32_t, std::string>, double> out;
    unsigned char k[KEY_BUFFER_SIZE] = {};
    const int32_t n = INT32_MIN;
    std::memcpy(k, &n, 4);
    tag_MCO m;
    int st = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, k, 0, nullptr, BtSilenzio::Tace);
    while (st == 0) {
      if (m.Riga() == 1 && RigaRiBa(m.MovCon(), "EFF")) out[{m.NumeroFattura(), m.Descrizione()}] += m.ImportoDare();
      st = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k, 0, nullptr, BtSilenzio::Tace);
    }
    return out;
  }
};

TEST_F(AnnoDaPagareTest, WhatEachDueDateAsksIsWhatTheBankTheMovementsAndTheAccountsSay) {
  // Sales of March: bank receipts with fees, the same to a split-payment
  // body (200,00 + 44,00 VAT + 2,00 fees: it pays 202,00), a bank transfer
  // of a split-payment customer, cash, an EU customer, a credit note.
  const tag_FDV riba = Documento(1, Data(5, 3, 2024), kSocieta, 0, "RB 30 60",
                                 {{100, "22", 22, kRicavi22}, {50, "10", 10, kRicavi10}}, 2.5);
  const tag_FDV ente = Documento(2, Data(6, 3, 2024), kEnte, 0, "RB 30 60", {{200, "22", 22, kRicaviPA}}, 2);
  const tag_FDV split = Documento(3, Data(7, 3, 2024), kPrivato, 0, "BB 30", {{200, "22", 22, kRicaviPA}});
  const tag_FDV cassa = Documento(4, Data(8, 3, 2024), kSocieta, 0, "RD", {{100, "22", 22, kRicavi22}});
  const tag_FDV estero = Documento(5, Data(9, 3, 2024), kEstero, 0, "BB 30", {{300, "N41", 0, kRicavi22, 41}});
  const tag_FDV nota = Documento(6, Data(20, 3, 2024), kSocieta, FDV_NOTA_CREDITO, " ", {{-40, "22", 22, kRicavi22}});
  struct Atteso {
    const tag_FDV* f;
    double chiesto;
  } attesi[] = {{&riba, 179.5}, {&ente, 202}, {&split, 200}, {&cassa, 122}, {&estero, 300}, {&nota, -48.8}};
  for (const Atteso& a : attesi) {
    SCOPED_TRACE(a.f->Numero());
    EXPECT_DOUBLE_EQ(orv::scadenze::DaPagareFattura(Rileggi(*a.f)), a.chiesto);
    EXPECT_DOUBLE_EQ(Rileggi(*a.f).Pagato(), a.f == &riba || a.f == &ente ? a.chiesto : 0);
  }
  std::map<std::pair<int32_t, std::string>, double> chiesti;  // bank-receipt due dates
  for (const tag_SCL& s : Scadenze())
    if (s.TipoPagamento() == PGM_RICEVUTA_BANCARIA)
      chiesti[{s.NumeroFattura(), "Scad." + gUtil.Format10D(s.DataScadenza())}] = orv::scadenze::DaPagareScadenza(s);
  ASSERT_EQ(chiesti.size(), 4u);
  using Chiave = std::pair<int32_t, std::string>;
  EXPECT_DOUBLE_EQ((chiesti[Chiave{2, "Scad.05/04/2024"}]), 101);
  EXPECT_DOUBLE_EQ((chiesti[Chiave{2, "Scad.05/05/2024"}]), 101);
  EXPECT_DOUBLE_EQ((chiesti[Chiave{1, "Scad.04/04/2024"}]), 89.75);

  // Purchases: ordinary, reverse charge, intra-EU.
  tag_CCO acq;
  acq.SetCodice("ACQ");
  acq.SetDescrizione("Fatture ricevute");
  acq.SetRegistroIVAAcquisti('S');
  ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&acq), 1);
  Acquisto(11, {Riga("22", 1000, 'O')});
  Acquisto(12, {Riga("RC", 500, 'R')});
  Acquisto(13, {Riga("IC", 300, 'I')});
  double fornitore = 0;
  for (const tag_SCL& s : ScadenzeFornitore()) fornitore += orv::scadenze::DaPagareScadenza(s);
  EXPECT_DOUBLE_EQ(gMath.AdjustDouble(fornitore), 1220 + 500 + 300);
  EXPECT_DOUBLE_EQ(-Saldo(kFornitore), 2020);

  // The posting: each receipt moves what its due date asks; the body's
  // account ends at 0.
  EsitoFatture e = Posta();
  ASSERT_EQ(e.status, 9) << ::testing::PrintToString(e.avvisi.Avvisi().size());
  const auto movimenti = MovimentiRiBa();
  ASSERT_EQ(movimenti.size(), chiesti.size());
  for (const auto& [k, v] : chiesti) EXPECT_EQ(movimenti.at(k), v) << k.first << " " << k.second;
  EXPECT_DOUBLE_EQ(Saldo(kEnte), 0);
  EXPECT_DOUBLE_EQ(Saldo(kPrivato), 200);  // the transfer is still to come
  EXPECT_DOUBLE_EQ(Saldo(kEstero), 300);

  // The bank-receipt list and the CBI flow ask the bank the same, to the cent.
  SelezioneRiBa sel;
  sel.daData = Data(1, 3, 2024);
  sel.aData = Data(31, 3, 2024);
  const std::vector<tag_TmpRIBA> righe = Raccogli(sel);
  ASSERT_EQ(righe.size(), 4u);
  double lista = 0;
  for (const tag_TmpRIBA& r : righe) {
    const std::pair<int32_t, std::string> k{r.NumeroFattura(), "Scad." + gUtil.Format10D(r.DataScadenza())};
    EXPECT_EQ(r.Importo(), chiesti.at(k));
    lista = gMath.AdjustDouble(lista + r.Importo());
  }
  EXPECT_DOUBLE_EQ(lista, 179.5 + 202);
  std::string errore;
  const std::string flusso = Flusso(righe, Creditore(), &errore);
  ASSERT_EQ(errore, "");
  FlussoCBI letto;
  ASSERT_EQ(ControllaCBI(flusso, &letto), "");
  ASSERT_EQ(letto.ricevute.size(), 4u);
  for (size_t i = 0; i < righe.size(); ++i)
    EXPECT_EQ(letto.ricevute[i].centesimi, std::llround(righe[i].Importo() * 100));
  EXPECT_EQ(letto.totale, 38150);

  // April: the transfers and the cash arrive, the first receipt of
  // invoice 1 comes back unpaid and is paid in cash; the supplier is paid.
  Pagamento(split, Data(5, 4, 2024), 1, 200, kBancaAzienda);
  Pagamento(cassa, Data(6, 4, 2024), 1, 122, kCassa);
  Pagamento(estero, Data(8, 4, 2024), 1, 300, kBancaAzienda);
  Pagamento(riba, Data(10, 4, 2024), 1, -89.75, kBancaAzienda);
  EXPECT_DOUBLE_EQ(Rileggi(riba).Pagato(), 89.75);
  Pagamento(riba, Data(20, 4, 2024), 2, 89.75, kCassa);
  EXPECT_DOUBLE_EQ(Rileggi(riba).Pagato(), 179.5);
  EsitoPagamenti p = PostaP();
  ASSERT_EQ(p.status, 9) << ::testing::PrintToString(p.scartati);
  EXPECT_EQ(p.contabilizzati, 5);
  EXPECT_EQ(p.insoluti, 1);
  tag_MovCon giro = Modello(0, Data(30, 4, 2024));
  giro.SetCausale("PAG");
  tag_MCon pagato;
  pagato.SetContoDare(kFornitore);
  pagato.SetImportoDare(500);
  pagato.SetContoAvere(kBancaAzienda);
  pagato.SetImportoAvere(500);
  CMovConArray scritte;
  ASSERT_EQ(SalvaMovimentoNormale(kInserimento, &giro, {pagato, tag_MCon()}, scritte), Esito::Ok);

  for (int32_t c : {kEnte, kPrivato, kEstero}) EXPECT_DOUBLE_EQ(Saldo(c), 0) << c;
  EXPECT_DOUBLE_EQ(Saldo(kSocieta), -48.8);  // the credit note is still to settle
  EXPECT_DOUBLE_EQ(-Saldo(kFornitore), 1520);
  EXPECT_DATA_SOUND();

  // The next year, documents and movements emptied: the due dates it
  // carries are held to the invoices and purchases of the year they came
  // from.
  const std::string anno2024 = dataroot::Join(gDirAzienda, "2024"), anno2025 = dataroot::Join(gDirAzienda, "2025");
  ChiudiTuttiIFile();
  ASSERT_EQ(dataroot::CopyFolder(anno2024, anno2025), dataroot::Result::Ok);
  for (const auto& [nome, tipo] : {std::pair{"Mov_Con", PB_MCO}, {"FDV_INT", PB_FDV}, {"FDV_DET", PB_DFV}}) {
    ASSERT_EQ(dataroot::Remove(DataFilePath(anno2025, nome)), dataroot::Result::Ok);
    ASSERT_EQ(CreaFileDatiVuoto(DataFilePath(anno2025, nome), tipo), 0);
  }
  ASSERT_EQ(ApriTuttiIFile(Source("2025"), 1), 1) << ::testing::PrintToString(box_.Texts());
  SenzaAvanzamento avanzamento;
  ASSERT_EQ(AzzeraTotaliPDC(avanzamento), 9);
  EXPECT_EQ(Scadenze().size(), 7u);
  EXPECT_DATA_SOUND();
  // A carried due date that no longer asks what its invoice asks is found.
  tag_SCL s = Scadenze()[0];
  tag_SCL prima = s;
  s.SetIVA(s.IVA() + 1);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s, &prima), 1);
  const Problems trovati = CheckDataFiles();
  ASSERT_EQ(trovati.size(), 2u) << ::testing::PrintToString(trovati);
  EXPECT_NE(trovati[0].find("(esercizio precedente)"), std::string::npos) << trovati[0];
}

}  // namespace
}  // namespace contabilizza_test
