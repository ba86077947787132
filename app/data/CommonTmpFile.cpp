// The working and closing files of CCommonTmpFile.
#include "CommonTmpFile.h"

#include <cstring>
#include <string>

#include "DataGlobals.h"
#include "DataRoot.h"
#include "ZEFOrvFile.h"

// Names, defines, creates and opens the engine files kept in gPBTmp. Creating and opening both
// start in NameSlot, which empties the slot and writes the path into it; the engine then works on
// whatever file the slot names. A creation also builds a definition on the stack and passes it
// through CreateTmpFile. The slot stays open on success, and callers get 1 or 0 instead of the
// engine status.
tag_BTRVFilePrm gPBTmp[PB_TMP_SIZE];

namespace {

constexpr int kStatusBadSlot = 22;
constexpr const char* kGenFatDaBol = "GenFatDaBol.Tmp";
constexpr const char* kChiusura = "CNT_CHCO";

bool ValidSlot(int slot) { return slot >= 0 && slot < PB_TMP_SIZE; }

// Refuses a bad slot or a path with no room for its terminator before touching the slot, so a file
// open there survives a refusal.
bool NameSlot(int slot, const std::string& name) {
  if (!ValidSlot(slot) || name.size() >= sizeof gPBTmp[slot].FileName) return false;
  // A file still open in the slot is closed first: its name is replaced.
  gBtFile.CloseFile(&gPBTmp[slot], BtSilenzio::Tace);
  std::memset(&gPBTmp[slot], 0, sizeof gPBTmp[slot]);
  std::memcpy(gPBTmp[slot].FileName, name.c_str(), name.size() + 1);
  return true;
}

// Stores the low byte first whatever the host's byte order: 4096 (0x1000) becomes 00 10.
void Put16(tag_FileDefinition* def, int off, uint16_t v) {
  def->Data[off] = static_cast<unsigned char>(v & 0xFF);
  def->Data[off + 1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

int CCommonTmpFile::CreateTmpFile(int slot, tag_FileDefinition* def, int mode) {
  if (!ValidSlot(slot)) return kStatusBadSlot;
  // The record-file library's create leaves the new file open in the slot.
  return gBtFile.CreateFileA(&gPBTmp[slot], def, static_cast<int8_t>(mode));
}

void CCommonTmpFile::MakeFileDefGenFatDaBol(tag_FileDefinition* def) {
  std::memset(def->Data, 0, sizeof def->Data);
  Put16(def, 0, 82);    // record length
  Put16(def, 2, 4096);  // page size
  def->Data[4] = 2;     // keys
  def->Data[5] = 0;     // file version: the engine's default
  Put16(def, 10, FF_COMPRESSED);
  struct Seg {
    uint16_t offset, length;
    uint8_t type;
    uint16_t flags;
  };
  // Offsets are 0-based. Bit 0x10 says the key goes on with the next segment, so the entries
  // without it (0x102 and 0x2) end key 0 after eight segments and key 1 after ten. Key 1 holds all
  // the fields of key 0, led by those at 42 and 50.
  static const Seg kSegments[] = {
      {0, 2, KT_INTEGER, 0x112},  {2, 2, KT_INTEGER, 0x112},  {4, 2, KT_INTEGER, 0x112},
      {6, 4, KT_INTEGER, 0x112},  {10, 4, KT_INTEGER, 0x112}, {14, 16, KT_STRING, 0x12},
      {30, 8, KT_FLOAT, 0x112},   {38, 4, KT_INTEGER, 0x102},  // key 0
      {42, 8, KT_FLOAT, 0x112},   {50, 4, KT_INTEGER, 0x112}, {0, 2, KT_INTEGER, 0x112},
      {2, 2, KT_INTEGER, 0x112},  {4, 2, KT_INTEGER, 0x112},  {6, 4, KT_INTEGER, 0x112},
      {10, 4, KT_INTEGER, 0x112}, {30, 8, KT_FLOAT, 0x112},   {38, 4, KT_INTEGER, 0x112},
      {14, 16, KT_STRING, 0x2},  // key 1
  };
  int i = 0;
  for (const Seg& s : kSegments)
    gOrvFile.SetFileDefField(def, i++, static_cast<uint16_t>(s.offset + 1), s.length, s.type, s.flags);
}

void CCommonTmpFile::MakeFileDefChiusuraContabile(tag_FileDefinition* def) {
  std::memset(def->Data, 0, sizeof def->Data);
  gOrvFile.SetFileDefHead(def, 300, 1);
  // One six-byte key, bytes 1-4 then 5-6; the second segment lacks KF_SEGMENTED and so closes it.
  gOrvFile.SetFileDefField(def, 0, 1, 4, KT_INTEGER, KF_SEGMENTED);
  gOrvFile.SetFileDefField(def, 1, 5, 2, KT_INTEGER, 0);
}

int CCommonTmpFile::CreateGenFatDaBol(int slot) {
  if (!NameSlot(slot, dataroot::Join(gDirTemp, kGenFatDaBol))) return 0;
  tag_FileDefinition def;
  MakeFileDefGenFatDaBol(&def);
  return CreateTmpFile(slot, &def, 0) == 0 ? 1 : 0;
}

int CCommonTmpFile::CreateChiusuraContabile(int slot) {
  if (!NameSlot(slot, dataroot::Join(gDirEsercizio, kChiusura))) return 0;
  tag_FileDefinition def;
  MakeFileDefChiusuraContabile(&def);
  return CreateTmpFile(slot, &def, 0) == 0 ? 1 : 0;
}

std::string CCommonTmpFile::PathChiusuraContabile(const std::string& cartellaEsercizio) {
  return dataroot::Join(cartellaEsercizio, kChiusura);
}

int CCommonTmpFile::OpenChiusuraContabile(int slot) {
  if (!NameSlot(slot, PathChiusuraContabile(gDirEsercizio))) return 0;
  return gBtFile.OpenFile(&gPBTmp[slot], 0, "TmpFile") == 0 ? 1 : 0;
}

int CCommonTmpFile::OpenChiusuraContabilePrec(int slot) {
  // The previous year is a sibling folder under the company: with gEsercizio 2024 it is "2023".
  if (!NameSlot(slot, dataroot::Join(dataroot::Join(gDirAzienda, std::to_string(gEsercizio - 1)), kChiusura))) return 0;
  return gBtFile.OpenFile(&gPBTmp[slot], 0, "TmpFile") == 0 ? 1 : 0;
}
