// The invoice import: documents by kind, number and date, credit notes and
// vouchers stored as the program stores them, totals by the invoicing
// rules, the replacement of a changed document and the documents that may
// not be replaced, series counters, refusals, all or nothing.
#include <gtest/gtest.h>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CommonFDV.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "ImportFixture.h"
#include "Importazioni.h"
#include "RecordsContabilita.h"

using orv::exchange::CImportTxt;

namespace {

const std::string kTestaImportFattureTest =
    "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tSPESETRASPORTO\tID_PAGAMENTO\tID_BANCA\tSCONTOTOT\tCODPRODOTTO\t"
    "DESCRIZIONE\tPREZZOUNITARIO\tQTATOT\tIVA\tSCONTOP\tSCONTOA\tTOTALE\tTIPOANAG\tECONOMICO\n";

// Prices and quantities are passed as text, so that a test can use the Italian form "1.234,56" or
// an invalid value. TOTALE is written as 0 in every line, yet the stored totals are expected to be
// right: they are computed by the program and not taken from the file.
std::string Riga(const std::string& doc, int numero, const std::string& data, const std::string& cliente,
                 const std::string& prezzo, const std::string& qta, const std::string& iva,
                 const std::string& descrizione = "Caffè in grani 1,5 kg", const std::string& trasporto = "0",
                 const std::string& pagamento = "1") {
  return doc + "\t" + std::to_string(numero) + "\t" + data + "\t" + cliente + "\t" + trasporto + "\t" + pagamento +
         "\t0\t0\tCAF01\t" + descrizione + "\t" + prezzo + "\t" + qta + "\t" + iva + "\t0\t0\t0\tCliente\t701\n";
}

// Each test writes a text file, runs it through CImportTxt in the order Leggi, Controlla,
// Acquisisci, or all at once with Importa, and then reads the stored records back with the helpers
// below. The import object itself only describes the invoice documents.
class ImportFatture : public ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    Anagrafiche();
  }
  // A function and not a shared object, because the helpers that repeat an import take it as an
  // argument and can make a new one for each run.
  static std::unique_ptr<orv::exchange::Importazione> Crea() { return orv::exchange::ImportazioneFatture(); }
  // A missing invoice is recorded as a failure with its number, but the test goes on with an empty
  // header, so later assertions on it may fail as a consequence.
  static tag_FDV Fattura(double data, int32_t numero) {
    tag_FDV h;
    EXPECT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&h, data, numero), 1) << numero;
    return h;
  }
  // Reads lines from 1 upwards and stops at the first number not found. Lines must therefore be
  // numbered without gaps: any beyond a gap would not be seen. The key is set again at each turn
  // because the same record also receives the data read.
  static std::vector<tag_DFV> Righe(const tag_FDV& h) {
    std::vector<tag_DFV> out;
    tag_DFV r;
    for (int16_t n = 1;; ++n) {
      r.SetData(h.Data());
      r.SetNumero(h.Numero());
      r.SetRiga(n);
      if (!gCommonRecord.CheckRecordDettaglioFatturaDiVendita(&r)) return out;
      out.push_back(r);
    }
  }
  // n starts from -1, so a read that leaves it untouched cannot be taken for a real counter. A
  // null serie asks for the plain invoices.
  static int32_t Contatore(const char* serie) {
    int32_t n = -1;
    EXPECT_EQ(CCommonFDV().GetLastNumFDV(&n, serie), 1);
    return n;
  }
  // Five lines but four documents: the first two differ only in the case of the kind and belong to
  // invoice 7. Their transport cost of 10,00 is a header value repeated on each line and must be
  // charged once. Invoice 7 and voucher 7 share number and date, and only the series keeps them
  // apart.
  const std::string kFile =
      kTestaImportFattureTest +
      Riga("Fattura", 7, "1/3/2024", "001", "1.234,56", "2", "22", "Caffè in grani 1,5 kg", "10,00") +
      Riga("FATTURA", 7, "1/3/2024", "001", "3,5", "4", "10", "Zucchero €", "10,00") +
      Riga("Nota di credito", 2, "05/03/2024", "002", "-10", "-3", "22", "Reso Città", "0", "2") +
      Riga("documento di consegna", 7, "1/3/2024", "002", "5", "1", "22", "Buono", "0", "2").substr(0) +
      Riga("Fattura", 8, "2/3/2024", "002", "0", "0", "0", "Solo testo", "0", "2");
};

