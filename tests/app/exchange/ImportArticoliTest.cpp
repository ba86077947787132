// The article import: both layouts, the merge that keeps quantities,
// prices, VAT causal and accounts, the initial stock of new articles only,
// first free numbers, refusals, all or nothing.
#include <gtest/gtest.h>

#include "AcquisizioneTXT.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "ImportFixture.h"
#include "Importazioni.h"
#include "ModalRunner.h"
#include "RecordsMagazzino.h"
#include "ZEFInput.h"

using orv::exchange::CImportTxt;

namespace {

// The ten column layout. Names are checked column by column except the last, which is free; the
// refusal test relies on this by calling it x.
const std::string kTestaA =
    "NUMERO\tCODICE\tBARCODE\tCATEGORIA\tDESCRIZIONE\tUM\tCODICE IVA\tQUANTITA\tPREZZO ACQ\tNOTE\n";
// The six column layout, with no number, code, category or VAT column; the import has to supply
// what an article needs. Its last name is free too.
const std::string kTestaB = "DESCRIZIONE\tMARCA\tUM\tQUANTITA\tPREZZO UNITARIO\tQualsiasi\n";

class ImportArticoli : public ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    Anagrafiche();
    // Categories 1 and 2 are the ones the test files refer to. The refusal test counts on 9 not
    // being there.
    for (int16_t n : {1, 2}) {
      tag_CTG ctg;
      ctg.SetNumero(n);
      ctg.SetDescrizione(n == 1 ? "Caffè"_cp : "Bevande");
      ASSERT_EQ(gCommonRecord.PutRecordCategoria(&ctg), 1);
    }
    tag_CMA c;
    c.SetCodice("INI");
    c.SetDescrizione("Rimanenze iniziali");
    // Writes thirteen bytes of the record directly, from 44 to 56: a plus at 48 and blanks in the
    // others.
    for (int i = 0; i < 13; ++i) c.bytes[44 + i] = i == 4 ? '+' : ' ';
    ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&c), 1);
    // Opening stock is on by default, with its causal and date, so an import here is complete
    // unless a test takes one of them away.
    opz_->rimanenze = true;
    opz_->causale = "INI";
    opz_->data = D(1, 1);
  }
  // Returns a maker and not an import, because the helpers that repeat a run need a fresh import
  // each time. It captures the fixture and reads opz_ when called, so options changed before that
  // call count.
  std::function<std::unique_ptr<orv::exchange::Importazione>()> Crea() {
    return [this] { return orv::exchange::ImportazioneArticoli(opz_); };
  }
  // Reads an article back by its code. If it is missing the test fails but goes on, and the caller
  // gets a record that holds little more than the code.
  static RecArt_T Articolo(const std::string& codice) {
    RecArt_T a;
    a.SetCodice(codice);
    EXPECT_EQ(gCommonRecord.CheckRecordArticolo(&a, 1), 1) << codice;
    return a;
  }
  std::shared_ptr<orv::exchange::OpzioniArticoli> opz_ = std::make_shared<orv::exchange::OpzioniArticoli>();
};

// CAF01 is already stored and must be merged, ZUC01 is new with its own number, and TE01 is new
// with number 0, no quantity and no line end after it.
TEST_F(ImportArticoli, LayoutAMergesAndLoadsTheInitialStockOfNewArticlesOnce) {
  // A stored article with stock, prices, causal and accounts.
  RecArt_T a;
  a.SetNumero(5);
  a.SetCodice("CAF01");
  a.SetDescrizione("Vecchia");
  a.SetCausaleIVA("22");
  a.SetContoVendite(701);
  tag_QtaArt q;
  q.SetPrezzoVendita(12.5);
  q.SetUltimoPrezzoAcquisto(7.25);
  a.SetQta(q);
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&a), 1);
  const std::string path =
      File("articoli.txt",
           kTestaA + "0\tCAF01\t8001234567890\t1\tCaffè in grani €\tKG\t\t5\t3,50\tx\n" +
               "12\tZUC01\t\t2\tZucchero di Città\tKG\t10\t1.250,5\t0,75\t\n" + "0\tTE01\t\t2\tTè verde\tPZ\t\t0\t\t",
           true);
  {
    auto imp = Crea()();
    CImportTxt f(*imp);
    ASSERT_TRUE(f.Leggi(path) && f.Controlla()) << ::testing::PrintToString(f.Rifiuti()) << f.Messaggio();
    // Rows count from 0 without the header, so 1 is ZUC01. Its quantity 1.250,5 has a point for
    // thousands and a decimal comma, hence 1250.5.
    EXPECT_EQ(f.NotaRiga(1), "Nuovo articolo con rimanenza 1250.5");
    EXPECT_EQ(f.Acquisisci(), CImportTxt::Esito::Completa) << f.Messaggio() << ::testing::PrintToString(box_.Texts());
  }
  const RecArt_T caf = Articolo("CAF01"), zuc = Articolo("ZUC01"), te = Articolo("TE01");
  // The file gives 0 as number, so the article is found by its code and keeps 5. Description and
  // barcode come from the file, while the empty VAT column leaves causal 22 alone.
  EXPECT_EQ(caf.Numero(), 5);
  EXPECT_EQ(caf.Descrizione(), "Caffè in grani €"_cp);
  EXPECT_EQ(caf.BarCode(), "8001234567890");
  EXPECT_EQ(caf.CausaleIVA(), "22");
  EXPECT_EQ(caf.ContoVendite(), 701);
  EXPECT_DOUBLE_EQ(caf.Qta().PrezzoVendita(), 12.5);
  // The file's price of 3,50 does not replace the stored 7.25.
  EXPECT_DOUBLE_EQ(caf.Qta().UltimoPrezzoAcquisto(), 7.25);
  EXPECT_DOUBLE_EQ(caf.Qta().RimanenzeIniziali(), 0);  // stored: no opening stock
  EXPECT_EQ(zuc.Numero(), 12);
  EXPECT_EQ(zuc.CausaleIVA(), "10");
  EXPECT_DOUBLE_EQ(zuc.Qta().RimanenzeIniziali(), 1250.5);
  EXPECT_EQ(te.Numero(), 1);  // the first free number
  EXPECT_DATA_SOUND();
  // On this second run all three codes are already stored, so no row is a new article and no
  // opening stock is due.
  ReimportaIdentico(Crea(), path);
}

