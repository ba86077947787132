// The stock utilities on real files: the VAT causal replaced in every
// article in one transaction, a group of stock movements deleted with the
// document-made ones kept and listed, the articles rebuilt from their
// movements, the inconsistencies corrected by movements, the initial stock
// taken from the previous year. A write failing at each step leaves every
// file byte-identical, or, where each article commits alone, the article
// in progress unchanged.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "BtrTesting.h"
#include "CommonMagazzino.h"
#include "DataChecker.h"
#include "DataGlobals.h"
#include "FileSnapshot.h"
#include "DataRoot.h"
#include "EsitoIgnoto.h"
#include "PdfCheck.h"
#include "PgTestServer.h"
#include "PrinterSystem.h"
#include "ReportList.h"
#include "Avanzamento.h"
#include "RecordsDocumenti.h"
#include "StockTestSupport.h"
#include "UtilitaMagazzino.h"
#include "AggiornamentoRimanenzeIniziali.h"
#include "CambiaCausaleIVAArticoli.h"
#include "CancellaGruppoMovMag.h"
#include "RiaggiornaArticoli.h"
#include "StampaIncongruenze.h"
#include "ZEFUtil.h"

using namespace stocktest;

namespace {

// Fixture for the tests below. Every test starts with the tables of Tabelle plus VAT causal "10",
// and the helpers write through gCommonRecord, gBtFile and mag_ into whichever year is open at
// that moment.
class UtilitaMagazzinoTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    Tabelle();
    // A second VAT causal beside "22", so that a replacement has an existing target and some
    // articles can already carry it.
    tag_CIV civ;
    civ.SetCodice("10");
    civ.SetAliquota(10);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&civ, nullptr), 1);
  }
  // Articolo stores the article without a VAT causal, so the causal goes in with a second write.
  // The checks here are EXPECT because an ASSERT returns from the function without a value, which
  // a function returning a record can't do.
  RecArt_T ConIVA(int32_t numero, const char* iva) {
    RecArt_T a = Articolo(numero, "CAF" + std::to_string(numero), "Caff\xC3\xA8 " + std::to_string(numero));
    a.SetCausaleIVA(iva);
    EXPECT_EQ(gCommonRecord.UpdateRecordArticolo(&a), 1);
    return a;
  }
  // Builds a movement from the causal's own settings, read by code. No price is set, which the
  // inconsistency tests rely on. The returned m carries the number that InsMMA filled in, and the
  // tests use it for ranges and links.
  tag_MMA Movimento(const char* causale, int32_t articolo, double quantita, double data) {
    tag_CMA c;
    c.SetCodice(causale);
    EXPECT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1);
    tag_MMA m;
    mag_.SetCausaleMMA(&c, &m);
    m.SetArticolo(articolo);
    m.SetQuantita(quantita);
    m.SetDataRegistrazione(data);
    // InsMMA runs inside a transaction opened by the caller, so the movement and the totals it
    // changes in the article are committed together.
    EXPECT_EQ(gBtFile.InitTran(), 1);
    EXPECT_EQ(mag_.InsMMA(&m, 1), 1);
    EXPECT_EQ(gBtFile.EndTran(), 1);
    return m;
  }
  // Delivery note 7 of customer 7, its line 1 made by movement m.
  void DaBolla(tag_MMA m) {
    // The link is written on both sides: the note's line holds the number and row of the movement,
    // the movement holds the date, number and row of the note. m is a copy, so the caller's
    // movement doesn't show the link.
    tag_RecAna cli;
    cli.SetNumero(7);
    cli.SetTipo(ANA_CLIENTE);
    cli.SetCodice("CLI7");
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&cli, nullptr), 1);
    tag_BDV bolla;
    bolla.SetData(m.DataRegistrazione());
    bolla.SetNumero(7);
    bolla.SetCliente(7);
    ASSERT_EQ(gCommonRecord.PutRecordBollaDiVendita(&bolla, nullptr), 1);
    tag_DBV l;
    l.SetData(m.DataRegistrazione());
    l.SetNumero(7);
    l.SetRiga(1);
    l.SetArticolo(m.Articolo());
    l.SetQuantita(m.Quantita());
    l.SetCausaleMagazzino(m.Causale());
    l.SetNumeroMMA(m.Numero());
    l.SetRigaMMA(m.Riga());
    ASSERT_EQ(gCommonRecord.PutRecordDettaglioBollaDiVendita(&l, nullptr), 1);
    // The movement is read again so that the link fields are set on the stored record and not on
    // the copy passed in.
    ASSERT_EQ(gCommonRecord.GetRecordMovimentoDiMagazzino(&m, 0, 1), 1);
    m.SetCliente(7);
    m.SetDataBolla(m.DataRegistrazione());
    m.SetNumeroBolla(7);
    m.SetRigaBolla(1);
    ASSERT_EQ(gCommonRecord.UpdateRecordMovimentoDiMagazzino(&m), 1);
  }
  // Runs the operation once per write with that write failing, from the
  // same files each time: every file stays byte-identical.
  void OgniScrittura(const std::function<void()>& operazione) {
    // For operations that commit all or nothing. It takes its own snapshot with the files closed,
    // then lets OgniScritturaPerArticolo do the runs and compares after each failure. An operation
    // with several transactions would fail here, since the earlier ones stay written.
    ChiudiTuttiIFile();
    const FileSnapshot before = FileSnapshot::Of(Root());
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    OgniScritturaPerArticolo(operazione, [&](int n) {
      // The files are closed before they are compared. The loop that calls this closes them once
      // more afterwards, so closing twice in a row must stay possible.
      ChiudiTuttiIFile();
      EXPECT_EQ(before.Diff(FileSnapshot::Of(Root())), "") << "write " << n;
    });
  }
  // Runs the operation once per write with that write failing, from the
  // same files each time; after each failed write verifica(n) looks at the
  // files (open) the run left.
  void OgniScritturaPerArticolo(const std::function<void()>& operazione, const std::function<void(int)>& verifica) {
    // A first run without faults counts the writes, then each of them is made to fail in a run of
    // its own. With 5 writes the operation runs six times: once to count and five times to fail.
    // Anything the operation captures must therefore be usable again from the same starting files.
    ChiudiTuttiIFile();
    const FileSnapshot before = FileSnapshot::Saved(Root());
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    btr::CountWrites();
    operazione();
    const int writes = btr::WritesCounted();
    // With no writes the loop below would not run at all and the test would pass without having
    // tried anything.
    EXPECT_GE(writes, 1);
    ChiudiTuttiIFile();
    // Called only with the files closed, since it replaces them on disk.
    auto ripristina = [&] { ASSERT_TRUE(before.Restore(Root())); };
    for (int n = 1; n <= writes; ++n) {
      ripristina();
      ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
      // Armed after the files are open, so that n counts the writes of the operation, as in the
      // counting run.
      btr::FailWriteAt(n, B_IO_ERROR);
      operazione();
      // Back to plain counting before the checks, so that verifica doesn't work with a fault still
      // armed.
      btr::CountWrites();
      verifica(n);
      ChiudiTuttiIFile();
    }
    // The test goes on with the files as they were before the first run: neither the successful
    // counting run nor the last failed one leaves a trace.
    ripristina();
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
  double Giacenza(int32_t n) {
    // Stock according to the totals stored in the article. The tests compare it with
    // GiacenzaDaMovimenti, which starts from the movements, to see that the two agree.
    const tag_QtaArt q = Leggi(n).Qta();
    return mag_.GetGiacenza(&q);
  }
  CCommonMagazzino mag_;
};

