// File definitions and key encoding of the record engine. A definition is
// read from the Create buffer; every key value is encoded into bytes whose
// plain bytewise order is the key's order, so the store can index it as is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace btr {

// Key flags of a segment descriptor.
constexpr uint16_t KF_DUPLICATES = 0x0001;  // not supported: every key is unique
constexpr uint16_t KF_MODIFIABLE = 0x0002;
constexpr uint16_t KF_NULL_ALL = 0x0008;   // left out when every segment is null
constexpr uint16_t KF_SEGMENTED = 0x0010;  // another segment of the same key follows
constexpr uint16_t KF_DESCENDING = 0x0040;
constexpr uint16_t KF_EXTENDED = 0x0100;  // the type byte at offset 10 holds the type
constexpr uint16_t KF_NULL_ANY = 0x0200;  // left out when any segment is null
constexpr uint16_t KF_CASE_INSENSITIVE = 0x0400;

// Extended key types.
constexpr uint8_t KT_STRING = 0;
constexpr uint8_t KT_INTEGER = 1;
constexpr uint8_t KT_FLOAT = 2;

// File flags of the definition.
constexpr uint16_t FF_VARIABLE = 0x0001;

constexpr int DEF_SIZE = 2064;  // file descriptor + 128 segment descriptors
constexpr int MAX_SEGMENTS = 128;
constexpr int MAX_KEYS = 119;

struct Segment {
  uint16_t pos = 0;  // 0-based offset in the record
  uint16_t len = 0;
  uint16_t flags = 0;
  uint8_t type = KT_STRING;
  uint8_t nullValue = 0;
};

struct Key {
  int firstSeg = 0;
  int nSegs = 0;
  int length = 0;  // bytes of the key buffer form
  int end = 0;     // first record byte after the key's last segment
  bool nullAll = false;
  bool nullAny = false;
};

struct Definition {
  uint16_t recordLength = 0;
  uint16_t pageSize = 0;
  uint16_t fileFlags = 0;
  std::vector<Segment> segs;
  std::vector<Key> keys;
  int minLength = 0;  // shortest record that holds every key
  bool Variable() const { return (fileFlags & FF_VARIABLE) != 0; }
};

// Reads a Create buffer; returns 0 or the status that refuses it.
int16_t ParseDefinition(const uint8_t* buf, uint32_t len, Definition& def);
// The normalised 2064-byte form kept in the file (segment counts zeroed).
std::string DefinitionBytes(const Definition& def);

// Encodes key k of a record into out; false when the record is left out
// of that key (null key).
bool EncodeRecordKey(const Definition& def, int k, const uint8_t* rec, std::string& out);
// Encodes a key-buffer value (segments side by side) into out.
void EncodeBufferKey(const Definition& def, int k, const uint8_t* keyBuf, std::string& out);
// Copies key k of a record into the key buffer, segments side by side.
void ExtractKey(const Definition& def, int k, const uint8_t* rec, uint8_t* keyBuf);

}  // namespace btr