TEST_F(ImportFatture, DocumentsTheirTotalsAndCountersAndAgainNoByteChanges) {
  std::string file = kFile;
  // The last line must be read even when no line end closes it.
  file.pop_back();  // the last line without its end
  const std::string path = File("fatture.txt", file, true);
  {
    auto imp = Crea();
    CImportTxt f(*imp);
    ASSERT_TRUE(f.Leggi(path) && f.Controlla())
        << ::testing::PrintToString(f.Rifiuti()) << f.Messaggio() << ::testing::PrintToString(box_.Texts());
    EXPECT_EQ(f.Conta(orv::exchange::kNuovo), 4);
    // Two lines of the file plus the one added for the transport cost.
    EXPECT_EQ(f.NotaRiga(0), "Nuovo documento: 3 righe");
    EXPECT_EQ(f.Acquisisci(), CImportTxt::Esito::Completa) << f.Messaggio() << ::testing::PrintToString(box_.Texts());
  }
  CCommonFDV fdv = ConAvvisi<CCommonFDV>();
  const tag_FDV f7 = Fattura(D(1, 3), 7);
  // The file's customer 001 is stored under the key 1001, as 002 is under 1002.
  EXPECT_EQ(f7.Cliente(), 1001);
  EXPECT_EQ(f7.Flags(), FDV_NO_SCADENZE);
  // The payment type comes as 1 in the file and is padded to the three-digit code.
  EXPECT_EQ(f7.Pagamento(), "001");
  const auto righe = Righe(f7);
  ASSERT_EQ(righe.size(), 3u);
  EXPECT_EQ(righe[0].Descrizione(), "Caffè in grani 1,5 kg"_cp);
  EXPECT_DOUBLE_EQ(righe[0].Prezzo(), 1234.56);
  EXPECT_EQ(righe[1].CausaleIVA(), "10");
  EXPECT_EQ(righe[2].Descrizione(), "Spese di trasporto");
  EXPECT_DOUBLE_EQ(righe[2].Prezzo(), 10);
  EXPECT_EQ(righe[2].CausaleIVA(), "10");  // the VAT of the last line
  EXPECT_DOUBLE_EQ(f7.Imponibile(), 2469.12 + 14 + 10);
  // Each rate is rounded by itself: 22 % of 2469.12 is 543.2064, so 543.21, and 10 % of 14 + 10 is
  // 2.40.
  EXPECT_DOUBLE_EQ(f7.IVA(), 543.21 + 2.4);
  // Series and number are packed into one integer key, so NC 2 has to be encoded before it can be
  // looked up.
  const tag_FDV nc = Fattura(D(5, 3), fdv.CodificaNumSerie(2, "NC"));
  EXPECT_EQ(nc.Flags(), FDV_NO_SCADENZE | FDV_NOTA_CREDITO);
  // Stored negative, as the credit-note edit stores one.
  EXPECT_DOUBLE_EQ(Righe(nc).at(0).Quantita(), -3);
  // The file has both price and quantity negative, and their product would be +30. The sign is
  // kept on the quantity only, so the note is worth -3 x 10 = -30, and -36.60 with VAT.
  EXPECT_DOUBLE_EQ(Righe(nc).at(0).Prezzo(), 10);
  EXPECT_DOUBLE_EQ(nc.Imponibile(), -30);
  EXPECT_DOUBLE_EQ(nc.Totale(), -36.6);
  const tag_FDV bc = Fattura(D(1, 3), fdv.CodificaNumSerie(7, "BC"));
  EXPECT_EQ(bc.Flags(), FDV_NO_SCADENZE | FDV_BUONO_CONSEGNA);
  EXPECT_EQ(Righe(bc).size(), 1u);  // its own line only
  // A line with price, quantity and rate all 0 is a description and must carry no VAT causal.
  EXPECT_EQ(Righe(Fattura(D(2, 3), 8)).at(0).CausaleIVA(), "");
  // Each series keeps its own counter, raised to the highest number imported in it.
  EXPECT_EQ(Contatore(nullptr), 8);
  EXPECT_EQ(Contatore("NC"), 2);
  EXPECT_EQ(Contatore("BC"), 7);
  EXPECT_DATA_SOUND();
  // The same file once more: the documents are recognised as identical and nothing is written.
  ReimportaIdentico(Crea, path);
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
}

