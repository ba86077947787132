// Extraction to files: refused invoices reported while the others are
// written, names never given twice, a failed write leaves no file; the
// dialog collects, extracts into the chosen folder and reports.
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

#include "BtrTesting.h"
#include "Choosers.h"
#include "EstrazioneFattureXML.h"
#include "EstrazioneXml.h"
#include "ExportSink.h"
#include "FailFromCall.h"
#include "FileSnapshot.h"
#include "FatturaElettronicaFixture.h"
#include "KillAtSyscall.h"
#include "ModalRunner.h"
#include "RanghiBlocchi.h"
#include "RecordKey.h"
#include "RecordsTabelle.h"
#include "SyncsFailing.h"
#include "ZEFInput.h"

using namespace fe_test;

namespace {

std::string Contenuto(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The sending number as written: the year's two digits, then three in
// base 36.
std::string TestoNumero(int n) {
  static const char kCifre[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return "24" + std::string{kCifre[n / 1296], kCifre[n / 36 % 36], kCifre[n % 36]};
}

class EstrazioneXmlTest : public FatturaElettronicaFixture {
 protected:
  void DueFatture() {
    tag_FDV a = Documento(D(15, 1, 2024), kDitta);
    Salva(&a, Riga(2, 50, 22));
    tag_FDV b = Documento(D(16, 1, 2024), kDitta);
    Salva(&b, Riga(1, 40, 0, "GEN"));  // generic natura: refused
    tag_FDV c = Documento(D(17, 1, 2024), kPrivato, "RD");
    Salva(&c, Riga(1, 80, 22));
  }
  std::string Cartella() const { return dir_.path().toStdString() + "/xml"; }
  static std::vector<std::string> Nomi(const std::vector<std::string>& percorsi) {
    std::vector<std::string> v;
    for (const std::string& p : percorsi) v.push_back(p.substr(p.find_last_of('/') + 1));
    return v;
  }
};

TEST_F(EstrazioneXmlTest, RefusedInvoicesAreReportedAndTheOthersWrittenUnderNewNames) {
  DueFatture();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Cartella())));
  const std::vector<DatiFatturaXML> raccolte = Raccogli();
  // A file left by another program under the first name is not touched.
  std::ofstream(Cartella() + "/" + NomeFileFattura("01234560017", gEsercizio, 1)) << "altro";
  EsitoEstrazione prima = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
  EXPECT_EQ(Nomi(prima.scritti), (std::vector<std::string>{"IT01234560017_24002.xml", "IT01234560017_24003.xml"}));
  ASSERT_EQ(prima.rifiutate.size(), 1u);
  EXPECT_EQ(prima.rifiutate[0].numero, "2");
  EXPECT_EQ(prima.rifiutate[0].motivo, "riga 1: natura IVA N2 non ammessa");
  EXPECT_EQ(Contenuto(Cartella() + "/" + NomeFileFattura("01234560017", gEsercizio, 1)), "altro");
  for (const std::string& p : prima.scritti) {
    EXPECT_EQ(fatturapa::ValidaSchema(p), "") << p;
    EXPECT_EQ(::testing::PrintToString(fatturapa::ControllaRegole(p)), "{}") << p;
  }
  EXPECT_NE(Contenuto(prima.scritti[0]).find("<ProgressivoInvio>24002</ProgressivoInvio>"), std::string::npos);
  EXPECT_EQ(RapportoEstrazione(prima),
            "File scritti: 2\nIT01234560017_24002.xml\nIT01234560017_24003.xml\n\nFatture rifiutate: 1\n"
            "Fattura 2 del 16/01/2024: riga 1: natura IVA N2 non ammessa");

  // A second extraction of the same invoices gives new names.
  EsitoEstrazione seconda = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
  EXPECT_EQ(Nomi(seconda.scritti), (std::vector<std::string>{"IT01234560017_24004.xml", "IT01234560017_24005.xml"}));
}

// The sending number stored, as the open tables file reads it.
int ProgressivoLetto() {
  orv::RecordKey key;
  key.Add("PFXM", 4);
  unsigned char rec[8] = {};
  uint32_t len = sizeof rec;
  const int st = gBtFile.GetEqualTabRec(&gPB[PB_TAB], rec, &len, key.b, 0, nullptr, BtSilenzio::Tace);
  if (st == B_KEY_VALUE_NOT_FOUND) return 0;
  int32_t n = -1;
  if (st == 0) std::memcpy(&n, rec + 4, 4);
  return n;
}

std::string SalvatoSenzaFile(const char* progressivo) {
  return win::Utf8ToCp1252(std::string("Il progressivo di invio ") + progressivo +
                           " è salvato per questa fattura, ma il suo file non è stato scritto: estraendo di nuovo "
                           "senza uscire dal programma, sarà scritto con questo progressivo.");
}