TEST_F(ImportArticoli, LayoutBNumbersNewArticlesFromTheFirstFreeNumber) {
  RecArt_T a;
  a.SetNumero(1);
  a.SetCodice("ALTRO");
  a.SetDescrizione("Già presente"_cp);
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&a), 1);
  const std::string path =
      File("b.txt", kTestaB + "Caffè macinato\tLavazza\tPZ\t1.250,5\t3,75\t\n" + "Tazzina\t\tPZ\t3,75\t1\tx\n");
  auto imp = Crea()();
  ASSERT_EQ(Importa(*imp, path), CImportTxt::Esito::Completa) << ::testing::PrintToString(box_.Texts());
  // This layout has no code column: the code is the brand, a blank and the row's position from 1.
  // Without a brand only the blank and the position remain, hence " 2". The position is not the
  // article number: 1 is taken by ALTRO, so the rows become 2 and 3.
  const RecArt_T l = Articolo("Lavazza 1"), t = Articolo(" 2");
  EXPECT_EQ(l.Numero(), 2);
  EXPECT_EQ(t.Numero(), 3);
  // The file names no category, and the article is expected in category 1.
  EXPECT_EQ(l.Categoria(), 1);
  EXPECT_DOUBLE_EQ(l.Qta().RimanenzeIniziali(), 1250.5);
  EXPECT_DOUBLE_EQ(t.Qta().RimanenzeIniziali(), 3.75);
  EXPECT_DATA_SOUND();
  ReimportaIdentico(Crea(), path);
}

TEST_F(ImportArticoli, RefusalsNameTheirLines) {
  RecArt_T a;
  a.SetNumero(7);
  a.SetCodice("ALTRO");
  a.SetBarCode("111");
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&a), 1);
  const struct {
    const char* nome;
    std::string testo;
    std::vector<std::string> rifiuti;
  } casi[] = {
      {"seven columns", "A\tB\tC\tD\tE\tF\tG\n", {"Numero di colonne errato. 7 invece di 6 o 10"}},
      {"a wrong name, the last column free",
       "NUMERO\tCODICE\tBARCODE\tCATEGORIA\tDESCRIZIONE\tUM\tIVA\tQUANTITA\tPREZZO ACQ\tx\n",
       {"Un nome di colonna \xE8 errato. Controllare.\nColonna 7 [CODICE IVA] -> [IVA]\n"}},
      {"line refusals",
       kTestaA + "1\tA\t\t9\tUno\tPZ\t\t0\t0\t\n" + "2\tB\t\t1\t \tPZ\t\t0\t0\t\n" +
           "3\tC\t\t1\tTre\tPZ\t99\t0\t0\t\n" + "4\tD\t\t1\tQuattro\tPZ\t\t1,5,0\t0\t\n",
       {"Righe rifiutate:\n", "Riga 2: CATEGORIA 9 inesistente.", "Riga 3: DESCRIZIONE vuoto.",
        "Riga 4: CODICE IVA 99 inesistente.", "Riga 5: QUANTITA non \xE8 un importo: \"1,5,0\"."}},
      // The reader of every text import refuses a control byte by name.
      {"a control byte in a code",
       kTestaA + std::string("5\tN\0 1\t\t1\tUno\tPZ\t\t0\t0\t\n", 23),
       {"Righe rifiutate:\n", "Riga 2: colonna 2 [CODICE] con un carattere di controllo (codice 0)."}},
      {"numbers and barcodes taken",
       kTestaA + "7\tNUOVO\t\t1\tUno\tPZ\t\t0\t0\t\n" + "8\tN2\t111\t1\tDue\tPZ\t\t0\t0\t\n" +
           "9\tN3\t222\t1\tTre\tPZ\t\t0\t0\t\n" + "9\tN4\t222\t1\tQuattro\tPZ\t\t0\t0\t\n",
       {"Riga 2: NUMERO 7 gi\xE0 dell'articolo ALTRO.", "Riga 3: BARCODE 111 gi\xE0 dell'articolo ALTRO.",
        "Riga 5: BARCODE 222 gi\xE0 alla riga 4.", "Riga 5: NUMERO 9 gi\xE0 alla riga 4."}},
  };
  // A new import for each case keeps refusals from carrying over, and EXPECT with the case's name
  // lets the remaining cases run after a failure.
  for (const auto& c : casi) {
    auto imp = Crea()();
    std::vector<std::string> rifiuti;
    EXPECT_EQ(Importa(*imp, File("r.txt", c.testo), &rifiuti), CImportTxt::Esito::NonPermessa) << c.nome;
    EXPECT_EQ(rifiuti, c.rifiuti) << c.nome;
  }
  // The movements' date and causal are checked again before acquiring.
  opz_->data = 0;
  // The opening stock is still switched on from SetUp, so with date and causal both missing two
  // messages are due, the date first. The row itself has nothing wrong, which leaves the options
  // as the only reason for refusal.
  opz_->causale = "";
  auto imp = Crea()();
  std::vector<std::string> rifiuti;
  EXPECT_EQ(Importa(*imp, File("r.txt", kTestaB + "Caffè\tX\tPZ\t1\t1\t\n"), &rifiuti), CImportTxt::Esito::NonPermessa);
  EXPECT_EQ(rifiuti, (std::vector<std::string>{"Manca la data di registrazione\nper i movimenti.",
                                               "Manca la causale per i movimenti."}));
}