TEST_F(ImportFatture, AChangedDocumentIsReplacedKeepingWhatTheFileDoesNotCarry) {
  auto imp = Crea();
  ASSERT_EQ(Importa(*imp, File("a.txt", kFile)), CImportTxt::Esito::Completa);
  // pos keeps the record as it was read, since the update takes it together with the changed one.
  tag_FDV h = Fattura(D(1, 3), 7), pos = h;
  // The file has no column for this field, so only the stored header can supply it after the
  // replacement.
  h.SetIDDocumento("ORD-Città"_cp);
  ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&h, &pos), 1);
  // One line instead of three, another payment type and no transport cost: the old lines, the
  // transport one included, must disappear and leave a total of 100 + 22 = 122.
  const std::string nuovo =
      kTestaImportFattureTest + Riga("Fattura", 7, "1/3/2024", "001", "100", "1", "22", "Caffè", "0", "2");
  CImportTxt f(*imp);
  ASSERT_TRUE(f.Leggi(File("b.txt", nuovo)) && f.Controlla()) << ::testing::PrintToString(f.Rifiuti());
  EXPECT_EQ(f.NotaRiga(0), "Sostituito: 1 righe");
  ASSERT_EQ(f.Acquisisci(), CImportTxt::Esito::Completa) << f.Messaggio();
  const tag_FDV dopo = Fattura(D(1, 3), 7);
  EXPECT_EQ(dopo.IDDocumento(), "ORD-Città"_cp);
  EXPECT_EQ(dopo.Pagamento(), "002");
  EXPECT_EQ(Righe(dopo).size(), 1u);
  EXPECT_DOUBLE_EQ(dopo.Totale(), 122);
  EXPECT_DATA_SOUND();
}

TEST_F(ImportFatture, RefusalsNameTheirLines) {
  auto imp = Crea();
  ASSERT_EQ(Importa(*imp, File("a.txt", kFile)), CImportTxt::Esito::Completa);
  // The stored invoice 7 gets a payment, the voucher a presented due date,
  // the credit note is posted.
  tag_PFV p;
  // Customer key, invoice date and number together tie the payment to invoice 7.
  p.SetChiave(1001);
  p.SetDataFattura(D(1, 3));
  p.SetNumeroFattura(7);
  p.SetDataPagamento(D(2, 3));
  p.SetImporto(10);
  ASSERT_EQ(gCommonRecord.PutRecordPagamentoFattura(&p), 1);
  CCommonFDV fdv = ConAvvisi<CCommonFDV>();
  tag_SCL s;
  s.SetDataScadenza(D(30, 4));
  s.SetCliente(1002);
  s.SetDataFattura(D(1, 3));
  // The encoded number makes this due date belong to the voucher and not to plain invoice 7, which
  // has the same date.
  s.SetNumeroFattura(fdv.CodificaNumSerie(7, "BC"));
  s.SetFlagScadenza(SCAD_PRESENTATA);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s), 1);
  tag_FDV nc = Fattura(D(5, 3), fdv.CodificaNumSerie(2, "NC")), pos = nc;
  // The flag is added to those already there, so the document remains a credit note.
  nc.SetFlags(nc.Flags() | FDV_CONTABILIZZATA);
  ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&nc, &pos), 1);
  // Emptied here, so the check at the end concerns only the refused imports.
  box_.Clear();

  const struct {
    const char* nome;
    std::string righe;
    std::vector<std::string> rifiuti;
  } casi[] = {
      {"stored documents that may not be replaced",
       Riga("Fattura", 7, "1/3/2024", "001", "1", "1", "22") +
           Riga("Nota di credito", 2, "5/3/2024", "002", "1", "1", "22") +
           Riga("Documento di consegna", 7, "1/3/2024", "002", "1", "1", "22"),
       {"Riga 2: Fattura 7 del 01/03/2024 ha dei pagamenti. Non viene sostituita.",
        "Riga 3: Nota di credito NC 2 del 05/03/2024 \xE8 gi\xE0 contabilizzata. Non viene sostituita.",
        "Riga 4: Fattura BC 7 del 01/03/2024 ha delle scadenze gi\xE0 presentate o pagate. Non viene sostituita."}},
      {"an unknown kind, a number out of range",
       Riga("Fattura differita", 9, "1/3/2024", "001", "1", "1", "22") +
           Riga("Fattura", 100000, "1/3/2024", "001", "1", "1", "22"),
       {"Righe rifiutate:\n", "Riga 2: DOCUMENTO \"Fattura differita\" sconosciuto.",
        "Riga 3: NUMERO deve essere da 1 a 99999."}},
      {"header columns that differ within a document, a VAT column without its causal",
       Riga("Fattura", 9, "1/3/2024", "001", "1", "1", "22") + Riga("Fattura", 9, "1/3/2024", "002", "1", "1", "21") +
           Riga("Fattura", 9, "1/3/2024", "001", "1", "1", "4") + Riga("Fattura", 9, "1/3/2024", "001", "1", "1", "0"),
       {"Riga 3: CODICECLIENTE diverso dalla riga 2 dello stesso documento.", "Riga 3: causale IVA 21 inesistente.",
        "Riga 4: la causale IVA 4 ha l'aliquota 5.00, non 4.00.",
        "Riga 5: la causale IVA 0 non ha n\xE9 aliquota n\xE9 esenzione."}},
      {"an unknown customer and payment type, one number on two dates",
       Riga("Fattura", 9, "1/3/2024", "009", "1", "1", "22", "x", "0", "7") +
           Riga("Fattura", 10, "1/3/2024", "001", "1", "1", "22") +
           Riga("Fattura", 10, "2/3/2024", "001", "1", "1", "22"),
       {"Riga 2: cliente C 009 inesistente.", "Riga 2: tipo pagamento 007 inesistente.",
        "Riga 4: numero 10 gi\xE0 usato alla riga 3 con un'altra data."}},
      {"a number a stored invoice holds with another date, and the voucher's",
       Riga("Fattura", 8, "3/3/2024", "001", "1", "1", "22") +
           Riga("Documento di consegna", 7, "4/3/2024", "002", "1", "1", "22"),
       {"Riga 2: numero 8 gi\xE0 usato dalla Fattura 8 del 02/03/2024.",
        "Riga 3: numero 7 gi\xE0 usato dalla Fattura BC 7 del 01/03/2024."}},
  };
  for (const auto& c : casi) {
    std::vector<std::string> rifiuti;
    // The refusal comes at the check, before anything is stored, so the cases all run against the
    // same data in turn.
    EXPECT_EQ(Importa(*imp, File("r.txt", kTestaImportFattureTest + c.righe), &rifiuti), CImportTxt::Esito::NonPermessa)
        << c.nome;
    EXPECT_EQ(rifiuti, c.rifiuti) << c.nome;
  }
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
}