// A file that is not written whole takes no sending number: neither a
// missing folder, nor a failure of the file before its rename, nor a
// failed write of the number itself. The number is stored before the
// rename: when the rename or the folder's sync after it fails, once or on
// a disk that keeps failing, the clerk is told the number is stored, and
// the next extraction writes the file under it and the invoice no more;
// a file renamed that the failing disk could not take out again is
// written.
TEST_F(EstrazioneXmlTest, AFailedWriteLeavesNoFileAndTheNumberAsItWas) {
  tag_FDV a = Documento(D(15, 1, 2024), kDitta);
  Salva(&a, Riga(2, 50, 22));
  const std::vector<DatiFatturaXML> raccolte = Raccogli();
  const QDir cartella(QString::fromStdString(Cartella()));

  EsitoEstrazione senzaCartella = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
  EXPECT_TRUE(senzaCartella.scritti.empty());
  ASSERT_EQ(senzaCartella.rifiutate.size(), 1u);
  EXPECT_EQ(senzaCartella.rifiutate[0].motivo.rfind("Impossibile scrivere il file " + Cartella() + "/", 0), 0u)
      << senzaCartella.rifiutate[0].motivo;

  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Cartella())));
  {
    box_.Clear();
    btr::FailWriteAt(1, 2);
    EsitoEstrazione e = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
    btr::CountWrites();
    EXPECT_TRUE(e.scritti.empty());
    ASSERT_EQ(e.rifiutate.size(), 1u);
    EXPECT_EQ(e.rifiutate[0].motivo, "progressivo di invio non salvato");
    EXPECT_EQ(cartella.entryList(QDir::Files | QDir::Hidden).size(), 0);
    EXPECT_EQ(box_.shown.size(), 1u) << ::testing::PrintToString(box_.Texts());
    EXPECT_EQ(ProgressivoLetto(), 0);
  }

  // Steps: 1 open, 2 the write, 3 flush, 4 sync, 5 close, 6 rename, 7 the
  // folder's sync (after a failure, the removals and their syncs).
  int salvato = 0;
  for (const int errore : {ENOSPC, EIO}) {
    for (const bool persiste : {false, true}) {
      for (int passo = 1; passo <= 7; ++passo) {
        SCOPED_TRACE(::testing::Message() << "errno " << errore << (persiste ? ", from step " : ", at step ") << passo);
        const std::string nome = NomeFileFattura("01234560017", gEsercizio, salvato + 1);
        const std::string percorso = Cartella() + "/" + nome;
        CExportSink::FailStepForTesting(passo, errore, persiste);
        EsitoEstrazione e = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
        CExportSink::FailStepForTesting(0, 0);
        if (passo == 7 && persiste) {
          // Renamed, and neither the folder synced nor the file taken out
          // again: whole in place with its number stored, written.
          ++salvato;
          EXPECT_EQ(Nomi(e.scritti), std::vector<std::string>{nome});
          EXPECT_TRUE(e.rifiutate.empty()) << RapportoEstrazione(e);
          EXPECT_EQ(ProgressivoLetto(), salvato);
          EXPECT_EQ(cartella.entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromStdString(nome)});
          EXPECT_EQ(fatturapa::ValidaSchema(percorso), "");
          ASSERT_TRUE(QFile::remove(QString::fromStdString(percorso)));
          continue;
        }
        EXPECT_TRUE(e.scritti.empty());
        ASSERT_EQ(e.rifiutate.size(), 1u);
        const std::string& motivo = e.rifiutate[0].motivo;
        const std::string causa = "Impossibile scrivere il file " + percorso + ":\n" +
                                  (errore == ENOSPC ? "il disco è pieno."_cp : "errore di scrittura.");
        EXPECT_EQ(motivo.rfind(causa, 0), 0u) << motivo;
        const bool dopo = passo >= 6;  // the number is stored
        EXPECT_EQ(ProgressivoLetto(), salvato + (dopo ? 1 : 0));
        if (dopo) {
          if (passo == 6 && persiste) {
            EXPECT_NE(motivo.find(" potrebbe essere rimasto e non vale: cancellarlo.\n"), std::string::npos);
          } else {
            EXPECT_EQ(motivo, causa + "\n" + SalvatoSenzaFile(TestoNumero(salvato + 1).c_str()));
          }
          EXPECT_NE(motivo.find(SalvatoSenzaFile(TestoNumero(salvato + 1).c_str())), std::string::npos);
        } else {
          EXPECT_EQ(motivo.find("salvato"), std::string::npos) << motivo;
        }
        if (!persiste) {
          EXPECT_EQ(cartella.entryList(QDir::Files | QDir::Hidden).size(), 0);
        }
        EXPECT_EQ(cartella.entryList(QDir::Files).size(), 0);

        // The next run writes the invoice under the next number, or under
        // the one it stored: one file, whole, for each number stored.
        EsitoEstrazione dopoRun = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
        ++salvato;
        EXPECT_EQ(Nomi(dopoRun.scritti), std::vector<std::string>{nome});
        EXPECT_TRUE(dopoRun.rifiutate.empty()) << RapportoEstrazione(dopoRun);
        EXPECT_EQ(ProgressivoLetto(), salvato);
        EXPECT_EQ(cartella.entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromStdString(nome)});
        EXPECT_EQ(fatturapa::ValidaSchema(percorso), "");
        EXPECT_NE(Contenuto(percorso).find("<ProgressivoInvio>" + TestoNumero(salvato) + "</ProgressivoInvio>"),
                  std::string::npos);
        EXPECT_DATA_SOUND();
        // Sent and moved away.
        ASSERT_TRUE(QFile::remove(QString::fromStdString(percorso)));
        if (HasFailure()) return;
      }
    }
  }
  // Written whole, the number is taken: the next file has the one after,
  // even once the earlier ones have been moved away.
  EXPECT_EQ(Nomi(EstraiFatture(raccolte, win::SystemPath(Cartella()), "").scritti),
            std::vector<std::string>{NomeFileFattura("01234560017", gEsercizio, salvato + 1)});
  EXPECT_DATA_SOUND();
}

// The sending number stored, as a workstation opening the tables file now
// reads it.
int ProgressivoSalvato() {
  if (ApriFileTabelle() != 0) return -1;
  orv::RecordKey key;
  key.Add("PFXM", 4);
  unsigned char rec[8] = {};
  uint32_t len = sizeof rec;
  const int st = gBtFile.GetEqualTabRec(&gPB[PB_TAB], rec, &len, key.b, 0, nullptr, BtSilenzio::Tace);
  gBtFile.CloseFile(&gPB[PB_TAB], BtSilenzio::Tace);
  if (st == B_KEY_VALUE_NOT_FOUND) return 0;
  int32_t n = -1;
  if (st == 0) std::memcpy(&n, rec + 4, 4);
  return n;
}

