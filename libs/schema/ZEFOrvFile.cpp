// Definitions of the data files: the file and key-segment descriptors the
// engine's Create takes, one builder per file. Creation, version and
// upgrade live in OrvFileUpgrade.cpp.
#include "ZEFOrvFile.h"

#include <cstring>
#include <initializer_list>

#include "ZEFBtFile.h"

// Turns compact tables of key segments into the byte buffer that the engine's Create reads. Each
// builder hands its table to Build, or calls the builder whose layout it shares; Build writes the
// head, then one 16-byte descriptor per segment through SetFileDefField. The buffer must arrive
// zero-filled, because bytes no helper writes keep their old content. No builder passes a
// duplicates flag, so the engine keeps every key unique, and many secondary keys end in the first
// key's segments so that equal values can coexist. The object holds no data, so builders can run
// in any order on separate buffers.
CZEFOrvFile gOrvFile;

namespace {

constexpr uint16_t kPageSize = 4096;
constexpr uint8_t kFileVersion = 0x80;

// Copies the bytes in the machine's own order, which is the little-endian layout the engine
// expects on x86. memcpy also avoids writing through a cast pointer into a byte array.
void Put16(tag_FileDefinition* def, int offset, uint16_t value) { std::memcpy(def->Data + offset, &value, 2); }

// One key segment as the definition tables write it: position counted from
// 1, length, type, case-insensitive.
struct Seg {
  // Counting from 1 means that S(5, 5) covers bytes 5 to 9 of the record, so the next field starts
  // at 10.
  uint16_t position;
  uint16_t length;
  uint8_t type;
  bool nocase;
};
constexpr Seg S(uint16_t p, uint16_t l) { return {p, l, KT_STRING, false}; }
constexpr Seg Sci(uint16_t p, uint16_t l) { return {p, l, KT_STRING, true}; }
constexpr Seg I(uint16_t p, uint16_t l) { return {p, l, KT_INTEGER, false}; }
constexpr Seg Ici(uint16_t p, uint16_t l) { return {p, l, KT_INTEGER, true}; }
constexpr Seg F(uint16_t p, uint16_t l) { return {p, l, KT_FLOAT, false}; }

// The list only refers to an array that lives until the end of the Build call's full expression,
// so a Key must not be stored for later use.
struct Key {
  uint16_t nullFlags;  // 0, KF_NULL_ALL or KF_NULL_ANY on every segment
  std::initializer_list<Seg> segments;
};
constexpr uint16_t ALL = KF_NULL_ALL;
constexpr uint16_t ANY = KF_NULL_ANY;

// Writes the head and every segment of every key, in key order.
void Build(CZEFOrvFile& orv, tag_FileDefinition* def, uint16_t recordLength, std::initializer_list<Key> keys) {
  // The head takes the number of keys, not of segments: MakeFileDef_PDC has 10 keys but 20
  // segments. A key with no segments would be counted here and get no descriptor.
  orv.SetFileDefHead(def, recordLength, static_cast<uint8_t>(keys.size()));
  // Runs on across all keys, while n starts again for each key, because the descriptors form one
  // unbroken array and the engine finds the key boundaries from KF_SEGMENTED.
  int slot = 0;
  for (const Key& key : keys) {
    size_t n = 0;
    for (const Seg& seg : key.segments) {
      uint16_t flags = key.nullFlags;
      // The last segment must go without this flag, or the engine would join the next key to this
      // one. A one-segment key gives 1 < 1, so it never gets the flag.
      if (++n < key.segments.size()) flags |= KF_SEGMENTED;
      if (seg.nocase) flags |= KF_NOCASE;
      // For the third key of MakeFileDef_PDC, Sci(56, 40) goes to slot 2 with flags 0x0410 and
      // I(1, 4) to slot 3 with flags 0; SetFileDefField turns these into 0x0412 and 0x0102.
      orv.SetFileDefField(def, slot++, seg.position, seg.length, seg.type, flags);
    }
  }
}

}  // namespace

// Leaves bytes 6 to 9 and 12 to 15 as they were, which is why the buffer has to be zeroed first.
void CZEFOrvFile::SetFileDefHead(tag_FileDefinition* def, uint16_t recordLength, uint8_t numberOfKeys) {
  Put16(def, 0, recordLength);
  Put16(def, 2, kPageSize);
  def->Data[4] = numberOfKeys;
  def->Data[5] = kFileVersion;
  // Sets the whole flag word, so a caller that needs other file flags must write offset 10 after
  // this call.
  Put16(def, 10, FF_COMPRESSED);
}

