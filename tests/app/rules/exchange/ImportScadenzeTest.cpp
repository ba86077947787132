// The due-date import: the due dates of the documents named replaced,
// amounts split in proportion with the rest on the last, the document's
// customer and payment kind; files held to what the invoice asks, fee
// shares as the generation puts them, credit notes never bank receipts;
// refusals, all or nothing.
#include <gtest/gtest.h>

#include "CommonFDV.h"
#include "CommonRecord.h"
#include "DataChecker.h"
#include "ImportDocumenti.h"
#include "ImportFixture.h"
#include "Importazioni.h"
#include "RecordsContabilita.h"
#include "ZEFBtFile.h"

using orv::exchange::CImportTxt;

namespace {

const std::string kTestaImportScadenzeTest =
    "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tTOTALE\tDATASCADENZA\tIMPORTO\tNRATA\n";

class ImportScadenze : public ImportFixture {
 protected:
  // The rows below name customers 001 and 002 and payment kinds 1 and 2, so Anagrafiche has to run
  // before the invoices are imported. The ASSERT stops a test here, since without these documents
  // the later refusals would be for the wrong reason.
  void SetUp() override {
    ImportFixture::SetUp();
    Anagrafiche();
    // Invoice 5 is 100 plus 22% VAT, 122 in all. Credit note 1 gets its sign from the quantity: -1
    // times 50 is -50, with -11 VAT that makes -61. The expected splits in the tests rest on these
    // figures.
    const std::string fatture =
        "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tSPESETRASPORTO\tID_PAGAMENTO\tID_BANCA\tSCONTOTOT\tCODPRODOTTO\t"
        "DESCRIZIONE\tPREZZOUNITARIO\tQTATOT\tIVA\tSCONTOP\tSCONTOA\tTOTALE\tTIPOANAG\tECONOMICO\n"
        "Fattura\t5\t1/3/2024\t001\t0\t1\t0\t0\t\tCaffè\t100\t1\t22\t0\t0\t122\tCliente\t701\n"
        "Nota di credito\t1\t2/3/2024\t002\t0\t2\t0\t0\t\tReso\t50\t-1\t22\t0\t0\t-61\tCliente\t701\n";
    auto imp = orv::exchange::ImportazioneFatture();
    ASSERT_EQ(Importa(*imp, File("fatture.txt", fatture)), CImportTxt::Esito::Completa);
  }
  static std::unique_ptr<orv::exchange::Importazione> Crea() { return orv::exchange::ImportazioneScadenze(); }
  // Looks the document up by date and coded number, then collects its due dates; the tests rely on
  // getting them in date order. The checks are EXPECT because gtest's ASSERT macros return without
  // a value and cannot be used in a function that returns one. A failed lookup is therefore
  // reported, and the function goes on to return whatever was collected.
  static std::vector<tag_SCL> Di(double data, int32_t numero) {
    tag_FDV h;
    EXPECT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&h, data, numero), 1);
    std::vector<tag_SCL> s;
    DestinoAvvisi avvisi;
    EXPECT_TRUE(orv::exchange::ScadenzeDocumento(h, &s, avvisi));
    EXPECT_TRUE(avvisi.Avvisi().empty());
    return s;
  }
};

