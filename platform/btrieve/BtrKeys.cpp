// File definitions and the order-preserving key encoding of the engine.
#include "BtrKeys.h"

#include <cstring>

#include "Btrieve.h"

namespace btr {
namespace {

// Turns a little-endian definition buffer into a Definition and back, and turns key values into
// byte strings that sort correctly under plain unsigned comparison. ParseDefinition checks lengths
// and positions, and the key functions rely on that without checking again. EncodeRecordKey picks
// the segments out of a record, while EncodeBufferKey reads them packed one after another, the
// form ExtractKey produces. Both go through EncodeSegment, so equal values give equal bytes
// whichever way they came.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// Upper-case fold of Windows-1252 letters: ASCII, the accented Latin-1
// letters and the few letters cp1252 places in 0x80-0x9F.
struct FoldTable {
  uint8_t t[256];
  FoldTable() {
    for (int i = 0; i < 256; ++i) t[i] = uint8_t(i);
    for (int c = 'a'; c <= 'z'; ++c) t[c] = uint8_t(c - 32);
    // Accented letters lie 32 apart like ASCII ones: 0xE9 becomes 0xC9. 0xF7 is the division sign,
    // not a letter, and is left alone.
    for (int c = 0xE0; c <= 0xFE; ++c)
      if (c != 0xF7) t[c] = uint8_t(c - 32);
    t[0x9A] = 0x8A;
    t[0x9C] = 0x8C;
    t[0x9E] = 0x8E;
    // The capital of 0xFF is at 0x9F; subtracting 32 would give 0xDF, a different letter.
    t[0xFF] = 0x9F;
  }
};
const FoldTable kFold;

bool AllNull(const uint8_t* p, int n, uint8_t nullValue) {
  for (int i = 0; i < n; ++i)
    if (p[i] != nullValue) return false;
  return true;
}

// Appends one segment value so that unsigned bytewise order follows the
// segment's order. Integers: big-endian with the sign bit flipped. Doubles:
// -0.0 is taken as 0.0 (they compare equal, so they are one key value);
// negative values have every bit inverted, positive ones the sign flipped.
void EncodeSegment(const Segment& s, const uint8_t* p, std::string& out) {
  // Appends after what is already there. Each segment takes exactly s.len bytes, so segments can
  // follow one another without separators and still compare one by one.
  size_t start = out.size();
  out.resize(start + s.len);
  uint8_t* o = reinterpret_cast<uint8_t*>(out.data()) + start;
  switch (s.type) {
    case KT_INTEGER: {
      // Two-byte example: -1 is stored as FF FF and becomes 7F FF, 1 is stored as 01 00 and
      // becomes 80 01, so -1 sorts first.
      for (int i = 0; i < s.len; ++i) o[i] = p[s.len - 1 - i];
      o[0] ^= 0x80;
      break;
    }
    case KT_FLOAT: {
      if (s.len == 8) {
        uint64_t b;
        std::memcpy(&b, p, 8);
        if (b == 0x8000000000000000ull) b = 0;
        // Inverting negatives reverses their order, since a larger magnitude means a smaller
        // number. -2.0 becomes 3FFF..., -1.0 becomes 400F... and 1.0 becomes BFF0..., in rising
        // order.
        b = (b & 0x8000000000000000ull) ? ~b : (b ^ 0x8000000000000000ull);
        for (int i = 0; i < 8; ++i) o[i] = uint8_t(b >> (56 - 8 * i));
      } else {
        uint32_t b;
        std::memcpy(&b, p, 4);
        if (b == 0x80000000u) b = 0;
        b = (b & 0x80000000u) ? ~b : (b ^ 0x80000000u);
        for (int i = 0; i < 4; ++i) o[i] = uint8_t(b >> (24 - 8 * i));
      }
      break;
    }
    default:
      // Folding applies to string segments only; the flag has no effect on integers and floats.
      if (s.flags & KF_CASE_INSENSITIVE) {
        for (int i = 0; i < s.len; ++i) o[i] = kFold.t[p[i]];
      } else {
        std::memcpy(o, p, s.len);
      }
  }
  // Done last, on the finished bytes: 7F FF and 80 01 become 80 00 and 7F FE, so their order turns
  // round. This works because both sides have the same length.
  if (s.flags & KF_DESCENDING)
    for (int i = 0; i < s.len; ++i) o[i] = uint8_t(~o[i]);
}

}  // namespace

// On an error def may be partly filled, so it is usable only after B_NO_ERROR.
int16_t ParseDefinition(const uint8_t* buf, uint32_t len, Definition& def) {
  if (buf == nullptr || len < 16) return B_DATA_BUFFER_TOO_SHORT;
  def = Definition{};
  def.recordLength = Get16(buf);
  def.pageSize = Get16(buf + 2);
  def.fileFlags = Get16(buf + 10);
  int nKeys = buf[4];
  if (def.recordLength < 1) return B_INVALID_RECORD_LENGTH;
  if (def.pageSize < 512 || def.pageSize > 65024 || def.pageSize % 512 != 0) return B_PAGE_SIZE_ERROR;
  if (nKeys > MAX_KEYS) return B_INVALID_NUMBER_OF_KEYS;
  int s = 0;
  for (int k = 0; k < nKeys; ++k) {
    Key key;
    key.firstSeg = s;
    for (;;) {
      // s counts segments over all keys, so the limit is shared. It also ends a chain whose last
      // segment still claims a successor.
      if (s >= MAX_SEGMENTS) return B_INVALID_NUMBER_OF_KEYS;
      // A 16-byte header is followed by 16 bytes per segment, so the first segment needs a buffer
      // of 32 and the second one of 48.
      if (16u + 16u * (s + 1) > len) return B_DATA_BUFFER_TOO_SHORT;
      const KeySegmentSpec spec = ReadKeySegment(buf, s);
      Segment seg;
      uint16_t pos = spec.position;
      seg.len = spec.length;
      seg.flags = spec.flags;
      // Without KF_EXTENDED the type byte is ignored and the segment is a string.
      seg.type = (seg.flags & KF_EXTENDED) ? spec.type : KT_STRING;
      seg.nullValue = spec.nullValue;
      // Positions count from 1. In a record of 8 bytes, position 5 with length 4 just fits (4 + 4
      // = 8), and position 6 is refused.
      if (pos < 1 || seg.len < 1 || pos - 1 + seg.len > def.recordLength) return B_INVALID_KEY_POSITION;
      seg.pos = uint16_t(pos - 1);
      if (seg.type == KT_INTEGER && seg.len != 1 && seg.len != 2 && seg.len != 4 && seg.len != 8)
        return B_INVALID_KEY_LENGTH;
      if (seg.type == KT_FLOAT && seg.len != 4 && seg.len != 8) return B_INVALID_KEY_LENGTH;
      if (seg.type != KT_STRING && seg.type != KT_INTEGER && seg.type != KT_FLOAT) return B_INVALID_KEY_TYPE;
      // A null flag on one segment applies to the whole key.
      if (seg.flags & KF_NULL_ALL) key.nullAll = true;
      if (seg.flags & KF_NULL_ANY) key.nullAny = true;
      key.length += seg.len;
      // length adds up the packed segments, while end is the furthest record byte the key touches;
      // the two differ when segments overlap or leave gaps.
      if (seg.pos + seg.len > key.end) key.end = seg.pos + seg.len;
      def.segs.push_back(seg);
      ++s;
      ++key.nSegs;
      if (!(seg.flags & KF_SEGMENTED)) break;
    }
    if (key.length > KEY_BUFFER_SIZE) return B_INVALID_KEY_LENGTH;
    // minLength becomes the shortest record that holds every key in full.
    if (key.end > def.minLength) def.minLength = key.end;
    def.keys.push_back(key);
  }
  if (def.minLength < 1) def.minLength = 1;
  return B_NO_ERROR;
}

// Writes the layout ParseDefinition reads. Segment flags are kept whole, so KF_SEGMENTED still
// marks where each key ends. The segments must fit in DEF_SIZE, at 16 bytes each after the header.
std::string DefinitionBytes(const Definition& def) {
  std::string out(DEF_SIZE, '\0');
  uint8_t* b = reinterpret_cast<uint8_t*>(out.data());
  Put16(b, def.recordLength);
  Put16(b + 2, def.pageSize);
  b[4] = uint8_t(def.keys.size());
  Put16(b + 10, def.fileFlags);
  for (size_t s = 0; s < def.segs.size(); ++s) {
    uint8_t* p = b + 16 + 16 * s;
    const Segment& seg = def.segs[s];
    Put16(p, uint16_t(seg.pos + 1));
    Put16(p + 2, seg.len);
    Put16(p + 4, seg.flags);
    p[10] = (seg.flags & KF_EXTENDED) ? seg.type : 0;
    p[11] = seg.nullValue;
  }
  return out;
}

// Returns false when the record's null segments keep it out of this key, and then leaves out
// unchanged. rec must reach at least key.end bytes, since no length is passed in.
bool EncodeRecordKey(const Definition& def, int k, const uint8_t* rec, std::string& out) {
  const Key& key = def.keys[k];
  if (key.nullAll || key.nullAny) {
    int nullSegs = 0;
    for (int i = 0; i < key.nSegs; ++i) {
      const Segment& s = def.segs[key.firstSeg + i];
      if (AllNull(rec + s.pos, s.len, s.nullValue)) ++nullSegs;
    }
    // With one null segment out of three, nullAny leaves the record out, while nullAll alone still
    // encodes it; nullAll needs all three to be null.
    if (key.nullAny && nullSegs > 0) return false;
    if (key.nullAll && nullSegs == key.nSegs) return false;
  }
  out.clear();
  for (int i = 0; i < key.nSegs; ++i) {
    const Segment& s = def.segs[key.firstSeg + i];
    EncodeSegment(s, rec + s.pos, out);
  }
  return true;
}

// Makes no null test, so a search value made of null bytes is encoded like any other. keyBuf must
// hold key.length bytes.
void EncodeBufferKey(const Definition& def, int k, const uint8_t* keyBuf, std::string& out) {
  const Key& key = def.keys[k];
  out.clear();
  int off = 0;
  for (int i = 0; i < key.nSegs; ++i) {
    const Segment& s = def.segs[key.firstSeg + i];
    EncodeSegment(s, keyBuf + off, out);
    off += s.len;
  }
}

void ExtractKey(const Definition& def, int k, const uint8_t* rec, uint8_t* keyBuf) {
  const Key& key = def.keys[k];
  int off = 0;
  for (int i = 0; i < key.nSegs; ++i) {
    const Segment& s = def.segs[key.firstSeg + i];
    // Packs segments in key order: lengths 4 and 2 at record offsets 10 and 0 land at 0 and 4.
    // memmove allows the key buffer to overlap the record.
    std::memmove(keyBuf + off, rec + s.pos, s.len);
    off += s.len;
  }
}

}  // namespace btr