// The sending number of a file name "IT<VAT number>_24<3 base 36>.xml".
int ProgressivoDelFile(const std::string& nome) {
  const std::string cifre = nome.substr(nome.size() - 7, 3);
  int n = 0;
  for (const char c : cifre)
    n = n * 36 + static_cast<int>(std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ").find(c));
  return n;
}

// An extraction killed at each of its system calls in turn, the first
// number of the year and a later one: a file in the folder never carries
// a number above the one stored, so once the clerk has sent and moved the
// files away, no later extraction gives a number again; the temporary
// files of the killed runs are swept by the next one.
TEST_F(EstrazioneXmlTest, AKillAtAnySystemCallNeverGivesANumberTwice) {
  tag_FDV a = Documento(D(15, 1, 2024), kDitta);
  Salva(&a, Riga(2, 50, 22));
  const std::vector<DatiFatturaXML> raccolte = Raccogli();
  const QString cartella = QString::fromStdString(Cartella());
  const QString inviati = dir_.filePath("inviati");
  ASSERT_TRUE(QDir().mkpath(cartella));
  ASSERT_TRUE(QDir().mkpath(inviati));
  ChiudiTuttiIFile();
  std::set<int> dati;
  int uccisioni = 0, giri = 0;
  // The first run that ends whole stored the year's first number; the
  // second pass kills the run that stores a later one.
  for (int passata = 0; passata < 2; ++passata) {
    for (int k = 1;; ++k) {
      SCOPED_TRACE(::testing::Message() << "pass " << passata << ", call " << k);
      ASSERT_LT(k, 5000);
      const killtest::KillRound giro = killtest::KillAtSyscall(
          k, [&] { return ApriTuttiIFile(Source(), 0) == 1 ? 0 : 100; },
          [&] { EstraiFatture(raccolte, win::SystemPath(Cartella()), ""); });
      ASSERT_TRUE(giro.started) << "exit " << giro.exitCode;
      ++giri;
      const int salvato = ProgressivoSalvato();
      ASSERT_GE(salvato, 0);
      // The clerk sends the files in the folder and moves them away.
      for (const QString& f : QDir(cartella).entryList(QDir::Files)) {
        const int n = ProgressivoDelFile(f.toStdString());
        EXPECT_LE(n, salvato) << f.toStdString() << " holds a number not stored";
        EXPECT_TRUE(dati.insert(n).second) << f.toStdString() << ": number given twice";
        ASSERT_TRUE(QFile::rename(cartella + "/" + f, inviati + QString("/%1-").arg(giri) + f));
      }
      if (!giro.killed) {
        EXPECT_EQ(giro.exitCode, 0);
        break;
      }
      ++uccisioni;
    }
  }
  EXPECT_GT(uccisioni, 20);
  EXPECT_GT(dati.size(), 2u);
  // The last run ended whole and swept what the killed ones left.
  EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden).size(), 0);
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  std::printf("%d kills, %d numbers given\n", uccisioni, static_cast<int>(dati.size()));
}

// The extraction while the syncs of the data files fail from each of them
// on (the number's commit failing before its end, at it or after it): a
// number stored names a file in the folder, a file said written is there,
// and a next run on a healthy disk takes the number after the files':
// never a number twice, none skipped.
TEST_F(EstrazioneXmlTest, ADiskFailingAtTheNumbersCommitNeitherRepeatsNorSkipsANumber) {
  if (OnServer()) GTEST_SKIP() << "the fault is injected below the engine's local files";
  tag_FDV a = Documento(D(15, 1, 2024), kDitta);
  Salva(&a, Riga(2, 50, 22));
  const std::vector<DatiFatturaXML> raccolte = Raccogli();
  const QString cartella = QString::fromStdString(Cartella());
  ASSERT_TRUE(QDir().mkpath(cartella));
  ChiudiTuttiIFile();
  const FileSnapshot prima = FileSnapshot::Of(Root());
  faulttest::SyncsFailing disco(Root());
  int scritti = 0, rifiutati = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(::testing::Message() << "syncs failing from " << n);
    ASSERT_LT(n, 300);
    ASSERT_TRUE(prima.Restore(Root()));
    for (const QString& f : QDir(cartella).entryList(QDir::Files | QDir::Hidden)) QFile::remove(cartella + "/" + f);
    ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
    disco.Arm(n);
    const EsitoEstrazione e = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
    const bool finito = !disco.Reached();
    box_.Clear();
    ChiudiTuttiIFile();
    const int salvato = ProgressivoSalvato();
    const QStringList file = QDir(cartella).entryList(QDir::Files);
    if (salvato == 1) {
      EXPECT_EQ(file, QStringList{"IT01234560017_24001.xml"}) << "a number stored without its file";
    }
    EXPECT_EQ(Nomi(e.scritti).size(), size_t(file.size()));
    e.scritti.empty() ? ++rifiutati : ++scritti;
    // The next run, on a healthy disk.
    ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
    const EsitoEstrazione dopo = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
    ChiudiTuttiIFile();
    const QStringList tutti = QDir(cartella).entryList(QDir::Files);
    EXPECT_EQ(ProgressivoSalvato(), tutti.size());
    for (int i = 0; i < tutti.size(); ++i)
      EXPECT_EQ(ProgressivoDelFile(tutti[i].toStdString()), i + 1) << tutti[i].toStdString();
    EXPECT_EQ(dopo.scritti.size(), 1u);
    if (finito || HasFailure()) break;
  }
  std::printf("%d rounds wrote the file, %d did not\n", scritti, rifiutati);
  EXPECT_GE(rifiutati, 2);
  EXPECT_GE(scritti, 2);
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
}