TEST_F(ImportScadenze, AmountsSplitInProportionAndAgainNoByteChanges) {
  // A generated due date of the invoice goes.
  tag_SCL vecchia;
  // This one holds the whole 122 on 31 March, a date the file also uses. If the import added to
  // the stored due dates instead of replacing them, the count of 3 checked below would not come
  // out.
  vecchia.SetDataScadenza(D(31, 3));
  vecchia.SetCliente(1001);
  vecchia.SetDataFattura(D(1, 3));
  vecchia.SetNumeroFattura(5);
  vecchia.SetImponibile(100);
  vecchia.SetIVA(22);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&vecchia), 1);
  // The rows run against the order of the due dates, and spell the document, its date and the
  // amount in different ways (FATTURA, 01/03/2024, 40,00), yet they must be gathered under one
  // invoice. The wrong customer 009 on the first row only raises a warning. The last row has no
  // line end and must still be read.
  const std::string path =
      File("scadenze.txt", kTestaImportScadenzeTest + "Fattura\t5\t1/3/2024\t009\t122\t31/5/2024\t42\t3\n"
                                                      "Fattura\t5\t1/3/2024\t001\t122\t30/4/2024\t40\t2\n"
                                                      "FATTURA\t5\t01/03/2024\t001\t122\t31/3/2024\t40,00\t1\n"
                                                      "Nota di credito\t1\t2/3/2024\t002\t61\t1/4/2024\t-61\t1");
  {
    auto imp = Crea();
    CImportTxt f(*imp);
    ASSERT_TRUE(f.Leggi(path) && f.Controlla()) << ::testing::PrintToString(f.Rifiuti());
    EXPECT_EQ(f.NotaRiga(0), "3 scadenze al posto di 1");
    EXPECT_EQ(f.NotaRiga(3), "1 scadenze");
    EXPECT_EQ(f.Avvisi(), (std::vector<std::string>{"Riga 2: CODICECLIENTE 009 non \xE8 il cliente del documento (C "
                                                    "001): vale quello del documento."}));
    EXPECT_EQ(f.Acquisisci(), CImportTxt::Esito::Completa) << f.Messaggio();
  }
  const auto s = Di(D(1, 3), 5);
  ASSERT_EQ(s.size(), 3u);
  // Each amount is divided as 100 to 22 and rounded to cents: 40 * 100 / 122 gives 32.79, which
  // leaves 7.21 of VAT. The last due date takes what remains, 100 - 65.58 = 34.42 and 22 - 14.42 =
  // 7.58, which together are its 42. Rounding so never changes the document's totals.
  const double imp[] = {32.79, 32.79, 34.42}, iva[] = {7.21, 7.21, 7.58}, date[] = {D(31, 3), D(30, 4), D(31, 5)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s[i].DataScadenza(), date[i]);
    EXPECT_DOUBLE_EQ(s[i].Imponibile(), imp[i]) << i;
    EXPECT_DOUBLE_EQ(s[i].IVA(), iva[i]) << i;
    EXPECT_EQ(s[i].Cliente(), 1001);
    EXPECT_EQ(s[i].TipoPagamento(), PGM_RICEVUTA_BANCARIA);
    EXPECT_DOUBLE_EQ(s[i].TotaleFattura(), 122);
  }
  // Credit notes are numbered in the NC series, so the lookup key is the coded number and not the
  // plain 1 written in the file.
  const auto nc = Di(D(2, 3), CCommonFDV().CodificaNumSerie(1, "NC"));
  ASSERT_EQ(nc.size(), 1u);
  EXPECT_DOUBLE_EQ(nc[0].Imponibile() + nc[0].IVA(), -61);  // negative, as its document
  EXPECT_DATA_SOUND();
  ReimportaIdentico(Crea, path);
}

