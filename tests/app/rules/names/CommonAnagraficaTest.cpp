// The names rules: VAT-number and fiscal-code checks, the archives that
// keep a customer or supplier from deletion, the complete deletion of a
// name in every file, address lines, totals reset, free numbers and the
// customers' ledger.
#include <gtest/gtest.h>

#include "AnagraficaRules.h"
#include "CommonAnagrafica.h"
#include "ContabilitaFixture.h"

using namespace contabilita_test;
using namespace win;
using ::testing::PrintToString;

namespace {

// Runs the names rules against the archives of the accounting fixture. Each test stores the
// records it needs through gCommonRecord, calls a rule on ca or in orv::names, and compares the
// returned code, the filled text or record and what the user would be told. Notices are collected
// in a DestinoAvvisi and read back by Testi, while box_ holds the message boxes shown, so a test
// can tell a rule that reports to its caller from one that opens a box. Steps that close a file or
// delete a ledger come last in their test, because the earlier calls need them.
class CommonAnagraficaTest : public ContabilitaFixture {
 protected:
  CCommonAnagrafica ca;
};

// What a rule said, taken, as the user reads it (UTF-8); a notice of
// another kind than expected is marked so that it shows.
std::vector<std::string> Testi(DestinoAvvisi& avvisi, Avviso::Tipo tipo) {
  std::vector<std::string> testi;
  // Taking the notices empties the list, so one DestinoAvvisi can serve several checks in a row
  // and each comparison sees just the latest notice.
  for (const Avviso& a : avvisi.PrendiAvvisi())
    testi.push_back((a.tipo == tipo ? "" : "(other kind) ") + Cp1252ToUtf8(a.testo));
  return testi;
}
// The kind of a warning, and of no notice (a plain message box's).
constexpr Avviso::Tipo kAttenzione = Avviso::Tipo::Attenzione;
constexpr Avviso::Tipo kNiente = Avviso::Tipo::Messaggio;

TEST_F(CommonAnagraficaTest, VatNumberAndFiscalCodeChecks) {
  const std::string kPIVA = "Attenzione!\nLa partita IVA inserita non è corretta\nControllare.\n";
  const std::string kCF = "Attenzione!\nIl codice fiscale inserito non è corretto\nControllare.\n";
  const std::string kInfo = "Il codice fiscale inserito è una Partita IVA";
  // The result and the notice are separate: a fiscal code made of eleven digits is accepted with
  // result 1 even when its check digit is wrong, and only the warning tells. For 00743110157 the
  // odd places add up to 12 and the doubled even places to 11 (10 counts as 1); 23 needs 7 to
  // reach 30, the last digit. 80200100545 passes the same sum, 15 + 10 and 5, yet must bring no
  // note. In RSSMRA80A01H50MM the first M of the last two replaces the digit 1.
  struct Case {
    bool fiscale;
    const char* value;
    int result;
    std::vector<std::string> texts;
    Avviso::Tipo tipo;
  } cases[] = {
      {false, "", 1, {}, kNiente},
      {false, "00743110157", 1, {}, kNiente},
      {false, "00743110158", 0, {kPIVA}, kAttenzione},
      {true, "", 1, {}, kNiente},
      {true, "RSSMRA85T10A562S", 1, {}, kNiente},
      {true, "RSSMRA85T10A562X", 0, {kCF}, kAttenzione},
      {true, "1234567", 0, {kCF}, kAttenzione},
      {true, "00743110157", 1, {kInfo}, Avviso::Tipo::Nota},
      {true, "00743110158", 1, {kPIVA}, kAttenzione},
      // Homocodes and small letters are codes; an accented letter is not.
      {true, "RSSMRA80A01H50MM", 1, {}, kNiente},
      {true, "rssmra85t10a562s", 1, {}, kNiente},
      {true,
       "RSSMR\xC8"
       "85T10A562S",
       0,
       {kCF},
       kAttenzione},
      {true, "RSSMRA80B30H501X", 0, {kCF}, kAttenzione},  // 30 February
      // An entity's code without a VAT number: no note.
      {true, "80200100545", 1, {}, kNiente},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // A fiscal code fills all 16 bytes and leaves no closing zero, so the checks have to go by the
    // field's width. Shorter values are padded with zeros.
    char field[16] = {};
    std::memcpy(field, c.value, std::strlen(c.value));
    DestinoAvvisi avvisi;
    EXPECT_EQ(c.fiscale ? ca.CheckCodiceFiscale(field, avvisi) : ca.CheckPartitaIVA(field, avvisi), c.result);
    EXPECT_EQ(Testi(avvisi, c.tipo), c.texts);
  }
  EXPECT_TRUE(box_.shown.empty());  // said by the dialog, never by the rule
}

// The IBAN field warns as the VAT number does: its form and check digits,
// blanks and small letters as typed.
TEST_F(CommonAnagraficaTest, IbanCheckWarnsAsTheVatNumberDoes) {
  const std::string kIBAN = "Attenzione!\nIl codice IBAN inserito non è corretto\nControllare.\n";
  struct Case {
    const char* value;
    int result;
  } cases[] = {
      {"", 1},
      {"IT60X0542811101000000123456", 1},
      {"it60x054 2811 1010 0000 0123 456", 1},
      {"DE89370400440532013000", 1},
      {"IT61X0542811101000000123456", 0},  // check digits
      {"IT60Y0542811101000000123456", 0},  // CIN
      {"IT60X054281110100000012345", 0},   // one character short
      {"DE89370400440532013001", 0},
      {"IT60X05428111010000001234\xC8"
       "6",
       0},
  };
  // An IBAN is valid when, with its first four characters moved to the end and its letters turned
  // into numbers, the remainder by 97 is 1. Going from IT60 to IT61 raises that number by one, so
  // the remainder becomes 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    char field[tag_RecAna::kIBANWidth] = {};
    std::memcpy(field, c.value, std::strlen(c.value));
    DestinoAvvisi avvisi;
    EXPECT_EQ(ca.CheckIBAN(field, avvisi), c.result);
    EXPECT_EQ(Testi(avvisi, kAttenzione), c.result ? std::vector<std::string>{} : std::vector<std::string>{kIBAN});
  }
}