TEST_F(ImportArticoli, AWriteFailingAtEachStepOrAnInterruptionChangesNothing) {
  RecArt_T a;
  a.SetNumero(5);
  a.SetCodice("CAF01");
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&a), 1);
  // The file has one article to update and one to add with an opening stock of 2, so different
  // kinds of write can fail. The lower bound of 3 keeps the test from passing when hardly any step
  // was tried.
  EXPECT_GE(OgniScritturaFallita(Crea(), File("a.txt", kTestaA + "0\tCAF01\t\t1\tCaffè\tKG\t\t5\t3,50\t\n" +
                                                           "0\tZUC01\t\t2\tZucchero\tKG\t\t2\t1\t\n")),
            3);
  EXPECT_DATA_SOUND();
}

}  // namespace

namespace {

TEST_F(ImportArticoli, TheDialogTakesTheInitialStockOptionsFromItsFields) {
  const std::string path = File("a.txt", kTestaA + "0\tCAF01\t\t1\tCaffè\tKG\t\t5\t3,50\t\n");
  win::ScopedScriptedModalRunner runner;
  // The script is only registered here and runs inside DoModal below, so it must be set up first.
  // What it captures by reference has to outlive that call.
  runner.Expect([&](QDialog& q) {
    // A cast to a reference throws if another dialog opens, so the script cannot go on with the
    // wrong one.
    auto& d = dynamic_cast<CAcquisizioneArticoli&>(q);
    EXPECT_EQ(d.windowTitle(), "Acquisizione Articoli");
    // Setting the text from code is followed by an explicit call of the change handler, and only
    // then is the file read.
    CZEFInput::FromItem(&d, CAcquisizioneTXT::kFile).SetEditText(path, 255);
    d.OnFileCambiato();
    d.OnLettura();
    // Ticked without date and causal: the check says what is missing.
    d.CheckDlgButton(CAcquisizioneArticoli::kRimanenze, true);
    d.OnControllo();
    EXPECT_FALSE(d.GetDlgItem(CAcquisizioneTXT::kAcquisizione)->isEnabled());
    EXPECT_EQ(box_.Texts(),
              (std::vector<std::string>{"Il file non può essere acquisito:\nManca la data di registrazione\n"
                                        "per i movimenti.\nManca la causale per i movimenti."}));
    box_.Clear();
    // The dialog gets nothing from the fixture's opz_, so causal and date must be typed in. The
    // check is then repeated, since the earlier one left the acquisition disabled.
    CZEFInput::FromItem(&d, CAcquisizioneArticoli::kCausale).SetEditText("INI", 12);
    CZEFInput::FromItem(&d, CAcquisizioneArticoli::kData).SetEditDate(D(2, 1));
    d.OnControllo();
    d.OnAcquisizione();
    d.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  CAcquisizioneArticoli dlg;
  dlg.DoModal();
  // The same row gave no opening stock in the merge test, where CAF01 was already stored. Here the
  // article is new, so its quantity of 5 is loaded.
  EXPECT_DOUBLE_EQ(Articolo("CAF01").Qta().RimanenzeIniziali(), 5);
  EXPECT_DATA_SOUND();
}

}  // namespace