void CZEFOrvFile::SetFileDefField(tag_FileDefinition* def, int segment, uint16_t position, uint16_t length,
                                  uint8_t type, uint16_t flags) {
  // Skips the 16-byte file descriptor: segment 0 starts at 16 and segment 2 at 48. The index is
  // not checked; 127 is the last that fits, filling bytes 2048 to 2063.
  int base = 16 + 16 * segment;
  flags |= KF_MODIFIABLE;
  // Without this flag the engine ignores the type byte and compares the segment as a plain string,
  // which would misorder little-endian integers and doubles.
  if (type != KT_STRING) flags |= KF_EXTTYPE;
  Put16(def, base + 0, position);
  Put16(def, base + 2, length);
  Put16(def, base + 4, flags);
  def->Data[base + 10] = type;
}

// The tables file holds records of many lengths under one 4-byte code;
// the record length is the longest record the file accepts.
void CZEFOrvFile::MakeFileDef_Tab(tag_FileDefinition* def) {
  Build(*this, def, 8192, {{0, {S(1, 4)}}});
  // Must follow Build, whose head has just stored FF_COMPRESSED alone at this offset; the word
  // becomes 0x0009.
  Put16(def, 10, FF_VARIABLE | FF_COMPRESSED);
}

// Keys that start with Sci(56, 40) end in I(1, 4), so records with the same text there do not
// clash. The two S(14, 15) groupings without I(1, 4) do refuse repeats, and the last key skips
// records where either segment is zero.
void CZEFOrvFile::MakeFileDef_PDC(tag_FileDefinition* def) {
  Build(*this, def, 1024,
        {{0, {I(1, 4)}},
         {0, {S(14, 15)}},
         {0, {Sci(56, 40), I(1, 4)}},
         {0, {I(9, 2), I(1, 4)}},
         {0, {I(9, 2), S(14, 15)}},
         {0, {I(9, 2), Sci(56, 40), I(1, 4)}},
         {0, {I(5, 4), I(1, 4)}},
         {0, {I(5, 4), S(14, 15)}},
         {0, {I(5, 4), Sci(56, 40), I(1, 4)}},
         {ANY, {I(9, 2), S(29, 11)}}});
}

// The ALL keys leave a record out only when all their segments are zero, while the ANY key drops
// it as soon as one is. A search on those keys therefore may not see every record.
void CZEFOrvFile::MakeFileDef_MCO(tag_FileDefinition* def) {
  Build(*this, def, 1024,
        {{0, {I(1, 4), I(5, 2)}},
         {0, {I(8, 4), F(14, 8), I(1, 4), I(5, 2)}},
         {ALL, {F(14, 8), I(1, 4), I(5, 2)}},
         {ALL, {I(30, 2), I(34, 2), F(147, 8)}},
         {ALL, {I(30, 2), I(36, 2), F(147, 8)}},
         {ANY, {I(1, 4), I(5, 2), I(8, 4)}}});
}

// On the one-segment keys ALL and ANY have the same effect. With I(38, 2) in front, ANY also drops
// records whose I(38, 2) is zero.
void CZEFOrvFile::MakeFileDef_MAG(tag_FileDefinition* def) {
  Build(*this, def, 1024,
        {{0, {I(1, 4)}},
         {ANY, {S(5, 20)}},
         {ALL, {S(25, 13)}},
         {0, {Sci(40, 40), I(1, 4)}},
         {0, {I(38, 2), I(1, 4)}},
         {ANY, {I(38, 2), S(5, 20)}},
         {ANY, {I(38, 2), S(25, 13)}},
         {0, {I(38, 2), Sci(40, 40), I(1, 4)}}});
}

void CZEFOrvFile::MakeFileDef_BDV(tag_FileDefinition* def) {
  Build(*this, def, 1024,
        {{0, {F(1, 8), I(9, 4)}}, {0, {I(37, 4), F(1, 8), I(9, 4)}}, {0, {F(25, 8), I(33, 4), F(1, 8), I(9, 4)}}});
}