// A disk that keeps failing from each call on, below the data and the
// files alike, then heals, and the clerk extracts again in the same
// program what the first run refused: what the first run said is what it
// left (a file said written is there with its number stored; a number said
// stored is stored; one not said so is not, and has no file), and at the
// end the one number stored has its one file, whole, and the invoice is in
// no other.
TEST_F(EstrazioneXmlTest, AFailingDiskThenARetryInTheSameProgramLeaveEachStoredNumberWithItsFile) {
  if (OnServer()) GTEST_SKIP() << "the data files are the server's";
  tag_FDV a = Documento(D(15, 1, 2024), kDitta);
  Salva(&a, Riga(2, 50, 22));
  const std::vector<DatiFatturaXML> raccolte = Raccogli();
  const std::string nome = NomeFileFattura("01234560017", gEsercizio, 1);
  const std::string percorso = Cartella() + "/" + nome;
  const QString cartella = QString::fromStdString(Cartella());
  ASSERT_TRUE(QDir().mkpath(cartella));
  ChiudiTuttiIFile();
  const FileSnapshot prima = FileSnapshot::Of(Root());
  std::map<std::string, int> esiti;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(::testing::Message() << "failing from call " << n);
    ASSERT_LT(n, 3000);
    const faulttest::FaultRound giro = faulttest::FailFromCall(n, dir_.path().toStdString(), [&] {
      if (ApriTuttiIFile(Source(), 0) != 1) return std::string("i file non si aprono");
      const EsitoEstrazione e = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
      // What the run left, read once the disk is back (a read may need a
      // write of the engine).
      faulttest::Heal(dir_.path().toStdString());
      const int salvato = ProgressivoLetto();
      const bool file = std::filesystem::exists(percorso);
      std::string detto;
      if (!e.scritti.empty()) {
        detto = salvato == 1 && file ? "scritto" : "said written, number " + std::to_string(salvato);
      } else if (e.rifiutate.size() != 1) {
        detto = "neither written nor refused";
      } else {
        const std::string& motivo = e.rifiutate[0].motivo;
        const bool dettoSalvato = motivo.find(SalvatoSenzaFile("24001")) != std::string::npos;
        if (salvato == 1)
          detto = dettoSalvato ? "salvato senza file" : "stored, said not: " + motivo;
        else if (salvato != 0 || dettoSalvato || file)
          detto = "not stored (" + std::to_string(salvato) + "), said stored or with a file: " + motivo;
        else
          detto = "non salvato";
      }
      if (e.scritti.empty())
        detto += "|" + RapportoEstrazione(EstraiFatture(raccolte, win::SystemPath(Cartella()), ""));
      ChiudiTuttiIFile();
      return detto;
    });
    if (!giro.started) GTEST_SKIP() << "no trace of system calls here";
    EXPECT_EQ(giro.exitCode, 0) << giro.report;
    const std::string detto = win::Cp1252ToUtf8(giro.report);
    const std::string tipo = detto.substr(0, detto.find('|'));
    ++esiti[tipo];
    EXPECT_TRUE(tipo == "scritto" || tipo == "salvato senza file" || tipo == "non salvato") << detto;
    if (tipo != "scritto") {
      EXPECT_EQ(detto.substr(detto.find('|') + 1), "File scritti: 1\n" + nome) << detto;
    }
    ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
    EXPECT_EQ(ProgressivoLetto(), 1) << detto;
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromStdString(nome)}) << detto;
    EXPECT_EQ(fatturapa::ValidaSchema(percorso), "") << detto;
    EXPECT_NE(Contenuto(percorso).find("<ProgressivoInvio>24001</ProgressivoInvio>"), std::string::npos);
    EXPECT_DATA_SOUND() << detto;
    box_.Clear();
    ChiudiTuttiIFile();
    if (giro.failed == 0 || HasFailure()) break;
    ASSERT_TRUE(prima.Restore(Root()));
    for (const QString& f : QDir(cartella).entryList(QDir::Files | QDir::Hidden)) QFile::remove(cartella + "/" + f);
  }
  std::printf("%s\n", ::testing::PrintToString(esiti).c_str());
  EXPECT_GT(esiti["salvato senza file"], 0);
  EXPECT_GT(esiti["non salvato"], 10);
  ASSERT_TRUE(prima.Restore(Root()));
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
}

// A commit of the number whose outcome cannot be read back: no file goes
// into place (the number may not be stored) and the clerk is told so; the
// next invoice takes the number after it, and the next extraction of the
// program writes the file under it (stored where it is not) and that
// invoice no more.
bool gNonSiLegge = false;
std::string gSottoDati;
int FineNonRiletta(btr::IoOp op, const char* path) {
  if (!gNonSiLegge || std::string(path).rfind(gSottoDati, 0) != 0) return 0;
  // The disk is back once the read-back failed.
  if (op == btr::IoOp::Check) gNonSiLegge = false;
  return op == btr::IoOp::Sync || op == btr::IoOp::Check ? EIO : 0;
}

TEST_F(EstrazioneXmlTest, ANumberWhoseCommitCannotBeReadBackIsWrittenByTheNextExtraction) {
  if (OnServer()) GTEST_SKIP() << "the fault is injected below the engine's local files";
  tag_FDV a = Documento(D(15, 1, 2024), kDitta);
  Salva(&a, Riga(2, 50, 22));
  tag_FDV b = Documento(D(16, 1, 2024), kPrivato, "RD");
  Salva(&b, Riga(1, 80, 22));
  const std::vector<DatiFatturaXML> raccolte = Raccogli();
  ASSERT_EQ(raccolte.size(), 2u);
  const QDir cartella(QString::fromStdString(Cartella()));
  ASSERT_TRUE(QDir().mkpath(cartella.path()));
  const std::string primo = NomeFileFattura("01234560017", gEsercizio, 1);
  const std::string secondo = NomeFileFattura("01234560017", gEsercizio, 2);
  ChiudiTuttiIFile();
  gSottoDati = Root();
  btr::SetIoFault(FineNonRiletta);
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  gNonSiLegge = true;
  const EsitoEstrazione e = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
  EXPECT_FALSE(gNonSiLegge) << "the read-back never failed";
  gNonSiLegge = false;
  EXPECT_EQ(Nomi(e.scritti), std::vector<std::string>{secondo});
  ASSERT_EQ(e.rifiutate.size(), 1u);
  EXPECT_EQ(e.rifiutate[0].numero, "1");
  EXPECT_EQ(e.rifiutate[0].motivo,
            "non è stato possibile rileggere se il progressivo di invio 24001 è stato salvato: il file non è stato "
            "scritto; estraendo di nuovo senza uscire dal programma, sarà scritto con questo progressivo."_cp);
  EXPECT_EQ(cartella.entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromStdString(secondo)});
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{
                "Il disco ha dato un errore alla fine del salvataggio e non è stato possibile rileggere "
                "se le modifiche\nsono state salvate: controllare i dati prima di ripetere l'operazione."});
  box_.Clear();

  // The refused invoice extracted again: under its number.
  const EsitoEstrazione dopo = EstraiFatture({raccolte[0]}, win::SystemPath(Cartella()), "");
  btr::SetIoFault(nullptr);
  EXPECT_TRUE(dopo.rifiutate.empty()) << RapportoEstrazione(dopo);
  EXPECT_EQ(Nomi(dopo.scritti), std::vector<std::string>{primo});
  EXPECT_EQ(ProgressivoLetto(), 2);
  EXPECT_EQ(cartella.entryList(QDir::Files | QDir::Hidden),
            (QStringList{QString::fromStdString(primo), QString::fromStdString(secondo)}));
  for (const std::string& nome : {primo, secondo}) {
    const std::string percorso = Cartella() + "/" + nome;
    EXPECT_EQ(fatturapa::ValidaSchema(percorso), "") << nome;
    const std::string numero = nome == primo ? "1" : "2";
    EXPECT_NE(Contenuto(percorso).find("<Numero>" + numero + "</Numero>"), std::string::npos) << nome;
  }
  ChiudiTuttiIFile();
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  EXPECT_DATA_SOUND();
}

