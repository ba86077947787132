// The fields of a record, and the merge of what a window changed onto the
// record as stored: a save writes only its own changes, another
// workstation's change to another field stays. The fields come from the
// record's declarations (RecordBytes.h), or, for a window that edits a few
// fields of a tables-file record, from the setters it names.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "RecordBytes.h"

namespace orv {

struct CampoRecord {
  uint32_t offset = 0;
  uint32_t width = 0;
  bool bit = false;  // a word of flags, merged bit by bit
};
using CampiRecord = std::vector<CampoRecord>;

namespace campi_record {
// The bytes where a and b differ, as one field (width 0 when none).
CampoRecord Differenza(const unsigned char* a, const unsigned char* b, size_t size);

template <typename V>
void Valori(V& pieno, V& vuoto, std::string& testo) {
  using T = std::remove_cvref_t<V>;
  if constexpr (std::is_same_v<T, std::string_view>) {
    testo.assign(4096, '\xFF');
    pieno = testo;
    vuoto = std::string_view();
  } else if constexpr (std::is_same_v<T, double>) {
    pieno = std::bit_cast<double>(~uint64_t{0});
    vuoto = 0;
  } else {
    pieno = static_cast<T>(-1);
    vuoto = 0;
  }
}
}  // namespace campi_record

namespace campi_record {
template <typename R, int I>
void AggiungiDa(std::vector<CampoRecord>& campi, uint32_t base) {
  if constexpr (requires { R::OrvCampo(NumeroCampo<I>{}); }) {
    constexpr CampoLayout c = R::OrvCampo(NumeroCampo<I>{});
    for (uint32_t k = 0; k < c.count; ++k) {
      const uint32_t offset = base + c.offset + k * c.stride;
      if constexpr (c.inBlocco)
        c.blocco(campi, offset);
      else
        campi.push_back({offset, c.width, c.bit});
    }
    AggiungiDa<R, I + 1>(campi, base);
  }
}
// The units a merge takes whole out of the declared fields of a record of
// size bytes: overlapping fields joined into one, each run of bytes no
// field names as one more; a word of flags alone stays bit by bit.
CampiRecord Unita(CampiRecord campi, uint32_t size);
}  // namespace campi_record

template <typename R>
void AggiungiCampi(std::vector<CampoRecord>& campi, uint32_t base) {
  campi_record::AggiungiDa<R, 1>(campi, base);
}

// Every byte of record R in the units of its declared fields: what the
// record layer's Put with an old record merges field by field.
template <typename R>
const CampiRecord& CampiDelRecord() {
  static const CampiRecord unita = [] {
    CampiRecord campi;
    AggiungiCampi<R>(campi, 0);
    return campi_record::Unita(std::move(campi), R::kSize);
  }();
  return unita;
}

// The field a setter of a record writes (found by writing, on two blank
// records, values that differ in every byte).
template <typename R, typename V>
CampoRecord CampoDi(void (R::*set)(V)) {
  std::remove_cvref_t<V> pieno{}, vuoto{};
  std::string testo;
  campi_record::Valori(pieno, vuoto, testo);
  R a, b;
  (a.*set)(pieno);
  (b.*set)(vuoto);
  return campi_record::Differenza(a.bytes, b.bytes, R::kSize);
}
// The same for entry i of an array field.
template <typename R, typename V>
CampoRecord CampoDi(void (R::*set)(int, V), int i) {
  std::remove_cvref_t<V> pieno{}, vuoto{};
  std::string testo;
  campi_record::Valori(pieno, vuoto, testo);
  R a, b;
  (a.*set)(i, pieno);
  (b.*set)(i, vuoto);
  return campi_record::Differenza(a.bytes, b.bytes, R::kSize);
}
// A word of flags.
template <typename R, typename V>
CampoRecord BitDi(void (R::*set)(V)) {
  CampoRecord c = CampoDi(set);
  c.bit = true;
  return c;
}

// Puts onto salvato (the record as stored now) the fields of campi that the
// window changed: those where mio (its copy at the save) differs from
// mostrato (what it showed when it opened). A field shown otherwise than it
// was read (letto: a value the window cannot show as stored) is written as
// shown only where salvato still holds it as read. Every other byte of
// salvato stays as stored. False, and salvato untouched, when a field the
// window changed has meanwhile been changed in salvato to another value.
bool UnisciCampi(unsigned char* salvato, const unsigned char* letto, const unsigned char* mostrato,
                 const unsigned char* mio, const CampiRecord& campi);

// The record a window hands to the merge: mio with every field the window
// left as it showed it (equal to mostrato) back as it was read (letto), so
// a value shown otherwise than stored (a default) is no change of its own.
void SoloCambiati(unsigned char* mio, const unsigned char* letto, const unsigned char* mostrato, size_t size,
                  const CampiRecord& campi);

}  // namespace orv
