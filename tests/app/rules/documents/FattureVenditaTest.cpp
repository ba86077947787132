// Sales invoices on real files: numbering per series, lines at several
// rates with header discounts, bank-receipt due dates with charges, paid
// amount, customer and key changes, deletes; order lines delivered by notes
// and invoices together; every write of each operation failing in turn;
// and the selection of the invoice print.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CommonBDV.h"
#include "CommonFDV.h"
#include "FattureDaStampare.h"
#include "Format.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "MessageBox.h"
#include "FixtureRecords.h"
#include "StockFixture.h"
#include "ZEFUtil.h"

namespace fatture_vendita {
namespace {

// SetUp stores both customers. Fattura gives new invoices to the first; the second is there for
// tests that move an invoice to another customer and check that its dependent records follow.
constexpr int32_t kCliente = 101, kAltroCliente = 102;

// Takes day, month, year, the reverse of SecondsFromYMD. The result is in seconds, so a day is
// 86400 in the date sums of this file.
double D(int g, int m, int a) { return gUtil.SecondsFromYMD(a, m, g); }

// Each test starts from the customers, articles, payment types and charge band that SetUp writes.
// A test builds an invoice with Fattura, adds lines with InsRigaFDV, which stores the header along
// with the first line, and then reads due dates, movements, stock and counters back through the
// helpers below. Header changes need two copies, the header as stored and the new one, which is
// why Letta is called before most of them. Box texts are compared or expected empty, so an
// unexpected notice fails the test too.
class FattureVenditaTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    AggiungiAnagrafiche({kCliente, kAltroCliente});
    // A fatal failure inside the helper ends only the helper, so SetUp has to stop here itself.
    if (HasFatalFailure()) return;
    // Amounts round to the cent and sales prices to four decimals. The expected figures of the
    // tests depend on these two global steps.
    gArrotondamentoImporti = 0.01;
    gArrotondamentoPrezziVen = 0.0001;
    // The causals differ from one another so that a movement shows how it came about: "VEN" for a
    // plain sale, "EVA" when goods leave against an order, "BUO" for a voucher.
    f1.SetCausaleCaricoOrdineCliente("OCL");
    f1.SetCausaleScaricoVendita("VEN");
    f1.SetCausaleScaricoVenditaOrdine("EVA");
    Causale("BUO", ".+...........");
    f1.SetCausaleBuonoConsegna("BUO");
    for (int32_t a : {1, 2, 4}) Articolo(a);
    Pagamento("RB 30/60 FM", PGM_RICEVUTA_BANCARIA, {30, 60}, 1);
    Pagamento("BB 30", PGM_BONIFICO, {30}, 0);
    tag_TabSRIB srib;
    ASSERT_EQ(gCommonRecord.GetRecordScadenzeRiBa(&srib), 1);
    // One band from 0 to 1000 at 2.50 for each instalment, so a bank receipt in two instalments
    // within the band costs 5.00.
    srib.SetImportoDa(0, 0);
    srib.SetImportoA(0, 1000);
    srib.SetSpese(0, 2.50);
    uint32_t len = tag_TabSRIB::kSize;
    ASSERT_EQ(gBtFile.UpdateTabRec(&gPB[PB_TAB], srib.bytes, &len), 0);
  }

  void Pagamento(const char* codice, int16_t tipo, std::initializer_list<int> giorni, int32_t fineMese) {
    tag_PGM p;
    p.SetCodice(codice);
    p.SetTipo(tipo);
    int i = 0;
    // Integer division: one instalment gets 100%, two get 50% each. Three would get 33% and leave
    // 1% over.
    const int16_t perc = static_cast<int16_t>(100 / giorni.size());
    for (int g : giorni) {
      p.SetGiorni(i, static_cast<int16_t>(g));
      p.SetPercImponibile(i, perc);
      // The index moves on only here, after days and both percentages have gone into the same
      // slot.
      p.SetPercIVA(i++, perc);
    }
    p.SetFlags(fineMese);
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
  }

  // A new invoice of the series with the number the counter proposes.
  tag_FDV Fattura(const char* serie = "  ", double data = D(15, 1, 2024), const char* pagamento = "RB 30/60 FM") {
    tag_FDV f;
    f.SetData(data);
    int32_t n = 0;
    // Asking for the next number does not use it up: the counter moves when the invoice is stored
    // with its first line. A test can therefore prepare an invoice, have it refused and still find
    // the counter where it was.
    EXPECT_EQ(fdv.GetNextNumFDV(&n, serie), 1);
    f.SetNumero(fdv.CodificaNumSerie(n, serie));
    f.SetCliente(kCliente);
    f.SetPagamento(pagamento);
    f.SetFlagsAnaFat(1);
    f.SetBanca(7);
    return f;
  }
  // Builds a line that is not stored and has no number yet. Article 0 makes a line without a stock
  // movement. With rate 0 an exemption must be given, or a line with an amount is refused.
  static tag_DFV Riga(int32_t articolo, double quantita, double prezzo, double aliquota, int16_t esenzione = 0,
                      const char* descrizione = "Caffè € Città") {
    tag_DFV r;
    r.SetArticolo(articolo);
    r.SetDescrizione(win::Utf8ToCp1252(descrizione));
    r.SetQuantita(quantita);
    r.SetPrezzo(prezzo);
    r.SetAliquotaIVA(aliquota);
    r.SetEsenzione(esenzione);
    // One package a line, so the package count on the header equals the number of lines.
    r.SetColli(1);
    return r;
  }
  // Reads the due dates stored for the invoice under one customer, with 0 standing for the
  // invoice's own. Passing the former customer shows whether records were left behind under the
  // old key.
  std::vector<tag_SCL> Scadenze(const tag_FDV& f, int32_t cliente = 0) {
    std::vector<tag_SCL> out;
    tag_SCL s;
    orv::RecordKey k;
    // The last two key parts are lower than a real record would have, so the first read lands on
    // the customer's earliest due date for this invoice.
    k.F64(f.Data()).I32(f.Numero()).I32(cliente ? cliente : f.Cliente()).F64(-1e300).I16(INT16_MIN);
    int st = gBtFile.GetGreaterEqualRec(&gPB[PB_SCL], &s, k.b, 3, "", BtSilenzio::Tace);
    // The walk ends when date or number changes, or at the end of the file, which is the normal
    // way out and so must raise no notice. Records of a customer further on in the same invoice
    // are passed over, not taken as the end.
    for (; st == 0 && s.DataFattura() == f.Data() && s.NumeroFattura() == f.Numero();
         st = gBtFile.GetGreaterRec(&gPB[PB_SCL], &s, k.b, 3, "", BtSilenzio::Tace))
      if (s.Cliente() == (cliente ? cliente : f.Cliente())) out.push_back(s);
    return out;
  }
  // Returns the header as it is on file, not as the test holds it in memory. If the record is
  // missing the test is marked as failed but goes on with an empty header.
  tag_FDV Letta(const tag_FDV& f) {
    tag_FDV h;
    EXPECT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&h, f.Data(), f.Numero()), 1);
    return h;
  }
  // For movements that must exist: a missing one fails the test and prints number and line.
  // EsisteMovimento answers the same question without failing, for movements expected to be gone.
  tag_MMA Movimento(int32_t numero, int16_t riga) {
    tag_MMA m;
    m.SetNumero(numero);
    m.SetRiga(riga);
    EXPECT_EQ(gCommonRecord.CheckRecordMovimentoDiMagazzino(&m), 1) << numero << "/" << riga;
    return m;
  }
  bool EsisteMovimento(int32_t numero, int16_t riga) {
    tag_MMA m;
    m.SetNumero(numero);
    m.SetRiga(riga);
    return gCommonRecord.CheckRecordMovimentoDiMagazzino(&m);
  }
  void Paga(const tag_FDV& f, int16_t prog, double importo) {
    tag_PFV p;
    p.SetDataFattura(f.Data());
    p.SetNumeroFattura(f.Numero());
    // Each payment is dated as many days after the invoice as its progressive number, so two
    // payments of one invoice never share a date.
    p.SetDataPagamento(f.Data() + prog * 86400.0);
    p.SetProgressivo(prog);
    p.SetDescrizione(win::Utf8ToCp1252("Pagamento Caffè"));
    p.SetImporto(importo);
    // Only the payment record is written. The paid amount on the header changes when the test
    // calls AggPagatoFDV afterwards.
    ASSERT_EQ(gCommonRecord.PutRecordPagamentoFattura(&p), 1);
  }
  int32_t Contatore(const char* serie) {
    // Starts at -1 so that a read which fills nothing in cannot pass for a counter at 0.
    int32_t n = -1;
    EXPECT_EQ(fdv.GetLastNumFDV(&n, serie), 1);
    return n;
  }

  CCommonFDV fdv = ConAvvisi<CCommonFDV>();
  tag_TabF1 f1;
};

