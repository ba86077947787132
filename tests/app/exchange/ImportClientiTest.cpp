// The customer import: the merge into existing customers and their
// invoicing data, a file imported twice, refusals with their lines, all or
// nothing, and the dialog's steps.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "AcquisizioneTXT.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "FailFromCall.h"
#include "ImportFixture.h"
#include "Importazioni.h"
#include "ModalRunner.h"
#include "ReportList.h"
#include "ZEFInput.h"

using orv::exchange::CImportTxt;

namespace {

const std::string kTesta =
    "CODICE\tCODICEFISCALE\tPIVA\tRAGIONESOCIALE\tINDIRIZZO\tCAP\tREGIONE\tCOMUNE\tPROVINCIA\tSTATO\tTELEFONO\t"
    "CELLULARE\tFAX\tEMAIL\tAGENTE\tTIPO\tECONOMICO\n";

std::string Riga(const std::string& codice, const std::string& nome, const std::string& tipo,
                 const std::string& conto = "", const std::string& piva = "01234567897",
                 const std::string& citta = "Forlì") {
  return codice + "\t" + piva + "\t" + piva + "\t" + nome + "\tVia Roma 1, int. 2\t47121\tEmilia-Romagna\t" + citta +
         "\tFC\tItalia\t0543 1\t\t\t\t\t" + tipo + "\t" + conto;
}

// A customer line with its own fiscal code and VAT number.
std::string RigaId(const std::string& codice, const std::string& cf, const std::string& piva) {
  return codice + "\t" + cf + "\t" + piva + "\tA\tVia Roma 1\t47121\t\tForl\xC3\xAC\tFC\tItalia\t\t\t\t\t\tCliente\t";
}

class ImportClienti : public ImportFixture {
 protected:
  tag_RecAna Cliente(const std::string& codice) {
    tag_RecAna r;
    r.SetCodice("C " + codice);
    EXPECT_EQ(gCommonRecord.CheckRecordAnagrafica(&r, 1), 1) << codice;
    return r;
  }
  static std::unique_ptr<orv::exchange::Importazione> Crea() { return orv::exchange::ImportazioneClienti(); }
};

TEST_F(ImportClienti, MergesIntoTheStoredCustomerAndAgainChangesNoByte) {
  // A customer with list totals, IBAN, split payment and invoicing data.
  tag_RecAna c;
  c.SetNumero(1001);
  c.SetMastro(kMastroClienti);
  c.SetTipo(ANA_CLIENTE);
  c.SetCodice("C 001");
  c.SetRagioneSociale("Vecchio nome");
  c.SetNazione("IT");
  c.SetNumeroDocumenti(4);
  c.SetImportoIVA(220);
  c.SetImponibile(1000);
  c.SetIBAN("IT60X0542811101000000123456");
  c.SetFlags(ANA_CLIENTE_PA | ANA_SPLIT_PAYMENT);
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&c), 1);
  tag_DFC d;
  d.SetNumeroAnagrafica(1001);
  d.SetPagamento("001");
  d.SetBanca(3);
  d.SetSconto1(5);
  ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&d), 1);

  const std::string path =
      File("clienti.txt",
           kTesta + Riga("001", "Caffè Città S.r.l.", "Cliente", "701") + "\n" +
               Riga("002", "Bar Sport €", "INCARICATO", "", "07654321095") + "\n" +
               Riga("009", "Fornitore", "FORNITORE", "7.01") + "\n\n" +
               Riga("003", "Trattoria Caffè", "cliente", "701", "01111111116", "Città di Castello"),
           true);
  {
    auto imp = Crea();
    CImportTxt f(*imp);
    ASSERT_TRUE(f.Leggi(path)) << ::testing::PrintToString(f.Rifiuti()) << f.Messaggio();
    EXPECT_EQ(f.Lette(), 3);  // the supplier's line is not the import's, whatever it holds
    ASSERT_TRUE(f.Controlla()) << ::testing::PrintToString(f.Rifiuti());
    EXPECT_EQ(f.Conta(orv::exchange::kNuovo), 2);
    EXPECT_EQ(f.Conta(orv::exchange::kModifica), 1);
    EXPECT_EQ(f.NotaRiga(0), "Modifica: codice fiscale, partita IVA, ragione sociale, indirizzo, CAP, comune, "
                             "provincia, conto vendite");
    EXPECT_EQ(f.NotaRiga(1), "Nuovo cliente");
    EXPECT_EQ(f.Acquisisci(), CImportTxt::Esito::Completa) << f.Messaggio();
    EXPECT_EQ(f.Messaggio(), "Acquisizione terminata.\nNuovi: 2\nModificati: 1\nInvariati: 0");
    // One acquisition per check.
    EXPECT_EQ(f.Acquisisci(), CImportTxt::Esito::NonPermessa);
  }
  const tag_RecAna r = Cliente("001");
  EXPECT_EQ(r.Numero(), 1001);
  EXPECT_EQ(r.RagioneSociale(), "Caffè Città S.r.l."_cp);
  EXPECT_EQ(r.Citta(), "Forlì"_cp);
  EXPECT_EQ(r.Indirizzo(), "Via Roma 1, int. 2");
  EXPECT_EQ(r.PartitaIVA(), "01234567897");
  EXPECT_EQ(r.Nazione(), "IT");
  EXPECT_EQ(r.NumeroDocumenti(), 4);
  EXPECT_DOUBLE_EQ(r.ImportoIVA(), 220);
  EXPECT_DOUBLE_EQ(r.Imponibile(), 1000);
  EXPECT_EQ(r.IBAN(), "IT60X0542811101000000123456");
  EXPECT_EQ(r.Flags(), ANA_CLIENTE_PA | ANA_SPLIT_PAYMENT);
  tag_DFC dfc;
  dfc.SetNumeroAnagrafica(1001);
  ASSERT_EQ(gCommonRecord.CheckRecordAnaFat(&dfc), 1);
  EXPECT_EQ(dfc.ContoVendite(), kContoVendite);
  EXPECT_EQ(dfc.Pagamento(), "001");
  EXPECT_EQ(dfc.Banca(), 3);
  EXPECT_DOUBLE_EQ(dfc.Sconto1(), 5);

  const tag_RecAna agente = Cliente("002"), nuovo = Cliente("003");
  EXPECT_EQ(agente.Mastro(), kMastroClienti);
  EXPECT_EQ(agente.Tipo(), ANA_CLIENTE);
  EXPECT_EQ(agente.RagioneSociale(), "Bar Sport €"_cp);
  EXPECT_EQ(agente.Numero(), 1000);  // the first free numbers
  EXPECT_EQ(nuovo.Numero(), 1002);
  EXPECT_EQ(nuovo.Citta(), "Città di Castello"_cp);
  dfc.SetNumeroAnagrafica(agente.Numero());
  EXPECT_EQ(gCommonRecord.CheckRecordAnaFat(&dfc), 0);  // no invoicing data for an agent's line
  dfc.SetNumeroAnagrafica(nuovo.Numero());
  ASSERT_EQ(gCommonRecord.CheckRecordAnaFat(&dfc), 1);
  EXPECT_EQ(dfc.ContoVendite(), kContoVendite);
  EXPECT_DATA_SOUND();

  ReimportaIdentico(Crea, path);
  // A file without the sales account wipes none.
  ReimportaIdentico(Crea, File("senza.txt", kTesta + Riga("001", "Caffè Città S.r.l.", "Cliente")));
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
}