// Invoices the invoicing rules keep (their due dates generated, fees in
// their totals): each file holds what the invoice asks, and its due dates
// are stored as the generation stores them, with the fee shares on the
// instalments that carry them.
TEST_F(ImportScadenze, DueDatesHoldWhatTheInvoiceAsksWithFeesAndSplitPayment) {
  // 300,00 + 66,00 VAT with a fee of 2,00 per bank receipt; 100,00 + 22,00
  // for a public body; a credit note on bank receipts.
  const std::string fatture =
      "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tSPESETRASPORTO\tID_PAGAMENTO\tID_BANCA\tSCONTOTOT\tCODPRODOTTO\t"
      "DESCRIZIONE\tPREZZOUNITARIO\tQTATOT\tIVA\tSCONTOP\tSCONTOA\tTOTALE\tTIPOANAG\tECONOMICO\n"
      "Fattura\t7\t1/3/2024\t001\t0\t1\t0\t0\t\tCaffè\t300\t1\t22\t0\t0\t366\tCliente\t701\n"
      "Fattura\t8\t1/3/2024\t002\t0\t1\t0\t0\t\tCaffè per il Comune di Forlì\t100\t1\t22\t0\t0\t122\t"
      "Cliente\t701\n"
      "Nota di credito\t2\t2/3/2024\t001\t0\t1\t0\t0\t\tReso\t50\t-1\t22\t0\t0\t-61\tCliente\t701\n";
  auto fi = orv::exchange::ImportazioneFatture();
  ASSERT_EQ(Importa(*fi, File("altre.txt", fatture)), CImportTxt::Esito::Completa);
  tag_TabSRIB srib;
  ASSERT_EQ(gCommonRecord.GetRecordScadenzeRiBa(&srib), 1);
  // One bracket, from 0 to 1000, with a fee of 2. Both instalments of 185 and the single one of
  // 370 used below fall within it.
  srib.SetImportoDa(0, 0);
  srib.SetImportoA(0, 1000);
  srib.SetSpese(0, 2);
  uint32_t len = tag_TabSRIB::kSize;
  ASSERT_EQ(gBtFile.UpdateTabRec(&gPB[PB_TAB], srib.bytes, &len), 0);
  const int32_t nc2 = CCommonFDV().CodificaNumSerie(2, "NC");
  constexpr int16_t kRiBa = PGM_RICEVUTA_BANCARIA;
  // Handed to the invoicing rules: totals, fees and due dates generated.
  for (auto [data, numero, flags, addebita] :
       {std::tuple{D(1, 3), 5, 0, 0}, {D(1, 3), 7, 0, 1}, {D(1, 3), 8, FDV_PA, 0}, {D(2, 3), nc2, 0, 0}}) {
    tag_FDV h;
    ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&h, data, numero), 1);
    // FDV_NO_SCADENZE is cleared so that AggImpRecFDV generates due dates for these documents.
    // Invoice 8 also becomes one for a public body, and the next line charges collection fees to
    // invoice 7 alone, which is why invoice 5 still asks 122 although the fee table now has a
    // value.
    h.SetFlags((h.Flags() & ~FDV_NO_SCADENZE) | flags);
    h.SetFlagsAnaFat(addebita);
    ASSERT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&h), 1);
    tag_FDV prima = h;
    prima.SetTotale(-1);  // as if the totals had changed: due dates made again
    ASSERT_EQ(CCommonFDV().AggImpRecFDV(&h, &prima), 1) << numero;
  }
  tag_FDV h7;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&h7, D(1, 3), 7), 1);
  // 300 + 66 is 366, and the two generated instalments add 2 each. The 4 of fees belongs to the
  // total from here on, so a file for invoice 7 has to sum to 370.
  ASSERT_DOUBLE_EQ(h7.Totale(), 370);
  EXPECT_DATA_SOUND();

  // Lines of invoices 5, 7 and 8 and of the credit note, up to the due date.
  const std::string f5 = "Fattura\t5\t1/3/2024\t001\t122\t", f7 = "Fattura\t7\t1/3/2024\t001\t370\t",
                    f8 = "Fattura\t8\t1/3/2024\t002\t100\t", n2 = "Nota di credito\t2\t2/3/2024\t001\t61\t";
  const std::string maggio = "31/5/2024\t", giugno = "30/6/2024\t";
  const std::string chiedeMeno =
      "Riga 2: le scadenze di Fattura 8 del 01/03/2024 sommano 122.00, il documento chiede 100.00.";
  struct Quote {
    double imponibile, iva, spese;
  };
  // Also the expected result of the refused case for the same invoice: its rows sum to 122 and
  // must leave these two due dates of 50 in place.
  const std::vector<Quote> ente = {{50, 0, 0}, {50, 0, 0}};  // no VAT: the body pays it to the Treasury
  // The cases share one set of data files and run in the order listed. A refused case expects what
  // the accepted case before it stored, so moving or removing one changes what its neighbours must
  // find.
  struct Caso {
    const char* nome;
    std::string righe;
    double data;
    int32_t numero;
    std::vector<Quote> attese;  // by due date
    int16_t tipo;
    // Empty when the import must succeed; otherwise the one message expected, with nothing before
    // or after it.
    std::string rifiuto;
  } casi[] = {
      {"plain", f5 + maggio + "61\t1\n" + f5 + giugno + "61\t2\n", D(1, 3), 5, {{50, 11, 0}, {50, 11, 0}}, kRiBa, ""},
      {"fee", f7 + maggio + "185\t1\n" + f7 + giugno + "185\t2\n", D(1, 3), 7, {{150, 33, 2}, {150, 33, 2}}, kRiBa, ""},
      {"fee in one", f7 + maggio + "370\t1\n", D(1, 3), 7, {{300, 66, 4}}, kRiBa, ""},
      // Refused: an instalment below its fee share would hold a negative
      // taxable; the due dates of the case before stay.
      {"below its fee",
       f7 + maggio + "1,50\t1\n" + f7 + giugno + "368,50\t2\n",
       D(1, 3),
       7,
       {{300, 66, 4}},
       kRiBa,
       "Riga 2: la rata del 31/05/2024 (1,50) \xE8 inferiore alle spese d'incasso che le spettano (2,00)."},
      {"body pays", f8 + maggio + "50\t1\n" + f8 + giugno + "50\t2\n", D(1, 3), 8, ente, kRiBa, ""},
      // Refused: the due dates of the case before stay.
      {"body's total", f8 + maggio + "61\t1\n" + f8 + giugno + "61\t2\n", D(1, 3), 8, ente, kRiBa, chiedeMeno},
      {"credit note", n2 + maggio + "61\t1\n", D(2, 3), nc2, {{-50, -11, 0}}, PGM_RIMESSA_DIRETTA, ""},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    auto imp = Crea();
    std::vector<std::string> rifiuti;
    const auto esito = Importa(*imp, File("s.txt", kTestaImportScadenzeTest + c.righe), &rifiuti);
    if (!c.rifiuto.empty()) {
      EXPECT_EQ(esito, CImportTxt::Esito::NonPermessa);
      EXPECT_EQ(rifiuti, std::vector<std::string>{c.rifiuto});
    } else {
      EXPECT_EQ(esito, CImportTxt::Esito::Completa) << ::testing::PrintToString(rifiuti);
    }
    // Read back after refusals too, so that a file turned down halfway through its rows would show
    // up as changed due dates.
    const auto s = Di(c.data, c.numero);
    ASSERT_EQ(s.size(), c.attese.size());
    for (size_t i = 0; i < s.size(); ++i) {
      EXPECT_DOUBLE_EQ(s[i].Imponibile(), c.attese[i].imponibile) << i;
      EXPECT_DOUBLE_EQ(s[i].IVA(), c.attese[i].iva) << i;
      EXPECT_DOUBLE_EQ(s[i].SpeseIncasso(), c.attese[i].spese) << i;
      EXPECT_EQ(s[i].TipoPagamento(), c.tipo) << i;
    }
    EXPECT_DATA_SOUND();
  }
}