TEST_F(UtilitaMagazzinoTest, CambiaCausaleIVAInTuttiGliArticoli) {
  ConIVA(1, "22");
  ConIVA(2, "10");
  ConIVA(3, "22");
  EXPECT_EQ(ContaArticoliCausaleIVA("22"), 2);
  std::atomic<int> running{1};
  // The result is the number of articles changed: 1 and 3 carry "22", while 2 already has "10" and
  // isn't counted. running is the stop flag, 1 to go on and 0 to stop.
  EXPECT_EQ(CambiaCausaleIVAArticoli("22", "10", running), 2);
  EXPECT_EQ(Leggi(1).CausaleIVA(), "10");
  EXPECT_EQ(Leggi(3).CausaleIVA(), "10");
  EXPECT_EQ(ContaArticoliCausaleIVA("22"), 0);
  EXPECT_EQ(ContaArticoliCausaleIVA("10"), 3);
  // Interrupted: the whole run is rolled back.
  running = 0;
  // An interrupted run returns -1 and not a partial count. All three articles must still be at
  // "10".
  EXPECT_EQ(CambiaCausaleIVAArticoli("10", "22", running), -1);
  EXPECT_EQ(ContaArticoliCausaleIVA("10"), 3);
  EXPECT_DATA_SOUND();
}

TEST_F(UtilitaMagazzinoTest, CambioCausaleIVAConScritturaFallita) {
  // Three articles to change, so that a fault after the first update would leave a mixture if the
  // run were not one transaction.
  ConIVA(1, "22");
  ConIVA(2, "22");
  ConIVA(3, "22");
  OgniScrittura([] {
    std::atomic<int> running{1};
    CambiaCausaleIVAArticoli("22", "10", running);
  });
  EXPECT_DATA_SOUND();
}

TEST_F(UtilitaMagazzinoTest, GruppoDiMovimentiTieneQuelliDaDocumento) {
  Articolo(1, "CAF1", "Caff\xC3\xA8");
  const double g1 = 46000, g2 = 46001, g3 = 46002;
  // The loads are 10, 5 and 4 and the unload is 3. Once a and c are deleted, b and d remain, and
  // the article must show 5 + 4 = 9 loaded and 0 unloaded.
  const tag_MMA a = Movimento("CAR", 1, 10, g1);
  const tag_MMA b = Movimento("CAR", 1, 5, g2);
  DaBolla(b);
  const tag_MMA c = Movimento("SCA", 1, 3, g2);
  const tag_MMA d = Movimento("CAR", 1, 4, g3);
  std::atomic<int> running{1};
  std::vector<MovimentoGruppo> gruppo;
  // Both ends of the number and the date ranges are included.
  ASSERT_TRUE(LeggiGruppoMMA({a.Numero(), c.Numero(), g1, g2, ""}, gruppo, running));
  // Movements a, b and c; d lies outside both the number and the date range. The one made by the
  // delivery note is read into the group too, with its document named, and it is the deletion that
  // leaves it alone.
  ASSERT_EQ(gruppo.size(), 3u);
  EXPECT_EQ(gruppo[1].numero, b.Numero());
  EXPECT_EQ(gruppo[1].documento, "bolla n. 7");
  // The causal filter.
  std::vector<MovimentoGruppo> scarichi;
  ASSERT_TRUE(LeggiGruppoMMA({a.Numero(), d.Numero(), g1, g3, "SCA"}, scarichi, running));
  ASSERT_EQ(scarichi.size(), 1u);
  EXPECT_EQ(scarichi[0].numero, c.Numero());
  // Numbers left at 0 reach nothing.
  std::vector<MovimentoGruppo> vuoto;
  ASSERT_TRUE(LeggiGruppoMMA({0, 0, g1, g3, ""}, vuoto, running));
  EXPECT_TRUE(vuoto.empty());

  int cancellati = 0;
  DestinoAvvisi avvisi;
  // The whole group is passed, b included: two of the three are deleted and the kept one raises no
  // notice.
  ASSERT_TRUE(CancellaGruppoMMA(gruppo, cancellati, running, avvisi));
  EXPECT_TRUE(avvisi.Avvisi().empty());
  EXPECT_EQ(cancellati, 2);
  const auto restano = Tutti<tag_MMA>(PB_MMA);
  ASSERT_EQ(restano.size(), 2u);
  EXPECT_EQ(restano[0].Numero(), b.Numero());
  EXPECT_EQ(restano[1].Numero(), d.Numero());
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().Carichi(), 9);
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().Scarichi(), 0);
  EXPECT_DATA_SOUND();
}

// The document a group's movement comes from is named as everywhere else:
// an invoice of a series with its series.
TEST_F(UtilitaMagazzinoTest, GruppoDiMovimentiNominaLaFatturaConLaSerie) {
  Articolo(1, "CAF1", "Caff\xC3\xA8");
  tag_MMA m = Movimento("SCA", 1, 2, 46000);
  // A copy taken before the loop writes invoice data into m. The end of the test puts its three
  // invoice fields back.
  const tag_MMA prima = m;
  const struct {
    // The series is carried by the invoice number alone: the two cases differ in nothing else, and
    // one gives a plain number, the other "PA 1".
    int32_t numero;
    const char* testo;
  } casi[] = {{12, "fattura n. 12"}, {160100001, "fattura n. PA 1"}};
  for (const auto& c : casi) {
    SCOPED_TRACE(c.testo);
    ASSERT_EQ(gCommonRecord.GetRecordMovimentoDiMagazzino(&m, 0, 1), 1);
    m.SetDataFattura(46000);
    m.SetNumeroFattura(c.numero);
    m.SetRigaFattura(1);
    ASSERT_EQ(gCommonRecord.UpdateRecordMovimentoDiMagazzino(&m), 1);
    std::atomic<int> running{1};
    std::vector<MovimentoGruppo> gruppo;
    // Both ends of each range are the same value, and since the ends are included the group is
    // exactly this one movement.
    ASSERT_TRUE(LeggiGruppoMMA({m.Numero(), m.Numero(), 46000, 46000, ""}, gruppo, running));
    ASSERT_EQ(gruppo.size(), 1u);
    EXPECT_EQ(gruppo[0].documento, c.testo);
  }
  // The movement as it was, so that the checker finds no invoice missing.
  ASSERT_EQ(gCommonRecord.GetRecordMovimentoDiMagazzino(&m, 0, 1), 1);
  m.SetDataFattura(prima.DataFattura());
  m.SetNumeroFattura(prima.NumeroFattura());
  m.SetRigaFattura(prima.RigaFattura());
  ASSERT_EQ(gCommonRecord.UpdateRecordMovimentoDiMagazzino(&m), 1);
  EXPECT_DATA_SOUND();
}

TEST_F(UtilitaMagazzinoTest, GruppoDiMovimentiConScritturaFallita) {
  Articolo(1, "CAF1", "Caff\xC3\xA8");
  Movimento("CAR", 1, 10, 46000);
  Movimento("SCA", 1, 3, 46000);
  // The group is read once, before the faults. It stays valid in every run because the files are
  // put back to the state it was read from.
  std::vector<MovimentoGruppo> gruppo;
  std::atomic<int> running{1};
  ASSERT_TRUE(LeggiGruppoMMA({1, 99, 46000, 46000, ""}, gruppo, running));
  ASSERT_EQ(gruppo.size(), 2u);
  // One movement per transaction: the failing one leaves the files as the
  // run found them when it is the first; here each run has one movement.
  OgniScrittura([&] {
    // Flag, counter and notices are made anew in each run, so that nothing carries over from the
    // run before.
    std::atomic<int> r{1};
    int n = 0;
    std::vector<MovimentoGruppo> primo{gruppo[0]};
    DestinoAvvisi avvisi;
    CancellaGruppoMMA(primo, n, r, avvisi);
    avvisi.PrendiAvvisi();  // the failed write is what is tried here
  });
  EXPECT_DATA_SOUND();
}