TEST_F(ImportClienti, RefusalsNameTheirLines) {
  const struct {
    const char* nome;
    std::string testo;
    std::vector<std::string> rifiuti;
  } casi[] = {
      {"one code twice",
       kTesta + Riga("001", "A", "Cliente") + "\n" + Riga("001", "B", "Cliente") + "\n",
       {"Riga 3: chiave gi\xE0 presente alla riga 2."}},
      {"a code longer than 13",
       kTesta + Riga("12345678901234", "A", "Cliente") + "\n",
       {"Righe rifiutate:\n", "Riga 2: CODICE pi\xF9 lungo di 13 caratteri."}},
      {"fewer fields, an empty code, a blank name, a bad account",
       kTesta + "001\tA\n" + Riga("", "A", "Cliente") + "\n" + Riga("004", " ", "Cliente") + "\n" +
           Riga("005", "A", "Cliente", "7.01") + "\n",
       {"Righe rifiutate:\n", "Riga 2: 2 campi invece di 17.", "Riga 3: CODICE vuoto.", "Riga 4: RAGIONESOCIALE vuoto.",
        "Riga 5: ECONOMICO non \xE8 un numero intero: \"7.01\"."}},
      {"one VAT number twice",
       kTesta + Riga("001", "A", "Cliente") + "\n" + Riga("002", "B", "Cliente") + "\n",
       {"Riga 3: partita IVA 01234567897 gi\xE0 alla riga 2."}},
      {"an account that does not exist",
       kTesta + Riga("001", "A", "Cliente", "799") + "\n",
       {"Riga 2: il conto ECONOMICO 799 non esiste."}},
      // Identifiers are never cut, and a foreign VAT id is one the e-invoice takes.
      {"a VAT number of 200 characters",
       kTesta + RigaId("001", "", "01234567897" + std::string(189, '1')) + "\n",
       {"Righe rifiutate:\n", "Riga 2: PIVA pi\xF9 lungo di 11 caratteri."}},
      {"a fiscal code of 17 characters",
       kTesta + RigaId("001", "RSSMRA80A01H501UX", "") + "\n",
       {"Righe rifiutate:\n", "Riga 2: CODICEFISCALE pi\xF9 lungo di 16 caratteri."}},
      {"foreign VAT ids that are none",
       kTesta + RigaId("001", "", "EL-123.456/") + "\n" + RigaId("002", "", "CHE") + "\n" + RigaId("003", "", "CHE.") +
           "\n" + RigaId("004", "", "CH-E") + "\n" + RigaId("005", "", "EL-123.456/7") + "\n",
       {"Righe rifiutate:\n", "Riga 2: partita IVA estera EL-123.456/ non valida.",
        "Riga 3: partita IVA estera CHE non valida.", "Riga 4: partita IVA estera CHE. non valida.",
        "Riga 5: partita IVA estera CH-E non valida.", "Riga 6: PIVA pi\xF9 lungo di 11 caratteri."}},
      {"a Swiss id with \"CH\" alone is still a UID",
       kTesta + RigaId("001", "", "CH123") + "\n" + RigaId("002", "", "CH12345678") + "\n",
       {"Righe rifiutate:\n", "Riga 2: partita IVA estera CH123 non valida.",
        "Riga 3: partita IVA estera CH12345678 non valida."}},
      // A control byte inside a field is never dropped: "H1\0 0" would be
      // the code "H10" of another customer.
      {"control bytes inside fields",
       kTesta + RigaId("001", "", std::string("0123456\0 7897", 13)) + "\n" + RigaId(std::string("H1\0 0", 5), "", "") +
           "\n" + Riga("003", "A\x1b", "Cliente") + "\n" + RigaId("004", "", "") + "\r\n" +
           Riga("005", "B", "Client\re") + "\n" + Riga("006", "Ditta\x7FRossa", "Cliente") + "\n",
       {"Righe rifiutate:\n", "Riga 2: colonna 3 [PIVA] con un carattere di controllo (codice 0).",
        "Riga 3: colonna 1 [CODICE] con un carattere di controllo (codice 0).",
        "Riga 4: colonna 4 [RAGIONESOCIALE] con un carattere di controllo (codice 27).",
        "Riga 6: colonna 16 [TIPO] con un carattere di controllo (codice 13).",
        "Riga 7: colonna 4 [RAGIONESOCIALE] con un carattere di controllo (codice 127)."}},
      // The same in a UTF-8 file, beside text it takes.
      {"DEL in a UTF-8 file",
       "\xEF\xBB\xBF" + kTesta + Riga("001", "Caff\xC3\xA8 Citt\xC3\xA0 \xE2\x82\xAC", "Cliente") + "\n" +
           Riga("002", "Caff\xC3\xA8\x7F", "Cliente") + "\n",
       {"Righe rifiutate:\n", "Riga 3: colonna 4 [RAGIONESOCIALE] con un carattere di controllo (codice 127)."}},
      {"a zero byte inside the name in a UTF-8 file",
       kTesta + Riga("001", std::string("Ditta\0 Citt\xC3\xA0", 13), "Cliente") + "\n",
       {"Righe rifiutate:\n", "Riga 2: colonna 4 [RAGIONESOCIALE] con un carattere di controllo (codice 0)."}},
      {"a zero byte inside a name of the header",
       std::string("CODICE\tCODICEFISCALE\tPIVA\tRAGIONE\0SOCIALE", 41) + kTesta.substr(kTesta.find("\tINDIRIZZO")) +
           Riga("001", "Ditta", "Cliente") + "\n",
       {"Riga 1: colonna 4 [RAGIONESOCIALE] con un carattere di controllo (codice 0)."}},
      {"a header of another count", "CODICE\tPIVA\n", {"Numero di colonne errato."}},
      {"a header with brackets",
       "[CODICE]" + kTesta.substr(6),
       {"Un nome di colonna \xE8 errato. Controllare.\nColonna 1 [CODICE] -> [[CODICE]]\n"}},
  };
  for (const auto& c : casi) {
    auto imp = Crea();
    std::vector<std::string> rifiuti;
    EXPECT_EQ(Importa(*imp, File("r.txt", c.testo), &rifiuti), CImportTxt::Esito::NonPermessa) << c.nome;
    EXPECT_EQ(rifiuti, c.rifiuti) << c.nome;
  }
  // Lower-case header names pass; a wrong VAT number and fiscal code only warn.
  std::string testa = kTesta;
  for (char& ch : testa) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  auto imp = Crea();
  CImportTxt f(*imp);
  // A foreign VAT id as the e-invoice takes it neither.
  ASSERT_TRUE(f.Leggi(File("w.txt", testa + Riga("001", "A", "Cliente", "", "01234567890") + "\n" +
                                        RigaId("002", "", "EL123456789") + "\n")));
  ASSERT_TRUE(f.Controlla());
  EXPECT_EQ(f.Avvisi(), (std::vector<std::string>{"Riga 2: partita IVA 01234567890 non valida.",
                                                  "Riga 2: codice fiscale 01234567890 non valido."}));
  EXPECT_TRUE(f.PuoAcquisire());
  ASSERT_EQ(f.Acquisisci(), CImportTxt::Esito::Completa);
  EXPECT_EQ(Cliente("002").PartitaIVA(), "EL123456789");
  EXPECT_DATA_SOUND();
}