TEST_F(ImportScadenze, RefusalsNameTheirLines) {
  // A paid due date on the credit note. It alone must block the third row, whose amount of 61
  // would otherwise match the document.
  tag_SCL pagata;
  pagata.SetDataScadenza(D(30, 4));
  pagata.SetCliente(1002);
  pagata.SetDataFattura(D(2, 3));
  pagata.SetNumeroFattura(CCommonFDV().CodificaNumSerie(1, "NC"));
  pagata.SetImponibile(50);
  pagata.SetIVA(11);
  pagata.SetFlagScadenza(SCAD_PAGATA);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&pagata), 1);
  const std::string righe = "Fattura\t6\t1/3/2024\t001\t122\t31/5/2024\t122\t1\n"
                            "Fattura\t5\t1/3/2024\t001\t122\t31/5/2024\t100\t1\n"
                            "Nota di credito\t1\t2/3/2024\t002\t61\t31/5/2024\t61\t1\n";
  auto imp = Crea();
  std::vector<std::string> rifiuti;
  EXPECT_EQ(Importa(*imp, File("r.txt", kTestaImportScadenzeTest + righe), &rifiuti), CImportTxt::Esito::NonPermessa);
  // The three documents fail for different reasons in one run, so a refusal does not stop the
  // check of the documents after it.
  EXPECT_EQ(rifiuti, (std::vector<std::string>{
                         "Riga 2: documento Fattura 6 del 01/03/2024 non trovato.",
                         "Riga 3: le scadenze di Fattura 5 del 01/03/2024 sommano 100.00, il documento chiede 122.00.",
                         "Riga 4: Nota di credito NC 1 del 02/03/2024 ha delle scadenze gi\xE0 presentate o pagate.",
                     }));
  EXPECT_EQ(Importa(*imp,
                    File("d.txt", kTestaImportScadenzeTest + "Fattura\t5\t1/3/2024\t001\t122\t31/5/2024\t61\t1\n" +
                                      "Fattura\t5\t1/3/2024\t001\t122\t31/5/2024\t61\t2\n" +
                                      "Fattura\t5\t1/3/2024\t001\t122\t\t61\t2\n"),
                    &rifiuti),
            CImportTxt::Esito::NonPermessa);
  EXPECT_EQ(rifiuti, (std::vector<std::string>{"Righe rifiutate:\n", "Riga 4: DATASCADENZA vuoto."}));
  EXPECT_EQ(Importa(*imp,
                    File("d.txt", kTestaImportScadenzeTest + "Fattura\t5\t1/3/2024\t001\t122\t31/5/2024\t61\t1\n" +
                                      "Fattura\t5\t1/3/2024\t001\t122\t31/5/2024\t61\t2\n"),
                    &rifiuti),
            CImportTxt::Esito::NonPermessa);
  EXPECT_EQ(rifiuti, (std::vector<std::string>{"Riga 3: scadenza del 31/05/2024 gi\xE0 alla riga 2."}));
}

TEST_F(ImportScadenze, AWriteFailingAtEachStepOrAnInterruptionChangesNothing) {
  auto imp = Crea();
  // Leaves one stored due date, so that the failing runs below have something to lose and not only
  // something to add.
  ASSERT_EQ(
      Importa(*imp, File("a.txt", kTestaImportScadenzeTest + "Fattura\t5\t1/3/2024\t001\t122\t31/5/2024\t122\t1\n")),
      CImportTxt::Esito::Completa);
  // One due date of the invoice goes, two take its place and the credit note gets its first, which
  // makes four changes; fewer than 4 would mean that some step was not made to fail.
  EXPECT_GE(OgniScritturaFallita(
                Crea, File("b.txt", kTestaImportScadenzeTest + "Fattura\t5\t1/3/2024\t001\t122\t30/4/2024\t61\t1\n" +
                                        "Fattura\t5\t1/3/2024\t001\t122\t31/5/2024\t61\t2\n" +
                                        "Nota di credito\t1\t2/3/2024\t002\t61\t1/4/2024\t61\t1\n")),
            4);
  EXPECT_DATA_SOUND();
}

}  // namespace