// Follows one invoice through its whole life, each step starting from what the one before left on
// file. A failure early on therefore brings down the checks after it.
TEST_F(FattureVenditaTest, InvoiceOfANewSeriesWithRatesDiscountsDueDatesAndPayments) {
  tag_FDV f = Fattura("AB");
  f.SetSconto1(10);
  // 2 x 50 at 22% less 10% = 90; 30 at 10% less 10% = 27; an exempt line
  // of 10 less 10% = 9; "*" keeps the header discount off 20 at 22%.
  tag_DFV a = Riga(1, 2, 50, 22);
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &a), 1) << ::testing::PrintToString(box_.Texts());
  // Series AB is 1 x 100 + 2 = 102, times 100,000, plus number 1.
  EXPECT_EQ(f.Numero(), 10200001);  // the counter "FNAB" is created with 0
  EXPECT_EQ(fdv.GetNumSerie(f.Numero()), "AB 1");
  EXPECT_EQ(Contatore("AB"), 1);
  EXPECT_EQ(Contatore("  "), 0);
  EXPECT_EQ(fdv.GetDataFDV("AB"), f.Data());
  EXPECT_EQ(a.Riga(), 1);
  // The four lines cover a second rate, an exemption without an article, and a line that refuses
  // the header discount.
  tag_DFV b = Riga(2, 1, 30, 10), c = Riga(0, 1, 10, 0, 5), d = Riga(4, 1, 20, 22, 0, "*Caffè");
  for (tag_DFV* r : {&b, &c, &d}) ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, r), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(f.Numero(), 10200001);  // stored: the number stays
  EXPECT_EQ(d.Riga(), 4);
  EXPECT_EQ(Contatore("AB"), 1);
  EXPECT_DOUBLE_EQ(a.Importo(), 90);
  EXPECT_DOUBLE_EQ(d.Importo(), 20);
  // 90 + 27 + 9 + 20 = 146. Tax is worked out per rate: 22% of 110 = 24.20 and 10% of 27 = 2.70.
  // The two instalments cost 2.50 each, and these charges are added after tax: 146 + 26.90 + 5 =
  // 177.90.
  EXPECT_DOUBLE_EQ(f.Imponibile(), 146);
  EXPECT_DOUBLE_EQ(f.IVA(), 26.90);  // 24.20 + 2.70
  EXPECT_DOUBLE_EQ(f.SpeseIncasso(), 5);
  EXPECT_DOUBLE_EQ(f.Totale(), 177.90);
  EXPECT_DOUBLE_EQ(f.Pagato(), 177.90);  // a bank receipt is paid until taken back
  EXPECT_EQ(f.Trasporto().Colli(), 4);
  EXPECT_EQ(c.NumeroMMA(), 0);
  tag_MMA m = Movimento(a.NumeroMMA(), a.RigaMMA());
  EXPECT_EQ(m.Causale(), "VEN");
  EXPECT_EQ(m.NumeroFattura(), f.Numero());
  // The movement carries the unit value after the header discount, 50 less 10% = 45, and not the
  // 90 of the line.
  EXPECT_DOUBLE_EQ(m.Valore(), 45);
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().Scarichi(), 2);
  auto s = Scadenze(f);
  ASSERT_EQ(s.size(), 2u);
  // 15 January plus 30 days is 14 February, moved to the end of the month, the 29th in a leap
  // year. Plus 60 days is 15 March, moved to the 31st. The dates are compared as formatted text,
  // by day and not by raw seconds.
  EXPECT_EQ(gUtil.Format10D(s[0].DataScadenza()), gUtil.Format10D(D(29, 2, 2024)));
  EXPECT_EQ(gUtil.Format10D(s[1].DataScadenza()), gUtil.Format10D(D(31, 3, 2024)));
  EXPECT_DOUBLE_EQ(s[0].Imponibile() + s[1].Imponibile(), 146);
  // The charge on a due date is that of the whole invoice, not the 2.50 of the instalment.
  EXPECT_DOUBLE_EQ(s[0].SpeseIncassoFattura(), 5);
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();

  // Payments: a receipt taken back, then paid by transfer.
  Paga(f, 1, -177.90);
  // The negative payment brings the paid amount from the full total down to 0, and the transfer
  // brings it back up to 177.90.
  ASSERT_EQ(fdv.AggPagatoFDV(&f), 1);
  EXPECT_DOUBLE_EQ(f.Pagato(), 0);
  Paga(f, 2, 177.90);
  ASSERT_EQ(fdv.AggPagatoFDV(&f), 1);
  EXPECT_DOUBLE_EQ(f.Pagato(), 177.90);
  EXPECT_DATA_SOUND();

  // Another customer and bank: the due dates and movements follow.
  tag_FDV salvata = Letta(f);
  f.SetCliente(kAltroCliente);
  f.SetBanca(8);
  ASSERT_EQ(fdv.MemorizzaTestataFDV(&f1, &salvata, &f, 0), 1) << ::testing::PrintToString(box_.Texts());
  // The customer is part of the due-date key, so the records cannot be changed in place: the old
  // ones must go and new ones appear under the new customer.
  EXPECT_TRUE(Scadenze(f, kCliente).empty());
  s = Scadenze(f);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1].Banca(), 8);
  EXPECT_EQ(Movimento(a.NumeroMMA(), a.RigaMMA()).Cliente(), kAltroCliente);
  EXPECT_DATA_SOUND();

  // The bank alone also rebuilds them.
  salvata = Letta(f);
  f.SetBanca(9);
  ASSERT_EQ(fdv.MemorizzaTestataFDV(&f1, &salvata, &f, 0), 1);
  EXPECT_EQ(Scadenze(f)[0].Banca(), 9);

  // Deleting a line removes the invoice's own movement.
  ASSERT_EQ(fdv.DelRigaFDV(&f1, &f, &a), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_FALSE(EsisteMovimento(a.NumeroMMA(), a.RigaMMA()));
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().Scarichi(), 0);
  // 146 less the 90 of the deleted line. The due dates are split again over what remains.
  EXPECT_DOUBLE_EQ(f.Imponibile(), 56);
  s = Scadenze(f);
  EXPECT_DOUBLE_EQ(s[0].Imponibile() + s[1].Imponibile(), 56);
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();
}

