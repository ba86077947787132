// The year-end runs on real data files: the group delete of movements, the
// closing of a year with ordinary, sales, purchase and receipts movements
// and the opening of the next year from its closing file, through their
// dialogs; a write failing at each step leaves every file as it was (the
// previous closing file too); a second closing or opening is refused. The
// VAT causals copied again into the movement rows.
#include <QLabel>
#include <QTimer>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "ChiusureContabili.h"
#include "ChiusureContabiliDlg.h"
#include "CommonTmpFile.h"
#include "ContabilitaFixture.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "RegistrazioniContabili.h"
#include "TotaliPDC.h"
#include "TotaliPDCDlg.h"
#include "ZEFInput.h"
#include "ZEFOrvFile.h"

using namespace contabilita_test;
using ::testing::PrintToString;

namespace {

// Accounts 801 to 803 sit under ledger 800 as contra-accounts: at the closing 801 takes the
// balance-sheet balances and 802 the income and cost balances, at the opening 803 is set against
// the accounts that come back.
constexpr int32_t kMastroChiusura = 800, kStatoFinale = 801, kContoEconomico = 802, kStatoIniziale = 803;
// Expected when 2024 has no standing closing, whether it was never run or was run and then
// deleted. Both cases must give this same text.
const char* const kNonChiuso = "L'esercizio 2024 non è chiuso: il suo ultimo movimento non è una chiusura contabile.\n"
                               "Eseguire la chiusura contabile dell'esercizio 2024, poi ripetere l'apertura.\n"
                               "Nessun movimento è stato memorizzato.";
// Differs from kNonChiuso because here the closing exists: it found no balance-sheet balance, so
// there is nothing to open from.
const char* const kSenzaPatrimoniali =
    "La chiusura contabile dell'esercizio 2024 non ha righe patrimoniali.\nNessun movimento è stato memorizzato.";

// Adds to the accounting fixture what a year-end needs: the contra-accounts, the causals and a
// year of movements. The tests build rows with Ordinario, Fattura or Anno, save them through
// Posta, run the closing or opening, then read the files back with Saldo, Movimenti and
// RigheChiusura. Parametri serves the direct calls and Riempi the dialogs; the two must go on
// giving the same accounts, causal and dates, or the two routes would no longer test the same run.
class ChiusureTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    // A fatal assertion returns only from the function it is in, so a failed base set-up must be
    // checked for here before going on to write records.
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(PianoDiChiusura(kMastroChiusura, "Chiusura e apertura"));
    Causale("CHI", "Chiusura conti", 0);
    Causale("APE", "Apertura conti", 0);
    // The one accounting causal tied to a VAT register. The closing dialog must refuse it, while
    // CHI and APE, with 0 there, are accepted.
    Causale("FTV", "Fattura di vendita", 1);
    CausaleIVA("22", 22);
    CausaleIVA("10", 10);
    // Same rate as 22 but its own code, so a change to causal 22 must leave the split-payment rows
    // alone, and this one can be deleted without touching the others.
    CausaleIVA("22SP", 22);
  }
  static void Causale(const char* codice, const char* descrizione, char vendite) {
    tag_CCO c;
    c.SetCodice(codice);
    c.SetDescrizione(descrizione);
    c.SetGiornaleContabile(1);
    c.SetRegistroIVAVendite(vendite);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&c), 1);
  }
  static void CausaleIVA(const char* codice, double aliquota) {
    tag_CIV c;
    c.SetCodice(codice);
    // The records hold Windows-1252 text, where the accented letter is one byte; the UTF-8 of this
    // source would take two.
    c.SetDescrizione(win::Utf8ToCp1252("IVA Città"));
    c.SetAliquota(aliquota);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&c), 1);
  }
  // Saves the rows as a new movement in a transaction of its own. The rows are taken by value, so
  // the save works on a copy and callers can pass temporaries. On failure the message boxes shown
  // so far are printed, since they usually hold the reason.
  void Posta(CMovConArray righe, RegistroIva registro = RegistroIva::Nessuno) {
    ASSERT_EQ(cc.PutMovimentoContabile(righe, registro, RiferimentiIva::NuoviSilenzio, Transazione::Propria,
                                       NumeroMovimento::Nuovo),
              1)
        << PrintToString(box_.Texts());
  }
  // Builds, without saving, an entry that moves one amount from the credit account to the debit
  // one. Row 0 belongs to the debit account: the checker test inserts that row alone and expects
  // the cash to be out by its amount.
  CMovConArray Ordinario(double data, int32_t dare, int32_t avere, double importo, const char* causale = "") {
    tag_MovCon t = Modello(MCO_ORDINARIO, data);
    t.SetCausale(causale);
    tag_MCon p;
    p.SetContoDare(dare);
    p.SetContoAvere(avere);
    p.SetDocumento("Giroconto");
    p.SetImportoDare(importo);
    p.SetImportoAvere(importo);
    CMovConArray righe;
    cc.GeneraRigheNormale(&t, {p, tag_MCon()}, righe);
    return righe;
  }
  // The order matters: the VAT summary is calculated from the lines and fills the totals, and the
  // rows are then generated from lines, summary and totals together. The customer or supplier must
  // be in the totals before that. EXPECT is used because a fatal assertion cannot return from a
  // function that has a result.
  CMovConArray Fattura(int16_t tipo, double data, int32_t clifor, CCParArray linee) {
    tag_MovCon t = Modello(tipo, data);
    cc.GetNextRiferimento(&t);
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(clifor);
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    CMovConArray righe;
    EXPECT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
    return righe;
  }
  // A year: ordinary entries, an issued invoice at two rates with a
  // split-payment line, a received invoice, a day's receipts, a collection
  // and a payment.
  void Anno() {
    // Seven movements are saved from here to the end, numbered 1 to 7 in a fresh year, so the
    // closing becomes number 8. Adding one changes the numbers that the closing test expects.
    Posta(Ordinario(Data(10, 1, 2024), kCassa, kRicavi22, 1234.56));
    Posta(Ordinario(Data(20, 2, 2024), kCosti, kCassa, 99.99));
    CCParArray vendita = {Linea(kRicavi22, "22", 22, 1000, 220), Linea(kRicavi10, "10", 10, 500, 50),
                          Linea(kRicaviPA, "22SP", 22, 200, 44), tag_CPar()};
    // With split payment the customer does not owe the VAT of this line: 200 + 44 are invoiced and
    // 44 taken off again, leaving 200 due.
    vendita[2].SetSplitPayment(1);
    Posta(Fattura(MCO_FATTURA_EMESSA, Data(5, 3, 2024), kCliente, vendita), RegistroIva::Vendite);
    Posta(Fattura(MCO_FATTURA_RICEVUTA, Data(6, 3, 2024), kFornitore, {Linea(kCosti, "22", 22, 300, 66)}),
          RegistroIva::Acquisti);
    tag_MovCon t = Modello(MCO_CORRISPETTIVI, Data(15, 4, 2024));
    tag_MCor cor;
    cor.SetContoDare(kCassa);
    cor.SetContoAvere(kRicavi22);
    cor.SetContoIVA(kIVAVendite);
    cor.SetDocumento(win::Utf8ToCp1252("€ incasso"));
    cor.SetTotale(122);
    cor.SetImponibile(100);
    cor.SetImportoIVA(22);
    cor.SetCodiceCausaleIVA("22");
    cor.SetAliquota(22);
    CMovConArray corrispettivi;
    cc.GeneraRigheCorrispettivi(&t, {cor, tag_MCor()}, corrispettivi);
    Posta(corrispettivi);
    Posta(Ordinario(Data(30, 4, 2024), kCassa, kCliente, 600));
    // One cent more than the 366 of the invoice, so the supplier ends with a debit balance of 0.01
    // and the closing has to handle an amount that small.
    Posta(Ordinario(Data(31, 5, 2024), kFornitore, kCassa, 366.01));
  }
  // Debit less credit over the twelve monthly totals, so a debit balance is positive. Rounding to
  // cents drops the residue of adding doubles, which lets the tests compare with exactly 0. After
  // Anno the cash gives 1234.56 - 99.99 + 122 + 600 - 366.01 = 1490.56.
  static double Saldo(int32_t numero) {
    const tag_RecAna a = Leggi(numero);
    double s = 0;
    for (int m = 0; m < 12; ++m) s += a.Dare(m) - a.Avere(m);
    return std::round(s * 100) / 100;
  }
  // Ledgers are left out because the balances under test are those of the accounts below them.
  static std::vector<int32_t> Sottoconti() {
    std::vector<int32_t> out;
    for (const auto& [n, a] : TuttiINomi())
      if (a.Tipo() != ANA_MASTRO) out.push_back(n);
    return out;
  }
  // Reads the movement file itself, row by row in key order, so the result does not depend on the
  // code under test. The walk ends at the first status other than 0.
  static std::vector<int32_t> Movimenti() {
    std::vector<int32_t> out;
    unsigned char key[KEY_BUFFER_SIZE] = {};
    tag_MCO m;
    int status = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, key, 0, nullptr, BtSilenzio::Tace);
    while (status == 0) {
      // Rows of one movement follow one another, so comparing with the last number is enough to
      // list it once: rows 1/1, 1/2, 2/1 give 1, 2.
      if (out.empty() || out.back() != m.Numero()) out.push_back(m.Numero());
      status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, key, 0, nullptr, BtSilenzio::Tace);
    }
    return out;
  }
  // The rows of a closing file, in key order.
  static std::vector<tag_MovCon> RigheChiusura(const std::string& anno) {
    std::vector<tag_MovCon> out;
    tag_BTRVFilePrm f{};
    // Built from the company directory and the year given, not from the open year, so the closing
    // file of 2024 can be read while 2025 is open.
    const std::string path = CCommonTmpFile::PathChiusuraContabile(dataroot::Join(gDirAzienda, anno));
    std::memcpy(f.FileName, path.c_str(), path.size() + 1);
    // A file that cannot be opened gives an empty list, the same as a file without rows. Tests
    // that care about the difference check the file's existence apart.
    if (gBtFile.OpenFile(&f, 0, nullptr, BtSilenzio::Tace) != 0) return out;
    unsigned char key[KEY_BUFFER_SIZE] = {};
    tag_MovCon r;
    int status = gBtFile.GetGreaterRec(&f, &r, key, 0, nullptr, BtSilenzio::Tace);
    while (status == 0) {
      out.push_back(r);
      status = gBtFile.GetGreaterRec(&f, &r, key, 0, nullptr, BtSilenzio::Tace);
    }
    gBtFile.CloseFile(&f, BtSilenzio::Tace);
    return out;
  }
  // The opening has no income contra-account, hence the 0. The causal is read from its file by
  // code, because the closing and opening functions receive the record and not just the code.
  static orv::accounting::ParametriChiusura Parametri(bool apertura, double data) {
    orv::accounting::ParametriChiusura p;
    p.contoPatrimoniale = apertura ? kStatoIniziale : kStatoFinale;
    p.contoEconomico = apertura ? 0 : kContoEconomico;
    p.causale.SetCodice(apertura ? "APE" : "CHI");
    EXPECT_EQ(gCommonRecord.GetRecordCausaleContabile(&p.causale), 1);
    p.dataRegistrazione = p.dataDocumento = data;
    return p;
  }
  // Types into the dialog the values that Parametri gives to the functions. The income account is
  // filled for the closing alone, as the opening does not use it.
  static void Riempi(CDlgChiusuraApertura& dlg, bool apertura, double data) {
    using D = CDlgChiusuraApertura;
    CZEFInput::FromItem(&dlg, D::kNumeroP).SetEditValueLong(apertura ? kStatoIniziale : kStatoFinale);
    if (!apertura) CZEFInput::FromItem(&dlg, D::kNumeroE).SetEditValueLong(kContoEconomico);
    CZEFInput::FromItem(&dlg, D::kCausale).SetEditText(std::string(apertura ? "APE" : "CHI"), 12);
    CZEFInput::FromItem(&dlg, D::kDataRegistrazione).SetEditDate(data);
    CZEFInput::FromItem(&dlg, D::kDataDocumento).SetEditDate(data);
  }
};

