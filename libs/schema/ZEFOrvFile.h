// The database schema: one definition builder per data file (record length,
// keys and key segments for the engine's Create), creation of a data file by
// its number, the database version kept in the tables file, the start-up
// version check and the in-place upgrade of older databases. The class holds
// no data; the program keeps one instance, gOrvFile.
#pragma once

#include <cstdint>
#include <string>

struct tag_BTRVFilePrm;
class DestinoAvvisi;

// The Create buffer: 16-byte file descriptor, then up to 128 key-segment
// descriptors of 16 bytes. Zero-filled before a builder runs.
struct tag_FileDefinition {
  unsigned char Data[2064];
};

// Extended key types of a segment.
constexpr uint8_t KT_STRING = 0;
constexpr uint8_t KT_INTEGER = 1;  // little-endian signed, 2 or 4 bytes
constexpr uint8_t KT_FLOAT = 2;    // 8-byte IEEE double
// Key flags a builder passes; modifiable and extended type are added by
// SetFileDefField.
constexpr uint16_t KF_NULL_ALL = 0x0008;   // record left out when the whole key is zero
constexpr uint16_t KF_SEGMENTED = 0x0010;  // another segment of the key follows
constexpr uint16_t KF_NULL_ANY = 0x0200;   // record left out when any segment is zero
constexpr uint16_t KF_NOCASE = 0x0400;     // case-insensitive string
constexpr uint16_t KF_MODIFIABLE = 0x0002;
constexpr uint16_t KF_EXTTYPE = 0x0100;
// File flags.
constexpr uint16_t FF_VARIABLE = 0x0001;  // variable-length records
constexpr uint16_t FF_COMPRESSED = 0x0008;

// Versions recorded in the tables file ("VRSN"): major*100 + minor.
constexpr int TAB_VRSN_SIZE = 1024;

class CZEFOrvFile {
 public:
  // Definition helpers, also used for the program's temporary files.
  void SetFileDefHead(tag_FileDefinition* def, uint16_t recordLength, uint8_t numberOfKeys);
  void SetFileDefField(tag_FileDefinition* def, int segment, uint16_t position, uint16_t length, uint8_t type,
                       uint16_t flags);

  // One builder per data file, named by the file's code.
  void MakeFileDef_Tab(tag_FileDefinition* def);  // tables file (file 0)
  void MakeFileDef_PDC(tag_FileDefinition* def);
  void MakeFileDef_MCO(tag_FileDefinition* def);
  void MakeFileDef_MAG(tag_FileDefinition* def);
  void MakeFileDef_BDV(tag_FileDefinition* def);
  void MakeFileDef_DBV(tag_FileDefinition* def);
  void MakeFileDef_FDV(tag_FileDefinition* def);
  void MakeFileDef_DFV(tag_FileDefinition* def);
  void MakeFileDef_PFV(tag_FileDefinition* def);
  void MakeFileDef_PGM(tag_FileDefinition* def);
  void MakeFileDef_CCO(tag_FileDefinition* def);
  void MakeFileDef_CIV(tag_FileDefinition* def);
  void MakeFileDef_PIV(tag_FileDefinition* def);
  void MakeFileDef_BAN(tag_FileDefinition* def);
  void MakeFileDef_CMA(tag_FileDefinition* def);
  void MakeFileDef_MMA(tag_FileDefinition* def);
  void MakeFileDef_CMN(tag_FileDefinition* def);
  void MakeFileDef_DFC(tag_FileDefinition* def);
  void MakeFileDef_SCL(tag_FileDefinition* def);
  void MakeFileDef_SFO(tag_FileDefinition* def);
  void MakeFileDef_OCL(tag_FileDefinition* def);
  void MakeFileDef_DOC(tag_FileDefinition* def);
  void MakeFileDef_DIB(tag_FileDefinition* def);
  void MakeFileDef_CTG(tag_FileDefinition* def);
  void MakeFileDef_MAC(tag_FileDefinition* def);
  void MakeFileDef_MAR(tag_FileDefinition* def);
  void MakeFileDef_ARC(tag_FileDefinition* def);
  void MakeFileDef_OFO(tag_FileDefinition* def);
  void MakeFileDef_DOF(tag_FileDefinition* def);
  void MakeFileDef_CAC(tag_FileDefinition* def);
  void MakeFileDef_FIL(tag_FileDefinition* def);
  void MakeFileDef_Lav(tag_FileDefinition* def);
  void MakeFileDef_MLa(tag_FileDefinition* def);
  void MakeFileDef_CFe(tag_FileDefinition* def);
  void MakeFileDef_MFe(tag_FileDefinition* def);
  void MakeFileDef_NPC(tag_FileDefinition* def);
  void MakeFileDef_LIF(tag_FileDefinition* def);
  void MakeFileDef_BDA(tag_FileDefinition* def);
  void MakeFileDef_DBA(tag_FileDefinition* def);
  void MakeFileDef_TXT(tag_FileDefinition* def);
  void MakeFileDef_TSc(tag_FileDefinition* def);
  void MakeFileDef_MTs(tag_FileDefinition* def);
  void MakeFileDef_TabCONAI(tag_FileDefinition* def);
  void MakeFileDef_DisCONAI(tag_FileDefinition* def);
  void MakeFileDef_STO(tag_FileDefinition* def);

  // The definition of the data file numbered fileType (empty, record
  // length 0, for a number no data file has).
  void FileDefinition(int fileType, tag_FileDefinition* def);

  // Creates the data file numbered fileType at prm's file name (set by the
  // caller) and leaves it open; the status of the Create or of the Open.
  int CreateDBOrvFile(tag_BTRVFilePrm* prm, int fileType, int mode);

  // The version record of the tables file; a missing one is created with
  // both versions 0.
  int GetDBVersion(tag_BTRVFilePrm* prm, int* programVersion, int* databaseVersion);
  int SetDBVersion(tag_BTRVFilePrm* prm, int programVersion, int databaseVersion);

  // prm is element 0 of the program's table of descriptors indexed by file
  // number; the upgrade uses the elements of the files it converts.
  // 1 = the database fits this program (upgraded when needed), 0 = not.
  // Its refusals, the upgrade's questions (No stops it) and the system's
  // errors of its file moves are said to avvisi as they arise.
  int CheckDB(tag_BTRVFilePrm* prm, const std::string& yearFolder, const std::string& companyFolder, int programVersion,
              int databaseVersion, int upgradeAllowed, DestinoAvvisi& avvisi);
  // Brings a database of the given version up to date inside the caller's
  // transaction: 0 = converted, else the failing status, 1 or -1. The
  // .Tmp backups of converted files are kept: only the caller knows when
  // its transaction has committed. CheckDB removes them after the commit
  // and puts them back in place after a rollback.
  int UpdateDatabase(tag_BTRVFilePrm* prm, int databaseVersion, const std::string& yearFolder,
                     const std::string& companyFolder, DestinoAvvisi& avvisi);

  // Says what failed (fallito, cp1252) and what the error number (errno)
  // means, in Italian; nothing for 0.
  void MessageErrorSystem(DestinoAvvisi& avvisi, unsigned long code, const std::string& fallito);
};

extern CZEFOrvFile gOrvFile;
