// The program-wide table of open data files, gPB, indexed by file number;
// the table of the data files of a company and year (disk name, folder
// level, record length, open description, where text); the opening and
// closing of all of them; and the creation of a new company and year.
#pragma once

#include <string>
#include <vector>

#include "DataRoot.h"
#include "ZEFBtFile.h"

// File numbers: the index in gPB and the file type of the schema library.
constexpr int PB_TAB = 0;
constexpr int PB_PDC = 1;
constexpr int PB_MCO = 2;
constexpr int PB_MAG = 3;
constexpr int PB_BDV = 4;
constexpr int PB_DBV = 5;
constexpr int PB_FDV = 6;
constexpr int PB_DFV = 7;
constexpr int PB_PFV = 8;
constexpr int PB_PGM = 9;
constexpr int PB_CCO = 10;
constexpr int PB_CIV = 11;
constexpr int PB_PIV = 12;
constexpr int PB_BAN = 13;
constexpr int PB_CMA = 14;
constexpr int PB_MMA = 15;
constexpr int PB_CMN = 16;
constexpr int PB_DFC = 17;
constexpr int PB_SCL = 18;
constexpr int PB_SFO = 19;
constexpr int PB_OCL = 20;
constexpr int PB_DOC = 21;
constexpr int PB_DIB = 22;
constexpr int PB_CTG = 23;
constexpr int PB_MAC = 24;
constexpr int PB_MAR = 25;
constexpr int PB_ARC = 26;
constexpr int PB_OFO = 27;
constexpr int PB_DOF = 28;
constexpr int PB_CAC = 29;
constexpr int PB_FIL = 30;
constexpr int PB_Lav = 33;
constexpr int PB_MLa = 34;
constexpr int PB_CFe = 35;  // defined by the schema, never opened
constexpr int PB_MFe = 36;  // defined by the schema, never opened
constexpr int PB_NPC = 37;
constexpr int PB_LIF = 38;
constexpr int PB_BDA = 40;
constexpr int PB_DBA = 41;
constexpr int PB_TXT = 42;
constexpr int PB_TSc = 43;  // defined by the schema, never opened
constexpr int PB_MTs = 44;  // defined by the schema, never opened
constexpr int PB_TabCONAI = 45;
constexpr int PB_DisCONAI = 46;
constexpr int PB_STO = 55;
constexpr int PB_MAG_PREC = 120;  // articles of the previous year
constexpr int PB_PDC_SUCC = 121;  // names of the next year
constexpr int PB_SIZE = 128;

extern tag_BTRVFilePrm gPB[PB_SIZE];
inline tag_BTRVFilePrm* FileOf(int pb) { return &gPB[pb]; }
// The number of a data file of gPB; -1 for any other file.
inline int NumeroDelFile(const tag_BTRVFilePrm* prm) {
  return prm >= gPB && prm < gPB + PB_SIZE ? static_cast<int>(prm - gPB) : -1;
}

// Where a data file lives.
enum class DataFolder { Root, Company, Year };

struct DataFileInfo {
  int number;            // PB_ constant
  const char* diskName;  // exact case; the file is diskName + ".Btr"
  DataFolder folder;
  int recordLength;         // 0 for the tables file (per record)
  const char* description;  // open description, shown when opening fails
  const char* where;        // where text of the record layer
};

// The data files in their opening order.
constexpr int kDataFileCount = 41;
extern const DataFileInfo kDataFiles[kDataFileCount];
const DataFileInfo* FindDataFile(int number);

// Path of a data file: folder, separator, disk name, ".Btr".
std::string DataFilePath(const std::string& folder, const char* diskName);
const std::string& FolderOf(DataFolder folder);

// The data source: where the company and year lie.
struct DataSource {
  std::string server;   // drive ("C:") or server name; may be empty
  std::string path;     // data path under it
  std::string company;  // company code = company folder name
  std::string year;     // fiscal year = year folder name
};

// Sets gDirDati, gDirAzienda, gDirEsercizio, gCodiceAzienda, gEsercizio.
void SetDataFolders(const DataSource& source);

// Opens the tables file of the year silently into gPB[PB_TAB]; reports
// status 11 and 12 in its own words. The engine status.
int ApriFileTabelle();
// Opens one data file into gPB[number]; on status 12 asks avvisi whether
// to create it (or creates it without asking). The status of the last open
// or create.
int OpenDataFile(const std::string& folder, const char* diskName, int number, const char* description,
                 int createWithoutAsking, DestinoAvvisi& avvisi);
