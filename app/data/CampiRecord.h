// The fields a window edits in one record, and the merge of what it changed
// onto the record as stored: a save writes only its own changes, another
// workstation's change to another field stays.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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

}  // namespace orv