// The ways a file is held back with its number: a failed rename (the
// number stored), a commit of the number that cannot be read back.
enum class Trattenuto { Rinomina, Rilettura };

std::string NomeTrattenuto(Trattenuto t) { return t == Trattenuto::Rinomina ? "rename" : "read-back"; }

class FileTrattenutiTest : public EstrazioneXmlTest {
 protected:
  // Extracts with the file of the one invoice held back; its reason.
  std::string Trattieni(Trattenuto modo, const std::vector<DatiFatturaXML>& raccolte) {
    EsitoEstrazione e;
    if (modo == Trattenuto::Rinomina) {
      CExportSink::FailStepForTesting(6, EIO);
      e = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
      CExportSink::FailStepForTesting(0, 0);
    } else {
      ChiudiTuttiIFile();
      gSottoDati = Root();
      btr::SetIoFault(FineNonRiletta);
      EXPECT_EQ(ApriTuttiIFile(Source(), 0), 1);
      gNonSiLegge = true;
      e = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
      EXPECT_FALSE(gNonSiLegge) << "the read-back never failed";
      gNonSiLegge = false;
      btr::SetIoFault(nullptr);
      box_.Clear();
    }
    EXPECT_TRUE(e.scritti.empty());
    EXPECT_EQ(QDir(QString::fromStdString(Cartella())).entryList(QDir::Files | QDir::Hidden).size(), 0);
    return e.rifiutate.size() == 1 ? e.rifiutate[0].motivo : "refused " + std::to_string(e.rifiutate.size());
  }
};

// A number held for an invoice whose file the disk kept back is written
// with the invoice as stored when its file is written: changed meanwhile,
// the file under that number is the invoice changed; deleted, no file, and
// the clerk reads that the number stays unused, which no later extraction
// gives again.
TEST_F(FileTrattenutiTest, TheHeldNumberIsWrittenWithTheInvoiceAsStoredThen) {
  for (const Trattenuto modo : {Trattenuto::Rinomina, Trattenuto::Rilettura}) {
    for (const bool cancellata : {false, true}) {
      SCOPED_TRACE(NomeTrattenuto(modo) + (cancellata ? ", deleted" : ", changed"));
      if (modo == Trattenuto::Rilettura && OnServer()) continue;  // the fault is below the local files
      ASSERT_TRUE(QDir(dir_.filePath("xml")).removeRecursively());
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Cartella())));
      const int primo = ProgressivoLetto() + 1;
      tag_FDV a = Documento(D(15, 1, 2024), kDitta);
      Salva(&a, Riga(2, 50, 22));
      const std::vector<DatiFatturaXML> raccolte = Raccogli({D(15, 1, 2024), D(15, 1, 2024)});
      ASSERT_EQ(raccolte.size(), 1u);
      EXPECT_NE(Trattieni(modo, raccolte).find(TestoNumero(primo)), std::string::npos);
      // The commit not read back did not land here: the number is not
      // stored, and stays free for the next invoice.
      const bool salvato = modo == Trattenuto::Rinomina;
      ASSERT_EQ(ProgressivoLetto(), salvato ? primo : primo - 1);

      if (cancellata) {
        ASSERT_EQ(fdv.CancellaFDV(&f1, &a), 1);
      } else {
        Salva(&a, Riga(1, 1000, 22));  // 122,00 + 1.220,00
      }
      const EsitoEstrazione e = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
      const std::string nome = NomeFileFattura("01234560017", gEsercizio, primo);
      const QStringList file = QDir(QString::fromStdString(Cartella())).entryList(QDir::Files | QDir::Hidden);
      if (cancellata) {
        EXPECT_TRUE(e.scritti.empty());
        ASSERT_EQ(e.rifiutate.size(), 1u);
        EXPECT_EQ(win::Cp1252ToUtf8(e.rifiutate[0].motivo),
                  salvato ? "fattura cancellata dopo l'elaborazione: il progressivo di invio " + TestoNumero(primo) +
                                " resta inutilizzato."
                          : "fattura cancellata dopo l'elaborazione");
        EXPECT_TRUE(file.empty()) << file.join(",").toStdString();
        EXPECT_EQ(ProgressivoLetto(), salvato ? primo : primo - 1);
        // The number is held no longer: unused when stored, else the next.
        tag_FDV b = Documento(D(20, 1, 2024), kPrivato, "RD");
        Salva(&b, Riga(1, 80, 22));
        const EsitoEstrazione dopo =
            EstraiFatture(Raccogli({D(20, 1, 2024), D(20, 1, 2024)}), win::SystemPath(Cartella()), "");
        EXPECT_EQ(Nomi(dopo.scritti),
                  std::vector<std::string>{NomeFileFattura("01234560017", gEsercizio, salvato ? primo + 1 : primo)});
        EXPECT_TRUE(dopo.rifiutate.empty()) << RapportoEstrazione(dopo);
        ASSERT_EQ(fdv.CancellaFDV(&f1, &b), 1);
      } else {
        EXPECT_EQ(Nomi(e.scritti), std::vector<std::string>{nome});
        EXPECT_TRUE(e.rifiutate.empty()) << RapportoEstrazione(e);
        EXPECT_EQ(file, QStringList{QString::fromStdString(nome)});
        const std::string percorso = Cartella() + "/" + nome;
        EXPECT_EQ(fatturapa::ValidaSchema(percorso), "");
        EXPECT_EQ(::testing::PrintToString(fatturapa::ControllaRegole(percorso)), "{}");
        const std::string xml = Contenuto(percorso);
        EXPECT_NE(xml.find("<ImportoTotaleDocumento>1342.00</ImportoTotaleDocumento>"), std::string::npos) << xml;
        EXPECT_NE(xml.find("<ProgressivoInvio>" + TestoNumero(primo) + "</ProgressivoInvio>"), std::string::npos);
        EXPECT_EQ(ProgressivoLetto(), primo);
        ASSERT_EQ(fdv.CancellaFDV(&f1, &a), 1);
      }
      // Nothing is held any more.
      EXPECT_TRUE(EstraiFatture({}, win::SystemPath(Cartella()), "").rifiutate.empty());
      EXPECT_DATA_SOUND();
      if (HasFailure()) return;
    }
  }
}