// ---- Group delete ----

TEST_F(ChiusureTest, GroupDeleteTakesTheMovementsOfTheSelectionWholeWithTheirTotals) {
  // Each of the five movements that must stay fails just one condition, and the two to be deleted
  // meet them all: numbers 1 to 4, dates in February, causal GIR.
  Posta(Ordinario(Data(10, 1, 2024), kCassa, kRicavi22, 100, "GIR"));  // 1: outside the dates
  Posta(Ordinario(Data(10, 2, 2024), kCassa, kRicavi22, 200, "GIR"));  // 2: deleted
  Posta(Ordinario(Data(11, 2, 2024), kCassa, kRicavi10, 300, "ALT"));  // 3: other causal
  Posta(Ordinario(Data(12, 2, 2024), kCosti, kCassa, 400, "GIR"));     // 4: deleted
  Posta(Ordinario(Data(13, 2, 2024), kCosti, kCassa, 500, "GIR"));     // 5: past the numbers

  CCancellaGruppoMovCon dlg;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Cancella un gruppo di movimenti contabili");
  using D = CCancellaGruppoMovCon;
  EXPECT_EQ(CZEFInput::FromItem(&dlg, D::kAlNumero).GetEditValue(), 0.0);
  CZEFInput::FromItem(&dlg, D::kDalNumero).SetEditValueLong(1);
  CZEFInput::FromItem(&dlg, D::kAlNumero).SetEditValueLong(4);
  // Registration and document dates are two separate ranges and both must be filled; February 2024
  // has 29 days.
  for (int id : {D::kDalRegistrazione, D::kDalDocumento}) CZEFInput::FromItem(&dlg, id).SetEditDate(Data(1, 2, 2024));
  for (int id : {D::kAlRegistrazione, D::kAlDocumento}) CZEFInput::FromItem(&dlg, id).SetEditDate(Data(29, 2, 2024));
  CZEFInput::FromItem(&dlg, D::kCausale).SetEditText("GIR", 12);
  // Answers are queued before the click, since the click returns only when the run and its boxes
  // are over: two confirmations, then the final message.
  box_.Answer(win::IDYES);
  box_.Answer(win::IDYES);
  box_.Answer(win::IDOK);
  qobject_cast<QPushButton*>(dlg.GetDlgItem(D::kElabora))->click();
  ASSERT_EQ(box_.Texts().size(), 3u) << PrintToString(box_.Texts());
  EXPECT_EQ(box_.Texts()[1].substr(0, 60), "Attenzione!\nQuesta operazione cancella definitivamente il gr");
  EXPECT_EQ(box_.Texts()[2], "L'elaborazione è terminata correttamente.\nMovimenti cancellati: 2");
  EXPECT_EQ(Movimenti(), (std::vector<int32_t>{1, 3, 5}));
  // The deleted 200 and 400 must be gone from the monthly totals as well as from the movement
  // file, leaving 100 + 300 - 500 = -100.
  EXPECT_EQ(Saldo(kCassa), 100 + 300 - 500);
  // The same button interrupts a run in progress, so its first label coming back shows that the
  // dialog is ready again.
  EXPECT_EQ(qobject_cast<QPushButton*>(dlg.GetDlgItem(D::kElabora))->text(), "&Elabora");
  EXPECT_DATA_SOUND();
}

