// The shared warnings: their exact texts, the fields they show, and the
// fiscal-year questions that depend on today's date.
#include <gtest/gtest.h>

#include "Clock.h"
#include "CommonMessaggi.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "ZEFUtil.h"

using namespace win;

namespace {

// The movement asked for is 125/3, while the document line carries 125/4, so the warning shows
// both pairs. Texts come back in code page 1252 and are converted before being compared with the
// UTF-8 literals.
TEST(CommonMessaggi, MovementThatNoLongerMatchesItsLine) {
  ScopedScriptedMessageBox box;
  tag_MMA mma;
  mma.SetNumero(125);
  mma.SetRiga(3);
  mma.SetDataOrdine(gUtil.SecondsFromYMD(2024, 3, 5));
  mma.SetNumeroOrdine(40);
  mma.SetRigaOrdine(2);
  tag_DOC riga;
  riga.SetNumeroMMA(125);
  riga.SetRigaMMA(4);
  CCommonMessaggi msg;
  EXPECT_EQ(Cp1252ToUtf8(msg.MsgRigaMMAErrataOCL(&mma, &riga)),
            "Attenzione! Il Numero/Riga del movimento di magazzino\ncercato nell'Ordine Cliente, è diverso da "
            "quello trovato.\nOrdine 40 del 05/03/2024, riga di dettaglio 2.\nRichiesto: 125/3\nTrovato  : 125/4\n");

  // The same movement now refers to an invoice as well. Its order fields stay set, and the invoice
  // warning must not pick them up.
  mma.SetDataFattura(gUtil.SecondsFromYMD(2024, 4, 1));
  mma.SetNumeroFattura(7);
  mma.SetRigaFattura(1);
  tag_DFV dfv;
  dfv.SetNumeroMMA(126);
  dfv.SetRigaMMA(1);
  // The returned value is not used here: the text of the last warning stays readable through
  // Text().
  msg.MsgNumMMAErratoFDV(&mma, &dfv);
  EXPECT_EQ(Cp1252ToUtf8(msg.Text()),
            "Attenzione! Il Numero/Riga del movimento di magazzino\ncercato nella Fattura di Vendita, è diverso da "
            "quello trovato.\nFattura 7 del 01/04/2024, riga di dettaglio 1.\nRichiesto: 125/3\nTrovato  : 126/1\n");
}

// The document of a movement's warning is named as everywhere else: an
// invoice of a series with its series, never by its stored number.
TEST(CommonMessaggi, MovementWarningsNameTheInvoiceWithItsSeries) {
  ScopedScriptedMessageBox box;
  tag_MMA mma;
  mma.SetNumero(125);
  mma.SetRiga(3);
  mma.SetDataFattura(gUtil.SecondsFromYMD(2024, 4, 1));
  mma.SetRigaFattura(1);
  tag_DFV dfv;
  dfv.SetNumeroMMA(126);
  dfv.SetRigaMMA(1);
  // Stored number 160100001 must show as PA 1 and 140300012 as NC 12, while 7 has no series and
  // shows as it is. A one-letter series keeps two blanks before the number, as in "B  3".
  const struct {
    int32_t numero;
    const char* testo;
  } casi[] = {{7, "7"}, {160100001, "PA 1"}, {140300012, "NC 12"}, {20000003, "B  3"}};
  CCommonMessaggi msg;
  for (const auto& c : casi) {
    SCOPED_TRACE(c.testo);
    mma.SetNumeroFattura(c.numero);
    EXPECT_EQ(Cp1252ToUtf8(msg.MsgRigaMMAErrataFDV(&mma, &dfv)),
              "Attenzione! Il Numero/Riga del movimento di magazzino\ncercato nella Fattura di Vendita, è diverso da "
              "quello trovato.\nFattura " +
                  std::string(c.testo) + " del 01/04/2024, riga di dettaglio 1.\nRichiesto: 125/3\nTrovato  : 126/1\n");
  }
}

TEST(CommonMessaggi, DuplicatesShowWholeFieldsAndNothingBeyond) {
  ScopedScriptedMessageBox box;
  RecArt_T art;
  art.SetNumero(12);
  art.SetCodice("A-12");
  // Forty characters fill the whole field, so reading up to a terminator would run on into the
  // unit and show PZ after the description. The expected texts end right after the fortieth D.
  art.SetDescrizione(std::string(40, 'D'));
  art.SetUM("PZ");  // follows the description without a terminator between
  art.SetBarCode("8001234567890");
  tag_RecAna ana;
  ana.SetNumero(1001);
  ana.SetCodice("ROSSI");
  ana.SetRagioneSociale("Caff\xe8 Rossi");
  ana.SetPartitaIVA("00743110157");
  CCommonMessaggi msg;
  std::vector<std::string> texts;
  // The elements of a braced list are evaluated from left to right, so the nine texts are gathered
  // in the order of the expected list.
  for (const std::string& t :
       {msg.MsgNumeroArticoloEsistente(&art), msg.MsgCodiceArticoloEsistente(&art), msg.MsgBarCodeEsistente(&art),
        msg.MsgNumeroAnagraficaEsistente(&ana), msg.MsgCodiceAnagraficaEsistente(&ana),
        msg.MsgPartitaIVAEsistente(&ana), msg.MsgTipoPagamentoMancante(), msg.MsgTipoPagamentoStandard(),
        msg.MsgVsBollaMancante()})
    texts.push_back(Cp1252ToUtf8(t));
  const std::string d40(40, 'D');
  EXPECT_EQ(texts,
            (std::vector<std::string>{
                "Il Numero 12 gia esistente!\n\nNumero:   12\nCodice:   A-12\nArticolo  " + d40,
                "Il Codice A-12 gia esistente!\n\nNumero:   12\nCodice:   A-12\nArticolo: " + d40,
                "Il BarCode 8001234567890 gia esistente!\n\nNumero:   12\nBarcode:  8001234567890\nCodice:   "
                "A-12\nArticolo: " +
                    d40,
                "Il Numero 1001 gia esistente!\n\nNumero:   1001\nCodice:   ROSSI\nAnagrafica: Caffè Rossi",
                "Il Codice ROSSI gia esistente!\n\nNumero:   1001\nCodice:   ROSSI\nAnagrafica: Caffè Rossi",
                "Partita IVA 00743110157 gia esistente!\n\nNumero:   1001\nCodice:   ROSSI\nAnagrafica: Caffè Rossi",
                "Attenzione!\nÈ necessario il tipo di pagamento\nnell'intestazione del documento.\n",
                "Attenzione!\nNel record anagrafico non è presente il tipo di pagamento.\nSarà utilizzato il tipo di "
                "pagamento standard.",
                "Attenzione!\nManca un dato necessario in uno\ndei campi \"Vs.Bolla - del \".",
            }));
}

TEST(CommonRoutines, FiscalYearOfToday) {
  ScopedScriptedMessageBox box;
  FakeClock clock;
  // The clock fixes today in 2024, so the outcome does not depend on the day the test runs.
  clock.Set({2024, 6, 15, 10, 0, 0, 0});
  SetClockService(&clock);
  gEsercizio = 2024;
  EXPECT_EQ(CheckEsercizioAnnoCorrente(), 1);
  EXPECT_TRUE(box.shown.empty());
  gEsercizio = 2023;
  // Answers are used in the order they are queued: the first call gets No and returns 0, the
  // second gets Yes and returns 1.
  box.Answer(IDNO);
  box.Answer(IDYES);
  EXPECT_EQ(CheckEsercizioAnnoCorrente(), 0);
  EXPECT_EQ(CheckEsercizioAnnoCorrente(), 1);
  EXPECT_EQ(box.shown[0].text, "L'esercizio è diverso dall'anno corrente.\nVuoi continuare?");
  EXPECT_EQ(box.shown[0].type, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON1);
  // The service holds a pointer to the local clock, so it must be withdrawn before that object
  // goes out of scope. The fiscal year is global too and is put back for the tests that follow.
  SetClockService(nullptr);
  gEsercizio = 0;
}

// A document edit's check: one question whichever years differ.
TEST(CommonRoutines, FiscalYearOfADocumentAsksOnce) {
  FakeClock clock;
  clock.Set({2024, 6, 15, 10, 0, 0, 0});
  SetClockService(&clock);
  const std::string anno = "L'esercizio è diverso dall'anno corrente.\nVuoi continuare?";
  const std::string documento = "Il documento è di un esercizio diverso.\nVuoi continuare?";
  const std::string entrambi =
      "L'esercizio è diverso dall'anno corrente\ne il documento è di un esercizio diverso.\nVuoi continuare?";
  // Each case gives the fiscal year, the document's year, the queued answer, the result and the
  // questions expected. The document is compared with the fiscal year, not with today: for 2025
  // and 2024 the document matches the clock's year, yet both differences are reported. In the
  // first case, a queued No with result 1 shows that no question was asked.
  struct Caso {
    int esercizio, annoDocumento, risposta, esito;
    std::vector<std::string> testi;
  } casi[] = {{2024, 2024, IDNO, 1, {}},
              {2023, 2023, IDYES, 1, {anno}},
              {2024, 2023, IDNO, 0, {documento}},
              {2025, 2024, IDYES, 1, {entrambi}},
              {2025, 2026, IDNO, 0, {entrambi}}};
  for (const Caso& c : casi) {
    SCOPED_TRACE(std::to_string(c.esercizio) + " " + std::to_string(c.annoDocumento));
    // A new box for each case keeps texts and unused answers from reaching the next one.
    ScopedScriptedMessageBox box;
    box.Answer(c.risposta);
    gEsercizio = c.esercizio;
    EXPECT_EQ(CheckEserciziDocumento(c.annoDocumento, 3), c.esito);
    EXPECT_EQ(box.Texts(), c.testi);
  }
  SetClockService(nullptr);
  gEsercizio = 0;
}

}  // namespace