TEST_F(CommonAnagraficaTest, NamesInUseCannotBeDeleted) {
  tag_OCL ordine;
  ordine.SetData(Data(1, 2, 2024));
  ordine.SetNumero(1);
  ordine.SetCliente(kCliente);
  ASSERT_EQ(gCommonRecord.PutRecordOrdineCliente(&ordine), 1);
  CMovConArray righe;
  tag_MCon p;
  // The customer is on the debit side of a balanced movement, which puts it in a second archive
  // besides the orders; the refusal must list both.
  p.SetContoDare(kCliente);
  p.SetContoAvere(kCassa);
  p.SetImportoDare(10);
  p.SetImportoAvere(10);
  tag_MovCon t = Modello(0, Data(1, 2, 2024), 0);
  cc.GeneraRigheNormale(&t, {p}, righe);
  ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Nuovi, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1);
  tag_BDA bolla;
  bolla.SetData(Data(1, 2, 2024));
  bolla.SetNumero(1);
  bolla.SetFornitore(kFornitore);
  ASSERT_EQ(gCommonRecord.PutRecordBollaDiAcquisto(&bolla), 1);
  tag_BDV ddt;
  ddt.SetData(Data(1, 2, 2024));
  ddt.SetNumero(1);
  // The supplier's number is used as the customer of a sales delivery note: the supplier check has
  // to look there as well, not only in the purchase archives.
  ddt.SetCliente(kFornitore);
  ASSERT_EQ(gCommonRecord.PutRecordBollaDiVendita(&ddt), 1);
  tag_SFO scadenza;
  scadenza.SetDataScadenza(Data(1, 3, 2024));
  scadenza.SetCliente(kFornitore);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaFornitore(&scadenza), 1);
  constexpr int32_t kSoloScadenze = 150;
  // The same due date is stored again under another number, this time in the customers' file.
  // Number 150 is thus held as a customer but free as a supplier, which the two checks below tell
  // apart.
  scadenza.SetCliente(kSoloScadenze);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&scadenza), 1);

  using Lista = std::vector<std::string>;
  constexpr Avviso::Tipo kMessaggio = Avviso::Tipo::Messaggio;
  DestinoAvvisi rifiuto;
  EXPECT_EQ(ca.CheckCancellaCliente(kCliente, rifiuto), 0);
  EXPECT_EQ(Testi(rifiuto, kMessaggio), Lista{"Cliente non cancellabile in quanto presente in\n"
                                              "Archivio Ordini Clienti\nArchivio Movimenti Contabili\n"});
  EXPECT_EQ(ca.CheckCancellaFornitore(kFornitore, rifiuto), 0);
  EXPECT_EQ(Testi(rifiuto, kMessaggio), Lista{"Fornitore non cancellabile in quanto presente in\n"
                                              "Archivio Bolle di Acquisto\nArchivio D.D.T. \n"
                                              "Archivio Scadenze Fornitori\n"});
  EXPECT_EQ(ca.CheckCancellaCliente(kSoloScadenze, rifiuto), 0);
  EXPECT_EQ(Testi(rifiuto, kMessaggio), Lista{"Cliente non cancellabile in quanto presente in\n"
                                              "Archivio Scadenze Clienti\n"});
  EXPECT_EQ(ca.CheckCancellaFornitore(kSoloScadenze, rifiuto), 1);
  // Numbers next to those in use are free.
  EXPECT_EQ(ca.CheckCancellaCliente(kCliente + 1000, rifiuto), 1);
  EXPECT_EQ(ca.CheckCancellaFornitore(kFornitore - 1, rifiuto), 1);
  EXPECT_TRUE(rifiuto.Avvisi().empty());  // the free ones say nothing
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  // The codes run the opposite way here: 1 from CheckCancellaCliente means the name may be
  // deleted, while 1 from CheckFDVPerCliente means invoices were found, or could not be ruled out.
  EXPECT_EQ(ca.CheckFDVPerCliente(kCliente), 0);

  // A file that cannot be read keeps the name: present, with the library's report.
  ASSERT_EQ(gBtFile.CloseFile(&gPB[PB_FDV]), 0);
  EXPECT_EQ(ca.CheckFDVPerCliente(kCassa), 1);
  // This check takes no DestinoAvvisi, so the failed read shows up as a message box.
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_NE(box_.shown[0].text.find("CheckFDVPerCliente"), std::string::npos);
}