TEST_F(UtilitaMagazzinoTest, DialogoCambioCausaleIVA) {
  ConIVA(1, "22");
  ConIVA(2, "10");
  ConIVA(3, "22");
  // The dialog is only shown, not run modally, and the test calls its handler directly. Message
  // boxes end up in box_, which keeps their texts and gives the answers queued beforehand.
  CCambiaCausaleIVAArticoli d;
  d.show();
  EXPECT_EQ(d.windowTitle().toStdString(), "Cambio causale IVA negli articoli");
  // Both causals are read by the code typed, must exist and differ.
  struct Caso {
    // The two codes typed and the single message expected. In the case with "22" twice both
    // causals exist, so only the comparison between them can refuse it.
    const char *attuale, *nuova, *messaggio;
  };
  for (const Caso& c :
       {Caso{"", "10", "Indicare la causale IVA attuale."}, Caso{"22", "", "Indicare la nuova causale IVA."},
        Caso{"99", "10", "Causale IVA attuale inesistente: 99"}, Caso{"22", "99", "Causale IVA nuova inesistente: 99"},
        Caso{"22", "22", "La causale IVA nuova è uguale a quella attuale."},
        Caso{"4", "10", "Causale IVA attuale inesistente: 4"}}) {
    box_.Clear();
    In(d, CCambiaCausaleIVAArticoli::kAttuale).SetEditText(c.attuale, 12);
    In(d, CCambiaCausaleIVAArticoli::kNuova).SetEditText(c.nuova, 12);
    d.OnElabora();
    // Exactly one box: the checks stop at the first thing wrong, and no confirmation is asked
    // after a refusal.
    ASSERT_EQ(box_.shown.size(), 1u) << c.messaggio;
    EXPECT_EQ(box_.shown[0].text, c.messaggio);
  }
  EXPECT_EQ(ContaArticoliCausaleIVA("22"), 2);
  // The count is confirmed; No changes nothing.
  box_.Clear();
  In(d, CCambiaCausaleIVAArticoli::kAttuale).SetEditText("22", 12);
  In(d, CCambiaCausaleIVAArticoli::kNuova).SetEditText("10", 12);
  // The answer is queued before OnElabora, because the box opens and is answered inside that call.
  box_.Answer(win::IDNO);
  d.OnElabora();
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_EQ(box_.shown[0].text, "La causale IVA 22 sarà sostituita da 10 in 2 articoli.\n\nConfermi ?");
  EXPECT_EQ(ContaArticoliCausaleIVA("22"), 2);
  box_.Clear();
  box_.Answer(win::IDYES);
  d.OnElabora();
  // The confirmation and then the outcome. The count is 2 because article 2 already had the new
  // causal.
  ASSERT_EQ(box_.shown.size(), 2u);
  EXPECT_EQ(box_.shown[1].text, "L'elaborazione è terminata correttamente.\nArticoli modificati: 2");
  EXPECT_EQ(ContaArticoliCausaleIVA("10"), 3);
  EXPECT_EQ(Leggi(2).CausaleIVA(), "10");
  EXPECT_DATA_SOUND();
}

TEST_F(UtilitaMagazzinoTest, DialogoCancellaGruppoMostraPrimaCosaVa) {
  Articolo(1, "CAF1", "Caff\xC3\xA8");
  Articolo(2, "CAF2", "Caff\xC3\xA8 2");
  // The test types no dates, so the movements are made today in order to fall in the range the
  // dialog opens with.
  const double oggi = gUtil.DatNow();
  const tag_MMA a = Movimento("CAR", 1, 10, oggi);
  const tag_MMA b = Movimento("CAR", 2, 5, oggi);
  DaBolla(b);
  const tag_MMA c = Movimento("SCA", 2, 3, oggi);
  CCancellaGruppoMovMag d;
  d.show();
  EXPECT_EQ(d.windowTitle().toStdString(), "Cancella un gruppo di movimenti di magazzino");
  In(d, CCancellaGruppoMovMag::kDalNumero).SetEditValue(a.Numero());
  In(d, CCancellaGruppoMovMag::kAlNumero).SetEditValue(c.Numero());
  // A causal typed and then emptied filters nothing.
  Type(d, CCancellaGruppoMovMag::kCausale, "SCA", 12);
  // Set without leaving the field, unlike Type above, so OnElabora has to go by what the field
  // holds now. Were "SCA" still in force, the summary would count one movement instead of two.
  In(d, CCancellaGruppoMovMag::kCausale).SetEditText("", 12);
  // a is on article 1 and c on article 2, hence two movements, two rows and two articles. b is in
  // the range as well but comes from the note, so it is listed apart and left out of the counts.
  const std::string riepilogo = "Movimenti da cancellare: 2\nRighe: 2\nArticoli interessati: 2\n\n"
                                "Movimenti generati da documenti, non cancellati:\n  " +
                                std::to_string(b.Numero()) + " (bolla n. 7)";
  // Cancelling the summary deletes nothing.
  box_.Answer(win::IDCANCEL);
  d.OnElabora();
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_EQ(box_.shown[0].text, riepilogo);
  EXPECT_EQ(Tutti<tag_MMA>(PB_MMA).size(), 3u);
  box_.Clear();
  // OK for the summary and Yes for each of the two confirmations. The fourth box is the outcome.
  box_.Answer(win::IDOK);
  box_.Answer(win::IDYES);
  box_.Answer(win::IDYES);
  d.OnElabora();
  ASSERT_EQ(box_.shown.size(), 4u);
  EXPECT_EQ(box_.shown[1].text, "Confermi la cancellazione ?");
  // 78 is the length of the expected beginning: 12 characters in the first line and 66 in the
  // second, line ends included. The rest of the message is not compared.
  EXPECT_EQ(box_.shown[2].text.substr(0, 78),
            "Attenzione!\nQuesta operazione cancella definitivamente il gruppo di movimenti\n");
  EXPECT_EQ(box_.shown[3].text, "L'elaborazione è terminata correttamente.\nMovimenti cancellati: 2");
  const auto restano = Tutti<tag_MMA>(PB_MMA);
  ASSERT_EQ(restano.size(), 1u);
  EXPECT_EQ(restano[0].Numero(), b.Numero());
  // The totals follow the deletions: article 1 loses its load of 10 and article 2 its unload of 3.
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().Carichi(), 0);
  EXPECT_DOUBLE_EQ(Leggi(2).Qta().Scarichi(), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(UtilitaMagazzinoTest, DialogoCancellaGruppoConScritturaFallita) {
  Articolo(1, "CAF1", "Caff\xC3\xA8");
  const double oggi = gUtil.DatNow();
  const tag_MMA a = Movimento("CAR", 1, 10, oggi);
  Movimento("SCA", 1, 3, oggi);
  CCancellaGruppoMovMag d;
  d.show();
  In(d, CCancellaGruppoMovMag::kDalNumero).SetEditValue(a.Numero());
  // The second movement was inserted right after a and has the next number, so the range takes in
  // both.
  In(d, CCancellaGruppoMovMag::kAlNumero).SetEditValue(a.Numero() + 1);
  box_.Answer(win::IDOK);
  box_.Answer(win::IDYES);
  box_.Answer(win::IDYES);
  // Armed last, after the set-up has done its own writes, so that the first write of the deletion
  // is the one that fails.
  btr::FailWriteAt(1, B_IO_ERROR);
  d.OnElabora();
  btr::CountWrites();
  ASSERT_FALSE(box_.shown.empty());
  EXPECT_EQ(box_.shown.back().text,
            "Attenzione!!\nL'elaborazione non è terminata correttamente.\nMovimenti cancellati: 0");
  // The mask 0xF0 keeps the icon bits of the message box type and drops those of the buttons.
  EXPECT_EQ(box_.shown.back().type & 0xF0u, win::MB_ICONSTOP);
  EXPECT_EQ(Tutti<tag_MMA>(PB_MMA).size(), 2u);
  // The load is still in the article's totals, so the movement and the totals were rolled back
  // together.
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().Carichi(), 10);
  EXPECT_DATA_SOUND();
}

