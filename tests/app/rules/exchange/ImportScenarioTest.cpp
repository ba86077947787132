// One coherent set of files imported in the order their data depend on
// each other (customers, payment types, invoices, due dates, payments,
// articles), then every file again: the data files are sound and the
// second round changes no byte.
#include <gtest/gtest.h>
#include <vector>

#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "ImportFixture.h"
#include "Importazioni.h"
#include "RecordsContabilita.h"
#include "RecordsMagazzino.h"

using orv::exchange::CImportTxt;

namespace {

// Runs six importers one after another over a single set of data files, then runs them all again
// on the same text files. Each step pairs a function that makes a new importer with the path of
// its file, so both rounds walk the same list. A snapshot taken between the rounds is compared
// with the files on disk after the second, which catches even a rewritten or doubled record that
// the importers report as a success.
class ImportScenario : public ImportFixture {};

TEST_F(ImportScenario, TheWholeSetAndAgainWithoutAChangedByte) {
  // The VAT code, category and stock reason named by the article rows and options are put in
  // directly, since none of the six files brings them.
  tag_CIV civ;
  civ.SetCodice("22");
  civ.SetDescrizione("Iva 22%");
  civ.SetAliquota(22);
  ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&civ), 1);
  tag_CTG ctg;
  ctg.SetNumero(1);
  ctg.SetDescrizione("Caffè"_cp);
  ASSERT_EQ(gCommonRecord.PutRecordCategoria(&ctg), 1);
  tag_CMA cma;
  cma.SetCodice("INI");
  // Thirteen one-character codes from offset 44 to 56: a plus at offset 48 and blanks, not zero
  // bytes, in the others.
  for (int i = 0; i < 13; ++i) cma.bytes[44 + i] = i == 4 ? '+' : ' ';
  ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&cma), 1);

  // The lambda further down captures the shared pointer by value, so the importers of both rounds
  // work with the same options. The reason INI has to match the code of the record stored above.
  auto opzioni = std::make_shared<orv::exchange::OpzioniArticoli>();
  opzioni->rimanenze = true;
  opzioni->causale = "INI";
  opzioni->data = D(1, 1);
  // The order matters: invoices name customers and payment types, due dates name invoices, and
  // payments name both documents and amounts already due. The text files are all written while
  // this list is built, before the first import starts.
  const std::vector<std::pair<std::function<std::unique_ptr<orv::exchange::Importazione>()>, std::string>> passi = {
      {[] { return orv::exchange::ImportazioneClienti(); },
       File("clienti.txt",
            "CODICE\tCODICEFISCALE\tPIVA\tRAGIONESOCIALE\tINDIRIZZO\tCAP\tREGIONE\tCOMUNE\tPROVINCIA\tSTATO\tTELEFONO\t"
            "CELLULARE\tFAX\tEMAIL\tAGENTE\tTIPO\tECONOMICO\n"
            "001\t01234567897\t01234567897\tCaffè Città S.r.l.\tVia Roma "
            "1\t47121\t\tForlì\tFC\tItalia\t\t\t\t\t\tCliente\t701\n"
            "002\t\t07654321095\tBar Sport €\tPiazza Garibaldi 2\t00100\t\tRoma\tRM\t\t\t\t\t\t\tcliente\t701",
            true)},
      {orv::exchange::ImportazioneTipiPagamento,
       File("tipi.txt", "ID\tDESCRIZIONE\tGIORNI\tBINTERVALLO\tINTERVALLO\tN_RATE\tBFINEMESE\tBRIBA\tBCONTRASSEGNO\n"
                        "1\tRi.Ba. 30/60 fine mese\t0\tTrue\t30,60\t2\tTrue\tTrue\tFalse\n"
                        "2\tRimessa diretta\t30\tFalse\t\t1\tFalse\tFalse\tFalse")},
      {[] { return orv::exchange::ImportazioneFatture(); },
       File("fatture.txt",
            "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tSPESETRASPORTO\tID_PAGAMENTO\tID_BANCA\tSCONTOTOT\tCODPRODOTTO\t"
            "DESCRIZIONE\tPREZZOUNITARIO\tQTATOT\tIVA\tSCONTOP\tSCONTOA\tTOTALE\tTIPOANAG\tECONOMICO\n"
            "Fattura\t1\t1/3/2024\t001\t10,00\t1\t0\t0\tCAF01\tCaffè 1,5 "
            "kg\t1.234,56\t1\t22\t0\t0\t1.234,56\tCliente\t701\n"
            "Nota di credito\t1\t2/3/2024\t002\t0\t2\t0\t0\t\tReso €\t50\t-1\t22\t0\t0\t-61\tCliente\t701",
            true)},
      {[] { return orv::exchange::ImportazioneScadenze(); },
       File("scadenze.txt", "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tTOTALE\tDATASCADENZA\tIMPORTO\tNRATA\n"
                            "Fattura\t1\t1/3/2024\t001\t1.518,36\t30/4/2024\t759,18\t1\n"
                            "Fattura\t1\t1/3/2024\t001\t1.518,36\t31/5/2024\t759,18\t2\n"
                            "Nota di credito\t1\t2/3/2024\t002\t-61\t1/4/2024\t-61\t1")},
      {[] { return orv::exchange::ImportazionePagamenti(); },
       File("pagamenti.txt",
            "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tIMPORTO\tDATACREAZIONE\tDATAPAGAMENTO\tNOTE\tTIPOPAGAMENTO\tSOTTOC"
            "ONTO\n"
            "Fattura\t1\t1/3/2024\t001\t759,18\t30/4/2024\t30/4/2024\tPrima rata Città\tRi.Ba.\t701\n"
            "Nota di credito\t1\t2/3/2024\t002\t-61\t2/4/2024\t2/4/2024\t\tRimessa\t701",
            true)},
      {[opzioni] { return orv::exchange::ImportazioneArticoli(opzioni); },
       File("articoli.txt",
            "NUMERO\tCODICE\tBARCODE\tCATEGORIA\tDESCRIZIONE\tUM\tCODICE IVA\tQUANTITA\tPREZZO ACQ\tNOTE\n"
            "0\tCAF01\t8001234567890\t1\tCaffè in grani €\tKG\t22\t1.250,5\t3,50\t\n"
            "0\tTAZ01\t\t1\tTazzina Città\tPZ\t22\t12\t0,80\t",
            true)},
  };
  for (const auto& [crea, path] : passi) {
    auto imp = crea();
    std::vector<std::string> rifiuti;
    ASSERT_EQ(Importa(*imp, path, &rifiuti), CImportTxt::Esito::Completa)
        << path << ::testing::PrintToString(rifiuti) << ::testing::PrintToString(box_.Texts());
  }
  tag_FDV h;
  ASSERT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&h, D(1, 3), 1), 1);
  // 1.234,56 of goods and 10,00 of transport make 1244.56; 22% of that is 273.80, so the total is
  // 1518.36. The two due dates of 759,18 in the file add up to exactly this, as the due-date
  // import demands.
  EXPECT_DOUBLE_EQ(h.Totale(), 1518.36);
  EXPECT_DATA_SOUND();

  const FileSnapshot prima = Fotografia();
  // The due dates now go in again after the payments, and must still be accepted. Likewise a
  // second import of the opening stock must not count it twice, which the comparison below would
  // show.
  for (const auto& [crea, path] : passi) {
    auto imp = crea();
    ASSERT_EQ(Importa(*imp, path), CImportTxt::Esito::Completa) << path;
  }
  // Closed before the comparison, so that what is read from disk is final and no change is still
  // held by an open file.
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  // Opens the data files again, so the test ends with them in the state in which it found them.
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
}

}  // namespace