void CZEFOrvFile::MakeFileDef_DBV(tag_FileDefinition* def) {
  Build(*this, def, 1224,
        {{0, {F(1, 8), I(9, 4), I(13, 2)}},
         {0, {I(29, 4), F(1, 8), I(9, 4), I(13, 2)}},
         {0, {I(29, 4), F(15, 8), I(23, 4), F(1, 8), I(9, 4), I(13, 2)}}});
}

void CZEFOrvFile::MakeFileDef_FDV(tag_FileDefinition* def) {
  Build(*this, def, 1182, {{0, {F(1, 8), I(9, 4)}}, {0, {I(37, 4), F(1, 8), I(9, 4)}}});
}

// Follows the key pattern of MakeFileDef_DBV, except that the third key takes its second and third
// segments from positions 560 and 568.
void CZEFOrvFile::MakeFileDef_DFV(tag_FileDefinition* def) {
  Build(*this, def, 1024,
        {{0, {F(1, 8), I(9, 4), I(13, 2)}},
         {0, {I(29, 4), F(1, 8), I(9, 4), I(13, 2)}},
         {0, {I(29, 4), F(560, 8), I(568, 4), F(1, 8), I(9, 4), I(13, 2)}}});
}

// The three keys hold the same five fields in different orders, so they enforce one and the same
// uniqueness and differ only in sort order.
void CZEFOrvFile::MakeFileDef_PFV(tag_FileDefinition* def) {
  Build(*this, def, 128,
        {{0, {F(5, 8), I(13, 4), I(1, 4), F(17, 8), I(73, 2)}},
         {0, {I(1, 4), F(5, 8), I(13, 4), F(17, 8), I(73, 2)}},
         {0, {F(17, 8), I(73, 2), F(5, 8), I(13, 4), I(1, 4)}}});
}

void CZEFOrvFile::MakeFileDef_PGM(tag_FileDefinition* def) {
  Build(*this, def, 256, {{0, {S(1, 16)}}, {0, {I(47, 2), S(1, 16)}}});
}

// Accounting and warehouse causals share one definition.
void CZEFOrvFile::MakeFileDef_CCO(tag_FileDefinition* def) { Build(*this, def, 512, {{0, {S(1, 12)}}}); }
void CZEFOrvFile::MakeFileDef_CMA(tag_FileDefinition* def) { MakeFileDef_CCO(def); }

void CZEFOrvFile::MakeFileDef_CIV(tag_FileDefinition* def) { Build(*this, def, 552, {{0, {S(1, 12)}}}); }

void CZEFOrvFile::MakeFileDef_PIV(tag_FileDefinition* def) {
  Build(*this, def, 1024, {{0, {I(1, 2), I(3, 2), F(5, 8)}}});
}

void CZEFOrvFile::MakeFileDef_BAN(tag_FileDefinition* def) {
  Build(*this, def, 256, {{0, {I(1, 4)}}, {0, {S(5, 5), S(10, 5)}}, {0, {Sci(15, 40), S(5, 5), S(10, 5)}}});
}

void CZEFOrvFile::MakeFileDef_MMA(tag_FileDefinition* def) {
  Build(*this, def, 512,
        {{0, {I(1, 4), I(5, 2)}},
         {0, {I(57, 4), F(7, 8), I(1, 4), I(5, 2)}},
         {0, {F(7, 8), I(57, 4), I(1, 4), I(5, 2)}},
         {0, {F(174, 8), I(182, 2), S(204, 12), I(1, 4), I(5, 2)}}});
}

// The first key ignores case and has no further segment, so two records whose first 38 bytes
// differ only in case cannot both be stored.
void CZEFOrvFile::MakeFileDef_CMN(tag_FileDefinition* def) {
  Build(*this, def, 128, {{0, {Sci(1, 38)}}, {0, {Ici(39, 2), Sci(1, 38)}}, {0, {S(46, 4)}}});
}

void CZEFOrvFile::MakeFileDef_DFC(tag_FileDefinition* def) { Build(*this, def, 256, {{0, {I(1, 4)}}}); }

// Customer and supplier due dates share one definition.
void CZEFOrvFile::MakeFileDef_SCL(tag_FileDefinition* def) {
  Build(*this, def, 256,
        {{0, {F(1, 8), I(9, 2), I(11, 4), F(15, 8), I(23, 4)}},
         {0, {I(9, 2), F(1, 8), I(11, 4), F(15, 8), I(23, 4)}},
         {0, {I(11, 4), F(1, 8), I(9, 2), F(15, 8), I(23, 4)}},
         {0, {F(15, 8), I(23, 4), I(11, 4), F(1, 8), I(9, 2)}}});
}
// Delegating keeps both layouts identical; a change to the shared table alters both files.
void CZEFOrvFile::MakeFileDef_SFO(tag_FileDefinition* def) { MakeFileDef_SCL(def); }