// The boxes of each run in which a commit had an outcome not known: the
// engine's words, and no count of what was written or deleted.
void SenzaConteggio(const std::string& root, const DataSource& source, win::ScopedScriptedMessageBox& box,
                    const std::function<void()>& esegui, const std::string& conta) {
  const int incerti = faulttest::EsitoIgnoto::Ogni(
      root, source,
      [&] {
        // Cleared before each run, so that the texts examined belong to that run and esegui can
        // queue its own answers after it.
        box.Clear();
        esegui();
      },
      [&](int n) {
        // Returns false for a run whose boxes don't speak of an uncertain outcome, since such a
        // run may rightly show a count. In the others no box may contain conta.
        const std::vector<std::string> testi = box.Texts();
        if (!faulttest::DettoIncerto(testi)) return false;
        for (const std::string& t : testi)
          EXPECT_EQ(t.find(conta), std::string::npos) << "operation " << n << ": " << t;
        return true;
      });
  // At least one run must have met the uncertain outcome, or the search for the count has proved
  // nothing.
  EXPECT_GE(incerti, 1);
}

TEST_F(UtilitaMagazzinoTest, DopoUnEsitoIgnotoNessunConteggio) {
  if (OnServer()) GTEST_SKIP() << "the fault is injected below the engine's local files";
  Articolo(1, "CAF1", "Caff\xC3\xA8");
  const double oggi = gUtil.DatNow();
  const tag_MMA a = Movimento("CAR", 1, 10, oggi);
  Movimento("SCA", 1, 3, oggi);
  // conta is the label that comes before the number in the outcome box, such as "Movimenti
  // cancellati:" in "Movimenti cancellati: 2". Each esegui builds a new dialog, because it is run
  // many times over.
  const struct {
    const char* conta;
    std::function<void()> esegui;
  } casi[] = {
      {"Movimenti cancellati:",
       [&] {
         CCancellaGruppoMovMag d;
         d.show();
         In(d, CCancellaGruppoMovMag::kDalNumero).SetEditValue(a.Numero());
         In(d, CCancellaGruppoMovMag::kAlNumero).SetEditValue(a.Numero() + 1);
         // Queued inside esegui, because each run uses up its three answers.
         box_.Answer(win::IDOK);
         box_.Answer(win::IDYES);
         box_.Answer(win::IDYES);
         d.OnElabora();
       }},
      {"Articoli riaggiornati:",
       [&] {
         CRiaggiornaArticoli d;
         d.show();
         d.Procedi()->click();
       }},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.conta);
    SenzaConteggio(Root(), Source(), box_, c.esegui, c.conta);
  }
  EXPECT_DATA_SOUND();
}

// ---- Article re-update ----

struct AvanzamentoDiProva : IAvanzamento {
  // The progress calls are ignored; Continua alone steers the run, and here it lets it reach the
  // end.
  void Inizio(long) override {}
  void Record(long, const std::string&) override {}
  bool Continua() override { return true; }
};

// Articles 1..3 with movements, their stored totals made wrong.
void TotaliSbagliati(RecArt_T& a, double carichi) {
  // q is a copy of the totals: the changes reach the article through SetQta and the file through
  // the update. No movement is written, so the stored totals no longer agree with the movements.
  tag_QtaArt q = a.Qta();
  q.SetCarichi(carichi);
  q.SetScarichi(0);
  a.SetQta(q);
  EXPECT_EQ(gCommonRecord.UpdateRecordArticolo(&a), 1);
}

TEST_F(UtilitaMagazzinoTest, RiaggiornamentoRicostruisceGliArticoli) {
  for (int32_t n = 1; n <= 3; ++n) Articolo(n, "CAF" + std::to_string(n), "Caff\xC3\xA8 " + std::to_string(n));
  // The right results are 10 - 4 = 6 for article 1, 7 for article 2 and 0 for article 3, which has
  // no movements.
  Movimento("CAR", 1, 10, 46000);
  Movimento("SCA", 1, 4, 46001);
  Movimento("CAR", 2, 7, 46000);
  // Article 2 keeps its right totals, and it is still counted among the three updated.
  for (int32_t n : {1, 3}) {
    RecArt_T a = Leggi(n);
    TotaliSbagliati(a, 99);
  }
  CRiaggiornaArticoli d;
  d.show();
  EXPECT_EQ(d.windowTitle().toStdString(), "Riaggiornamento articoli");
  EXPECT_EQ(d.Messaggio()->text().toStdString(),
            "Verranno riaggiornati i dati degli articoli in base ai movimenti di magazzino");
  d.Procedi()->click();
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_EQ(box_.shown[0].text, "L'elaborazione è terminata correttamente.\nArticoli riaggiornati: 3");
  EXPECT_EQ(d.Letti()->text().toStdString(), "3");
  EXPECT_EQ(d.RecordCorrente()->text().toStdString(), "    3 - Caffè 3");
  EXPECT_EQ(d.Barra()->value(), 3);
  EXPECT_EQ(d.Procedi()->text().toStdString(), "Procedi");
  // The range from 0 to 1e12 is wide enough to take in every movement date used here, so the sum
  // covers all the movements of the article.
  for (int32_t n = 1; n <= 3; ++n) EXPECT_DOUBLE_EQ(Giacenza(n), GiacenzaDaMovimenti(n, 0, 1e12)) << n;
  // An article without movements has to be brought back from 99 to 0, not passed over.
  EXPECT_DOUBLE_EQ(Leggi(3).Qta().Carichi(), 0);
  // Stopped after the first article: that one stays rebuilt.
  struct UnoSolo : AvanzamentoDiProva {
    bool Continua() override { return false; }
  } uno;
  // Both are made wrong again, so that the stopped run shows one article rebuilt and the other
  // still at 99.
  RecArt_T a = Leggi(2);
  TotaliSbagliati(a, 99);
  a = Leggi(1);
  TotaliSbagliati(a, 99);
  // Continua says no from its first call, yet one article is done: the question comes after an
  // article has been written. Status 0 marks a run that was stopped, B_END_OF_FILE one that
  // reached the last article.
  const EsitoRiaggiornamento e = RiaggiornaArticoli(uno);
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.riaggiornati, 1);
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().Carichi(), 10);
  EXPECT_DOUBLE_EQ(Leggi(2).Qta().Carichi(), 99);
  AvanzamentoDiProva tutti;
  // A full run, which also puts article 2 right before the closing check.
  EXPECT_EQ(RiaggiornaArticoli(tutti).status, B_END_OF_FILE);
  EXPECT_DATA_SOUND();
}

