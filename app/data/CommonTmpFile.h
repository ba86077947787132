// CCommonTmpFile: the engine files of two elaborations, kept in their own
// descriptor table gPBTmp so they never take a data file's number: the
// working file of the invoice generation from delivery notes (in the
// user's private temporary folder) and the closing data of the accounts,
// which the opening of the next fiscal year reads from the year folder.
#pragma once

#include <string>

#include "ZEFBtFile.h"

constexpr int PB_TMP_SIZE = 16;
extern tag_BTRVFilePrm gPBTmp[PB_TMP_SIZE];

struct tag_FileDefinition;

class CCommonTmpFile {
 public:
  // Creates the file named in the slot, open in the same mode; the engine
  // status (0 = created and open). A slot outside 0..15 answers 22.
  int CreateTmpFile(int slot, tag_FileDefinition* def, int mode);
  // 1 when created (emptied) and open, else 0.
  int CreateGenFatDaBol(int slot);
  int CreateChiusuraContabile(int slot);
  // The closing file of the fiscal year before the open one: 1 when open.
  int OpenChiusuraContabilePrec(int slot);
  // The open year's closing file, which the closing rewrites in the
  // transaction of its movement: 1 when open.
  int OpenChiusuraContabile(int slot);
  // The path of the closing file of a year folder.
  static std::string PathChiusuraContabile(const std::string& cartellaEsercizio);

  // The definitions, as written to the engine.
  static void MakeFileDefGenFatDaBol(tag_FileDefinition* def);
  static void MakeFileDefChiusuraContabile(tag_FileDefinition* def);
};