// Customer and supplier order headers share one definition.
void CZEFOrvFile::MakeFileDef_OCL(tag_FileDefinition* def) {
  Build(*this, def, 1024, {{0, {F(1, 8), I(9, 4)}}, {0, {I(37, 4), F(1, 8), I(9, 4)}}});
}
void CZEFOrvFile::MakeFileDef_OFO(tag_FileDefinition* def) { MakeFileDef_OCL(def); }

// The ANY keys omit a record when, for example, F(196, 8) is zero. Such a record is still reached
// through the first two keys, so only those can list the whole file.
void CZEFOrvFile::MakeFileDef_DOC(tag_FileDefinition* def) {
  Build(*this, def, 1024,
        {{0, {F(1, 8), I(9, 4), I(13, 2)}},
         {0, {I(23, 4), F(1, 8), I(9, 4), I(13, 2)}},
         {ANY, {F(15, 8), I(23, 4), F(1, 8), I(9, 4), I(13, 2), F(196, 8)}},
         {ANY, {I(23, 4), F(15, 8), F(1, 8), I(9, 4), I(13, 2), F(196, 8)}},
         {ANY, {S(27, 20), I(23, 4), F(15, 8), F(1, 8), I(9, 4), I(13, 2), F(196, 8)}}});
}

void CZEFOrvFile::MakeFileDef_DIB(tag_FileDefinition* def) {
  Build(*this, def, 512,
        {{0, {I(1, 4), I(5, 4), I(13, 4)}},
         {0, {I(13, 4), I(5, 4), I(1, 4)}},
         {0, {I(9, 4), I(1, 4), I(5, 4), I(13, 4)}}});
}

void CZEFOrvFile::MakeFileDef_CTG(tag_FileDefinition* def) {
  Build(*this, def, 128, {{0, {I(1, 2)}}, {0, {I(3, 2), I(1, 2)}}});
}

void CZEFOrvFile::MakeFileDef_MAC(tag_FileDefinition* def) { Build(*this, def, 256, {{0, {S(1, 12)}}}); }

// Both keys hold the same four fields; the second moves S(1, 12) to the end so that records can be
// read by S(17, 20) first.
void CZEFOrvFile::MakeFileDef_MAR(tag_FileDefinition* def) {
  Build(*this, def, 256,
        {{0, {S(1, 12), S(17, 20), I(13, 4), I(45, 4)}}, {0, {S(17, 20), I(13, 4), I(45, 4), S(1, 12)}}});
}

void CZEFOrvFile::MakeFileDef_ARC(tag_FileDefinition* def) {
  Build(*this, def, 256, {{0, {I(1, 4), I(5, 4)}}, {0, {I(5, 4), I(1, 4)}}});
}

// Its keys match the first four of MakeFileDef_DOC, but without null flags, so records with zero
// segments stay in all of them.
void CZEFOrvFile::MakeFileDef_DOF(tag_FileDefinition* def) {
  Build(*this, def, 1024,
        {{0, {F(1, 8), I(9, 4), I(13, 2)}},
         {0, {I(23, 4), F(1, 8), I(9, 4), I(13, 2)}},
         {0, {F(15, 8), I(23, 4), F(1, 8), I(9, 4), I(13, 2), F(196, 8)}},
         {0, {I(23, 4), F(15, 8), F(1, 8), I(9, 4), I(13, 2), F(196, 8)}}});
}

// Same keys as MakeFileDef_ARC with a longer record: the pair is indexed in both directions, so
// either field can lead a search.
void CZEFOrvFile::MakeFileDef_CAC(tag_FileDefinition* def) {
  Build(*this, def, 536, {{0, {I(1, 4), I(5, 4)}}, {0, {I(5, 4), I(1, 4)}}});
}

void CZEFOrvFile::MakeFileDef_FIL(tag_FileDefinition* def) { Build(*this, def, 512, {{0, {I(1, 4), I(5, 4)}}}); }