TEST_F(UtilitaMagazzinoTest, RiaggiornamentoConScritturaFallita) {
  for (int32_t n = 1; n <= 3; ++n) Articolo(n, "CAF" + std::to_string(n), "Caff\xC3\xA8 " + std::to_string(n));
  Movimento("CAR", 1, 10, 46000);
  Movimento("CAR", 2, 5, 46000);
  Movimento("CAR", 3, 2, 46000);
  std::map<int32_t, RecArt_T> prima;
  for (int32_t n = 1; n <= 3; ++n) {
    RecArt_T a = Leggi(n);
    // The wrong loads are 51, 52 and 53, all different from the true 10, 5 and 2, so a rebuilt
    // article can't be mistaken for an untouched one.
    TotaliSbagliati(a, 50 + n);
    // Read back from the file, so that the later comparison is made with the bytes actually
    // stored.
    prima[n] = Leggi(n);
  }
  // Declared outside the lambdas, because the operation sets it and the check that follows reads
  // it.
  EsitoRiaggiornamento e;
  OgniScritturaPerArticolo(
      [&] {
        AvanzamentoDiProva av;
        e = RiaggiornaArticoli(av);
      },
      [&](int n) {
        // The article in progress and the later ones as they were, the
        // earlier ones rebuilt.
        ASSERT_NE(e.status, B_END_OF_FILE) << n;
        ASSERT_NE(e.fallito, 0) << n;
        // The articles are numbered from 1 and handled in that order: a failure on article 3 means
        // that 1 and 2 were rebuilt.
        EXPECT_EQ(e.riaggiornati, e.fallito - 1) << n;
        for (int32_t a = 1; a <= 3; ++a) {
          const RecArt_T r = Leggi(a);
          // Loads can be compared with the stock from the movements because this test has no
          // unloads. From the failed article on, the whole record is compared byte by byte.
          if (a < e.fallito)
            EXPECT_DOUBLE_EQ(r.Qta().Carichi(), GiacenzaDaMovimenti(a, 0, 1e12)) << n;
          else
            EXPECT_EQ(std::memcmp(r.bytes, prima[a].bytes, sizeof r.bytes), 0) << "write " << n << " article " << a;
        }
      });
  // The dialog says the run did not finish and which article stayed.
  box_.Clear();
  // OgniScritturaPerArticolo has restored the files, so the dialog starts again from the three
  // wrong articles.
  CRiaggiornaArticoli d;
  d.show();
  btr::FailWriteAt(1, B_IO_ERROR);
  d.Procedi()->click();
  btr::CountWrites();
  ASSERT_FALSE(box_.shown.empty());
  EXPECT_EQ(box_.shown.back().text, "Attenzione!!\nL'elaborazione non è terminata correttamente.\n"
                                    "Articoli riaggiornati: 0\nL'articolo 1 - Caffè 1 non è stato riaggiornato ed è "
                                    "rimasto com'era.");
  EXPECT_EQ(box_.shown.back().type & 0xF0u, win::MB_ICONSTOP);
  // A second run finishes the job.
  box_.Clear();
  // The same dialog, not opened again: a failed run must leave it able to start another.
  d.Procedi()->click();
  EXPECT_EQ(box_.shown.back().text, "L'elaborazione è terminata correttamente.\nArticoli riaggiornati: 3");
  EXPECT_DATA_SOUND();
}

// ---- Stock inconsistencies ----

struct StampanteUtilita {
  // Has to stay declared before printers: members are built in that order, and printers needs the
  // path of this folder.
  QTemporaryDir spool;
  win::FakePrinterSystem printers{spool.path().toStdString()};
  StampanteUtilita() {
    printers.printers = {{"Stampante di prova"}};
    printers.defaultPrinter = "Stampante di prova";
  }
};

TEST_F(UtilitaMagazzinoTest, IncongruenzeCorretteDaMovimenti) {
  const double oggi = gUtil.MakeDate(gUtil.DatNow());
  Articolo(1, "CAF1", "Caff\xC3\xA8 Citt\xC3\xA0");
  Articolo(2, "CAF2", "Caff\xC3\xA8 senza prezzo");
  Articolo(3, "CAF3", "Caff\xC3\xA8 giusto");
  Articolo(4, "CAF4", "Caff\xC3\xA8 in rosso");
  {
    // Movement dates are in seconds, so 86400 is one day. Article 1 ends at 5 - 8 = -3, article 2
    // at 4 without a price, article 4 at -2.5 through today's unload.
    Movimento("CAR", 1, 5, oggi - 2 * 86400);
    Movimento("SCA", 1, 8, oggi - 86400);
    Movimento("CAR", 2, 4, oggi - 86400);
    // Written out by hand because Movimento sets no price. With 2 in stock at 1.5, article 3 is
    // the sound one and must not be listed.
    tag_CMA c;
    c.SetCodice("CAR");
    ASSERT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1);
    tag_MMA p;
    mag_.SetCausaleMMA(&c, &p);
    p.SetArticolo(3);
    p.SetQuantita(2);
    p.SetPrezzo(1.5);
    p.SetDataRegistrazione(oggi - 86400);
    ASSERT_EQ(gBtFile.InitTran(), 1);
    ASSERT_EQ(mag_.InsMMA(&p, 1), 1);
    ASSERT_EQ(gBtFile.EndTran(), 1);
    Movimento("SCA", 4, 2.5, oggi);
  }
  CStampaIncongruenze d;
  d.show();
  EXPECT_EQ(d.windowTitle().toStdString(), "Stampa incongruenze");
  EXPECT_TRUE(d.IsDlgButtonChecked(CStampaIncongruenze::kQuantita));
  // Corrections can be generated only once a scan has listed something.
  EXPECT_FALSE(d.GetDlgItem(CStampaIncongruenze::kGenera)->isEnabled());
  d.OnElabora();
  ASSERT_TRUE(d.Completa());
  ASSERT_EQ(d.Righe().size(), 3u);
  CReportList* l = d.Lista();
  // The list holds its texts in CP1252, one byte for each accented letter, although the article
  // was described in UTF-8.
  EXPECT_EQ(l->GetItemText(0, 2), "Caff\xE8 Citt\xE0");
  EXPECT_EQ(l->GetItemText(0, 3), FormatNumberStr(-3, 15, 5, 4));
  EXPECT_EQ(l->GetItemText(1, 0), "2");
  // Article 2 is listed for its prices only: the quantity column stays empty because its stock
  // isn't negative, and the asterisks stand for the missing prices.
  EXPECT_EQ(l->GetItemText(1, 3), "");
  EXPECT_EQ(l->GetItemText(1, 4), "*****");
  EXPECT_EQ(l->GetItemText(1, 5), "*****");
  // Article 1 was loaded at 0 too: both prices missing beside its stock.
  EXPECT_EQ(l->GetItemText(0, 4), "*****");
  EXPECT_EQ(l->GetItemText(2, 0), "4");
  EXPECT_TRUE(d.GetDlgItem(CStampaIncongruenze::kGenera)->isEnabled());
  // A reference date before the last unload: article 4 is not yet short.
  In(d, CStampaIncongruenze::kData).SetEditDate(oggi - 86400);
  d.OnElabora();
  // Today's unload of article 4 falls after the reference date. Article 1 was already at -3 by
  // yesterday, so it stays listed together with article 2.
  EXPECT_EQ(d.Righe().size(), 2u);
  // Back to today, so that the corrections below start from all three rows.
  In(d, CStampaIncongruenze::kData).SetEditDate(oggi);
  d.OnElabora();
  ASSERT_EQ(d.Righe().size(), 3u);

  // Missing date and causal: both said, nothing written.
  const size_t movimenti = Tutti<tag_MMA>(PB_MMA).size();
  box_.Clear();
  In(d, CStampaIncongruenze::kDataMovimento).SetEditDate(0);
  d.OnGeneraMovimenti();
  // Both gaps are reported in one press, each in its own box.
  ASSERT_EQ(box_.shown.size(), 2u);
  EXPECT_EQ(box_.shown[0].text, "Manca la data di registrazione\nper i movimenti.");
  EXPECT_EQ(box_.shown[1].text, "Manca la causale per i movimenti.");
  // Read again by code: a missing causal and an unloading one are refused.
  In(d, CStampaIncongruenze::kDataMovimento).SetEditDate(oggi);
  for (auto [codice, testo] : {std::pair{"XYZ", "Causale di magazzino inesistente: XYZ"},
                               {"SCA", "La causale SCA non aumenta la giacenza:\nscegliere una causale di carico."}}) {
    box_.Clear();
    In(d, CStampaIncongruenze::kCausale).SetEditText(codice, 12);
    d.OnGeneraMovimenti();
    ASSERT_FALSE(box_.shown.empty());
    EXPECT_EQ(box_.shown.back().text, testo);
  }
  EXPECT_EQ(Tutti<tag_MMA>(PB_MMA).size(), movimenti);

  box_.Clear();
  In(d, CStampaIncongruenze::kCausale).SetEditText("CAR", 12);
  d.OnGeneraMovimenti();
  ASSERT_EQ(box_.shown.size(), 1u);
  // Articles 1 and 4 get a load of 3 and of 2.5. Article 2 lacks only prices, which a movement of
  // quantity can't supply, so it is counted apart.
  EXPECT_EQ(box_.shown[0].text,
            "Movimenti di correzione generati: 2\nArticoli senza movimento (solo prezzi mancanti): 1");
  EXPECT_EQ(Tutti<tag_MMA>(PB_MMA).size(), movimenti + 2);
  // The rows are dropped once the corrections are written. Pressing again with the same rows would
  // otherwise load the quantities twice.
  EXPECT_TRUE(d.Righe().empty());
  EXPECT_EQ(d.Lista()->GetItemCount(), 0);
  EXPECT_FALSE(d.GetDlgItem(CStampaIncongruenze::kGenera)->isEnabled());
  EXPECT_FALSE(d.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  // Checked both in the stored totals and from the movements, since a correction has to bring the
  // two to 0 together.
  for (int32_t n : {1, 4}) {
    EXPECT_DOUBLE_EQ(Giacenza(n), 0) << n;
    EXPECT_DOUBLE_EQ(GiacenzaDaMovimenti(n, 0, 1e12), 0) << n;
  }
  const auto tutti = Tutti<tag_MMA>(PB_MMA);
  EXPECT_EQ(tutti.back().Descrizione(), "Correzione quantit\xE0");
  EXPECT_EQ(tutti.back().Causale(), "CAR");
  // A second press writes nothing; a second scan lists no negative stock.
  box_.Clear();
  d.OnGeneraMovimenti();
  EXPECT_EQ(Tutti<tag_MMA>(PB_MMA).size(), movimenti + 2);
  // The prices are left out of this scan, because the corrections didn't add the missing ones and
  // their articles would still be listed.
  d.CheckDlgButton(CStampaIncongruenze::kPrezzi, false);
  d.OnElabora();
  EXPECT_TRUE(d.Completa());
  EXPECT_TRUE(d.Righe().empty());
  EXPECT_DATA_SOUND();
}