// Calls the function without its dialog, to reach two cases: a range left at its default, and a
// stop halfway. Deletions already made before a stop are kept, unlike the closing, which stores
// nothing when interrupted.
TEST_F(ChiusureTest, GroupDeleteWithNoLastNumberOrAStopKeepsWhatItShould) {
  for (int g = 1; g <= 3; ++g) Posta(Ordinario(Data(g, 3, 2024), kCassa, kRicavi22, 10.0 * g));
  orv::accounting::SelGruppoMovCon sel;
  sel.daRegistrazione = sel.daDocumento = Data(1, 1, 2024);
  sel.aRegistrazione = sel.aDocumento = Data(31, 12, 2024);
  std::atomic<int> running{1};
  // Starts at -1 so that the 0 found later is known to have been written by the run.
  int cancellati = -1;
  DestinoAvvisi avvisi;
  // "Al" 0, the default, deletes nothing.
  EXPECT_EQ(orv::accounting::CancellaGruppoMovCon(
                sel, running, [](int32_t) {}, &cancellati, avvisi),
            B_END_OF_FILE);
  EXPECT_EQ(cancellati, 0);
  EXPECT_EQ(Movimenti().size(), 3u);
  // A stop after the first deletion keeps it.
  sel.aNumero = 3;
  int chiamate = 0;
  // A stopped run returns 0, while one that gets through the range returns B_END_OF_FILE; callers
  // must not take the latter for an error.
  EXPECT_EQ(orv::accounting::CancellaGruppoMovCon(
                sel, running,
                [&](int32_t) {
                  // Clearing the flag at the second progress call leaves one deletion done:
                  // movement 1 is gone, 2 and 3 remain.
                  if (++chiamate == 2) running = 0;
                },
                &cancellati, avvisi),
            0);
  EXPECT_EQ(cancellati, 1);
  EXPECT_EQ(TestoAvvisi(avvisi), "");
  EXPECT_EQ(Movimenti(), (std::vector<int32_t>{2, 3}));
  EXPECT_DATA_SOUND();
}

// The whole group is one unit against write errors: a failure on the third movement must bring
// back the first two as well, totals included.
TEST_F(ChiusureTest, GroupDeleteFailingAtAnyWriteLeavesEveryFile) {
  for (int g = 1; g <= 3; ++g) Posta(Ordinario(Data(g, 3, 2024), kCassa, kRicavi22, 10.0 * g));
  orv::accounting::SelGruppoMovCon sel;
  sel.daNumero = 1;
  sel.aNumero = 3;
  sel.daRegistrazione = sel.daDocumento = Data(1, 1, 2024);
  sel.aRegistrazione = sel.aDocumento = Data(31, 12, 2024);
  OgniScritturaFallita(
      [&] {
        // Flag, count and notices are made anew inside the lambda because it is run many times,
        // and one run must not see what the last one left.
        std::atomic<int> running{1};
        int n = 0;
        DestinoAvvisi avvisi;  // a failed write's notices are the engine's, not looked at here
        const int st = orv::accounting::CancellaGruppoMovCon(
            sel, running, [](int32_t) {}, &n, avvisi);
        avvisi.PrendiAvvisi();
        // The helper expects 1 for success and 0 for failure, so the normal end, B_END_OF_FILE
        // with three deletions, is translated here.
        return st == B_END_OF_FILE && n == 3 ? 1 : 0;
      },
      6);
  EXPECT_DATA_SOUND();
}

// ---- Closing and opening ----