// The checker recomputes each line's amount (line, header and cash
// discounts, rounded after each stage), wants an article line's movement
// and the due dates of an invoice whose payment type has instalments.
TEST_F(FattureVenditaTest, TheCheckerKnowsLineAmountsMovementsAndDueDates) {
  // The checker reads the stored parameters: sales unload their stock.
  tag_TabF1 salvati;
  ASSERT_EQ(gCommonRecord.GetParametriFatturazione(&salvati), 1);
  salvati.SetCausaleScaricoVendita("VEN");
  ASSERT_EQ(gCommonRecord.SetParametriFatturazione(&salvati), 1);
  tag_FDV f = Fattura();
  f.SetSconto1(10);
  f.SetScontoCassa(2);
  // 3 x 12.35 = 37.05, less 5% = 35.20 (35.1975), less 10% = 31.68, less 2% = 31.05 (31.0464).
  tag_DFV a = Riga(1, 3, 12.35, 22);
  a.SetSconto1(5);
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &a), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_DOUBLE_EQ(a.Importo(), 31.05);
  // "**": neither header nor cash discount.
  tag_DFV b = Riga(2, 1, 7.77, 10, 0, "**Caffè");
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &b), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_DOUBLE_EQ(b.Importo(), 7.77);
  EXPECT_DATA_SOUND();

  // Each fault planted, found, and taken away again.
  const tag_DFV riga = [&] {
    // The copy supplies the key, and the read replaces the rest with the record as stored.
    tag_DFV r = a;
    EXPECT_EQ(gCommonRecord.GetRecordDettaglioFatturaDiVendita(&r), 1);
    return r;
  }();
  const tag_FDV testata = Letta(f);
  const std::vector<tag_SCL> scadenze = Scadenze(f);
  ASSERT_EQ(scadenze.size(), 2u);
  // Each writes over the record as stored now (the fault planted before).
  auto Riga1 = [&](const std::function<void(tag_DFV&)>& cambia) {
    // The new record always starts from the sound line, while the previous one is read again,
    // because the write must be given what is on file at that moment. Called with a change that
    // does nothing, the function therefore repairs the line.
    tag_DFV r = riga, prima = riga;
    ASSERT_EQ(gCommonRecord.GetRecordDettaglioFatturaDiVendita(&prima), 1);
    cambia(r);
    ASSERT_EQ(gCommonRecord.PutRecordDettaglioFatturaDiVendita(&r, &prima), 1);
  };
  // Works like Riga1 for the header: everything comes from the sound copy except the discount, so
  // passing the original discount puts the header back.
  auto Testata = [&](double sconto) {
    tag_FDV h = testata, prima = Letta(testata);
    h.SetSconto1(sconto);
    ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&h, &prima), 1);
  };
  // The 20% case changes the header behind the line's back: 35.20 less 20% = 28.16, less 2% =
  // 27.60, while the line still says 31.05.
  const struct {
    const char* nome;
    std::function<void()> guasta;
    std::string problema;
  } casi[] = {
      {"an amount a cent off", [&] { Riga1([](tag_DFV& r) { r.SetImporto(31.04); }); },
       "Fattura 1 riga 1: importo 31.04, quantità 3.00000 per prezzo 12.35000 con gli sconti danno 31.05"},
      {"a header discount the line does not follow", [&] { Testata(20); },
       "Fattura 1 riga 1: importo 31.05, quantità 3.00000 per prezzo 12.35000 con gli sconti danno 27.60"},
      {"an article line without its movement", [&] { Riga1([](tag_DFV& r) { r.SetNumeroMMA(0), r.SetRigaMMA(0); }); },
       "Fattura 1 riga 1: riga di articolo senza movimento di magazzino"},
      {"the due dates gone",
       [&] {
         // Each record is copied in the loop, which leaves the saved list whole for putting the
         // due dates back after the check.
         for (tag_SCL sc : scadenze) ASSERT_EQ(gCommonRecord.DelRecordScadenzaCliente(&sc), 1);
       },
       "Fattura 1 del " + win::Format("%.0f", f.Data()) + ": tipo di pagamento RB 30/60 FM senza scadenze"},
  };
  for (const auto& c : casi) {
    c.guasta();
    const Problems p = CheckDataFiles();
    // Looks for the exact text among all the problems reported, since one fault may upset more
    // than one check.
    EXPECT_NE(std::find(p.begin(), p.end(), c.problema), p.end()) << c.nome << ": " << ::testing::PrintToString(p);
    // Line and header are put back after each case, whichever of them was changed, so that a fault
    // cannot carry over into the next case. The due dates are written again only if they are gone,
    // as they would otherwise be stored twice.
    Riga1([](tag_DFV&) {});
    Testata(testata.Sconto1());
    if (Scadenze(f).empty()) {
      for (tag_SCL sc : scadenze) ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&sc), 1);
    }
  }
  EXPECT_DATA_SOUND();
}