TEST_F(UtilitaMagazzinoTest, CorrezioniConScritturaFallita) {
  for (int32_t n = 1; n <= 2; ++n) {
    Articolo(n, "CAF" + std::to_string(n), "Caff\xC3\xA8");
    Movimento("SCA", n, 3, 46000);
  }
  std::vector<tag_IncMag> righe;
  std::atomic<int> running{1};
  // The rows arrive through the callback as the scan finds them, and B_END_OF_FILE tells that it
  // reached the last article. The reference date is the day of the unloads, which count as well.
  ASSERT_EQ(ScansioneIncongruenze(
                {46000, true, false}, [&](const tag_IncMag& r) { righe.push_back(r); }, running),
            B_END_OF_FILE);
  ASSERT_EQ(righe.size(), 2u);
  tag_CMA c;
  c.SetCodice("CAR");
  ASSERT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1);
  EsitoCorrezioni e;
  // All the corrections are one transaction: even if article 1 has its movement and the write for
  // article 2 fails, the files must be as before.
  OgniScrittura([&] { e = GeneraCorrezioni(righe, c, 46001); });
  // e is what the last run left, the one in which the last write failed.
  EXPECT_FALSE(e.ok);
  EXPECT_EQ(e.scritti, 0);
  // The dialog says nothing was written and keeps its rows.
  CStampaIncongruenze d;
  d.show();
  d.CheckDlgButton(CStampaIncongruenze::kPrezzi, false);
  d.OnElabora();
  ASSERT_EQ(d.Righe().size(), 2u);
  In(d, CStampaIncongruenze::kCausale).SetEditText("CAR", 12);
  box_.Clear();
  // The second write still belongs to the movement of article 1, as the message shows: inserting
  // one movement takes more than one write.
  btr::FailWriteAt(2, B_IO_ERROR);
  d.OnGeneraMovimenti();
  btr::CountWrites();
  ASSERT_FALSE(box_.shown.empty());
  EXPECT_EQ(box_.shown.back().text, "Attenzione!!\nI movimenti di correzione non sono stati generati:\n"
                                    "nessun movimento è stato scritto.\nInserimento non riuscito per l'articolo 1.");
  EXPECT_EQ(Tutti<tag_MMA>(PB_MMA).size(), 2u);
  // Rows and button stay as they were, so the corrections can be tried again without a new scan.
  EXPECT_EQ(d.Righe().size(), 2u);
  EXPECT_TRUE(d.GetDlgItem(CStampaIncongruenze::kGenera)->isEnabled());
  EXPECT_DATA_SOUND();
}