TEST_F(ChiusureTest, TheYearClosesAndTheNextOpensWithEveryBalanceCarried) {
  Anno();
  // Balances before the closing. They are the reference twice: for what the contra-accounts must
  // receive, and for what the next year must open with.
  std::map<int32_t, double> saldi;
  for (int32_t n : Sottoconti()) saldi[n] = Saldo(n);
  // Invoiced 2014, less the 600 collected and the 44 of split-payment VAT, leaves 1370. Checking
  // it first proves that the year holds what the rest of the test assumes.
  ASSERT_EQ(saldi[kCliente], 1000 + 220 + 500 + 50 + 200 + 44 - 600 - 44);

  CChiusuraContabile chiusura;
  chiusura.show();
  EXPECT_EQ(chiusura.windowTitle(), "Chiusura contabile");
  // Nothing filled: "Elabora" is off and the missing fields are named.
  QWidget* elabora = chiusura.GetDlgItem(CDlgChiusuraApertura::kElabora);
  EXPECT_FALSE(elabora->isEnabled());
  EXPECT_NE(chiusura.Avviso().find("Contropartita Patrimoniali: manca il conto."), std::string::npos);
  EXPECT_NE(chiusura.Avviso().find("Causale: manca il codice."), std::string::npos);
  // A causal of a VAT register and a date of another year are refused too.
  Riempi(chiusura, false, Data(31, 12, 2023));
  // Must come after Riempi, which has just put CHI in this field.
  CZEFInput::FromItem(&chiusura, CDlgChiusuraApertura::kCausale).SetEditText("FTV", 12);
  EXPECT_FALSE(chiusura.Verifica());
  // Both errors are listed together, one to a line, so the user does not discover them one at a
  // time.
  EXPECT_EQ(chiusura.Avviso(),
            "Causale: la causale FTV è di un registro IVA.\nData di Registrazione: fuori dall'esercizio 2024.");
  Riempi(chiusura, false, Data(31, 12, 2024));
  EXPECT_TRUE(chiusura.Verifica());
  EXPECT_TRUE(elabora->isEnabled());
  box_.Answer(win::IDOK);
  qobject_cast<QPushButton*>(elabora)->click();
  ASSERT_EQ(chiusura.Esito().status, 0) << PrintToString(box_.Texts());
  const int32_t movimento = chiusura.Esito().movimento;
  EXPECT_EQ(movimento, 8);
  EXPECT_EQ(box_.Texts().back(),
            win::Format("L'elaborazione è terminata correttamente.\nMovimento di chiusura n. 8: %d righe, %d per "
                        "l'apertura del nuovo esercizio.",
                        chiusura.Esito().righe, chiusura.Esito().righePatrimoniali));

  // Every account balances to zero but the two contra-accounts.
  double patrimoniale = 0, economico = 0;
  for (const auto& [n, s] : saldi) {
    // These two are excluded because they collect the others' balances and are compared with the
    // sums below. Account 803 stays in the loop: a closing must not touch it.
    if (n == kStatoFinale || n == kContoEconomico) continue;
    EXPECT_EQ(Saldo(n), 0.0) << n;
    // The balance class is held by the ledger, not by the account, hence the double read. Class P
    // goes to the balance-sheet sum and the rest to the income sum.
    const char classe = Leggi(Leggi(n).Mastro()).ClasseBilancio();
    (classe == 'P' ? patrimoniale : economico) += s;
  }
  // The contra-account ends with the same sign as the balances it takes over: the customer's 1370
  // in debit is credited to the customer and debited to 801. The sums are of doubles, so half a
  // cent of tolerance is allowed.
  EXPECT_NEAR(Saldo(kStatoFinale), patrimoniale, 0.005);
  EXPECT_NEAR(Saldo(kContoEconomico), economico, 0.005);
  // The customer's rows: 'A' against the contra-account and back.
  const auto righe = Righe(movimento);
  const auto cliente = std::find_if(righe.begin(), righe.end(), [](const tag_MCO& r) { return r.Conto() == kCliente; });
  ASSERT_NE(cliente, righe.end());
  EXPECT_EQ(cliente->DareAvere(), 'A');
  EXPECT_EQ(cliente->Contropartita(), kStatoFinale);
  EXPECT_EQ(cliente->Flags(), MCO_RIGHE_EXTRA);
  EXPECT_EQ(cliente->Descrizione(), "Chiusura");
  // The two rows of a pair are adjacent, the account first and the contra-account next, which is
  // why the following row can be checked directly.
  EXPECT_EQ(std::next(cliente)->Conto(), kStatoFinale);
  EXPECT_EQ(std::next(cliente)->DareAvere(), 'D');
  // The closing file: the balance-sheet rows, the contra-account as -1,
  // numbered by their place in the movement.
  const auto file = RigheChiusura("2024");
  ASSERT_EQ(static_cast<int>(file.size()), chiusura.Esito().righePatrimoniali);
  for (const tag_MovCon& r : file) {
    EXPECT_TRUE(r.Conto() == -1 || r.Contropartita() == -1);
    EXPECT_EQ(r.Flags(), MCO_RIGHE_EXTRA);
    // Row numbers start at 1, so row 1 is element 0. The file keeps the numbering of the whole
    // movement, so gaps appear where income rows were left out.
    const tag_MCO& m = righe.at(r.Riga() - 1);
    // The file holds -1 in place of 801, so that the opening can put its own contra-account there.
    // It is turned back into 801 to compare with the movement.
    EXPECT_EQ(r.Conto() == -1 ? kStatoFinale : r.Conto(), m.Conto());
    EXPECT_EQ(r.DareAvere(), m.DareAvere());
  }
  EXPECT_DATA_SOUND();

  // A second closing is refused and keeps the closing file.
  box_.Clear();
  box_.Answer(win::IDOK);
  qobject_cast<QPushButton*>(elabora)->click();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"La chiusura contabile è già stata eseguita con il movimento n. 8.\n"
                                                   "Per ripeterla cancellare prima quel movimento."});
  // The refusal must come before the closing file is rewritten, since the opening of 2025 below
  // depends on it.
  EXPECT_EQ(RigheChiusura("2024").size(), file.size());
  EXPECT_EQ(Movimenti().back(), 8);

  // The next year opens every balance-sheet account with its balance.
  NuovoAnno("2025");
  if (HasFatalFailure()) return;
  CAperturaContabile apertura;
  apertura.show();
  EXPECT_EQ(apertura.windowTitle(), "Apertura contabile");
  Riempi(apertura, true, Data(1, 1, 2025));
  ASSERT_TRUE(apertura.Verifica()) << apertura.Avviso();
  box_.Clear();
  box_.Answer(win::IDOK);
  qobject_cast<QPushButton*>(apertura.GetDlgItem(CDlgChiusuraApertura::kElabora))->click();
  ASSERT_EQ(apertura.Esito().status, 0) << PrintToString(box_.Texts());
  EXPECT_EQ(box_.Texts().back(),
            win::Format("L'apertura contabile è terminata correttamente.\nMovimento n. 1: %zu righe.", file.size()));
  for (const auto& [n, s] : saldi) {
    // Now 803 is skipped too, being the account that takes the other side of the opening.
    if (n == kStatoFinale || n == kContoEconomico || n == kStatoIniziale) continue;
    const char classe = Leggi(Leggi(n).Mastro()).ClasseBilancio();
    // Balance-sheet accounts restart from their old balance, while income and cost accounts start
    // the year at zero.
    EXPECT_NEAR(Saldo(n), classe == 'P' ? s : 0.0, 0.005) << n;
  }
  // The sign is opposite to that of the closing: reopening the customer with a debit of 1370
  // credits 803 with 1370.
  EXPECT_NEAR(Saldo(kStatoIniziale), -patrimoniale, 0.005);
  for (const tag_MCO& r : Righe(1)) {
    EXPECT_EQ(r.Descrizione(), "Apertura");
    EXPECT_EQ(r.Causale(), "APE");
    EXPECT_EQ(r.DataRegistrazione(), Data(1, 1, 2025));
  }
  EXPECT_DATA_SOUND();
  // A second opening is refused.
  box_.Clear();
  box_.Answer(win::IDOK);
  qobject_cast<QPushButton*>(apertura.GetDlgItem(CDlgChiusuraApertura::kElabora))->click();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"L'apertura contabile è già stata eseguita con il movimento n. 1.\n"
                                                   "Per ripeterla cancellare prima quel movimento."});
  EXPECT_EQ(Movimenti(), std::vector<int32_t>{1});
}