TEST_F(FattureVenditaTest, LinesWithAnAmountNeedARateAndChangesFollowTheMovement) {
  tag_FDV f = Fattura();
  tag_DFV a = Riga(1, 3, 10, 22);
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &a), 1);
  EXPECT_EQ(f.Numero(), 1);

  // Kept unchanged so that the second attempt starts from the same line, whatever the refused call
  // did to its copy.
  const tag_DFV senzaIva = Riga(2, 1, 10, 0);
  tag_DFV r = senzaIva;
  EXPECT_EQ(fdv.InsRigaFDV(&f1, &f, &r), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Dettaglio della fattura con importo ma senza aliquota IVA né "
                                                   "esenzione.\nIndicare l'aliquota o l'esenzione."});
  // The refused line has not used up a number: the next one is still 2.
  EXPECT_EQ(fdv.GetNextRigaFDV(&f, 0), 2);
  tag_DFV tolta = a;
  tolta.SetAliquotaIVA(0);
  // The same rule holds for a change: a stored line with an amount cannot lose its rate.
  EXPECT_EQ(fdv.UpdRigaFDV(&f1, &f, &a, &tolta), 0);
  box_.Clear();
  // A VAT causal gives the rate when the line has none.
  tag_CIV civ;
  civ.SetCodice("ES15");
  civ.SetDescrizione(win::Utf8ToCp1252("Esente art. 15 Città"));
  civ.SetEsenzione(15);
  ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&civ), 1);
  r = senzaIva;
  r.SetCausaleIVA("ES15");
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &r), 1) << ::testing::PrintToString(box_.Texts());
  // The line came with neither rate nor exemption; the exemption was taken from the causal before
  // the check that refused it earlier.
  EXPECT_EQ(r.Esenzione(), 15);

  // Quantity and article changes carry the movement along.
  tag_DFV a5 = a;
  a5.SetQuantita(5);
  ASSERT_EQ(fdv.UpdRigaFDV(&f1, &f, &a, &a5), 1) << ::testing::PrintToString(box_.Texts());
  // The movement is changed in place and keeps its number, and the stock follows the new quantity
  // instead of adding to the old one.
  EXPECT_EQ(a5.NumeroMMA(), a.NumeroMMA());
  EXPECT_DOUBLE_EQ(Movimento(a5.NumeroMMA(), a5.RigaMMA()).Quantita(), 5);
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().Scarichi(), 5);
  tag_DFV art4 = a5;
  art4.SetArticolo(4);
  ASSERT_EQ(fdv.UpdRigaFDV(&f1, &f, &a5, &art4), 1);
  // Changing the article must undo the unload on the old one as well as make it on the new one:
  // article 1 goes from 5 to 0 and article 4 from 0 to 5.
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().Scarichi(), 0);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), 5);
  // Without an article the invoice's movement goes.
  tag_DFV testo = art4;
  testo.SetArticolo(0);
  ASSERT_EQ(fdv.UpdRigaFDV(&f1, &f, &art4, &testo), 1);
  EXPECT_EQ(testo.NumeroMMA(), 0);
  // The old line still has the movement's key, which the changed line has lost.
  EXPECT_FALSE(EsisteMovimento(art4.NumeroMMA(), art4.RigaMMA()));
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), 0);
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();

  // A movement removed by hand: the question, and Yes goes on without it;
  // the next change makes a new one.
  tag_DFV b = Riga(2, 2, 10, 22);
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &b), 1);
  tag_MMA m = Movimento(b.NumeroMMA(), b.RigaMMA());
  // The movement is deleted through the stock rules, inside a transaction of its own, so stock
  // figures stay right and only the invoice line is left pointing at nothing.
  ASSERT_EQ(gBtFile.InitTran(), 1);
  ASSERT_EQ(mag.DelMMA(&m, 0), 1);
  ASSERT_EQ(gBtFile.EndTran(), 1);
  tag_DFV b3 = b;
  b3.SetQuantita(3);
  // The answer is set before the call, because the question comes up inside it.
  box_.Answer(win::IDYES);
  ASSERT_EQ(fdv.UpdRigaFDV(&f1, &f, &b, &b3), 1);
  ASSERT_EQ(box_.Texts().size(), 1u);
  EXPECT_EQ(box_.Texts()[0],
            win::Format(" Dettaglio non trovato nei movimenti di magazzino. Controllare!\n - Dettaglio "
                        "della fattura: %d\n - Movimento cercato: %d/1.\nProseguo eliminando i dati "
                        "del dettaglio'",
                        b.Riga(), b.NumeroMMA()));
  // After Yes the line is saved with its reference cleared. That is what lets the next change make
  // a new movement instead of asking again.
  EXPECT_EQ(b3.NumeroMMA(), 0);
  tag_DFV b4 = b3;
  b4.SetQuantita(4);
  ASSERT_EQ(fdv.UpdRigaFDV(&f1, &f, &b3, &b4), 1);
  EXPECT_DOUBLE_EQ(Movimento(b4.NumeroMMA(), b4.RigaMMA()).Quantita(), 4);
  // 1 from the exempt line plus the 4 of the new movement. The 2 unloaded by the deleted movement
  // are no longer there.
  EXPECT_DOUBLE_EQ(Leggi(2).Qta().Scarichi(), 5);  // with the exempt line's 1
  EXPECT_DATA_SOUND();
}

// A packed number leaves five digits for the number itself; 100000 would run over into the series
// code and read as another series.
TEST_F(FattureVenditaTest, CountersPerSeriesAreRefusedBeyondFiveDigits) {
  int32_t n = 0;
  ASSERT_EQ(fdv.SetNumFDV(99998, "NC"), 1);
  ASSERT_EQ(fdv.GetNewNumFDV(&n, "NC"), 1);
  EXPECT_EQ(n, 99999);
  EXPECT_EQ(fdv.GetNewNumFDV(&n, "NC"), 0);
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"Numerazione delle fatture esaurita: il numero non può superare 99999."});
  // The refused request leaves the counter at its last good value.
  EXPECT_EQ(Contatore("NC"), 99999);
  box_.Clear();
  // A credit note whose number carries no series is numbered from "NFDV".
  tag_FDV nc = Fattura();
  nc.SetFlags(FDV_NOTA_CREDITO);
  // The quantity is negative, as the goods come back. The header says credit note but its number
  // has no series, so the plain counter moves and the one of NC does not.
  tag_DFV r = Riga(1, -1, 10, 22);
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &nc, &r), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(nc.Numero(), 1);
  EXPECT_EQ(Contatore("  "), 1);
  EXPECT_EQ(Contatore("NC"), 99999);
  // Setting a counter: within 0 .. 99,999, below a number given with a
  // warning.
  EXPECT_EQ(fdv.SetNumFDV(100000, "NC"), 0);
  // Setting the counter below an issued invoice gives a warning but is still carried out and
  // returns 1. Only a value out of range is refused.
  ASSERT_EQ(fdv.SetNumFDV(0), 1);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{
                              "Numero 100000 non valido per le fatture: deve essere compreso fra 0 e 99999.",
                              "Attenzione: la fattura numero 1 di questa serie è già stata emessa.\nCon il contatore "
                              "a 0 le prossime fatture potranno ripeterne i numeri."}));
  ASSERT_EQ(fdv.SetNumFDV(1), 1);
  box_.Clear();
  // A voucher unloads with its own causal.
  tag_FDV bc = Fattura("BC");
  bc.SetFlags(FDV_BUONO_CONSEGNA);
  tag_DFV v = Riga(2, 1, 10, 22);
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &bc, &v), 1);
  EXPECT_EQ(Movimento(v.NumeroMMA(), v.RigaMMA()).Causale(), "BUO");
  tag_DFV v2 = v;
  v2.SetQuantita(2);
  ASSERT_EQ(fdv.UpdRigaFDV(&f1, &bc, &v, &v2), 1);
  // The causal is chosen again when the line changes, and must still be the voucher's and not the
  // one for sales.
  EXPECT_EQ(Movimento(v2.NumeroMMA(), v2.RigaMMA()).Causale(), "BUO");
  EXPECT_DATA_SOUND();
}

