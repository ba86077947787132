// Creation of a data file by number, the version record of the tables file,
// the start-up version check and the upgrade of older databases. The
// upgrade's file moves happen outside the engine's transaction, so they are
// logged and settled only once the transaction has committed or rolled back.
#include <fcntl.h>
#include <unistd.h>

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Btrieve.h"
#include "Cp1252.h"
#include "DataRoot.h"
#include "Format.h"
#include "SystemError.h"
#include "ZEFBtFile.h"
#include "ZEFOrvFile.h"

namespace fs = std::filesystem;

namespace {

// Database versions at which each upgrade step became necessary.
constexpr int kVersionHistory = 101;
constexpr int kVersionNotes = 111;
constexpr int kVersionVatCausals = 112;
constexpr int kVersionInvoiceLines = 114;

// File numbers the upgrade touches in the caller's table.
constexpr int kFileInvoiceLines = 7;
constexpr int kFileVatCausals = 11;
constexpr int kFileNotes = 37;
constexpr int kFileHistory = 55;

const char* const kAskUpgrade = "È necessario aggiornare il database dalla versione %.02lf alla versione %.02lf?\n"_cp
                                "Procedo con l'aggiornamento del database";
const char* const kAskConversion =
    "Per procedere è necessario che tutte le altre\nsessioni di Orvia siano chiuse.\n"_cp
    "È consigliabile aver eseguito le copie\nprima di proseguire.\nProcedo con la conversione?"_cp;

// What the running upgrade did to files behind the engine's back.
struct UpgradeLog {
  struct Moved {  // X.Btr renamed to X.Tmp and created anew
    tag_BTRVFilePrm* prm;
    std::string btr;
    std::string tmp;
  };
  struct Created {  // a file that did not exist before the upgrade
    tag_BTRVFilePrm* prm;
    std::string path;
  };
  std::vector<Moved> moved;
  std::vector<Created> created;
  std::vector<tag_BTRVFilePrm*> opened;
  std::vector<std::string> staleBackups;  // left by an earlier, committed upgrade
};

class WaitCursor {
 public:
  WaitCursor() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (shown_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~WaitCursor() {
    if (shown_) QGuiApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool shown_;
};

// The path of a data file; a file whose name differs only in case (copied
// from elsewhere) is found as it is, as the program opens it.
std::string DataPath(const std::string& folder, const char* name, const char* extension) {
  const std::string wanted = std::string(name) + extension;
  const std::string exact = dataroot::Join(folder, wanted);
  if (dataroot::Exists(exact)) return exact;
  std::vector<dataroot::Entry> entries;
  dataroot::List(folder, entries);
  for (const auto& entry : entries) {
    const std::string& found = entry.name;
    if (found.size() == wanted.size() && std::equal(found.begin(), found.end(), wanted.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return dataroot::Join(folder, found);
  }
  return exact;
}

// Writes a path into a descriptor; refuses one that does not fit.
bool SetFileName(tag_BTRVFilePrm* prm, const std::string& path) {
  if (path.size() >= sizeof prm->FileName) return false;
  std::memset(prm->FileName, 0, sizeof prm->FileName);
  std::memcpy(prm->FileName, path.data(), path.size());
  return true;
}

// The system error a data-root result stands for, for the message.
int ErrorOf(dataroot::Result r) {
  switch (r) {
    case dataroot::Result::NotFound:
      return ENOENT;
    case dataroot::Result::Exists:
      return EEXIST;
    case dataroot::Result::Denied:
    case dataroot::Result::NoRights:
    case dataroot::Result::NoSchema:
    case dataroot::Result::OwnerOnly:
      return EACCES;
    case dataroot::Result::Unreachable:
      return EHOSTUNREACH;
    default:
      return EIO;
  }
}

// What failed when a file kept aside could not go back in its place.
std::string RimessoAlPosto(const std::string& tmp, const std::string& btr) {
  return win::Format("Il file\n%s\nnon si è potuto rimettere al posto di\n%s"_cp, tmp.c_str(), btr.c_str());
}

// Removes a file; one already gone is no failure.
bool RemoveFile(CZEFOrvFile& orv, DestinoAvvisi& avvisi, const std::string& path) {
  const dataroot::Result r = dataroot::Remove(path);
  if (r == dataroot::Result::Ok || r == dataroot::Result::NotFound) return true;
  orv.MessageErrorSystem(avvisi, ErrorOf(r), win::Format("Il file\n%s\nnon si è potuto cancellare"_cp, path.c_str()));
  return false;
}

void BuildDefinition(CZEFOrvFile& orv, int fileNumber, tag_FileDefinition* def) {
  std::memset(def, 0, sizeof *def);
  switch (fileNumber) {
    case 0:
      orv.MakeFileDef_Tab(def);
      break;
    case 1:
      orv.MakeFileDef_PDC(def);
      break;
    case 2:
      orv.MakeFileDef_MCO(def);
      break;
    case 3:
      orv.MakeFileDef_MAG(def);
      break;
    case 4:
      orv.MakeFileDef_BDV(def);
      break;
    case 5:
      orv.MakeFileDef_DBV(def);
      break;
    case 6:
      orv.MakeFileDef_FDV(def);
      break;
    case 7:
      orv.MakeFileDef_DFV(def);
      break;
    case 8:
      orv.MakeFileDef_PFV(def);
      break;
    case 9:
      orv.MakeFileDef_PGM(def);
      break;
    case 10:
      orv.MakeFileDef_CCO(def);
      break;
    case 11:
      orv.MakeFileDef_CIV(def);
      break;
    case 12:
      orv.MakeFileDef_PIV(def);
      break;
    case 13:
      orv.MakeFileDef_BAN(def);
      break;
    case 14:
      orv.MakeFileDef_CMA(def);
      break;
    case 15:
      orv.MakeFileDef_MMA(def);
      break;
    case 16:
      orv.MakeFileDef_CMN(def);
      break;
    case 17:
      orv.MakeFileDef_DFC(def);
      break;
    case 18:
      orv.MakeFileDef_SCL(def);
      break;
    case 19:
      orv.MakeFileDef_SFO(def);
      break;
    case 20:
      orv.MakeFileDef_OCL(def);
      break;
    case 21:
      orv.MakeFileDef_DOC(def);
      break;
    case 22:
      orv.MakeFileDef_DIB(def);
      break;
    case 23:
      orv.MakeFileDef_CTG(def);
      break;
    case 24:
      orv.MakeFileDef_MAC(def);
      break;
    case 25:
      orv.MakeFileDef_MAR(def);
      break;
    case 26:
      orv.MakeFileDef_ARC(def);
      break;
    case 27:
      orv.MakeFileDef_OFO(def);
      break;
    case 28:
      orv.MakeFileDef_DOF(def);
      break;
    case 29:
      orv.MakeFileDef_CAC(def);
      break;
    case 30:
      orv.MakeFileDef_FIL(def);
      break;
    case 33:
      orv.MakeFileDef_Lav(def);
      break;
    case 34:
      orv.MakeFileDef_MLa(def);
      break;
    case 35:
      orv.MakeFileDef_CFe(def);
      break;
    case 36:
      orv.MakeFileDef_MFe(def);
      break;
    case 37:
      orv.MakeFileDef_NPC(def);
      break;
    case 38:
      orv.MakeFileDef_LIF(def);
      break;
    case 40:
      orv.MakeFileDef_BDA(def);
      break;
    case 41:
      orv.MakeFileDef_DBA(def);
      break;
    case 42:
      orv.MakeFileDef_TXT(def);
      break;
    case 43:
      orv.MakeFileDef_TSc(def);
      break;
    case 44:
      orv.MakeFileDef_MTs(def);
      break;
    case 45:
      orv.MakeFileDef_TabCONAI(def);
      break;
    case 46:
      orv.MakeFileDef_DisCONAI(def);
      break;
    case 55:
      orv.MakeFileDef_STO(def);
      break;
    default:
      break;  // an empty definition, which the engine refuses
  }
}

// A data file as the upgrade finds it on disk.
struct FileState {
  enum Kind { Missing, Unreadable, OldLayout, NewLayout } kind = Missing;
  int status = 0;
  long records = 0;
};

// Whether the open file's record length and key segments are those of
// the current definition of its file number.
bool MatchesDefinition(CZEFOrvFile& orv, const tag_BTRVFilePrm& prm, int fileNumber) {
  tag_FileDefinition def;
  BuildDefinition(orv, fileNumber, &def);
  if (std::memcmp(prm.StatBuf, def.Data, 2) != 0) return false;  // record length
  for (int s = 0; s < 128; ++s) {
    const KeySegmentSpec want = ReadKeySegment(def.Data, s), have = ReadKeySegment(prm.StatBuf, s);
    if (want.position == 0) return true;
    if (want.position != have.position || want.length != have.length) return false;
    if ((want.flags & KF_SEGMENTED) != (have.flags & KF_SEGMENTED)) return false;
  }
  return true;
}

FileState Inspect(CZEFOrvFile& orv, const std::string& path, int fileNumber) {
  FileState state;
  if (!dataroot::Exists(path)) return state;
  tag_BTRVFilePrm prm{};
  if (!SetFileName(&prm, path)) {
    state.kind = FileState::Unreadable;
    state.status = B_INVALID_FILENAME;
    return state;
  }
  state.status = gBtFile.OpenFile(&prm, 0, nullptr, BtSilenzio::Tace);
  if (state.status != 0) {
    state.kind = FileState::Unreadable;
    return state;
  }
  int32_t records = 0;
  std::memcpy(&records, prm.StatBuf + 6, 4);
  state.records = records;
  state.kind = MatchesDefinition(orv, prm, fileNumber) ? FileState::NewLayout : FileState::OldLayout;
  gBtFile.CloseFile(&prm, BtSilenzio::Tace);
  return state;
}

struct Conversion {
  int fileNumber;
  const char* diskName;
  uint32_t oldLength;
  uint32_t newLength;
  const char* whereRead;
  const char* whereInsert;
  void (*map)(const unsigned char* oldRec, unsigned char* newRec);
};

void MapNotes(const unsigned char* o, unsigned char* n) {
  static const struct {
    int to, length, from;
  } kMap[] = {{0, 54, 0},      {68, 50, 54},     {132, 50, 566},  {196, 20, 104}, {228, 20, 124},
              {260, 20, 144},  {292, 20, 164},   {324, 32, 184},  {580, 32, 616}, {836, 32, 648},
              {1092, 32, 680}, {1348, 263, 712}, {1611, 350, 216}};
  for (const auto& m : kMap) std::memcpy(n + m.to, o + m.from, m.length);
}

// Fields from offset 105 on move 140 bytes further.
void MapInvoiceLines(const unsigned char* o, unsigned char* n) {
  std::memcpy(n, o, 105);
  std::memcpy(n + 245, o + 105, 340);
}

const Conversion kNotes = {
    kFileNotes, "Not_PDC", 1024, 2048, "NPC (GetGreaterRec - Conversione)", "NPC (Insert - Conversione", MapNotes};
const Conversion kInvoiceLines = {
    kFileInvoiceLines,           "FDV_DET",      1024, 1024, "DFV (GetGreaterRec - Conversione)",
    "DFV (Insert - Conversione", MapInvoiceLines};

// An earlier upgrade that stopped (crash, failed rollback) between moving
// X.Btr aside and committing leaves X.Tmp beside an empty or missing new
// X.Btr: put the original back before anything else looks at the file.
int RecoverConversion(CZEFOrvFile& orv, DestinoAvvisi& avvisi, const std::string& yearFolder, const Conversion& c) {
  std::string btr = DataPath(yearFolder, c.diskName, ".Btr");
  std::string tmp = DataPath(yearFolder, c.diskName, ".Tmp");
  if (!dataroot::Exists(tmp)) return 0;
  FileState state = Inspect(orv, btr, c.fileNumber);
  bool interrupted = state.kind == FileState::Missing || (state.kind == FileState::NewLayout && state.records == 0);
  if (!interrupted) return 0;
  if (dataroot::Result r = dataroot::Rename(tmp, btr, true); r != dataroot::Result::Ok) {
    orv.MessageErrorSystem(avvisi, ErrorOf(r), RimessoAlPosto(tmp, btr));
    return 1;
  }
  return 0;
}

// Converts X.Btr of the fiscal-year folder to its current layout: X.Btr is
// moved to X.Tmp, created anew in the caller's element and filled from
// X.Tmp. X.Tmp stays until the transaction has committed.
int ConvertFile(CZEFOrvFile& orv, DestinoAvvisi& avvisi, tag_BTRVFilePrm* table, const std::string& yearFolder,
                const Conversion& c, UpgradeLog& log) {
  std::string btr = DataPath(yearFolder, c.diskName, ".Btr");
  std::string tmp = DataPath(yearFolder, c.diskName, ".Tmp");
  FileState state = Inspect(orv, btr, c.fileNumber);
  switch (state.kind) {
    case FileState::Missing:  // nothing to convert: it is created in the new layout on open
      return 0;
    case FileState::NewLayout:  // converted by an earlier upgrade
      if (dataroot::Exists(tmp)) log.staleBackups.push_back(tmp);
      return 0;
    case FileState::Unreadable:
      gBtFile.BtError(B_OPEN, state.status, btr.c_str());
      return state.status;
    case FileState::OldLayout:
      break;
  }

  if (!avvisi.Domanda(kAskConversion)) return -1;

  if (!RemoveFile(orv, avvisi, tmp)) return 1;
  // X.Btr becomes X.Tmp; fails when X.Tmp exists.
  if (dataroot::Result r = dataroot::Rename(btr, tmp, false); r != dataroot::Result::Ok) {
    orv.MessageErrorSystem(avvisi, ErrorOf(r),
                           win::Format("Il file\n%s\nnon si è potuto rinominare in\n%s"_cp, btr.c_str(), tmp.c_str()));
    return 1;
  }

  tag_BTRVFilePrm* element = table + c.fileNumber;
  log.moved.push_back({element, btr, tmp});
  if (!SetFileName(element, btr)) return B_INVALID_FILENAME;
  int status = orv.CreateDBOrvFile(element, c.fileNumber, 0);
  if (status != 0) return status;

  tag_BTRVFilePrm old{};
  SetFileName(&old, tmp);
  status = gBtFile.OpenFile(&old, 0, nullptr, BtSilenzio::Segnala);
  if (status != 0) return status;
  // The buffer follows the file's own record length, which a newer or
  // crafted file may make longer than the layout being converted.
  const size_t size = std::max<size_t>(c.oldLength, old.RecordLength());
  std::vector<unsigned char> oldRec(size), newRec(c.newLength);
  unsigned char key[KEY_BUFFER_SIZE] = {};
  for (;;) {
    old.DataLen = static_cast<uint32_t>(size);
    if ((status = gBtFile.GetGreaterRec(&old, oldRec.data(), key, 0, c.whereRead)) != 0) break;
    std::fill(newRec.begin(), newRec.end(), 0);
    c.map(oldRec.data(), newRec.data());
    status = gBtFile.InsertRec(element, newRec.data(), c.whereInsert);
    if (status != 0) break;
    std::fill(oldRec.begin(), oldRec.end(), 0);
  }
  gBtFile.CloseFile(&old, BtSilenzio::Tace);
  return status == B_END_OF_FILE ? 0 : status;
}

// The names-history file: created when missing, kept when present.
int CreateHistoryFile(CZEFOrvFile& orv, tag_BTRVFilePrm* table, const std::string& yearFolder, UpgradeLog& log) {
  tag_BTRVFilePrm* element = table + kFileHistory;
  std::string path = DataPath(yearFolder, "Sto_PDC", ".Btr");
  if (!SetFileName(element, path)) return B_INVALID_FILENAME;
  if (dataroot::Exists(path)) {
    int status = gBtFile.OpenFile(element, 0, nullptr, BtSilenzio::Segnala);
    if (status == 0) log.opened.push_back(element);
    return status;
  }
  log.created.push_back({element, path});
  return orv.CreateDBOrvFile(element, kFileHistory, 0);
}

// Clears bytes 102..211 of every VAT causal.
int ResetVatCausals(tag_BTRVFilePrm* table, const std::string& companyFolder, UpgradeLog& log) {
  tag_BTRVFilePrm* element = table + kFileVatCausals;
  std::string path = DataPath(companyFolder, "CauIva", ".Btr");
  if (!dataroot::Exists(path)) return 0;  // created empty when first opened
  if (!SetFileName(element, path)) return B_INVALID_FILENAME;
  int status = gBtFile.OpenFile(element, 0, nullptr, BtSilenzio::Segnala);
  if (status != 0) return status;
  log.opened.push_back(element);
  unsigned char record[552];
  unsigned char key[KEY_BUFFER_SIZE] = {};
  for (;;) {
    status = gBtFile.GetGreaterRec(element, record, key, 0, "CIV (GetGreaterRec - Conversione) - Ver.1.12");
    if (status != 0) break;
    std::memset(record + 102, 0, 110);
    status = gBtFile.UpdateRec(element, record, "CIV (Update - Conversione) - Ver.1.12");
    if (status != 0) break;
  }
  int closed = gBtFile.CloseFile(element);
  return status == B_END_OF_FILE ? closed : status;
}

int RunUpgrade(CZEFOrvFile& orv, DestinoAvvisi& avvisi, tag_BTRVFilePrm* table, int version,
               const std::string& yearFolder, const std::string& companyFolder, UpgradeLog& log) {
  int status = 0;
  if (version < kVersionInvoiceLines && (status = RecoverConversion(orv, avvisi, yearFolder, kInvoiceLines)) != 0)
    return status;
  if (version < kVersionNotes && (status = RecoverConversion(orv, avvisi, yearFolder, kNotes)) != 0) return status;

  if (version < kVersionHistory && (status = CreateHistoryFile(orv, table, yearFolder, log)) != 0) return status;
  if (version < kVersionNotes && (status = ConvertFile(orv, avvisi, table, yearFolder, kNotes, log)) != 0)
    return status;
  if (version < kVersionVatCausals) {
    // Invoice lines already in their current layout show that this database
    // went past this step once (its version record was lost since): the
    // causals' fields hold data entered since then.
    std::string lines = DataPath(yearFolder, kInvoiceLines.diskName, ".Btr");
    if (Inspect(orv, lines, kFileInvoiceLines).kind != FileState::NewLayout &&
        (status = ResetVatCausals(table, companyFolder, log)) != 0)
      return status;
  }
  if (version < kVersionInvoiceLines && (status = ConvertFile(orv, avvisi, table, yearFolder, kInvoiceLines, log)) != 0)
    return status;
  return 0;
}

// Settles the file moves once the transaction has ended: after a commit the
// backups go; after a rollback every file goes back to what it was.
void FinishUpgrade(CZEFOrvFile& orv, DestinoAvvisi& avvisi, UpgradeLog& log, bool committed) {
  if (committed) {
    for (const auto& m : log.moved) RemoveFile(orv, avvisi, m.tmp);
    for (const auto& tmp : log.staleBackups) RemoveFile(orv, avvisi, tmp);
    return;
  }
  for (auto it = log.moved.rbegin(); it != log.moved.rend(); ++it) {
    gBtFile.CloseFile(it->prm, BtSilenzio::Tace);
    if (dataroot::Result r = dataroot::Rename(it->tmp, it->btr, true); r != dataroot::Result::Ok)
      orv.MessageErrorSystem(avvisi, ErrorOf(r), RimessoAlPosto(it->tmp, it->btr));
  }
  for (const auto& c : log.created) {
    gBtFile.CloseFile(c.prm, BtSilenzio::Tace);
    RemoveFile(orv, avvisi, c.path);
  }
  for (tag_BTRVFilePrm* prm : log.opened) gBtFile.CloseFile(prm, BtSilenzio::Tace);
}

}  // namespace

void CZEFOrvFile::FileDefinition(int fileType, tag_FileDefinition* def) { BuildDefinition(*this, fileType, def); }

int CZEFOrvFile::CreateDBOrvFile(tag_BTRVFilePrm* prm, int fileType, int mode) {
  tag_FileDefinition def;
  BuildDefinition(*this, fileType, &def);
  return gBtFile.CreateFileA(prm, &def, static_cast<int8_t>(mode));
}

int CZEFOrvFile::GetDBVersion(tag_BTRVFilePrm* prm, int* programVersion, int* databaseVersion) {
  unsigned char record[TAB_VRSN_SIZE] = {};
  uint32_t length = TAB_VRSN_SIZE;
  char key[KEY_BUFFER_SIZE] = "VRSN";
  int status = gBtFile.GetEqualTabRec(prm, record, &length, key, 0, nullptr, BtSilenzio::Tace);
  if (status == 0) {
    int32_t p = 0, d = 0;
    std::memcpy(&p, record + 4, 4);
    std::memcpy(&d, record + 8, 4);
    *programVersion = p;
    *databaseVersion = d;
    return 0;
  }
  if (status == B_DATA_BUFFER_TOO_SHORT) {
    status = gBtFile.DeleteRec(prm, "GetDBVersion(a)");
    if (status != 0) return status;
    status = B_KEY_VALUE_NOT_FOUND;
  }
  if (status == B_KEY_VALUE_NOT_FOUND) {
    std::memset(record, 0, sizeof record);
    std::memcpy(record, "VRSN", 4);
    length = TAB_VRSN_SIZE;
    *programVersion = 0;
    *databaseVersion = 0;
    return gBtFile.InsertTabRec(prm, record, &length, "GetDBVersion(a)");
  }
  gBtFile.BtError(B_GET_EQUAL, status, "GetRecordVersione(a)");
  return status;
}

int CZEFOrvFile::SetDBVersion(tag_BTRVFilePrm* prm, int programVersion, int databaseVersion) {
  unsigned char record[TAB_VRSN_SIZE] = {};
  uint32_t length = TAB_VRSN_SIZE;
  char key[KEY_BUFFER_SIZE] = "VRSN";
  int status = gBtFile.GetEqualTabRec(prm, record, &length, key, 0, "SetDBVersion(a)");
  if (status != 0) return status;
  int32_t p = programVersion, d = databaseVersion;
  std::memcpy(record, "VRSN", 4);
  std::memcpy(record + 4, &p, 4);
  std::memcpy(record + 8, &d, 4);
  return gBtFile.UpdateTabRec(prm, record, &length, "SetDBVersion(b)");
}

int CZEFOrvFile::CheckDB(tag_BTRVFilePrm* prm, const std::string& yearFolder, const std::string& companyFolder,
                         int programVersion, int databaseVersion, int upgradeAllowed, DestinoAvvisi& avvisi) {
  int recordedProgram = 0, recordedDatabase = 0;
  if (GetDBVersion(prm, &recordedProgram, &recordedDatabase) != 0) return 0;
  const int P = programVersion, D = databaseVersion;
  const int RP = recordedProgram, RD = recordedDatabase;

  if (RP < P && RD == D) return SetDBVersion(prm, P, D) == 0 ? 1 : 0;
  if (RP == P && RD == D) return 1;
  if (RP > P) {
    avvisi.Errore(win::Format("Attenzione!.\nLa versione di programma installata è la %.02lf.\n"_cp
                              "Quella richiesta è la %.02lf.\n"_cp
                              "Provvedere all'installazione di una nuova versione.\n",
                              P / 100.0, RP / 100.0));
    return 0;
  }
  if (D < RD) {
    avvisi.Errore(win::Format("Attenzione!.\nIl programma richiede la versione di database "
                              "%.02lf.\nQuella rilevata è la %.02lf.\n"_cp
                              "Provvedere ad aggiornare il programma.",
                              D / 100.0, RD / 100.0));
    return 0;
  }
  if (!upgradeAllowed) {
    avvisi.Attenzione(win::Format("Attenzione.\nÈ necessario aggiornare il database alla "_cp
                                  "versione %.02lf.\nRiavviare la procedura.",
                                  D / 100.0));
    return 0;
  }
  // Steps before the last file conversion make, rename or remove record
  // files: on a server that is the owner's work, told at once to a login
  // that may only read and write, before any question.
  if (RD < kVersionInvoiceLines && dataroot::IsServerAddress(yearFolder) &&
      dataroot::MayCreate(yearFolder) == dataroot::Result::OwnerOnly) {
    avvisi.Errore(win::Format("Il database va aggiornato dalla versione %.02lf alla versione %.02lf:\n%s"_cp,
                              RD / 100.0, D / 100.0,
                              dataroot::Describe(dataroot::Result::OwnerOnly, yearFolder).c_str()));
    return 0;
  }
  if (!avvisi.Conferma(win::Format(kAskUpgrade, RD / 100.0, D / 100.0))) return 0;

  WaitCursor wait;
  // The conversion question (one per file) is never asked inside the
  // transaction: met there, the upgrade rolls back (its files put back),
  // the question is asked, and the upgrade runs again with the answers
  // given so far, in order.
  std::vector<bool> conversioni;
  const Interlocutore fuori = avvisi.Ascoltatore();
  for (;;) {
    bool sospesa = false, committed = false;
    size_t chieste = 0;
    {
      DestinoAvvisi::Ascolto ascolto(avvisi, [&](const Avviso& a) {
        if (a.Chiede() && a.testo == kAskConversion && gBtFile.TransazioneAperta()) {
          if (chieste < conversioni.size()) return bool(conversioni[chieste++]);
          sospesa = true;
          gBtFile.NonConfermare();
          return false;
        }
        if (sospesa) return false;  // to be run again: nothing more it says counts
        DestinoAvvisi::Ascolto via(avvisi, fuori);
        return avvisi.Di(a);
      });
      CTransazione tran;
      if (!tran.Inizia()) return 0;
      UpgradeLog log;
      int result = RunUpgrade(*this, avvisi, prm, RD, yearFolder, companyFolder, log);
      if (result == 0) result = SetDBVersion(prm, P, D);
      committed = tran.Chiudi(result == 0);
      FinishUpgrade(*this, avvisi, log, committed);
    }
    if (!sospesa) return committed ? 1 : 0;
    conversioni.push_back(avvisi.Domanda(kAskConversion));
  }
}

int CZEFOrvFile::UpdateDatabase(tag_BTRVFilePrm* prm, int databaseVersion, const std::string& yearFolder,
                                const std::string& companyFolder, DestinoAvvisi& avvisi) {
  UpgradeLog log;
  return RunUpgrade(*this, avvisi, prm, databaseVersion, yearFolder, companyFolder, log);
}

void CZEFOrvFile::MessageErrorSystem(DestinoAvvisi& avvisi, unsigned long code, const std::string& fallito) {
  if (code == 0) return;
  avvisi.Messaggio(fallito + " (" + win::SystemErrorText(static_cast<int>(code)) + ").");
}