// Two things must survive a failed closing: the data files, and the closing file of an earlier
// run, which a new closing replaces.
TEST_F(ChiusureTest, AClosingFailingAtAnyWriteLeavesEveryFileAndThePreviousClosingFile) {
  Anno();
  std::atomic<int> running{1};
  // A first closing, its movement then deleted: the closing file stays.
  const auto prima =
      orv::accounting::EseguiChiusura(Parametri(false, Data(31, 12, 2024)), running, [](const std::string&) {});
  ASSERT_EQ(prima.status, 0);
  tag_MovCon riga = Righe(prima.movimento).front().MovCon();
  // Deleting the movement is needed for a new closing to be accepted at all. It leaves the closing
  // file in place, which is the state this test needs.
  ASSERT_EQ(cc.DelMovimentoContabile(&riga, Transazione::Propria, MarcaOrigine::Rilascia), 1);
  const size_t righeFile = RigheChiusura("2024").size();
  ASSERT_GT(righeFile, 0u);
  Posta(Ordinario(Data(1, 12, 2024), kCassa, kRicavi22, 1));  // the new closing differs
  OgniScritturaFallita(
      [&] {
        const auto e =
            orv::accounting::EseguiChiusura(Parametri(false, Data(31, 12, 2024)), running, [](const std::string&) {});
        return e.status == 0 ? 1 : 0;
      },
      10);
  EXPECT_EQ(RigheChiusura("2024").size(), righeFile);
  EXPECT_DATA_SOUND();
}

// Covers two ways for a closing to end early: the user's interruption and an account that cannot
// be closed. The first is checked on the files themselves, the second on movements and closing
// file.
TEST_F(ChiusureTest, AnInterruptedOrStoppedClosingStoresNothing) {
  Anno();
  const FileSnapshot prima = Fotografia();
  CChiusuraContabile dlg;
  dlg.show();
  Riempi(dlg, false, Data(31, 12, 2024));
  ASSERT_TRUE(dlg.Verifica());
  auto* elabora = qobject_cast<QPushButton*>(dlg.GetDlgItem(CDlgChiusuraApertura::kElabora));
  // "Interrompi" pressed as soon as the scan lets messages through.
  QTimer::singleShot(0, &dlg, [elabora] { elabora->click(); });
  box_.Answer(win::IDOK);
  elabora->click();
  EXPECT_TRUE(dlg.Esito().interrotta);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Elaborazione interrotta.\nNessun movimento è stato memorizzato."});
  // The files are closed before comparing, so that the comparison is made on what has reached the
  // disk, and then opened again for the second part.
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  // An account without a ledger stops the closing: nothing stored.
  Conto(kSenzaMastro, 0, ANA_CONTO, 0, "Senza mastro");
  const auto movimenti = Movimenti();
  box_.Clear();
  // Two answers are needed: one for a box before the end, one for the final message checked below.
  box_.Answer(win::IDOK);
  box_.Answer(win::IDOK);
  elabora->click();
  EXPECT_EQ(dlg.Esito().status, 1);
  EXPECT_EQ(box_.Texts().back(),
            "Attenzione!!\nL'elaborazione non è terminata correttamente.\nI movimenti non saranno memorizzati.");
  EXPECT_EQ(Movimenti(), movimenti);
  EXPECT_TRUE(RigheChiusura("2024").empty());
  // Besides the closing file, no CNT_CHCO.new may be left behind in the year's directory.
  EXPECT_FALSE(
      dataroot::Exists(dataroot::Join(dataroot::Join(dataroot::Join(Root(), "ALFA"), "2024"), "CNT_CHCO.new")));
}

// First an opening with 2024 still open, refused with a clear text, then one with 2024 closed in
// which each write fails in turn. Both must leave 2025 without movements.
TEST_F(ChiusureTest, AnOpeningSaysWhenThereIsNoClosingAndFailsWhole) {
  Anno();
  NuovoAnno("2025");
  if (HasFatalFailure()) return;
  CAperturaContabile dlg;
  dlg.show();
  Riempi(dlg, true, Data(2, 1, 2025));
  ASSERT_TRUE(dlg.Verifica()) << dlg.Avviso();
  box_.Answer(win::IDOK);
  qobject_cast<QPushButton*>(dlg.GetDlgItem(CDlgChiusuraApertura::kElabora))->click();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{kNonChiuso});
  EXPECT_TRUE(Movimenti().empty());

  // Back on 2024: close it; then a failing write anywhere in the opening.
  ChiudiTuttiIFile();
  // The closing works on the open year, so 2024 has to be opened again before it can be closed.
  ASSERT_EQ(ApriTuttiIFile(Source("2024"), 1), 1);
  std::atomic<int> running{1};
  ASSERT_EQ(
      orv::accounting::EseguiChiusura(Parametri(false, Data(31, 12, 2024)), running, [](const std::string&) {}).status,
      0);
  ChiudiTuttiIFile();
  anno_ = "2025";
  ASSERT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
  OgniScritturaFallita(
      [&] {
        const auto e =
            orv::accounting::EseguiApertura(Parametri(true, Data(1, 1, 2025)), running, [](const std::string&) {});
        return e.status == 0 ? 1 : 0;
      },
      6);
  EXPECT_TRUE(Movimenti().empty());
  EXPECT_DATA_SOUND();
}