// One order line of 10 is served from two sides, 6 by a delivery note and 7 by an accompanying
// invoice. A second invoice then bills the note, which must not deliver the same goods twice.
TEST_F(FattureVenditaTest, OrdersAreDeliveredByNotesAndInvoicesTogether) {
  CCommonBDV bdv = ConAvvisi<CCommonBDV>();
  tag_OCL ordine;
  ordine.SetData(D(10, 1, 2024));
  ordine.SetCliente(kCliente);
  tag_DOC d;
  d.SetArticolo(4);
  d.SetQuantita(10);
  d.SetPrezzo(2.5);
  d.SetAliquotaIVA(22);
  ASSERT_EQ(bdv.InsRigaOCL(&f1, &ordine, &d), 1);
  auto consegnato = [&] {
    // The copy of the order line gives the key for reading it again; the delivered quantity comes
    // from the file.
    tag_DOC r = d;
    EXPECT_EQ(gCommonRecord.GetRecordDettaglioOrdineCliente(&r), 1);
    return r.Consegnato();
  };
  auto evaso = [&] {
    tag_OCL h;
    EXPECT_EQ(gCommonRecord.GetRecordOrdineCliente(&h, ordine.Data(), ordine.Numero()), 1);
    return h.Flags() & ORD_EVASO;
  };

  tag_BDV bolla;
  bolla.SetData(D(12, 1, 2024));
  bolla.SetCliente(kCliente);
  tag_DBV n;
  n.SetArticolo(4);
  n.SetQuantita(6);
  n.SetPrezzo(3);
  n.SetAliquotaIVA(22);
  n.SetCausaleMagazzino("VEN");
  n.SetDataOrdine(ordine.Data());
  n.SetNumeroOrdine(ordine.Numero());
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &bolla, &n), 1);
  EXPECT_DOUBLE_EQ(consegnato(), 6);

  // An accompanying invoice delivers 7 more: 4 close the line, 3 beyond.
  tag_FDV f = Fattura();
  f.SetFlags(FDV_ACCOMPAGNATORIA);
  tag_DFV r = Riga(4, 7, 3, 22);
  r.SetDataOrdine(ordine.Data());
  r.SetNumeroOrdine(ordine.Numero());
  r.SetRigaOrdine(1);
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &r), 1) << ::testing::PrintToString(box_.Texts());
  // Delivered stops at the 10 ordered: 6 + 7 = 13, so 4 count for the order and the other 3 are
  // kept on the invoice line as extra.
  EXPECT_DOUBLE_EQ(consegnato(), 10);
  EXPECT_DOUBLE_EQ(r.QuantitaExtra(), 3);
  EXPECT_EQ(evaso(), ORD_EVASO);
  EXPECT_DATA_SOUND();

  // The note invoiced: its line shares the note's movement and counts once.
  tag_FDV g = Fattura();
  tag_DFV dallaBolla = Riga(4, 6, 3, 22);
  dallaBolla.SetDataBolla(n.Data());
  dallaBolla.SetNumeroBolla(n.Numero());
  dallaBolla.SetRigaBolla(n.Riga());
  dallaBolla.SetDataOrdine(ordine.Data());
  dallaBolla.SetNumeroOrdine(ordine.Numero());
  // Handing over the note's movement key is what makes the invoice line share that movement. The
  // stock is noted just below, before the insert, to show that nothing is unloaded again.
  dallaBolla.SetNumeroMMA(n.NumeroMMA());
  dallaBolla.SetRigaMMA(n.RigaMMA());
  const double scarichi = Leggi(4).Qta().Scarichi();
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &g, &dallaBolla), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(dallaBolla.NumeroMMA(), n.NumeroMMA());
  // The shared movement only gains the invoice number. Stock and delivered quantity stay as the
  // note left them.
  EXPECT_EQ(Movimento(n.NumeroMMA(), n.RigaMMA()).NumeroFattura(), g.Numero());
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), scarichi);
  EXPECT_DOUBLE_EQ(consegnato(), 10);
  tag_DFV prezzo = dallaBolla;
  prezzo.SetPrezzo(4);
  ASSERT_EQ(fdv.UpdRigaFDV(&f1, &g, &dallaBolla, &prezzo), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(Movimento(n.NumeroMMA(), n.RigaMMA()).Causale(), "EVA");  // still the note's
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), scarichi);
  ASSERT_EQ(fdv.DelRigaFDV(&f1, &g, &prezzo), 1);
  // Deleting a line that came from a note takes the invoice number off the movement but leaves the
  // movement, since the goods did leave with the note.
  EXPECT_EQ(Movimento(n.NumeroMMA(), n.RigaMMA()).NumeroFattura(), 0);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), scarichi);
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();

  // Deleting the invoice's line re-opens the order and takes its own
  // movement away, order line or not.
  const tag_DFV cancellata = r;
  ASSERT_EQ(fdv.DelRigaFDV(&f1, &f, &r), 1);
  EXPECT_FALSE(EsisteMovimento(cancellata.NumeroMMA(), cancellata.RigaMMA()));
  // The whole 7 go back to stock, while the order gets back only the 4 that had counted: delivered
  // falls from 10 to 6 and the line is open again.
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), 6);
  EXPECT_DOUBLE_EQ(consegnato(), 6);
  EXPECT_EQ(evaso(), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(FattureVenditaTest, ANoteTakenIntoAnInvoiceIsLinkedToItInTheSameTransaction) {
  CCommonBDV bdv = ConAvvisi<CCommonBDV>();
  tag_BDV bolla;
  bolla.SetData(D(12, 1, 2024));
  bolla.SetCliente(kCliente);
  tag_DBV n;
  n.SetArticolo(4);
  n.SetDescrizione(win::Utf8ToCp1252("Caffè € Città"));
  n.SetQuantita(6);
  n.SetPrezzo(3);
  n.SetAliquotaIVA(22);
  n.SetCausaleMagazzino("VEN");
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &bolla, &n), 1);
  // Builds the line afresh on each call, so an attempt always starts from a line that has not been
  // stored.
  auto dallaBolla = [&] {
    tag_DFV r = Riga(4, 6, 3, 22);
    r.SetDataBolla(n.Data());
    r.SetNumeroBolla(n.Numero());
    r.SetRigaBolla(n.Riga());
    r.SetNumeroMMA(n.NumeroMMA());
    r.SetRigaMMA(n.RigaMMA());
    return r;
  };
  auto collegata = [&] {
    tag_BDV h;
    EXPECT_EQ(gCommonRecord.GetRecordBollaDiVendita(&h, bolla.Data(), bolla.Numero()), 1);
    return std::pair(h.DataFattura(), h.NumeroFattura());
  };

  // Taking the line links the note, all or nothing with the line.
  const tag_FDV nuova = Fattura();
  ExpectAllOrNothing(
      [&] {
        tag_FDV t = nuova;
        tag_DFV r = dallaBolla();
        return fdv.InsRigaFDV(&f1, &t, &r);
      },
      true);
  tag_FDV f = nuova;
  tag_DFV r = dallaBolla();
  // The same insert must now succeed for real. It can do so only if the attempts above left the
  // note free.
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &r), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(collegata(), std::pair(f.Data(), f.Numero()));
  EXPECT_EQ(bdv.BollaFatturata(&bolla, 0), 1);
  EXPECT_DATA_SOUND();

  // Another invoice cannot take it again.
  tag_FDV g = Fattura("  ", D(20, 1, 2024));
  tag_DFV ancora = dallaBolla();
  ChiudiTuttiIFile();
  // Both snapshots are taken with the files closed, so they compare what is on disk and not what
  // open files still hold. They must be opened again in between for the refused insert.
  const FileSnapshot prima = FileSnapshot::Of(Root());
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  EXPECT_EQ(fdv.InsRigaFDV(&f1, &g, &ancora), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"La bolla N. 1 del 12/01/2024 è già collegata alla Fattura 1 del "
                                                   "15/01/2024.\nNon può essere fatturata di nuovo."});
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  box_.Clear();

  // Deleting its last line lets the note go, all or nothing too.
  ExpectAllOrNothing(
      [&] {
        tag_FDV t = f;
        tag_DFV d = r;
        return fdv.DelRigaFDV(&f1, &t, &d);
      },
      true);
  ASSERT_EQ(fdv.DelRigaFDV(&f1, &f, &r), 1) << ::testing::PrintToString(box_.Texts());
  // Date and number are both cleared, which makes the note free to be invoiced again.
  EXPECT_EQ(collegata(), std::pair(0.0, 0));
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();
}