TEST_F(ImportClienti, AWriteFailingAtEachStepOrAnInterruptionChangesNothing) {
  tag_RecAna c;
  c.SetNumero(1001);
  c.SetMastro(kMastroClienti);
  c.SetTipo(ANA_CLIENTE);
  c.SetCodice("C 001");
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&c), 1);
  const std::string path = File("clienti.txt", kTesta + Riga("001", "Caffè", "Cliente", "701") + "\n" +
                                                   Riga("002", "Città", "Cliente", "701", "07654321095") + "\n");
  EXPECT_GE(OgniScritturaFallita(Crea, path), 3);
  EXPECT_DATA_SOUND();
}

// A disk that keeps failing from each call on below the data, then heals,
// and the import run again in the same program: a fresh program (this one)
// finds every file sound, its stored counts equal to its rows, and both
// customers imported once.
TEST_F(ImportClienti, AFailingDiskThenARetryInTheSameProgramLeaveEveryFileSound) {
  if (OnServer()) GTEST_SKIP() << "the data files are the server's";
  const std::string path = File("clienti.txt", kTesta + Riga("001", "Caffè", "Cliente", "701") + "\n" +
                                                   Riga("002", "Città", "Cliente", "701", "07654321095") + "\n");
  ChiudiTuttiIFile();
  const FileSnapshot prima = FileSnapshot::Of(Root());
  int giri = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(::testing::Message() << "failing from call " << n);
    ASSERT_LT(n, 3000);
    const faulttest::FaultRound giro = faulttest::FailFromCall(n, Root(), [&] {
      if (ApriTuttiIFile(Source(), 1) != 1) return std::string("i file non si aprono");
      std::string esiti = std::to_string(int(Importa(*Crea(), path)));
      faulttest::Heal(Root());
      esiti += "|" + std::to_string(int(Importa(*Crea(), path)));
      ChiudiTuttiIFile();
      return esiti;
    });
    if (!giro.started) GTEST_SKIP() << "no trace of system calls here";
    EXPECT_EQ(giro.exitCode, 0) << giro.report;
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    EXPECT_DATA_SOUND() << giro.report;
    EXPECT_EQ(Cliente("001").RagioneSociale(), win::Utf8ToCp1252("Caffè")) << giro.report;
    EXPECT_EQ(Cliente("002").RagioneSociale(), win::Utf8ToCp1252("Città")) << giro.report;
    box_.Clear();
    ChiudiTuttiIFile();
    if (giro.failed == 0 || HasFailure()) break;
    ++giri;
    ASSERT_TRUE(prima.Restore(Root()));
  }
  EXPECT_GT(giri, 10);
  ASSERT_TRUE(prima.Restore(Root()));
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