TEST_F(UtilitaMagazzinoTest, IncongruenzeStampateSuDuePagine) {
  // Only constructed here, yet the jobs of OnDirectPrint arrive in its jobFiles, so it has to live
  // until the file has been read.
  StampanteUtilita stampante;
  // Enough rows to spill over onto a second page, one for each article with negative stock.
  for (int32_t n = 1; n <= 81; ++n) {
    Articolo(n, "CODICE" + std::to_string(n), "Descrizione Caff\xC3\xA8 " + std::to_string(n));
    Movimento("SCA", n, 1, 46000);
  }
  CStampaIncongruenze d;
  d.show();
  d.CheckDlgButton(CStampaIncongruenze::kPrezzi, false);
  d.OnElabora();
  ASSERT_EQ(d.Righe().size(), 81u);
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string pdf = stampante.printers.jobFiles.back();
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  EXPECT_EQ(d.Pagine(), 2);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  EXPECT_NE(p1.find("Stampa Incongruenze di magazzino. Data di riferimento"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Pagina 1 di 2"), std::string::npos);
  EXPECT_NE(p2.find("Pagina 2 di 2"), std::string::npos);
  EXPECT_NE(p1.find("Quantità"), std::string::npos);
  // Code and description in boxes of their own.
  const auto codice = pdfcheck::WordBox(pdf, 1, "CODICE1");
  const auto descrizione = pdfcheck::WordBox(pdf, 1, "Descrizione");
  ASSERT_TRUE(codice.found && descrizione.found);
  // The code ends to the left of where the description begins, so the two columns don't overlap.
  EXPECT_LT(codice.xMax, descrizione.xMin);
  EXPECT_DATA_SOUND();
}

// ---- Initial stock from the previous year ----

class RimanenzeInizialiTest : public UtilitaMagazzinoTest {
 protected:
  void SetUp() override {
    // The base tables come first. RIN is then added as a causal that raises the stock through the
    // initial stock sign alone, with no load or unload sign.
    UtilitaMagazzinoTest::SetUp();
    tag_CMA c;
    c.SetCodice("RIN");
    c.SetDescrizione("Rimanenze iniziali");
    c.SetSegnoRimanenzeIniziali('+');
    ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&c, nullptr), 1);
  }
  std::string CartellaAnno(int anno) const { return dataroot::Join(gDirAzienda, std::to_string(anno)); }
  // The year 2023 beside the open 2024: a copy of it, filled by riempi.
  void AnnoPrecedente(const std::function<void()>& riempi) {
    // Taken while 2024 is open, before its files are closed for the copy.
    const std::string corrente = gDirEsercizio, precedente = CartellaAnno(2023);
    ChiudiTuttiIFile();
    ASSERT_EQ(dataroot::CopyFolder(corrente, precedente), dataroot::Result::Ok);
    // The helpers write into the open year, so what riempi stores goes into 2023 only. It has to
    // leave no transaction open, since the files are closed right after it.
    ASSERT_EQ(ApriTuttiIFile(Source("2023"), 1), 1);
    riempi();
    ChiudiTuttiIFile();
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
  // 2023: article 1 with 7 in stock at an annual price, 2 with none, 3 under
  // another code, 5 only there, 7 with an initial stock and only a last
  // purchase price. 2024: articles 1, 2, 3 (recoded), 4 (new) and 7.
  void DueAnni() {
    // The copy is made before 2024 has any article, so last year starts with just the causals and
    // the category.
    AnnoPrecedente([&] {
      Articolo(1, "CAF1", "Caff\xC3\xA8 1");
      // Written by hand to give it a price. 10 loaded at 2.5 less the 3 unloaded below make the 7
      // to carry over.
      tag_CMA c;
      c.SetCodice("CAR");
      ASSERT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1);
      tag_MMA m;
      mag_.SetCausaleMMA(&c, &m);
      m.SetArticolo(1);
      m.SetQuantita(10);
      m.SetPrezzo(2.5);
      m.SetDataRegistrazione(gUtil.SecondsFromYMD(2023, 3, 1));
      ASSERT_EQ(gBtFile.InitTran(), 1);
      ASSERT_EQ(mag_.InsMMA(&m, 1), 1);
      ASSERT_EQ(gBtFile.EndTran(), 1);
      Movimento("SCA", 1, 3, gUtil.SecondsFromYMD(2023, 4, 1));
      Articolo(2, "CAF2", "Caff\xC3\xA8 2");
      Movimento("CAR", 2, 4, gUtil.SecondsFromYMD(2023, 3, 1));
      Movimento("SCA", 2, 4, gUtil.SecondsFromYMD(2023, 4, 1));
      Articolo(3, "CAF3", "Caff\xC3\xA8 3");
      Movimento("CAR", 3, 5, gUtil.SecondsFromYMD(2023, 3, 1));
      Articolo(5, "CAF5", "Caff\xC3\xA8 5");
      Movimento("CAR", 5, 5, gUtil.SecondsFromYMD(2023, 3, 1));
      RecArt_T a = Articolo(7, "CAF7", "Caff\xC3\xA8 7");
      // No movements for this article: the 4 in stock is written straight into the totals, and the
      // last purchase price of 3.5 is the one price it has.
      tag_QtaArt q = a.Qta();
      q.SetRimanenzeIniziali(4);
      q.SetUltimoPrezzoAcquisto(3.5);
      a.SetQta(q);
      ASSERT_EQ(gCommonRecord.UpdateRecordArticolo(&a), 1);
    });
    Articolo(1, "CAF1", "Caff\xC3\xA8 1");
    Articolo(2, "CAF2", "Caff\xC3\xA8 2");
    // The same number with another code: the number alone must not be enough to carry the stock
    // over.
    Articolo(3, "ALTRO3", "Caff\xC3\xA8 3");
    Articolo(4, "CAF4", "Caff\xC3\xA8 4");
    Articolo(7, "CAF7", "Caff\xC3\xA8 7");
  }
  std::vector<tag_MMA> Di(int32_t articolo) {
    std::vector<tag_MMA> out;
    for (const tag_MMA& m : Tutti<tag_MMA>(PB_MMA))
      if (m.Articolo() == articolo) out.push_back(m);
    return out;
  }
};

TEST_F(RimanenzeInizialiTest, DueVolteCaricaUnaVolta) {
  DueAnni();
  CAggiornamentoRimanenzeIniziali d;
  d.show();
  EXPECT_EQ(d.windowTitle().toStdString(), "Aggiornamento Rimanenze Iniziali");
  EXPECT_EQ(d.GetDlgItemText(CAggiornamentoRimanenzeIniziali::kTitolo),
            "Aggiornamento delle rimanenze iniziali dall'esercizio 2023");
  EXPECT_EQ(In(d, CAggiornamentoRimanenzeIniziali::kData).GetEditDate(), gUtil.SecondsFromYMD(2024, 1, 1));
  // An unloading causal is refused.
  In(d, CAggiornamentoRimanenzeIniziali::kCausale).SetEditText("SCA", 12);
  d.OnElabora();
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_EQ(box_.shown[0].text, "La causale SCA non aumenta la giacenza:\nscegliere una causale di carico.");
  EXPECT_TRUE(Tutti<tag_MMA>(PB_MMA).empty());

  // The tail common to both outcome boxes. Article 2 has no stock, 4 is absent in 2023 and 3 has
  // another code there, which makes three skipped.
  const std::string saltati = "\n  senza giacenza nell'esercizio 2023: 1\n  assenti nell'esercizio 2023: 1"
                              "\n  con codice diverso nell'esercizio 2023 (non aggiornati): 1\n    3  ALTRO3  (CAF3)";
  box_.Clear();
  In(d, CAggiornamentoRimanenzeIniziali::kCausale).SetEditText("RIN", 12);
  d.OnElabora();
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_EQ(box_.shown[0].text, "L'elaborazione è terminata correttamente.\n"
                                "Movimenti di rimanenza iniziale scritti: 2\nArticoli saltati: 3" +
                                    saltati +
                                    "\n\nLe giacenze presso i clienti dell'esercizio precedente sono diventate\n"
                                    "giacenze proprie.");
  EXPECT_EQ(box_.shown[0].type & 0xF0u, win::MB_ICONINFORMATION);
  ASSERT_EQ(Di(1).size(), 1u);
  const tag_MMA m = Di(1)[0];
  EXPECT_EQ(m.Descrizione(), "Rimanenze iniziali");
  EXPECT_EQ(m.Causale(), "RIN");
  EXPECT_EQ(m.DataRegistrazione(), gUtil.SecondsFromYMD(2024, 1, 1));
  // 10 loaded less 3 unloaded last year, at last year's price.
  EXPECT_DOUBLE_EQ(m.Quantita(), 7);
  EXPECT_DOUBLE_EQ(m.Prezzo(), 2.5);
  ASSERT_EQ(Di(7).size(), 1u);
  EXPECT_DOUBLE_EQ(Di(7)[0].Quantita(), 4);
  // Without priced movements, the last purchase price stands in.
  EXPECT_DOUBLE_EQ(Di(7)[0].Prezzo(), 3.5);
  for (int32_t n : {2, 3, 4}) EXPECT_TRUE(Di(n).empty()) << n;
  EXPECT_DOUBLE_EQ(Giacenza(1), 7);
  // The quantity goes into the initial stock total because of the sign RIN carries.
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().RimanenzeIniziali(), 7);

  // Again: nothing written, the articles already loaded said.
  box_.Clear();
  d.OnElabora();
  ASSERT_EQ(box_.shown.size(), 1u);
  // Five skipped: the two loaded by the first run and the same three as before.
  EXPECT_EQ(box_.shown[0].text, "L'elaborazione è terminata correttamente.\n"
                                "Movimenti di rimanenza iniziale scritti: 0\nArticoli saltati: 5"
                                "\n  con le rimanenze iniziali già caricate: 2" +
                                    saltati);
  // Nor with another loading causal.
  box_.Clear();
  // An article counts as already loaded whatever causal is chosen now, so changing it doesn't load
  // the stock a second time.
  In(d, CAggiornamentoRimanenzeIniziali::kCausale).SetEditText("CAR", 12);
  d.OnElabora();
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_NE(box_.shown[0].text.find("scritti: 0\n"), std::string::npos);
  EXPECT_EQ(Tutti<tag_MMA>(PB_MMA).size(), 2u);
  for (int32_t n : {1, 7}) EXPECT_DOUBLE_EQ(Giacenza(n), GiacenzaDaMovimenti(n, 0, 1e12)) << n;
  EXPECT_DATA_SOUND();
}