TEST_F(FattureVenditaTest, ANewKeyMovesEverythingAndDeletingTheLastStepsTheCounterBack) {
  tag_FDV f = Fattura();
  tag_DFV a = Riga(1, 2, 50, 22), b = Riga(2, 1, 30, 10);
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &a), 1);
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &b), 1);
  tag_FDV f2 = Fattura();
  tag_DFV c = Riga(4, 1, 10, 22);
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f2, &c), 1);
  EXPECT_EQ(f2.Numero(), 2);
  Paga(f, 1, 50);
  // The note is written directly with the invoice's key in it, without lines. It serves to show
  // that the link follows a change of key and is cleared by a delete.
  tag_BDV bolla;
  bolla.SetData(D(12, 1, 2024));
  bolla.SetNumero(1);
  bolla.SetCliente(kCliente);
  bolla.SetDataFattura(f.Data());
  bolla.SetNumeroFattura(f.Numero());
  ASSERT_EQ(gCommonRecord.PutRecordBollaDiVendita(&bolla), 1);

  // The header under the old key, read before the date changes in memory. It tells the rule which
  // records to move, and serves below to look for leftovers.
  const tag_FDV vecchia = Letta(f);
  f.SetData(D(14, 1, 2024));  // still not after invoice 2
  ASSERT_EQ(fdv.MemorizzaTestataFDV(&f1, &vecchia, &f, 0), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_TRUE(Scadenze(vecchia).empty());
  auto s = Scadenze(f);
  ASSERT_EQ(s.size(), 2u);
  // 14 January plus 30 days is 13 February, again moved to the 29th. Only the key of the due dates
  // changes, not the day they fall on.
  EXPECT_EQ(gUtil.Format10D(s[0].DataScadenza()), gUtil.Format10D(D(29, 2, 2024)));
  EXPECT_EQ(fdv.CheckPresenzaDettagliInRecFDV(&vecchia), 0);
  EXPECT_EQ(fdv.CheckPresenzaDettagliInRecFDV(&f), 1);
  tag_MMA m = Movimento(a.NumeroMMA(), a.RigaMMA());
  EXPECT_EQ(m.DataFattura(), f.Data());
  // The movement follows in both dates, the invoice's and its own registration date.
  EXPECT_EQ(m.DataRegistrazione(), f.Data());
  tag_BDV letta;
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&letta, bolla.Data(), bolla.Numero()), 1);
  EXPECT_EQ(letta.DataFattura(), f.Data());
  Paga(f, 2, -f.Totale());  // the first payment came along
  ASSERT_EQ(fdv.AggPagatoFDV(&f), 1);
  EXPECT_DOUBLE_EQ(f.Pagato(), 0);
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();

  // The header's VAT causal taken into every line.
  tag_CIV civ;
  civ.SetCodice("IVA10");
  civ.SetAliquota(10);
  ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&civ), 1);
  const tag_FDV prima = Letta(f);
  // The data block is taken out, changed and set back into the header, as changing the copy alone
  // would not reach the invoice.
  tag_DFC dfc = f.AnaFat();
  dfc.SetCausaleIVA("IVA10");
  f.SetAnaFat(dfc);
  // The last argument, 1, asks for the causal to be carried into the lines; other header changes
  // here pass 0. Both lines move to 10%: 130 x 10% = 13, where 22% and 10% had given 25.
  ASSERT_EQ(fdv.MemorizzaTestataFDV(&f1, &prima, &f, 1), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_DOUBLE_EQ(f.IVA(), 13);
  EXPECT_DATA_SOUND();

  // Invoice 2 is the last given: deleting it steps the counter back;
  // deleting 1 once 2 is given again does not.
  ASSERT_EQ(fdv.CancellaFDV(&f1, &f2), 1) << ::testing::PrintToString(box_.Texts());
  // The counter goes from 2 back to 1, so the next invoice gets number 2 again and the series has
  // no gap.
  EXPECT_EQ(Contatore("  "), 1);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), 0);
  tag_FDV g = Fattura();
  tag_DFV e = Riga(4, 1, 10, 22);
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &g, &e), 1);
  EXPECT_EQ(g.Numero(), 2);
  ASSERT_EQ(fdv.CancellaFDV(&f1, &f), 1);
  // Invoice 1 was not the last, so the counter stays at 2. Stepping back here would offer number 2
  // a second time.
  EXPECT_EQ(Contatore("  "), 2);
  EXPECT_FALSE(EsisteMovimento(a.NumeroMMA(), a.RigaMMA()));
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().Scarichi(), 0);
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&letta, bolla.Data(), bolla.Numero()), 1);
  // The note itself stays; only its link to the deleted invoice is cleared.
  EXPECT_EQ(letta.NumeroFattura(), 0);
  EXPECT_TRUE(Scadenze(f).empty());
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();
}

