// The lock-order check of a transaction: what it holds and its highest
// rank so far.
#include "OrdineBlocchi.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

BtRangoDi gRango = nullptr;
std::function<void(const std::string&)> gViolazione;

// Records held by the transaction (file name, then the bytes naming the
// record, or "*" for the file's turn), and the highest rank with the
// record that took it.
std::set<std::string> gPresi;
int gMassimo = 0;
std::string gPresoMassimo;

std::string Nome(const char* file, const std::string& identita) {
  std::string s = file;
  s += " [";
  static const char kHex[] = "0123456789abcdef";
  for (unsigned char c : identita) {
    s += kHex[c >> 4];
    s += kHex[c & 15];
  }
  return s + "]";
}

}  // namespace

void SetRanghiBlocchi(BtRangoDi rango) { gRango = rango; }

std::function<void(const std::string&)> SetControlloOrdineBlocchi(std::function<void(const std::string&)> violazione) {
  std::swap(gViolazione, violazione);
  bt_ordine::FineTransazione();
  return violazione;
}

namespace bt_ordine {

void Presa(const tag_BTRVFilePrm* prm, const char* file, BtPresa presa, const void* record, uint32_t length) {
  if (!gViolazione || !gRango) return;
  const BtRango r = gRango(prm, presa);
  if (r.rango <= 0) return;
  const std::string chiave = std::string(file) + '\0';
  // Under the file's turn every record of it is the transaction's.
  if (gPresi.count(chiave + '*')) return;
  std::string identita;
  if (presa == BtPresa::Turno)
    identita = "*";
  else if (record)
    identita.assign(static_cast<const char*>(record), std::min<size_t>(r.identita, length));
  else
    return;
  if (!gPresi.insert(chiave + identita).second) return;
  if (r.rango < gMassimo)
    gViolazione("Ordine dei blocchi violato: " + Nome(file, identita) + " (rango " + std::to_string(r.rango) +
                ") preso dopo " + gPresoMassimo + " (rango " + std::to_string(gMassimo) + ")");
  if (r.rango > gMassimo) {
    gMassimo = r.rango;
    gPresoMassimo = Nome(file, identita);
  }
}

void Tenuto(const tag_BTRVFilePrm* prm, const char* file, const void* record, uint32_t length) {
  if (!gViolazione || !gRango || !record) return;
  const BtRango r = gRango(prm, BtPresa::Scrittura);
  if (r.rango <= 0) return;
  gPresi.insert(std::string(file) + '\0' +
                std::string(static_cast<const char*>(record), std::min<size_t>(r.identita, length)));
}

void FineTransazione() {
  gPresi.clear();
  gMassimo = 0;
  gPresoMassimo.clear();
}

}  // namespace bt_ordine