#include "Process.h"
#include "WebPages.h"

namespace {

TEST(WebPages, BrowserPathAndAddresses) {
  // A quoted path ends at its closing quote, and an unquoted one ends after browser.exe. "browser
  // %1" has neither and comes back whole.
  EXPECT_EQ(ExtractBrowserPath("C:\\Programmi\\Browser\\browser.exe %1"), "C:\\Programmi\\Browser\\browser.exe");
  EXPECT_EQ(ExtractBrowserPath("\"C:\\Program Files\\B\\b.exe\" -url \"%1\""), "C:\\Program Files\\B\\b.exe");
  EXPECT_EQ(ExtractBrowserPath("browser %1"), "browser %1");
  EXPECT_EQ(ExtractBrowserPath("/usr/bin/xdg-open"), "/usr/bin/xdg-open");

  // The scripted runner records each request, so the test can inspect the program and its
  // arguments.
  ScopedScriptedProcessRunner runner;
  gBrowserPath = "/opt/browser/browser";
  std::string browser = GetDefaultBrowser();
  EXPECT_EQ(OpenWebSite("https://www.example.it/pagina?a=1&b=2"), 1);
  ASSERT_EQ(runner.requests.size(), 1u);
  EXPECT_EQ(runner.requests[0].program, browser);
  // The whole address must arrive as one argument, with its question mark and ampersand unchanged.
  EXPECT_EQ(runner.requests[0].args, (std::vector<std::string>{"https://www.example.it/pagina?a=1&b=2"}));
  // Only web addresses, whole, are handed over.
  EXPECT_EQ(OpenWebSite("file:///etc/passwd"), 0);
  // A valid start is not enough: the blank and the word after it make the whole text refused. The
  // count below stays at 1, so neither refused call reached the runner.
  EXPECT_EQ(OpenRemoteAssistance("https://x.it/ --new"), 0);
  EXPECT_EQ(runner.requests.size(), 1u);
}

}  // namespace