// A closing that found no balance-sheet balance leaves its file without
// rows: the opening says that, not that the year was never closed.
TEST_F(ChiusureTest, AnOpeningAfterAClosingWithoutBalanceSheetRowsSaysSo) {
  // Costs and revenue are both income accounts and cancel out, 100 against 100, so the closing
  // succeeds with no balance-sheet row to write.
  Posta(Ordinario(Data(10, 1, 2024), kCosti, kRicavi22, 100));
  std::atomic<int> running{1};
  const auto e =
      orv::accounting::EseguiChiusura(Parametri(false, Data(31, 12, 2024)), running, [](const std::string&) {});
  ASSERT_EQ(e.status, 0);
  ASSERT_EQ(e.righePatrimoniali, 0);
  NuovoAnno("2025");
  if (HasFatalFailure()) return;
  CAperturaContabile dlg;
  dlg.show();
  Riempi(dlg, true, Data(2, 1, 2025));
  ASSERT_TRUE(dlg.Verifica()) << dlg.Avviso();
  box_.Answer(win::IDOK);
  qobject_cast<QPushButton*>(dlg.GetDlgItem(CDlgChiusuraApertura::kElabora))->click();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{kSenzaPatrimoniali});
  EXPECT_TRUE(Movimenti().empty());
  EXPECT_DATA_SOUND();
}

// The opening opens from the closing that stands among the previous
// year's movements, and only while the closing file holds its rows. A
// closing deleted, and 10,00 more in the cash: the year is not closed and
// the opening says so, storing nothing. Closed again, the opening brings
// the cash as it is now. A closing file that is not that closing's (a row
// changed, the file gone) is refused naming the closing to do again.
TEST_F(ChiusureTest, TheOpeningOpensOnlyFromTheClosingThatStands) {
  Anno();
  std::atomic<int> running{1};
  auto passo = [](const std::string&) {};
  // Closes the open year and gives back the number of the closing, needed later to delete it and
  // to compose the expected text.
  auto chiudi = [&] {
    const auto e = orv::accounting::EseguiChiusura(Parametri(false, Data(31, 12, 2024)), running, passo);
    EXPECT_EQ(e.status, 0) << PrintToString(box_.Texts());
    return e.movimento;
  };
  // Changes the open year. Files of the old year are closed first, and the fixture's year is set
  // before opening from it.
  auto anno = [this](const std::string& a) {
    ChiudiTuttiIFile();
    anno_ = a;
    ASSERT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
  };
  // Tries the opening and checks status, text and number of movements together: one more when the
  // status is 0, otherwise none. The text comes in Windows-1252 and is converted before comparing.
  auto apri = [&](int status, const std::string& testo) {
    const size_t prima = Movimenti().size();
    const auto a = orv::accounting::EseguiApertura(Parametri(true, Data(1, 1, 2025)), running, passo);
    EXPECT_EQ(a.status, status);
    EXPECT_EQ(win::Cp1252ToUtf8(orv::accounting::TestoEsito(a, true)), testo);
    EXPECT_EQ(Movimenti().size(), prima + (status == 0 ? 1 : 0));
    return a.movimento;
  };
  tag_MovCon chiusura;
  chiusura.SetNumero(chiudi());
  ASSERT_EQ(cc.DelMovimentoContabile(&chiusura, Transazione::Propria, MarcaOrigine::Rilascia), 1);
  Posta(Ordinario(Data(30, 12, 2024), kCassa, kRicavi22, 10));
  // The cash is now 1490.56 + 10 = 1500.56, while the closing file left by the deleted closing
  // still says 1490.56. An opening made from that file would bring the old amount.
  const double cassa = Saldo(kCassa);
  NuovoAnno("2025");
  if (HasFatalFailure()) return;
  apri(1, kNonChiuso);
  // The function returns its outcome and leaves showing it to the caller, so no box may appear.
  EXPECT_TRUE(box_.Texts().empty()) << PrintToString(box_.Texts());

  ASSERT_NO_FATAL_FAILURE(anno("2024"));
  const int32_t seconda = chiudi();
  ASSERT_NO_FATAL_FAILURE(anno("2025"));
  tag_MovCon apertura;
  apertura.SetNumero(apri(0, ""));
  EXPECT_NEAR(Saldo(kCassa), cassa, 0.005);
  EXPECT_DATA_SOUND();
  // Without this the next attempts would be refused because an opening already exists, and would
  // never get as far as checking the closing file.
  ASSERT_EQ(cc.DelMovimentoContabile(&apertura, Transazione::Propria, MarcaOrigine::Rilascia), 1);

  const std::string path = CCommonTmpFile::PathChiusuraContabile(dataroot::Join(gDirAzienda, "2024"));
  const std::string altra = "Il file della chiusura contabile dell'esercizio 2024 non è quello della chiusura "
                            "registrata (movimento n. " +
                            std::to_string(seconda) +
                            " del 31/12/2024).\nCancellare quel movimento ed eseguire di nuovo la chiusura contabile "
                            "dell'esercizio 2024, poi ripetere l'apertura.\nNessun movimento è stato memorizzato.";
  // A row's amount changed by one, then back.
  auto cambia = [&](double di) {
    tag_BTRVFilePrm f{};
    std::memcpy(f.FileName, path.c_str(), path.size() + 1);
    ASSERT_EQ(gBtFile.OpenFile(&f, 0, nullptr, BtSilenzio::Tace), 0);
    unsigned char key[KEY_BUFFER_SIZE] = {};
    tag_MovCon r;
    // Reading the first row makes it the current record, which is the one that the update
    // rewrites.
    ASSERT_EQ(gBtFile.GetGreaterRec(&f, &r, key, 0, nullptr, BtSilenzio::Tace), 0);
    r.SetImportoAvere(r.ImportoAvere() + di);
    ASSERT_EQ(gBtFile.UpdateRec(&f, &r, nullptr, BtSilenzio::Tace), 0);
    gBtFile.CloseFile(&f, BtSilenzio::Tace);
  };
  ASSERT_NO_FATAL_FAILURE(cambia(1));
  // Status 5 means a closing whose file does not match it, as opposed to the 1 of a year not
  // closed; the remedy named in the text differs too.
  apri(5, altra);
  ASSERT_NO_FATAL_FAILURE(cambia(-1));
  // The file is moved aside rather than deleted, so it can be put back: a missing file must give
  // the same refusal as a changed one.
  ASSERT_EQ(dataroot::Rename(path, path + ".via"), dataroot::Result::Ok);
  apri(5, altra);
  ASSERT_EQ(dataroot::Rename(path + ".via", path), dataroot::Result::Ok);
  EXPECT_TRUE(box_.Texts().empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
  ASSERT_NO_FATAL_FAILURE(anno("2024"));
  EXPECT_DATA_SOUND();
}

// ---- VAT causals of the movements ----

TEST_F(ChiusureTest, TheVatCausalsAreCopiedAgainKeepingTheOtherBytesOfTheRows) {
  Anno();
  tag_CIV c;
  c.SetCodice("22");
  ASSERT_EQ(gCommonRecord.GetRecordCausaleIVA(&c), 1);
  // The record as it was is kept because the update asks for it along with the new one.
  tag_CIV vecchia = c;
  c.SetAliquota(23);
  c.SetIndetraibile(40);
  c.SetGruppo(7);
  // Changed on purpose without being expected in the rows: the realignment copies rate,
  // non-deductible share and group.
  c.SetFuoriCampoIVA(1);
  ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&c, &vecchia), 1);
  std::map<std::pair<int32_t, int16_t>, tag_MCO> prima;
  for (int32_t n : Movimenti())
    for (const tag_MCO& r : Righe(n)) prima[{n, r.Riga()}] = r;

  CRiallineaCauIVAInMovCon dlg;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Riallinea causali IVA in MCO");
  EXPECT_EQ(dlg.Messaggio()->text(), "Verranno riallineati i dati delle causali IVA nei movimenti contabili.");
  dlg.Procedi()->click();
  EXPECT_TRUE(box_.Texts().empty()) << PrintToString(box_.Texts());
  // The counter covers every row read, including those without a VAT causal.
  EXPECT_EQ(dlg.Letti()->text().toInt(), static_cast<int>(prima.size()));
  EXPECT_EQ(dlg.Procedi()->text(), "Procedi");
  int cambiate = 0;
  for (const auto& [k, vecchia] : prima) {
    const tag_MCO nuova = Righe(k.first).at(k.second - 1);
    // The expected row starts as a copy of the old one and gets three new values, so the byte
    // comparison below also catches a change to a field that should have been left alone.
    tag_MCO attesa = vecchia;
    if (vecchia.CausaleIVA() == "22") {
      ++cambiate;
      attesa.SetAliquotaCausale(23);
      attesa.SetIndetraibile(40);
      attesa.SetGruppo(7);
    }
    EXPECT_EQ(std::memcmp(nuova.data(), attesa.data(), 300), 0) << k.first << "/" << k.second;
  }
  // Guards against a loop that proves nothing: causal 22 is used by the sales invoice, the
  // purchase invoice and the receipts.
  EXPECT_GE(cambiate, 3);
  EXPECT_DATA_SOUND();

  // A row naming a causal no longer there stops the run.
  tag_CIV sp;
  // The split-payment line of the sales invoice still names this causal, so the next run must come
  // upon a row whose causal cannot be found.
  sp.SetCodice("22SP");
  ASSERT_EQ(gCommonRecord.GetRecordCausaleIVA(&sp), 1);
  ASSERT_EQ(gCommonRecord.DelRecordCausaleIVA(&sp), 1);
  box_.Clear();
  box_.Answer(win::IDOK);
  box_.Answer(win::IDOK);
  dlg.Procedi()->click();
  EXPECT_EQ(box_.Texts().back(), "L'elaborazione non è stata portata a termine correttamente.");
}

}  // namespace