TEST_F(ImportClienti, TheDialogStepsThroughReadCheckAndAcquire) {
  // A folder name with an accent: the field holds cp1252, the file system UTF-8.
  const std::string path = File("clienti Città.txt", kTesta + Riga("001", "Caffè Città", "Cliente", "701") + "\n");
  win::ScopedScriptedModalRunner runner;
  runner.Expect([&](QDialog& q) {
    auto& d = dynamic_cast<CAcquisizioneTXT&>(q);
    EXPECT_EQ(d.windowTitle(), "Acquisizione Clienti da File TXT");
    auto Abilitati = [&] {
      return std::vector<bool>{d.GetDlgItem(CAcquisizioneTXT::kLettura)->isEnabled(),
                               d.GetDlgItem(CAcquisizioneTXT::kControllo)->isEnabled(),
                               d.GetDlgItem(CAcquisizioneTXT::kAcquisizione)->isEnabled()};
    };
    EXPECT_EQ(Abilitati(), (std::vector<bool>{false, false, false}));
    CZEFInput::FromItem(&d, CAcquisizioneTXT::kFile).SetEditText(win::Utf8ToCp1252(path), 255);
    d.OnFileCambiato();
    EXPECT_EQ(Abilitati(), (std::vector<bool>{true, false, false}));
    d.OnLettura();
    EXPECT_EQ(Abilitati(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(d.GetDlgItemText(CAcquisizioneTXT::kLette), "1");
    EXPECT_EQ(d.Lista()->GetItemText(0, 5), "Caffè Città"_cp);
    d.OnControllo();
    EXPECT_EQ(Abilitati(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(d.Lista()->GetItemText(0, 1), "Nuovo cliente");
    EXPECT_EQ(d.GetDlgItemText(CAcquisizioneTXT::kNuovi), "1");
    d.OnAcquisizione();
    EXPECT_EQ(Abilitati(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(d.GetDlgItemText(CAcquisizioneTXT::kAcquisizione), "&Acquisizione");
    EXPECT_EQ(box_.Texts(),
              (std::vector<std::string>{"Acquisizione terminata.\nNuovi: 1\nModificati: 0\nInvariati: 0"}));
    d.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  CAcquisizioneTXT dlg(orv::exchange::ImportazioneClienti(), "Acquisizione Clienti da File TXT");
  dlg.DoModal();
  EXPECT_EQ(Cliente("001").RagioneSociale(), "Caffè Città"_cp);
  EXPECT_DATA_SOUND();
}

}  // namespace

namespace {

TEST_F(ImportClienti, WithoutTheCustomersLedgerTheDialogClosesAndAMissingFileIsNamed) {
  win::ScopedScriptedModalRunner runner;
  runner.Expect([&](QDialog& q) {
    auto& d = dynamic_cast<CAcquisizioneTXT&>(q);
    CZEFInput::FromItem(&d, CAcquisizioneTXT::kFile).SetEditText(dir_.path().toStdString() + "/manca.txt", 255);
    d.OnFileCambiato();
    d.OnLettura();
    EXPECT_FALSE(d.GetDlgItem(CAcquisizioneTXT::kControllo)->isEnabled());
    d.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  {
    CAcquisizioneTXT dlg(orv::exchange::ImportazioneClienti(), "Acquisizione Clienti da File TXT");
    dlg.DoModal();
  }
  ASSERT_EQ(box_.Texts().size(), 1u);
  EXPECT_NE(box_.Texts()[0].find("manca.txt"), std::string::npos) << box_.Texts()[0];
  box_.Clear();
  // The ledger gone, the dialog closes at once.
  tag_RecAna m;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&m, 0, kMastroClienti), 1);
  ASSERT_EQ(gCommonRecord.DelRecordAnagrafica(&m), 1);
  CAcquisizioneTXT dlg(orv::exchange::ImportazioneClienti(), "Acquisizione Clienti da File TXT");
  EXPECT_EQ(dlg.DoModal(), win::IDCANCEL);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Numero del Mastro Clienti non trovato.\nControllare!"}));
}

}  // namespace

namespace {

TEST_F(ImportClienti, EsciDuringTheAcquisitionStopsItAndNothingIsWritten) {
  const std::string path = File("c.txt", kTesta + Riga("001", "Caffè", "Cliente", "701") + "\n" +
                                             Riga("002", "Città", "Cliente", "701", "07654321095") + "\n");
  const FileSnapshot prima = Fotografia();
  win::ScopedScriptedModalRunner runner;
  runner.Expect([&](QDialog& q) {
    auto& d = dynamic_cast<CAcquisizioneTXT&>(q);
    CZEFInput::FromItem(&d, CAcquisizioneTXT::kFile).SetEditText(path, 255);
    d.OnFileCambiato();
    d.OnLettura();
    d.OnControllo();
    // "Esci" while the first customer is being written.
    QTimer::singleShot(0, &d, [&d] {
      EXPECT_EQ(d.GetDlgItemText(CAcquisizioneTXT::kAcquisizione), "&Interrompi");
      d.OnCancel();
    });
    d.OnAcquisizione();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.GetDlgItemText(CAcquisizioneTXT::kAcquisizione), "&Acquisizione");
    EXPECT_EQ(box_.Texts(),
              (std::vector<std::string>{"Acquisizione interrotta.\nNessuna modifica è stata registrata."}));
    d.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  CAcquisizioneTXT dlg(orv::exchange::ImportazioneClienti(), "Acquisizione Clienti da File TXT");
  dlg.DoModal();
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

}  // namespace

namespace {

// Every import's list takes its columns' widths (after the line number and
// the outcome); the lines-read counter moves while the file is read.
TEST_F(ImportClienti, EachListTakesItsWidthsAndTheCounterMovesDuringTheRead) {
  const struct {
    std::function<std::unique_ptr<orv::exchange::Importazione>()> crea;
    std::string testa;
    std::vector<int> larghezze;
  } casi[] = {
      {[] { return orv::exchange::ImportazioneClienti(); },
       kTesta,
       {80, 120, 90, 200, 150, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
      {[] { return orv::exchange::ImportazioneTipiPagamento(); },
       "ID\tDESCRIZIONE\tGIORNI\tBINTERVALLO\tINTERVALLO\tN_RATE\tBFINEMESE\tBRIBA\tBCONTRASSEGNO\n",
       {80, 200, 70, 70, 200, 70, 70, 70, 70}},
      {[] { return orv::exchange::ImportazioneFatture(); },
       "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tSPESETRASPORTO\tID_PAGAMENTO\tID_BANCA\tSCONTOTOT\tCODPRODOTTO\t"
       "DESCRIZIONE\tPREZZOUNITARIO\tQTATOT\tIVA\tSCONTOP\tSCONTOA\tTOTALE\tTIPOANAG\tECONOMICO\n",
       {80, 80, 80, 80, 80, 70, 70, 70, 70, 150, 70, 70, 70, 70, 70, 70, 70, 70}},
      {[] { return orv::exchange::ImportazioneScadenze(); },
       "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tTOTALE\tDATASCADENZA\tIMPORTO\tNRATA\n",
       {80, 80, 80, 80, 80, 70, 70, 70}},
      {[] { return orv::exchange::ImportazionePagamenti(); },
       "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tIMPORTO\tDATACREAZIONE\tDATAPAGAMENTO\tNOTE\tTIPOPAGAMENTO\tSOTTOCONTO"
       "\n",
       {80, 80, 80, 80, 80, 70, 70, 70, 70, 70}},
      {[] { return orv::exchange::ImportazioneArticoli(); },
       "NUMERO\tCODICE\tBARCODE\tCATEGORIA\tDESCRIZIONE\tUM\tCODICE IVA\tQUANTITA\tPREZZO ACQ\tALTRO\n",
       {80, 120, 90, 200, 150, 100, 100, 100, 100, 100}},
  };
  for (const auto& c : casi) {
    const std::string path = File("l.txt", c.testa);
    win::ScopedScriptedModalRunner runner;
    runner.Expect([&](QDialog& q) {
      auto& d = dynamic_cast<CAcquisizioneTXT&>(q);
      CZEFInput::FromItem(&d, CAcquisizioneTXT::kFile).SetEditText(path, 255);
      d.OnFileCambiato();
      d.OnLettura();
      // Its width, or wider where its heading needs more (the header's
      // margins and a few pixels beside them).
      std::vector<int> larghezze;
      const QHeaderView* h = d.Lista()->horizontalHeader();
      const int margini = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 4;
      for (int i = 2; i < d.Lista()->GetColumnCount(); ++i) {
        const int titolo = h->fontMetrics().horizontalAdvance(d.Lista()->horizontalHeaderItem(i)->text()) + margini;
        const size_t k = static_cast<size_t>(i - 2);
        const int w = d.Lista()->columnWidth(i);
        larghezze.push_back(k < c.larghezze.size() && w > c.larghezze[k] && titolo > c.larghezze[k] && titolo <= w
                                ? c.larghezze[k]
                                : w);
      }
      EXPECT_EQ(larghezze, c.larghezze) << c.testa;
      d.OnCancel();
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    CAcquisizioneTXT dlg(c.crea(), "Acquisizione");
    dlg.DoModal();
  }
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());

  // Six lines: the counter is seen below six while they are read.
  std::string righe = kTesta;
  for (int i = 1; i <= 6; ++i) righe += Riga("00" + std::to_string(i), "Caffè", "Cliente", "701") + "\n";
  const std::string path = File("sei.txt", righe);
  std::vector<std::string> visti;
  std::function<void()> guarda;
  win::ScopedScriptedModalRunner runner;
  runner.Expect([&](QDialog& q) {
    auto& d = dynamic_cast<CAcquisizioneTXT&>(q);
    CZEFInput::FromItem(&d, CAcquisizioneTXT::kFile).SetEditText(path, 255);
    d.OnFileCambiato();
    guarda = [&] {
      visti.push_back(d.GetDlgItemText(CAcquisizioneTXT::kLette));
      if (d.InCorso()) QTimer::singleShot(0, &d, guarda);
    };
    QTimer::singleShot(0, &d, guarda);
    d.OnLettura();
    EXPECT_EQ(d.GetDlgItemText(CAcquisizioneTXT::kLette), "6");
    d.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  CAcquisizioneTXT dlg(orv::exchange::ImportazioneClienti(), "Acquisizione Clienti da File TXT");
  dlg.DoModal();
  EXPECT_NE(std::find_if(visti.begin(), visti.end(), [](const std::string& v) { return v != "0" && v != "6"; }),
            visti.end())
      << ::testing::PrintToString(visti);
}

}  // namespace