// A number held for an invoice renumbered or redated meanwhile: the clerk
// reads where the invoice is now and that the number stays unused, and the
// invoice, collected again under its new key, has its file under the next
// number in the same extraction.
TEST_F(FileTrattenutiTest, AHeldInvoiceRenumberedOrRedatedIsSaidWhereItIsNow) {
  for (const bool ridatata : {false, true}) {
    SCOPED_TRACE(ridatata ? "redated" : "renumbered");
    ASSERT_TRUE(QDir(dir_.filePath("xml")).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Cartella())));
    const int primo = ProgressivoLetto() + 1;
    tag_FDV a = Documento(D(15, 1, 2024), kDitta);
    Salva(&a, Riga(2, 50, 22));
    EXPECT_NE(Trattieni(Trattenuto::Rinomina, Raccogli({D(15, 1, 2024), D(15, 1, 2024)})).find(TestoNumero(primo)),
              std::string::npos);
    ASSERT_EQ(ProgressivoLetto(), primo);

    tag_FDV salvata;
    ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&salvata, a.Data(), a.Numero()), 1);
    tag_FDV t = salvata;
    int32_t n = 0;
    ASSERT_EQ(fdv.GetNextNumFDV(&n, "  "), 1);
    if (ridatata)
      t.SetData(D(16, 1, 2024));
    else
      t.SetNumero(fdv.CodificaNumSerie(n + 4, "  "));
    ASSERT_EQ(fdv.MemorizzaTestataFDV(&f1, &salvata, &t, 0), 1) << ::testing::PrintToString(box_.Texts());
    const std::string numero = std::to_string(ridatata ? n - 1 : n + 4);
    const std::string ora = "n. " + numero + (ridatata ? " del 16/01/2024" : " del 15/01/2024");

    const EsitoEstrazione e =
        EstraiFatture(Raccogli({D(15, 1, 2024), D(16, 1, 2024)}), win::SystemPath(Cartella()), "");
    ASSERT_EQ(e.rifiutate.size(), 1u) << RapportoEstrazione(e);
    EXPECT_EQ(win::Cp1252ToUtf8(e.rifiutate[0].motivo),
              std::string(ridatata ? "data della fattura cambiata" : "fattura rinumerata") +
                  " dopo l'elaborazione (ora è la " + ora +
                  ", tra le fatture di questa estrazione): il progressivo di invio " + TestoNumero(primo) +
                  " resta inutilizzato.");
    EXPECT_EQ(Nomi(e.scritti), std::vector<std::string>{NomeFileFattura("01234560017", gEsercizio, primo + 1)});
    EXPECT_NE(Contenuto(e.scritti.at(0)).find("<Numero>" + numero + "</Numero>"), std::string::npos);
    // Nothing is held any more.
    EXPECT_TRUE(EstraiFatture({}, win::SystemPath(Cartella()), "").rifiutate.empty());
    ASSERT_EQ(fdv.CancellaFDV(&f1, &t), 1);
    EXPECT_DATA_SOUND();
    if (HasFailure()) return;
  }
}

// A number held for an invoice whose name another file took meanwhile (a
// workstation that took the number after a commit of unknown outcome, or
// another program): the other file stays as it is, the clerk reads it,
// and the invoice extracted again takes a new number.
TEST_F(FileTrattenutiTest, AHeldFileNeverReplacesAnotherFile) {
  for (const Trattenuto modo : {Trattenuto::Rinomina, Trattenuto::Rilettura}) {
    SCOPED_TRACE(NomeTrattenuto(modo));
    if (modo == Trattenuto::Rilettura && OnServer()) continue;
    ASSERT_TRUE(QDir(dir_.filePath("xml")).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Cartella())));
    const int primo = ProgressivoLetto() + 1;
    const double data = D(15 + primo, 1, 2024);
    tag_FDV a = Documento(data, kDitta);
    Salva(&a, Riga(2, 50, 22));
    const std::vector<DatiFatturaXML> raccolte = Raccogli({data, data});
    ASSERT_EQ(raccolte.size(), 1u);
    Trattieni(modo, raccolte);
    const std::string nome = NomeFileFattura("01234560017", gEsercizio, primo);
    const std::string altro = Cartella() + "/" + nome;
    std::ofstream(altro) << "altra postazione";
    // Its number stored, by this extraction or by the other workstation.
    if (ProgressivoLetto() < primo) {
      tag_TabPFXM rec;
      ASSERT_EQ(LeggiContatoreTabelle(rec.bytes, tag_TabPFXM::kSize, tag_TabPFXM::kCodice, "PFXM", "PFXM"), 0);
      rec.SetProgressivo(primo);
      uint32_t len = tag_TabPFXM::kSize;
      ASSERT_EQ(gBtFile.UpdateTabRec(&gPB[PB_TAB], rec.bytes, &len, "PFXM", BtSilenzio::Segnala), 0);
    }

    const EsitoEstrazione e = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
    EXPECT_TRUE(e.scritti.empty());
    ASSERT_EQ(e.rifiutate.size(), 1u);
    EXPECT_EQ(win::Cp1252ToUtf8(e.rifiutate[0].motivo),
              "il file " + nome + " esiste già e non è stato sostituito: il progressivo di invio " +
                  TestoNumero(primo) +
                  " non vale per questa fattura, che estratta di nuovo avrà un nuovo progressivo.");
    EXPECT_EQ(Contenuto(altro), "altra postazione");
    EXPECT_EQ(QDir(QString::fromStdString(Cartella())).entryList(QDir::Files | QDir::Hidden),
              QStringList{QString::fromStdString(nome)});

    const EsitoEstrazione dopo = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
    const std::string nuovo = NomeFileFattura("01234560017", gEsercizio, primo + 1);
    EXPECT_EQ(Nomi(dopo.scritti), std::vector<std::string>{nuovo});
    EXPECT_TRUE(dopo.rifiutate.empty()) << RapportoEstrazione(dopo);
    EXPECT_EQ(fatturapa::ValidaSchema(Cartella() + "/" + nuovo), "");
    EXPECT_EQ(Contenuto(altro), "altra postazione");
    EXPECT_EQ(ProgressivoLetto(), primo + 1);
    EXPECT_DATA_SOUND();
    if (HasFailure()) return;
  }
}