TEST_F(CommonAnagraficaTest, CompleteDeletionLeavesNoRecordOfTheName) {
  constexpr int32_t kAltro = 102;
  Conto(kAltro, kMastroClienti, ANA_CLIENTE, 0, "Altro");
  for (int32_t n : {kCliente, kAltro}) {
    tag_DFC dfc;
    dfc.SetNumeroAnagrafica(n);
    dfc.SetNote(Utf8ToCp1252("Consegna in Città"));
    ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&dfc), 1);
    // The name to delete gets three branches and the other one, so a deletion that stops after the
    // first record of a file is caught.
    for (int f = 1; f <= (n == kCliente ? 3 : 1); ++f) {
      tag_FIL fil;
      fil.SetNumeroAnagrafica(n);
      fil.SetNumeroFiliale(f);
      ASSERT_EQ(gCommonRecord.PutRecordFiliale(&fil), 1);
    }
    for (double d : {Data(1, 1, 2023), Data(1, 6, 2023)}) {
      tag_STO sto;
      sto.SetNumeroAnagrafica(n);
      sto.SetValidoFino(d);
      ASSERT_EQ(gCommonRecord.PutRecordStorico(&sto), 1);
    }
  }
  tag_NPC note;
  note.SetNumeroAnagrafica(kAltro);
  ASSERT_EQ(gCommonRecord.PutRecordNoteAnagrafica(&note), 1);

  // The record is read again inside each transaction, since the function is run several times and
  // must not work on an old copy. The deletion's result is handed to Chiudi, and 1 comes back only
  // if the closing succeeds too.
  auto cancella = [&] {
    CTransazione tran;
    if (!tran.Inizia()) return 0;
    tag_RecAna rec = Leggi(kCliente);
    return tran.Chiudi(ca.DelAnagraficaCompleta(&rec)) ? 1 : 0;
  };
  // The customer now has one name record, one invoicing record, three branches and two history
  // records, 1 + 1 + 3 + 2 = 7. The name must still be there after this step, because the next
  // line deletes it for real.
  OgniScritturaFallita(cancella, 7);
  ASSERT_EQ(cancella(), 1) << PrintToString(box_.Texts());

  // Nothing of the name is left in any of its files; the other name keeps all.
  auto records = [](int pb, int32_t n) {
    unsigned char key[KEY_BUFFER_SIZE] = {};
    std::memcpy(key, &n, 4);
    int count = 0;
    // With the number in the first four bytes and zeros after it, the search lands on the name's
    // first key; the loop then counts until those four bytes change. Tace keeps the expected end
    // of the file from raising a box.
    int status = gBtFile.GetGreaterEqualKey(&gPB[pb], key, 0, nullptr, BtSilenzio::Tace);
    while (status == 0 && std::memcmp(key, &n, 4) == 0) {
      ++count;
      status = gBtFile.GetGraterKey(&gPB[pb], key, 0, nullptr, BtSilenzio::Tace);
    }
    return count;
  };
  for (int pb : {PB_PDC, PB_NPC, PB_DFC, PB_FIL, PB_STO}) {
    SCOPED_TRACE(pb);
    EXPECT_EQ(records(pb, kCliente), 0);
    EXPECT_GT(records(pb, kAltro), 0);
  }
  // A new name given the freed number starts without invoicing data.
  Conto(kCliente, kMastroClienti, ANA_CLIENTE, 0, "Nuovo");
  tag_DFC dfc;
  dfc.SetNumeroAnagrafica(kCliente);
  EXPECT_EQ(gCommonRecord.CheckRecordAnaFat(&dfc), 0);
  EXPECT_DATA_SOUND();
}