namespace {

// Damages a closed year in two ways and expects the checker to name them. In between, it shows
// that the ordinary save and delete refuse to touch a closed year, which is why the second damage
// has to be written directly to the file.
TEST_F(ChiusureTest, TheCheckerSeesAStaleClosingAndAClosingFileThatDiffers) {
  Anno();
  std::atomic<int> running{1};
  const auto e =
      orv::accounting::EseguiChiusura(Parametri(false, Data(31, 12, 2024)), running, [](const std::string&) {});
  ASSERT_EQ(e.status, 0);
  EXPECT_DATA_SOUND();
  // A row of the closing file changed.
  {
    tag_BTRVFilePrm f{};
    const std::string path = CCommonTmpFile::PathChiusuraContabile(gDirEsercizio);
    std::memcpy(f.FileName, path.c_str(), path.size() + 1);
    ASSERT_EQ(gBtFile.OpenFile(&f, 0, nullptr, BtSilenzio::Tace), 0);
    unsigned char key[KEY_BUFFER_SIZE] = {};
    tag_MovCon r;
    ASSERT_EQ(gBtFile.GetGreaterRec(&f, &r, key, 0, nullptr, BtSilenzio::Tace), 0);
    r.SetImportoDare(r.ImportoDare() + 1);
    ASSERT_EQ(gBtFile.UpdateRec(&f, &r, nullptr, BtSilenzio::Tace), 0);
    gBtFile.CloseFile(&f, BtSilenzio::Tace);
    const auto problemi = CheckDataFiles();
    // One changed row gives two problems, as the comparison goes both ways: the file's row matches
    // none of the closing's, and the closing's row is not found in the file.
    EXPECT_EQ(problemi,
              (Problems{win::Format("closing file row %d: not the balance-sheet row of the closing %d", r.Riga(),
                                    e.movimento),
                        win::Format("closing %d: row %d missing from the closing file", e.movimento, r.Riga())}));
  }
  // The year closed: a movement, or the deletion of one but the closing,
  // is refused naming the closing, and nothing is written.
  const std::vector<std::string> rifiuto = {
      "L'esercizio 2024 è chiuso: la chiusura contabile è il movimento n. " + std::to_string(e.movimento) +
          " del 31/12/2024.\nNessun movimento dell'esercizio può essere registrato o cancellato dopo la chiusura:\n"
          "per farlo cancellare prima quel movimento.",
      " Movimento annullato "};
  // Taking the notices also empties the list, so the text of one refusal does not turn up in the
  // next check.
  auto testi = [](CCommonContabilita& c) {
    std::vector<std::string> out;
    for (const Avviso& a : c.PrendiAvvisi()) out.push_back(win::Cp1252ToUtf8(a.testo));
    return out;
  };
  CMovConArray righe = Ordinario(Data(31, 12, 2024), kCassa, kRicavi22, 5);
  EXPECT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::NuoviSilenzio, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            0);
  EXPECT_EQ(testi(cc), rifiuto);
  tag_MovCon primo;
  primo.SetNumero(1);
  EXPECT_EQ(cc.DelMovimentoContabile(&primo, Transazione::Propria, MarcaOrigine::Rilascia), 0);
  // A refused deletion gives the first text alone; the second belongs to a refused save.
  EXPECT_EQ(testi(cc), std::vector<std::string>{rifiuto[0]});
  int32_t ultimo = 0;
  ASSERT_EQ(cc.GetLastKeyMovCon(&ultimo, nullptr), 1);
  // The last number is still that of the closing, so the refused save wrote nothing.
  EXPECT_EQ(ultimo, e.movimento);
  // A movement written after it behind the program's back: the checker
  // names it, and the balances it leaves open.
  tag_MCO dopo;
  dopo.SetMovCon(righe[0]);
  dopo.SetNumero(e.movimento + 1);
  dopo.SetRiga(1);
  ASSERT_EQ(gBtFile.InsertRec(&gPB[PB_MCO], &dopo, nullptr, BtSilenzio::Tace), 0);
  tag_MovCon riga = dopo.MovCon();
  // The monthly totals are updated too, or the cash would still balance to zero and the checker
  // would see the late movement but no open balance. Just the debit row was inserted, so the cash
  // is out by 5.00.
  ASSERT_EQ(cc.AggProgressiviMovimento(&riga, Transazione::Propria, VersoProgressivi::Aggiungi), 1);
  const auto problemi = CheckDataFiles();
  // Looks for the two problems rather than comparing the whole list, because the row changed
  // earlier in the closing file is still there and is reported as well.
  for (const std::string& atteso : {win::Format("closing %d: movement %d saved after it", e.movimento, e.movimento + 1),
                                    win::Format("account %d: balance 5.00 after the closing %d", kCassa, e.movimento)})
    EXPECT_NE(std::find(problemi.begin(), problemi.end(), atteso), problemi.end()) << PrintToString(problemi);
}