// The folder's sync failing after the rename, and the removal of the file
// too: the file is whole in place with its number stored, so it is said
// written, and a program started again that extracts what was not said
// written leaves one file for the invoice.
TEST_F(EstrazioneXmlTest, AFileLeftInPlaceWithItsNumberIsWrittenAlsoForAFreshProgram) {
  tag_FDV a = Documento(D(15, 1, 2024), kDitta);
  Salva(&a, Riga(2, 50, 22));
  const std::vector<DatiFatturaXML> raccolte = Raccogli();
  const QDir cartella(QString::fromStdString(Cartella()));
  ASSERT_TRUE(QDir().mkpath(cartella.path()));
  const std::string nome = NomeFileFattura("01234560017", gEsercizio, 1);
  // The first program: steps 7 (the folder's sync), 8 (the removal) on fail.
  ChiudiTuttiIFile();
  int tubo[2];
  ASSERT_EQ(::pipe(tubo), 0);
  const pid_t programma = fork();
  ASSERT_GE(programma, 0);
  if (programma == 0) {
    ::close(tubo[0]);
    if (ApriTuttiIFile(Source(), 0) != 1) _exit(1);
    CExportSink::FailStepForTesting(7, EIO, true);
    const EsitoEstrazione e = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
    CExportSink::FailStepForTesting(0, 0);
    ChiudiTuttiIFile();
    // The numbers of the invoices said written, then the report.
    std::string detto;
    for (const DatiFatturaXML& d : raccolte) {
      bool rifiutata = false;
      for (const FatturaRifiutata& r : e.rifiutate) rifiutata |= r.data == d.fattura.Data();
      if (!rifiutata) detto += std::to_string(d.fattura.Numero()) + ",";
    }
    detto += "|" + RapportoEstrazione(e);
    _exit(::write(tubo[1], detto.data(), detto.size()) == static_cast<ssize_t>(detto.size()) ? 0 : 2);
  }
  ::close(tubo[1]);
  std::string detto;
  char buf[4096];
  for (ssize_t n; (n = ::read(tubo[0], buf, sizeof buf)) > 0;) detto.append(buf, static_cast<size_t>(n));
  ::close(tubo[0]);
  int stato = 0;
  waitpid(programma, &stato, 0);
  ASSERT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
  EXPECT_EQ(win::Cp1252ToUtf8(detto), "1,|File scritti: 1\n" + nome);

  // The program started again: the invoices not said written extracted.
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  std::vector<DatiFatturaXML> ancora;
  for (const DatiFatturaXML& d : raccolte)
    if (detto.find(std::to_string(d.fattura.Numero()) + ",") >= detto.find('|')) ancora.push_back(d);
  if (!ancora.empty()) EstraiFatture(ancora, win::SystemPath(Cartella()), "");
  EXPECT_EQ(cartella.entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromStdString(nome)});
  EXPECT_EQ(fatturapa::ValidaSchema(Cartella() + "/" + nome), "");
  EXPECT_EQ(ProgressivoLetto(), 1);
  EXPECT_DATA_SOUND();
}

// Another process sweeping the folder (a workstation in another PID
// namespace, sharing the folder) while the number of a prepared file is
// stored: to it the process id in the file's name means nothing, which is
// shown here by giving the name a finished process's id meanwhile.
namespace spazzino {
std::string gCartella;
int gVia = -1, gFatto = -1;  // pipes to and from the sweeping process
bool gArmato = false;
std::string gVisto;  // what the sweep did to the file

int DuranteIlNumero(btr::IoOp op, const char*) {
  if (!gArmato || op != btr::IoOp::Write) return 0;
  QStringList temp = QDir(QString::fromStdString(gCartella)).entryList({".*.tmp"}, QDir::Files | QDir::Hidden);
  if (temp.size() != 1) return 0;
  gArmato = false;
  const pid_t finito = fork();
  if (finito == 0) _exit(0);
  waitpid(finito, nullptr, 0);
  const std::string mio = gCartella + "/" + temp[0].toStdString();
  const std::string altro =
      mio.substr(0, mio.find_last_of('.', mio.size() - 5)) + "." + std::to_string(finito) + "-1.tmp";
  char c = 's';
  if (::rename(mio.c_str(), altro.c_str()) != 0 || ::write(gVia, &c, 1) != 1 || ::read(gFatto, &c, 1) != 1) {
    gVisto = "sweep not run";
    return 0;
  }
  gVisto = ::rename(altro.c_str(), mio.c_str()) == 0 ? "left" : "swept";
  return 0;
}
}  // namespace spazzino

TEST_F(EstrazioneXmlTest, AnotherProcessSweepingWhileTheNumberIsStoredLeavesTheFile) {
  // The moment is found by the first write of the local record files; the
  // folder of the file is local on either data root.
  if (OnServer()) GTEST_SKIP() << "the number is stored on the server: no local write marks the moment";
  tag_FDV a = Documento(D(15, 1, 2024), kDitta);
  Salva(&a, Riga(2, 50, 22));
  const std::vector<DatiFatturaXML> raccolte = Raccogli();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Cartella())));
  // The hook sees the files opened after it is set; the sweeping process
  // is started with them open (the company's lock is this process's).
  ChiudiTuttiIFile();
  btr::SetIoFault(spazzino::DuranteIlNumero);
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  int via[2], fatto[2];
  ASSERT_EQ(::pipe(via), 0);
  ASSERT_EQ(::pipe(fatto), 0);
  const pid_t altro = fork();
  ASSERT_GE(altro, 0);
  if (altro == 0) {
    // Each 's' opens a sink in the folder (which sweeps it), then answers.
    ::close(via[1]);
    ::close(fatto[0]);
    char c;
    while (::read(via[0], &c, 1) == 1) {
      CExportSink sink;
      sink.Open(Cartella() + "/altro.csv");
      sink.Abandon();
      if (::write(fatto[1], &c, 1) != 1) _exit(1);
    }
    _exit(0);
  }
  ::close(via[0]);
  ::close(fatto[1]);
  spazzino::gCartella = Cartella();
  spazzino::gVia = via[1];
  spazzino::gFatto = fatto[0];
  spazzino::gArmato = true;
  const EsitoEstrazione e = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
  btr::SetIoFault(nullptr);
  ::close(via[1]);
  waitpid(altro, nullptr, 0);
  ::close(fatto[0]);
  EXPECT_EQ(spazzino::gVisto, "left");
  EXPECT_EQ(Nomi(e.scritti), std::vector<std::string>{"IT01234560017_24001.xml"});
  EXPECT_TRUE(e.rifiutate.empty()) << (e.rifiutate.empty() ? "" : e.rifiutate[0].motivo);
  for (const std::string& p : e.scritti) EXPECT_EQ(fatturapa::ValidaSchema(p), "") << p;
  EXPECT_EQ(QDir(QString::fromStdString(Cartella())).entryList(QDir::Files | QDir::Hidden),
            QStringList{"IT01234560017_24001.xml"});
  ChiudiTuttiIFile();
  EXPECT_EQ(ProgressivoSalvato(), 1);
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  EXPECT_DATA_SOUND();
}