// The same company on a server data root: last year's articles are found
// there, not in a folder of that name.
TEST_F(RimanenzeInizialiTest, SuUnServerDeiDati) {
  DueAnni();
  ChiudiTuttiIFile();
  // An empty root means that there is no folder to work in. Address is called only to learn the
  // reason, which the skip then reports.
  const std::string server = pgtest::FreshRoot();
  std::string why;
  pgtest::Address(&why);
  if (server.empty()) PGTEST_SKIP(why.empty() ? "no folder on the test server" : why);
  std::string error;
  // The whole data root is copied, with the files closed, so that both 2023 and 2024 are on the
  // server.
  ASSERT_EQ(dataroot::CopyDataRoot(Root(), server, error), dataroot::Result::Ok) << error;
  ASSERT_EQ(ApriTuttiIFile({"", server, "ALFA", "2024"}, 1), 1);
  CAggiornamentoRimanenzeIniziali d;
  d.show();
  In(d, CAggiornamentoRimanenzeIniziali::kCausale).SetEditText("RIN", 12);
  d.OnElabora();
  ASSERT_EQ(box_.shown.size(), 1u);
  // rfind with position 0 finds the text only at the very beginning, so this compares the start of
  // the message and leaves the rest free.
  EXPECT_EQ(box_.shown[0].text.rfind("L'elaborazione è terminata correttamente.\n"
                                     "Movimenti di rimanenza iniziale scritti: 2\n",
                                     0),
            0u)
      << box_.shown[0].text;
  EXPECT_DOUBLE_EQ(Giacenza(1), 7);
  EXPECT_DATA_SOUND();
}

TEST_F(RimanenzeInizialiTest, AnnoPrecedenteMancanteNonCreato) {
  Articolo(1, "CAF1", "Caff\xC3\xA8 1");
  CAggiornamentoRimanenzeIniziali d;
  d.show();
  In(d, CAggiornamentoRimanenzeIniziali::kCausale).SetEditText("RIN", 12);
  d.OnElabora();
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_EQ(box_.shown[0].text.rfind("L'archivio degli articoli dell'esercizio 2023 non esiste:\n", 0), 0u);
  EXPECT_NE(box_.shown[0].text.find("Nessuna rimanenza iniziale è stata aggiornata."), std::string::npos);
  // Looking for last year's articles must not create the folder it fails to find.
  EXPECT_FALSE(dataroot::Exists(CartellaAnno(2023)));
  EXPECT_TRUE(Tutti<tag_MMA>(PB_MMA).empty());
  EXPECT_DATA_SOUND();
}

TEST_F(RimanenzeInizialiTest, DopoUnEsitoIgnotoNessunConteggio) {
  if (OnServer()) GTEST_SKIP() << "the fault is injected below the engine's local files";
  DueAnni();
  // "scritti:" is the label before the number of movements written in the outcome box.
  SenzaConteggio(
      Root(), Source(), box_,
      [&] {
        CAggiornamentoRimanenzeIniziali d;
        d.show();
        In(d, CAggiornamentoRimanenzeIniziali::kCausale).SetEditText("RIN", 12);
        d.OnElabora();
      },
      "scritti:");
  EXPECT_DATA_SOUND();
}

TEST_F(RimanenzeInizialiTest, ScritturaFallitaLasciaLArticoloComEra) {
  DueAnni();
  tag_CMA c;
  c.SetCodice("RIN");
  ASSERT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1);
  std::map<int32_t, RecArt_T> prima;
  // Only articles 1 and 7 receive a movement, so these are the only two on which a write can fail.
  for (int32_t n : {1, 7}) prima[n] = Leggi(n);
  EsitoRimanenze e;
  // Each article commits by itself, so after a failure the earlier one stays loaded and only the
  // one in progress must be unchanged.
  OgniScritturaPerArticolo(
      [&] { e = AggiornaRimanenzeIniziali(c, gUtil.SecondsFromYMD(2024, 1, 1), [](const RecArt_T&) {}); },
      [&](int n) {
        ASSERT_FALSE(e.completa) << n;
        ASSERT_TRUE(e.fallito == 1 || e.fallito == 7) << n;
        EXPECT_TRUE(Di(e.fallito).empty()) << n;
        const RecArt_T r = Leggi(e.fallito);
        EXPECT_EQ(std::memcmp(r.bytes, prima[e.fallito].bytes, sizeof r.bytes), 0) << n;
        // The reported count must match the file: a failure on article 7 leaves the one movement
        // of article 1, a failure on article 1 leaves none.
        EXPECT_EQ(static_cast<int>(Tutti<tag_MMA>(PB_MMA).size()), e.scritti) << n;
        // "{}" is how an empty container prints. Comparing the text makes a failure show what the
        // check found.
        EXPECT_EQ(::testing::PrintToString(CheckDataFiles()), "{}") << n;
      });
  // The dialog says the run did not finish and which article stayed.
  box_.Clear();
  CAggiornamentoRimanenzeIniziali d;
  d.show();
  In(d, CAggiornamentoRimanenzeIniziali::kCausale).SetEditText("RIN", 12);
  // The first write belongs to article 1, so the message names that article and the count is 0.
  btr::FailWriteAt(1, B_IO_ERROR);
  d.OnElabora();
  btr::CountWrites();
  ASSERT_FALSE(box_.shown.empty());
  EXPECT_EQ(box_.shown.back().text.rfind(
                "Attenzione!!\nL'elaborazione non è terminata correttamente.\nL'articolo 1 - Caffè 1 non è stato "
                "aggiornato ed è rimasto com'era.\nMovimenti di rimanenza iniziale scritti: 0\n",
                0),
            0u)
      << box_.shown.back().text;
  EXPECT_EQ(box_.shown.back().type & 0xF0u, win::MB_ICONSTOP);
  // Run again: the rest is written, nothing twice.
  box_.Clear();
  // The causal is still in the dialog, so it can simply be run again. One movement for each
  // article shows that the failed attempt left nothing behind.
  d.OnElabora();
  EXPECT_EQ(Di(1).size(), 1u);
  EXPECT_EQ(Di(7).size(), 1u);
  EXPECT_DATA_SOUND();
}

}  // namespace