// Deleting the closing opens the year again: the closing is the one
// movement of a closed year that may be deleted.
TEST_F(ChiusureTest, DeletingTheClosingOpensTheYearAgain) {
  Anno();
  std::atomic<int> running{1};
  const auto e =
      orv::accounting::EseguiChiusura(Parametri(false, Data(31, 12, 2024)), running, [](const std::string&) {});
  ASSERT_EQ(e.status, 0);
  // The entry window's save: refused, the text naming the closing.
  tag_MovCon testata = Modello(MCO_ORDINARIO, Data(30, 12, 2024));
  tag_MCon coppia;
  coppia.SetContoDare(kCassa);
  coppia.SetContoAvere(kRicavi22);
  coppia.SetImportoDare(1234.56);
  coppia.SetImportoAvere(1234.56);
  CMovConArray righe;
  // The same header and pair are saved again after the deletion below, so the closing alone
  // accounts for the different outcome.
  EXPECT_EQ(orv::accounting::SalvaMovimentoNormale(orv::accounting::kInserimento, &testata, {coppia}, righe),
            orv::accounting::Esito::AnnoChiuso);
  EXPECT_EQ(win::Cp1252ToUtf8(orv::accounting::TestoAnnoChiuso()),
            "L'esercizio 2024 è chiuso: la chiusura contabile è il movimento n. " + std::to_string(e.movimento) +
                " del 31/12/2024.\nNessun movimento dell'esercizio può essere registrato o cancellato dopo la "
                "chiusura:\nper farlo cancellare prima quel movimento.");
  tag_MovCon chiusura;
  chiusura.SetNumero(e.movimento);
  ASSERT_EQ(cc.DelMovimentoContabile(&chiusura, Transazione::Propria, MarcaOrigine::Rilascia), 1);
  // An empty text is how an open year is recognised.
  EXPECT_EQ(orv::accounting::TestoAnnoChiuso(), "");
  EXPECT_EQ(orv::accounting::SalvaMovimentoNormale(orv::accounting::kInserimento, &testata, {coppia}, righe),
            orv::accounting::Esito::Ok);
  const auto ancora =
      orv::accounting::EseguiChiusura(Parametri(false, Data(31, 12, 2024)), running, [](const std::string&) {});
  ASSERT_EQ(ancora.status, 0);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

}  // namespace

namespace {

// Row by row, without a transaction: a failing rewrite stops the run with
// its message; the rows before it are realigned, the others untouched.
TEST_F(ChiusureTest, AFailingRewriteStopsTheVatCausalRealignmentAtThatRow) {
  Anno();
  tag_CIV c;
  c.SetCodice("22");
  ASSERT_EQ(gCommonRecord.GetRecordCausaleIVA(&c), 1);
  tag_CIV vecchia = c;
  c.SetAliquota(23);
  ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&c, &vecchia), 1);
  // Taken after the causal has changed, so each round starts with 23 in the causal and 22 in the
  // rows.
  const FileSnapshot prima = Fotografia();
  for (int n : {1, 2}) {
    Ripristina(prima);
    box_.Clear();
    box_.Answer(win::IDOK);
    box_.Answer(win::IDOK);
    CRiallineaCauIVAInMovCon dlg;
    dlg.show();
    // Armed after the dialog is open, just before the click, so that the count starts with the
    // writes of the run.
    btr::FailWriteAt(n, B_IO_ERROR);
    dlg.Procedi()->click();
    btr::CountWrites();
    EXPECT_EQ(box_.Texts().back(), "L'elaborazione non è stata portata a termine correttamente.") << n;
    int nuove = 0;
    for (int32_t m : Movimenti())
      for (const tag_MCO& r : Righe(m)) nuove += r.CausaleIVA() == "22" && r.AliquotaCausale() == 23;
    // A failure at write n leaves the n - 1 rows before it realigned: none when the first write
    // fails, one when the second does.
    EXPECT_EQ(nuove, n - 1) << n;
    EXPECT_DATA_SOUND();
  }
  ChiudiTuttiIFile();
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

}  // namespace