int CreaDataFile(int number);
// The two files single commands open beside the others: the articles of
// the previous year and the names of the next year.
int OpenArticoliAnnoPrecedente(DestinoAvvisi& avvisi);
int OpenAnagraficaAnnoSuccessivo(DestinoAvvisi& avvisi);
// Clears gPB, sets the folders, opens the tables file, checks the database
// version when asked, opens every data file in order and reads the
// invoicing parameters. 1 when all went well. The version check's
// refusals and questions and the offer to create a missing file are said
// to avvisi as they arise.
// A database recorded before kVersioneRiallineamentoDati, opened by a
// program of that version or later, is brought up to date in two steps:
// the files' upgrade to the version before it, then, with every file open,
// the realignment of what earlier rules stored (the step given to
// ImpostaRiallineamentoDati), asked once and said when done, in the
// transaction that records the new version; a refused or failed one leaves
// the version as it was and opens nothing.
// A No to the upgrade's question is said as such: the company stays
// closed until it is upgraded (AggiornamentoRifiutato then true).
int ApriTuttiIFile(const DataSource& source, int checkVersion, DestinoAvvisi& avvisi);
// Whether the last ApriTuttiIFile failed because the upgrade was refused.
bool AggiornamentoRifiutato();
// With the files open: says that the company may be looked at but not
// changed, when its data files opened for reading alone (a read-only file,
// folder or disk, a server that takes only reads); a folder all of whose
// data files are so is named as the folder. Nothing when they may be written.
void AvvisaSolaLettura(DestinoAvvisi& avvisi);
// The first database version whose records follow the rules of what a due
// date and an invoice ask (paid amounts, due dates of split payments) and
// count the collection fees outside the VAT scope.
constexpr int kVersioneRiallineamentoDati = 115;
// The realignment step: versione is the database version recorded before;
// 0 when done, *esito the text that tells the clerk what changed. The rules
// give it: the record layer cannot run them.
using PassoRiallineamentoDati = int (*)(int versione, std::string* esito, DestinoAvvisi& avvisi);
void ImpostaRiallineamentoDati(PassoRiallineamentoDati passo);
// For callers with nobody to answer (tools, benchmarks, tests of a whole
// data root): every question is answered No, so no file is created and no
// upgrade run, and the refusals go to the engine's reporter (SenzaDomande).
int ApriTuttiIFile(const DataSource& source, int checkVersion);
bool SenzaDomande(const Avviso& avviso);
// Closes every file of the program and ends any open transaction.
int ChiudiTuttiIFile();

// The data file at path opened and closed again, silently: the status of
// the open (B_INVALID_FILENAME for a path that does not fit a descriptor).
int StatoFileDati(const std::string& path);
// The company name in the tables file of a year folder; "" when it cannot
// be read (the failure reported).
std::string NomeAziendaDi(const std::string& yearFolder);
// An empty data file of the schema's type at path, created and closed: the
// schema library's status (1 for a path that does not fit a descriptor).
int CreaFileDatiVuoto(const std::string& path, int tipo);
// On a server, the year folder's closing file made empty where it is
// missing, so that the year-end closing of a login that may only read and
// write finds a file to rewrite. True also when not needed (local folder,
// file already there, a login that may not make tables); false when the
// creation failed (the record-file library has said why).
bool FileChiusuraSulServer(const std::string& cartellaEsercizio);
// The same for every year folder of the company folder azienda: the owner's
// opening of a company, and the copy of data to a server, leave none of its
// years without (a year copied there, or made by an earlier version). The
// years whose file failed; none when every one is there.
std::vector<std::string> FileChiusuraInOgniEsercizio(const std::string& azienda);
// The copy of a data root to another (--copia-dati): dataroot::CopyDataRoot,
// then into a server the closing file of every year of every company
// (FileChiusuraInOgniEsercizio). Ok with the copy whole; a year whose file
// was not made is named in avviso (the copy stands, and the owner's first
// opening of that company makes it).
dataroot::Result CopiaCartellaDati(const std::string& from, const std::string& to, std::string& error,
                                   std::string& avviso, bool clearUnfinished = false);

// The allocation check around a command.
int RegistraMemoria();
void ControllaMemoria(int initial);

// Creates a new company and fiscal year under a data root: the folders,
// every data file from its definition (root and company files only where
// missing), the tables file with the current version record and a blank
// company record. Called while no data file is open: it uses gPB and
// leaves it cleared, every file closed. 1 on success; 0 after showing
// why not (an existing year is never touched).
int CreaAziendaEsercizio(const std::string& dataRoot, const std::string& company, const std::string& year);