// The store button of a document's invoicing data: onto its customer's
// record; a document without customer (name 0) makes no record, said once.
TEST_F(CommonAnagraficaTest, InvoicingDataStoredOnlyOnAName) {
  const auto varia = [](tag_DFC& d) { d.SetNote(Utf8ToCp1252("Consegna in Città")); };
  ASSERT_TRUE(orv::names::MemorizzaDatiFatturazione(kCliente, varia));
  tag_DFC dfc;
  dfc.SetNumeroAnagrafica(kCliente);
  ASSERT_EQ(gCommonRecord.CheckRecordAnaFat(&dfc), 1);
  EXPECT_EQ(dfc.Note(), Utf8ToCp1252("Consegna in Città"));
  // The answer has to be ready before the call, which opens a message box.
  box_.Answer(IDOK);
  EXPECT_FALSE(orv::names::MemorizzaDatiFatturazione(0, varia));
  // The record layer's read says it, as for any name without its record.
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"Operazione 5 - BtGetEqual\nErrore 4 - Il codice cercato non esiste\nAnaFat"});
  // Once cleared, the record no longer carries the customer's number, so this looks for one stored
  // under name 0.
  dfc.Clear();
  EXPECT_EQ(gCommonRecord.CheckRecordAnaFat(&dfc), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(CommonAnagraficaTest, TownAndNationLines) {
  // A global shared by the tests of the program, hence emptied again at the end. A nation equal to
  // it gives an empty line.
  gNazioneAzienda = "IT";
  tag_TabNAZI nazioni;
  // The table is read first and just two entries are changed, so the others are written back as
  // they were.
  ASSERT_EQ(gCommonRecord.GetRecordNazioni(&nazioni), 1);
  nazioni.SetSigla(0, "FR");
  nazioni.SetNome(0, "Francia");
  nazioni.SetSigla(1, "IT");
  nazioni.SetNome(1, "Italia");
  ASSERT_EQ(gCommonRecord.PutRecordNazioni(&nazioni), 1);

  const std::string citta = Utf8ToCp1252("Città di Castello");
  tag_RecAna ana;
  ana.SetCAP("06012");
  ana.SetCitta(citta);
  ana.SetProvincia("PG");
  tag_FIL fil;
  fil.SetCitta(citta);
  tag_TmpRIBA riba;
  riba.SetCAP("06012");
  riba.SetCitta(citta);
  std::string out;
  // The three records carry fewer and fewer parts of the address: a missing postcode or province
  // must take its dash or brackets with it.
  ca.GetCittaAnagrafica(out, &ana);
  EXPECT_EQ(out, "06012 - " + citta + " (PG)");
  ca.GetCittaFiliale(out, &fil);
  EXPECT_EQ(out, citta);
  ca.GetCittaRiBa(out, &riba);
  EXPECT_EQ(out, "06012 - " + citta);

  struct Case {
    const char* nazione;
    std::string line;
  } cases[] = {{"", ""}, {"IT", ""}, {"FR", "FR - Francia"}, {"XX", "XX - "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nazione);
    box_.Clear();
    ana.SetNazione(c.nazione);
    fil.SetNazione(c.nazione);
    riba.SetNazione(c.nazione);
    ca.GetNazioneAnagrafica(out, &ana);  // the names form looks up silently
    EXPECT_EQ(out, c.line);
    const std::vector<std::string> attesi =
        c.line == "XX - " ? std::vector<std::string>{"La nazione con sigla \"XX\" non è presente nella tabella."}
                          : std::vector<std::string>{};
    // One list serves both calls, and Testi empties it in between, so the branch and the bank
    // receipt must each give their own warning for XX.
    DestinoAvvisi avvisi;
    ca.GetNazioneFiliale(out, &fil, avvisi);
    EXPECT_EQ(out, c.line);
    EXPECT_EQ(Testi(avvisi, kAttenzione), attesi);
    ca.GetNazioneRiBa(out, &riba, avvisi);
    EXPECT_EQ(out, c.line);
    EXPECT_EQ(Testi(avvisi, kAttenzione), attesi);
    EXPECT_TRUE(box_.shown.empty());
  }
  gNazioneAzienda.clear();
}

TEST_F(CommonAnagraficaTest, TotalsResetNumbersAndCustomersLedger) {
  tag_RecAna a;
  // The pattern runs from 1 to 251 and never holds a zero, so each cleared byte shows. Bytes 291
  // to 550 and 576 to 607 must become zero: byte 291 goes from 41 to 0, while byte 551, just past
  // the first range, keeps its 50. Comparing the whole record also catches a reset that clears too
  // much.
  for (size_t i = 0; i < tag_RecAna::kSize; ++i) a.bytes[i] = static_cast<unsigned char>(i % 251 + 1);
  tag_RecAna atteso = a;
  std::memset(atteso.bytes + 291, 0, 551 - 291);
  std::memset(atteso.bytes + 576, 0, 608 - 576);
  ca.AzzeraProgressiviAnagrafica(&a);
  EXPECT_EQ(std::memcmp(a.bytes, atteso.bytes, tag_RecAna::kSize), 0);

  DestinoAvvisi avvisi;
  // A free number comes back unchanged, as 5 does; a start already in use moves on to a free one,
  // here from kRicavi22 to the number after kRicaviPA.
  EXPECT_EQ(ca.SearchNumAnagrafica(1, kMastroClienti, avvisi), kCliente + 1);
  EXPECT_EQ(ca.SearchNumAnagrafica(kRicavi22, 0, avvisi), kRicaviPA + 1);
  EXPECT_EQ(ca.SearchNumAnagrafica(5, -3, avvisi), 5);
  EXPECT_TRUE(avvisi.Avvisi().empty());

  tag_RecAna mastro;
  // The number given is an upper limit: the ledger is found from 99999 but not from one below its
  // own number, where the result is 0 and the record stays empty.
  EXPECT_EQ(ca.SrcMastroClienti(99999, &mastro), kMastroClienti);
  EXPECT_EQ(mastro.Numero(), kMastroClienti);
  tag_RecAna vuoto;
  EXPECT_EQ(ca.SrcMastroClienti(kMastroClienti - 1, &vuoto), 0);
  EXPECT_EQ(vuoto.Numero(), 0);
  tag_RecAna ledger = Leggi(kMastroClienti);
  ASSERT_EQ(gCommonRecord.DelRecordAnagrafica(&ledger), 1);
  // With no ledger left the result is 0, and a null record is accepted by a caller that wants just
  // the number.
  EXPECT_EQ(ca.SrcMastroClienti(99999, nullptr), 0);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
}

}  // namespace