void CZEFOrvFile::MakeFileDef_Lav(tag_FileDefinition* def) {
  Build(*this, def, 1024,
        {{0, {F(1, 8), I(9, 4)}},
         {0, {I(9, 4), F(1, 8)}},
         {0, {F(37, 8), I(13, 4), I(17, 4), I(9, 4)}},
         {0, {I(13, 4), I(17, 4), F(37, 8), I(9, 4)}},
         {0, {I(17, 4), I(13, 4), F(37, 8), I(9, 4)}}});
}

void CZEFOrvFile::MakeFileDef_MLa(tag_FileDefinition* def) {
  Build(*this, def, 512,
        {{0, {F(5, 8), I(1, 4)}},
         {0, {I(1, 4), F(5, 8)}},
         {0, {I(21, 4), F(13, 8), I(1, 4), F(5, 8)}},
         {0, {I(25, 4), F(5, 8), I(1, 4), I(21, 4)}},
         {0, {S(33, 12), F(45, 8), I(25, 4)}},
         {0, {F(45, 8), S(33, 12), I(25, 4)}}});
}

void CZEFOrvFile::MakeFileDef_CFe(tag_FileDefinition* def) {
  Build(*this, def, 256, {{0, {S(43, 1), I(1, 2)}}, {0, {S(43, 1), Sci(3, 40), I(1, 2)}}});
}

void CZEFOrvFile::MakeFileDef_MFe(tag_FileDefinition* def) {
  Build(*this, def, 128, {{0, {F(5, 8), I(1, 4), I(13, 4)}}, {0, {S(55, 1), I(29, 2), F(5, 8), I(1, 4), I(13, 4)}}});
}

void CZEFOrvFile::MakeFileDef_NPC(tag_FileDefinition* def) { Build(*this, def, 2048, {{0, {I(1, 4)}}}); }

void CZEFOrvFile::MakeFileDef_LIF(tag_FileDefinition* def) { Build(*this, def, 1024, {{0, {I(1, 4)}}}); }

void CZEFOrvFile::MakeFileDef_BDA(tag_FileDefinition* def) {
  Build(*this, def, 1026,
        {{0, {F(1, 8), I(9, 4)}}, {0, {I(57, 4), F(1, 8), I(9, 4)}}, {0, {F(25, 8), S(13, 12), I(57, 4)}}});
}

// Same keys as MakeFileDef_DBV; only the record length differs, 1024 against 1224.
void CZEFOrvFile::MakeFileDef_DBA(tag_FileDefinition* def) {
  Build(*this, def, 1024,
        {{0, {F(1, 8), I(9, 4), I(13, 2)}},
         {0, {I(29, 4), F(1, 8), I(9, 4), I(13, 2)}},
         {0, {I(29, 4), F(15, 8), I(23, 4), F(1, 8), I(9, 4), I(13, 2)}}});
}

void CZEFOrvFile::MakeFileDef_TXT(tag_FileDefinition* def) { Build(*this, def, 2048, {{0, {S(1, 16)}}}); }

void CZEFOrvFile::MakeFileDef_TSc(tag_FileDefinition* def) {
  Build(*this, def, 256, {{0, {I(1, 2)}}, {0, {Sci(3, 40), I(1, 2)}}});
}

void CZEFOrvFile::MakeFileDef_MTs(tag_FileDefinition* def) {
  Build(*this, def, 128, {{0, {F(5, 8), I(1, 4), I(13, 4)}}, {0, {S(29, 2), F(5, 8), I(1, 4), I(13, 4)}}});
}

void CZEFOrvFile::MakeFileDef_TabCONAI(tag_FileDefinition* def) {
  Build(*this, def, 128, {{0, {I(1, 2)}}, {0, {S(3, 32)}}});
}

// Each of the three fields leads one key, so a search can start from any of them, and the other
// two keep the key as unique as the first.
void CZEFOrvFile::MakeFileDef_DisCONAI(tag_FileDefinition* def) {
  Build(*this, def, 128,
        {{0, {I(1, 4), I(5, 4), I(9, 2)}}, {0, {I(9, 2), I(1, 4), I(5, 4)}}, {0, {I(5, 4), I(1, 4), I(9, 2)}}});
}

void CZEFOrvFile::MakeFileDef_STO(tag_FileDefinition* def) { Build(*this, def, 1024, {{0, {I(1, 4), F(5, 8)}}}); }