// Within a series numbers follow dates: a new invoice dated before the last
// one is refused, a renumbered one takes a free number in date order and
// the counter covers it.
TEST_F(FattureVenditaTest, NumbersAndDatesKeepTheOrderOfTheSeries) {
  // The rule works on neighbours: an invoice may not be dated before one with a lower number, nor
  // after one with a higher number.
  tag_FDV f = Fattura("  ", D(14, 1, 2024));
  tag_DFV a = Riga(1, 1, 10, 22);
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &a), 1);
  tag_FDV prima = Fattura("  ", D(10, 1, 2024));
  const tag_FDV primaAttesa = prima;
  tag_DFV b = Riga(2, 1, 10, 22);
  EXPECT_EQ(fdv.InsRigaFDV(&f1, &prima, &b), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "La data precede quella della fattura 1 del 14/01/2024, che ha un numero minore."});
  // The refused insert must not leave a new number in the caller's header either.
  EXPECT_EQ(prima.Numero(), primaAttesa.Numero());
  EXPECT_EQ(Contatore("  "), 1);
  box_.Clear();

  // 1 renumbered to 3: the next invoice takes 4, never 3 again.
  tag_FDV salvata = Letta(f);
  f.SetNumero(3);
  ASSERT_EQ(fdv.MemorizzaTestataFDV(&f1, &salvata, &f, 0), 1) << ::testing::PrintToString(box_.Texts());
  // Renumbering does not go through the counter, so the rule has to raise it from 1 to 3 itself.
  EXPECT_EQ(Contatore("  "), 3);
  tag_FDV g = Fattura("  ", D(15, 1, 2024));
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &g, &b), 1);
  EXPECT_EQ(g.Numero(), 4);

  // Invoice 4 is dated the 15th and invoice 3 the 14th. Number 3 is taken; number 2 is free but
  // would put the later date before the earlier one.
  const struct {
    int32_t numero;
    const char* testo;
  } rifiuti[] = {
      {3, "Il numero è già della fattura 3 del 14/01/2024."},
      {2, "La data segue quella della fattura 3 del 14/01/2024, che ha un numero maggiore."},
  };
  for (const auto& c : rifiuti) {
    box_.Clear();
    // Both copies are read again on each round, so the second attempt does not start from the
    // number refused in the first.
    const tag_FDV s = Letta(g);
    tag_FDV n = s;
    n.SetNumero(c.numero);
    EXPECT_EQ(fdv.MemorizzaTestataFDV(&f1, &s, &n, 0), 0) << c.numero;
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{c.testo});
  }
  box_.Clear();
  // The last one renumbered below: the counter steps back to it.
  f = Letta(f);
  salvata = Letta(g);
  g.SetNumero(5);
  g.SetData(D(16, 1, 2024));
  ASSERT_EQ(fdv.MemorizzaTestataFDV(&f1, &salvata, &g, 0), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(Contatore("  "), 5);
  salvata = g;
  g.SetNumero(4);
  ASSERT_EQ(fdv.MemorizzaTestataFDV(&f1, &salvata, &g, 0), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(Contatore("  "), 4);
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();
}

// The VAT summary holds ten groups. The lines have no article, so the ten rates fill it without
// touching the stock.
TEST_F(FattureVenditaTest, AnEleventhVatGroupFailsTheLine) {
  tag_FDV f = Fattura();
  for (int i = 1; i <= 10; ++i) {
    tag_DFV r = Riga(0, 1, 10, i);
    ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &r), 1) << i;
  }
  ChiudiTuttiIFile();
  const FileSnapshot prima = FileSnapshot::Of(Root());
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  // This line has an article, so storing it would also have to write a movement. The comparison of
  // the files shows that nothing of line, movement or header remains after the refusal.
  tag_DFV r = Riga(1, 1, 10, 11);
  EXPECT_EQ(fdv.InsRigaFDV(&f1, &f, &r), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{" Iva o esenzione NON assegnabile. Controllare!! "});
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  box_.Clear();
  EXPECT_DATA_SOUND();
}

// Due dates are normally rebuilt when the invoice changes. The test covers the two exceptions: a
// flag that leaves them alone, and an environment variable that rebuilds them although nothing has
// changed.
TEST_F(FattureVenditaTest, FixedDueDatesStayAndTheEnvironmentForcesARebuild) {
  tag_FDV f = Fattura();
  tag_DFV a = Riga(1, 1, 100, 22);
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &a), 1);
  ASSERT_EQ(Scadenze(f).size(), 2u);
  // Due dates kept by hand: one record of the whole amount.
  const tag_FDV salvata = Letta(f);
  f.SetFlags(FDV_NO_SCADENZE);
  ASSERT_EQ(fdv.MemorizzaTestataFDV(&f1, &salvata, &f, 0), 1);
  auto s = Scadenze(f);
  // Setting the flag did not remove the two existing records, so one of them can serve as the
  // model for the single due date of 100 + 22.
  tag_SCL unica = s[0];
  for (tag_SCL x : s) ASSERT_EQ(gCommonRecord.DelRecordScadenzaCliente(&x), 1);
  unica.SetImponibile(100);
  unica.SetIVA(22);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&unica), 1);
  tag_DFV b = a;
  b.SetQuantita(2);
  ASSERT_EQ(fdv.UpdRigaFDV(&f1, &f, &a, &b), 1);
  EXPECT_EQ(Scadenze(f).size(), 1u);
  // 200 plus 22% = 244. The amount has doubled and the single due date is still there, untouched.
  EXPECT_DOUBLE_EQ(f.Totale(), 244);  // the charges stay out of the total

  // Without the flag, and with FORZASCADENZE even when nothing changed.
  const tag_FDV fisse = Letta(f);
  f.SetFlags(0);
  ASSERT_EQ(fdv.MemorizzaTestataFDV(&f1, &fisse, &f, 0), 1);
  ASSERT_EQ(Scadenze(f).size(), 2u);
  s = Scadenze(f);
  // One due date is removed behind the rule's back. With the amounts unchanged the recalculation
  // does not look at the due dates, so one is still missing after it.
  tag_SCL tolta = s[1];
  ASSERT_EQ(gCommonRecord.DelRecordScadenzaCliente(&tolta), 1);
  ASSERT_EQ(fdv.AggImpRecFDV(&f), 1);
  EXPECT_EQ(Scadenze(f).size(), 1u);
  setenv("FORZASCADENZE", "", 1);
  // The result is kept and checked only after the variable is removed; a failed ASSERT before that
  // would leave it set for the tests that follow.
  const int ok = fdv.AggImpRecFDV(&f);
  unsetenv("FORZASCADENZE");
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(Scadenze(f).size(), 2u);
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();
}