TEST_F(EstrazioneXmlTest, TheDialogCollectsExtractsIntoTheChosenFolderAndReports) {
  DueFatture();
  win::ScopedScriptedModalRunner runner;
  win::ScopedScriptedFolderChooser cartelle;
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Cartella())));
  cartelle.Answer(Cartella());
  runner.Expect([&](QDialog& q) {
    auto& d = dynamic_cast<CEstrazioneFattureXML&>(q);
    EXPECT_EQ(d.windowTitle(), "Estrazione Fatture XML");
    EXPECT_FALSE(d.GetDlgItem(CEstrazioneFattureXML::kFilePerCliente)->isEnabled());
    d.OnEstraiXML();  // nothing collected: nothing happens
    EXPECT_TRUE(box_.Texts().empty());
    d.OnElabora();
    EXPECT_EQ(d.Fatture().size(), 3u);
    EXPECT_TRUE(d.GetDlgItem(CEstrazioneFattureXML::kEstrai)->isEnabled());
    d.OnEstraiXML();
    d.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  CEstrazioneFattureXML dlg;
  dlg.DoModal();
  ASSERT_EQ(box_.Texts().size(), 2u);
  EXPECT_EQ(box_.Texts()[0], "Elaborazione terminata");
  EXPECT_EQ(box_.Texts()[1],
            "Estrazione terminata\n\nFile scritti: 2\nIT01234560017_24001.xml\nIT01234560017_24002.xml\n\n"
            "Fatture rifiutate: 1\nFattura 2 del 16/01/2024: riga 1: natura IVA N2 non ammessa");
  EXPECT_EQ(QDir(QString::fromStdString(Cartella())).entryList(QDir::Files).size(), 2);
  box_.Clear();
}

// An accented folder: chosen with "...", the field shows it as it is and
// the files go into it; typed by hand, the same.
TEST_F(EstrazioneXmlTest, AnAccentedFolderChosenOrTyped) {
  DueFatture();
  const std::string scelta = dir_.path().toStdString() + "/Fatture Però";
  const std::string digitata = dir_.path().toStdString() + "/Caffè";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(scelta)));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(digitata)));
  win::ScopedScriptedModalRunner runner;
  win::ScopedScriptedFolderChooser cartelle;
  cartelle.Answer(scelta);
  runner.Expect([&](QDialog& q) {
    auto& d = dynamic_cast<CEstrazioneFattureXML&>(q);
    CZEFInput campo = CZEFInput::FromItem(&d, CEstrazioneFattureXML::kCartella);
    campo.SetEditText("", 255);
    d.OnElabora();
    d.OnEstraiXML();  // an empty field asks for the folder
    EXPECT_EQ(campo.GetEditText(), win::Utf8ToCp1252(scelta));
    EXPECT_EQ(d.GetDlgItem(CEstrazioneFattureXML::kCartella)->property("text").toString(),
              QString::fromStdString(scelta));
    campo.SetEditText(win::Utf8ToCp1252(digitata), 255);
    d.OnEstraiXML();
    // "..." opens at the folder typed, or at the nearest one that exists.
    for (const std::string& testo : {digitata, digitata + "/Nuova/"}) {
      campo.SetEditText(win::Utf8ToCp1252(testo), 255);
      cartelle.Cancel();
      EXPECT_EQ(d.ScegliCartella(), "");
      EXPECT_EQ(cartelle.asked.back().startFolder, digitata);
      EXPECT_EQ(campo.GetEditText(), win::Utf8ToCp1252(testo));
    }
    d.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  CEstrazioneFattureXML dlg;
  dlg.DoModal();
  EXPECT_EQ(QDir(QString::fromStdString(scelta)).entryList(QDir::Files).size(), 2);
  EXPECT_EQ(QDir(QString::fromStdString(digitata)).entryList(QDir::Files).size(), 2);
  ASSERT_EQ(box_.Texts().size(), 3u) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(box_.Texts()[1].rfind("Estrazione terminata\n\nFile scritti: 2\n", 0), 0u) << box_.Texts()[1];
  EXPECT_EQ(box_.Texts()[2].rfind("Estrazione terminata\n\nFile scritti: 2\n", 0), 0u) << box_.Texts()[2];
  box_.Clear();
}

TEST_F(EstrazioneXmlTest, NothingWrittenIsNotReportedAsAnExtraction) {
  tag_FDV b = Documento(D(16, 1, 2024), kDitta);
  Salva(&b, Riga(1, 40, 0, "GEN"));
  win::ScopedScriptedModalRunner runner;
  runner.Expect([&](QDialog& q) {
    auto& d = dynamic_cast<CEstrazioneFattureXML&>(q);
    CZEFInput::FromItem(&d, CEstrazioneFattureXML::kCartella).SetEditText(Cartella(), 255);
    d.OnElabora();
    d.OnEstraiXML();
    d.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Cartella())));
  CEstrazioneFattureXML dlg;
  dlg.DoModal();
  ASSERT_EQ(box_.Texts().size(), 2u);
  EXPECT_EQ(
      box_.Texts()[1],
      "Nessun file scritto.\n\nFatture rifiutate: 1\nFattura 1 del 16/01/2024: riga 1: natura IVA N2 non ammessa");
  box_.Clear();
}

}  // namespace