// The transport cost after a description line takes the VAT of the last
// line that has one; a document with no such line is refused at the check,
// naming its line.
TEST_F(ImportFatture, TransportCostAfterADescriptionLine) {
  auto imp = Crea();
  std::vector<std::string> rifiuti;
  EXPECT_EQ(Importa(*imp,
                    File("t.txt", kTestaImportFattureTest +
                                      Riga("Fattura", 9, "1/3/2024", "001", "100", "1", "10", "Caffè", "5,00") +
                                      Riga("Fattura", 9, "1/3/2024", "001", "0", "0", "0", "Consegna a Città", "5,00") +
                                      Riga("Fattura", 10, "1/3/2024", "002", "0", "0", "0", "Solo testo", "5,00")),
                    &rifiuti),
            CImportTxt::Esito::NonPermessa);
  EXPECT_EQ(rifiuti, std::vector<std::string>{
                         "Riga 4: SPESETRASPORTO senza una riga con la causale IVA da applicarvi (documento 10)."});
  // Invoice 9 alone is now accepted with the same lines that stood in the refused file, where the
  // fault of invoice 10 held back both.
  ASSERT_EQ(Importa(*imp,
                    File("t.txt", kTestaImportFattureTest +
                                      Riga("Fattura", 9, "1/3/2024", "001", "100", "1", "10", "Caffè", "5,00") +
                                      Riga("Fattura", 9, "1/3/2024", "001", "0", "0", "0", "Consegna a Città", "5,00")),
                    &rifiuti),
            CImportTxt::Esito::Completa)
      << ::testing::PrintToString(rifiuti) << ::testing::PrintToString(box_.Texts());
  const tag_FDV f9 = Fattura(D(1, 3), 9);
  const auto righe = Righe(f9);
  // The two lines of the file and the transport cost, which comes last and counts once although
  // both lines repeat it.
  ASSERT_EQ(righe.size(), 3u);
  EXPECT_EQ(righe[2].Descrizione(), "Spese di trasporto");
  EXPECT_EQ(righe[2].CausaleIVA(), "10");
  // 100 + 5 = 105, and 10 % of it is 10.50, so the transport cost takes part in the VAT.
  EXPECT_DOUBLE_EQ(f9.Imponibile(), 105);
  EXPECT_DOUBLE_EQ(f9.IVA(), 10.5);
  EXPECT_DATA_SOUND();
}

TEST_F(ImportFatture, AWriteFailingAtEachStepOrAnInterruptionChangesNothing) {
  auto imp = Crea();
  // Invoice 7 is stored first so that the second file both replaces a document and adds a new one;
  // failures then strike deletions and updates as well as insertions.
  ASSERT_EQ(
      Importa(*imp,
              File("a.txt", Riga("Fattura", 7, "1/3/2024", "001", "1", "1", "22").insert(0, kTestaImportFattureTest))),
      CImportTxt::Esito::Completa);
  const std::string path =
      File("b.txt", kTestaImportFattureTest + Riga("Fattura", 7, "1/3/2024", "001", "2", "1", "22") +
                        Riga("Nota di credito", 3, "2/3/2024", "002", "5", "1", "22", "x", "1"));
  // The lower bound of 6 keeps the test from passing on a run where hardly any write was made to
  // fail.
  EXPECT_GE(OgniScritturaFallita(Crea, path), 6);
  EXPECT_DATA_SOUND();
}

}  // namespace