// Runs each kind of write on an invoice tied to a customer order, so that a failure can strike
// between header, lines, movements, order and due dates. The work happens on copies inside the
// lambdas, because each attempt must start from the same records.
TEST_F(FattureVenditaTest, EveryOperationIsAllOrNothing) {
  CCommonBDV bdv = ConAvvisi<CCommonBDV>();
  tag_OCL ordine;
  ordine.SetData(D(10, 1, 2024));
  ordine.SetCliente(kCliente);
  tag_DOC d;
  d.SetArticolo(4);
  d.SetQuantita(10);
  d.SetPrezzo(2.5);
  d.SetAliquotaIVA(22);
  ASSERT_EQ(bdv.InsRigaOCL(&f1, &ordine, &d), 1);

  tag_FDV f = Fattura("AB");
  tag_DFV a = Riga(1, 2, 50, 22);
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &a), 1);
  Paga(f, 1, 20);
  // 12 against an order of 10, so the insert must both close the order line and record 2 as extra.
  tag_DFV r0 = Riga(4, 12, 3, 10);
  r0.SetDataOrdine(ordine.Data());
  r0.SetNumeroOrdine(ordine.Numero());
  // A new invoice (header, counters) and a line added to a stored one.
  const tag_FDV nuova = Fattura();
  ExpectAllOrNothing(
      [&] {
        tag_FDV t = nuova;
        tag_DFV r = r0;
        return fdv.InsRigaFDV(&f1, &t, &r);
      },
      true);
  ExpectAllOrNothing(
      [&] {
        tag_FDV t = f;
        tag_DFV r = r0;
        return fdv.InsRigaFDV(&f1, &t, &r);
      },
      true);
  tag_DFV b = r0;
  // After the trials the line is stored for real, as the change and the delete below need it on
  // file.
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &b), 1);
  tag_DFV b2 = b;
  // Going from 12 down to 3 opens the order line again, so the change has to write to the order as
  // well as to the invoice.
  b2.SetQuantita(3);
  ExpectAllOrNothing(
      [&] {
        tag_FDV t = f;
        tag_DFV n = b2;
        return fdv.UpdRigaFDV(&f1, &t, &b, &n);
      },
      true);
  ExpectAllOrNothing(
      [&] {
        tag_FDV t = f;
        tag_DFV r = b;
        return fdv.DelRigaFDV(&f1, &t, &r);
      },
      true);
  const tag_FDV salvata = Letta(f);
  tag_FDV altra = salvata;
  // Date and customer change together, which makes the rule move records to a new key and rebuild
  // the due dates within one transaction.
  altra.SetData(D(18, 1, 2024));
  altra.SetCliente(kAltroCliente);
  ExpectAllOrNothing(
      [&] {
        tag_FDV t = altra;
        return fdv.MemorizzaTestataFDV(&f1, &salvata, &t, 0);
      },
      true);
  ExpectAllOrNothing([&] { return fdv.CancellaFDV(&f1, &salvata); }, true);
  EXPECT_DATA_SOUND();
}

// A line delete whose disk fails at any operation, then another line
// deleted on the same open files: no page the failure left behind reaches
// the files, whose movements, stock figures and indexes stay sound.
TEST_F(FattureVenditaTest, AFailedLineDeleteLeavesTheNextOperationSound) {
  tag_FDV f = Fattura();
  std::vector<tag_DFV> righe;
  for (int i = 0; i < 40; ++i) {
    // The articles alternate between 1 and 4, since i % 2 * 3 is 0 or 3. Each third line, from the
    // first, is at 10% and the others at 22%. Forty lines with long texts give the delete more
    // stored data to work through.
    tag_DFV r = Riga(1 + i % 2 * 3, 1 + i, 12.5, i % 3 ? 22 : 10, 0, "Caffè € Città, riga lunga di descrizione");
    ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &r), 1) << ::testing::PrintToString(box_.Texts());
    righe.push_back(r);
  }
  const tag_FDV salvata = Letta(f);
  // The first function is the delete that fails and the second the one that must work afterwards,
  // on a different line. The count returned has a lower limit so that the test cannot pass without
  // having made enough operations fail.
  EXPECT_GT(ExpectNextSoundAfterDiskFailures(
                [&] {
                  tag_FDV t = salvata;
                  tag_DFV r = righe[7];
                  return fdv.DelRigaFDV(&f1, &t, &r);
                },
                [&] {
                  // The header is read from the files again, because the next operation must start
                  // from what the failed one left there.
                  tag_FDV t = Letta(salvata);
                  tag_DFV r = righe[20];
                  return fdv.DelRigaFDV(&f1, &t, &r);
                }),
            OnServer() ? 1 : 20);  // writes on a server, disk operations here
  EXPECT_DATA_SOUND();
}

// The default selection sets no limits, while the other fixes dates, numbers 10 to 20 and customer
// 7. The rows it refuses each break one condition only, so a wrong answer points to the condition
// at fault.
TEST(FattureDaStampareTest, TheSelectionKeepsItsEndsAndLeavesAccompanyingInvoicesOut) {
  const double d1 = gUtil.SecondsFromYMD(2024, 3, 1), d2 = gUtil.SecondsFromYMD(2024, 3, 31);
  const SelezioneStampaFatture tutto, periodo{d1, d2, 10, 20, 7};
  struct Caso {
    double data;
    int32_t numero, cliente, flags;
    bool inTutto, inPeriodo;
  } casi[] = {
      {d1, 10, 7, 0, true, true},  // both ends of the range are inside
      {d2, 20, 7, 0, true, true},
      {d1 - 86400, 15, 7, 0, true, false},  // the day before
      {d2 + 86400, 15, 7, 0, true, false},
      {d1, 9, 7, 0, true, false},  // numbers outside
      {d1, 21, 7, 0, true, false},
      {d1, 15, 8, 0, true, false},  // another customer
      {d1, 15, 7, FDV_ACCOMPAGNATORIA, false, false},
  };
  for (const Caso& c : casi) {
    tag_FDV t;
    t.SetData(c.data);
    t.SetNumero(c.numero);
    t.SetCliente(c.cliente);
    t.SetFlags(c.flags);
    // An accompanying invoice is left out even by the selection without limits, so that exclusion
    // does not depend on the ranges.
    EXPECT_EQ(FatturaDaStampare(t, tutto), c.inTutto) << c.numero << " " << c.cliente;
    EXPECT_EQ(FatturaDaStampare(t, periodo), c.inPeriodo) << c.numero << " " << c.cliente;
  }
}

}  // namespace
}  // namespace fatture_vendita
using fatture_vendita::FattureVenditaTest;
