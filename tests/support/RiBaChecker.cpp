// The firm's bank-receipt lists and flows against its customer due dates.
#include "RiBaChecker.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <tuple>

#include "CbiChecker.h"
#include "CheckRecords.h"
#include "Format.h"
#include "RecordsDocumenti.h"
#include "ZEFUtil.h"

namespace {

// The key-0 fields of a due date: due date, kind, customer, invoice date
// and number.
using Scadenza = std::tuple<double, int16_t, int32_t, double, int32_t>;

template <typename T>
T Leggi(const std::string& b, size_t at) {
  T v{};
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

std::string Contenuto(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The list a due date names, as the program names it.
std::string NomeLista(const tag_SCL& s) {
  static const char kSegni[] = "23456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string n = win::Format("LRB%s_%05ld", gUtil.FormatYYYYMMDD(s.DataPresentazione()).c_str(),
                              static_cast<long>(s.BancaPresentazione()));
  const int p = s.ProgressivoPresentazione();
  if (p > 0 && p <= 34) n += std::string("_") + kSegni[p - 1];
  return n;
}

std::string Descrivi(const Scadenza& k) {
  return win::Format("La scadenza del %s (cliente %d, fattura %d del %s)", gUtil.Format10D(std::get<0>(k)).c_str(),
                     std::get<2>(k), std::get<4>(k), gUtil.Format10D(std::get<3>(k)).c_str());
}

}  // namespace

Problems CheckListeRiBa(const std::vector<std::string>& cartelle) {
  Problems out;
  const std::regex nomeLista("LRB[0-9]{8}_[0-9]{5,}(_[2-9A-Z])?");
  std::map<std::string, std::map<Scadenza, int>> liste;  // list name: due dates held
  std::map<std::string, std::vector<Scadenza>> incluse;  // list name: its rows sent to the bank
  std::map<Scadenza, std::string> inLista;
  std::map<std::tuple<std::string, std::string, std::string>, std::string> ricevute;
  for (const std::string& c : cartelle) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(c, ec)) {
      const std::string stem = e.path().stem().string(), ext = e.path().extension().string();
      if (!e.is_regular_file(ec) || (ext != ".CBS" && ext != ".LRB")) continue;
      const std::string b = Contenuto(e.path());
      if (ext == ".CBS") {
        FlussoCBI f;
        const std::string guasti = ControllaCBI(b, &f);
        if (!guasti.empty()) out.push_back("Flusso " + e.path().filename().string() + ": " + guasti);
        for (const RicevutaCBI& r : f.ricevute) {
          const auto k = std::make_tuple(r.codiceDebitore, r.numeroRicevuta, r.scadenza);
          // A flow written again keeps its name: the same flow.
          auto [it, nuova] = ricevute.emplace(k, f.nomeSupporto);
          if (!nuova && it->second != f.nomeSupporto)
            out.push_back(win::Format("La ricevuta %s del %s (debitore %s) è in due flussi CBI: %s e %s",
                                      r.numeroRicevuta.c_str(), r.scadenza.c_str(), r.codiceDebitore.c_str(),
                                      it->second.c_str(), f.nomeSupporto.c_str()));
        }
      } else if (ext == ".LRB" && std::regex_match(stem, nomeLista)) {
        const int32_t n = b.size() >= 40 ? Leggi<int32_t>(b, 36) : -1;
        if (n < 0 || b.size() != 40 + 466 * static_cast<size_t>(n)) {
          out.push_back("Lista " + stem + ": lunghezza errata");
          continue;
        }
        auto& tenute = liste[stem];
        for (int32_t i = 0; i < n; ++i) {
          const size_t r = 40 + 466 * static_cast<size_t>(i);
          if (Leggi<int16_t>(b, r + 40) == 1) continue;  // added by hand
          // The due date as collected, when the row keeps it beside the
          // clerk's changes.
          const bool raccolta = Leggi<int16_t>(b, r + 62) != 0;
          const Scadenza k{Leggi<double>(b, r + (raccolta ? 64 : 24)), Leggi<int16_t>(b, r + 58),
                           Leggi<int32_t>(b, r + (raccolta ? 72 : 32)), Leggi<double>(b, r), Leggi<int32_t>(b, r + 20)};
          ++tenute[k];
          if (Leggi<int16_t>(b, r + 60) == 0) incluse[stem].push_back(k);
          auto [it, nuova] = inLista.emplace(k, stem);
          if (!nuova && it->second != stem)
            out.push_back(Descrivi(k) + " è in due liste: " + it->second + " e " + stem);
        }
      }
    }
  }
  std::map<Scadenza, std::string> presentate;  // due date: the list it names
  std::set<Scadenza> tutte;
  checker::ForEach<tag_SCL>(PB_SCL, [&](const tag_SCL& s) {
    tutte.insert({s.DataScadenza(), s.TipoPagamento(), s.Cliente(), s.DataFattura(), s.NumeroFattura()});
    if ((s.FlagScadenza() & SCAD_PRESENTATA) == 0 || s.DataPresentazione() < 315648000.0 ||
        s.DataPresentazione() > 3471321600.0)
      return;
    const Scadenza k{s.DataScadenza(), s.TipoPagamento(), s.Cliente(), s.DataFattura(), s.NumeroFattura()};
    const std::string nome = NomeLista(s);
    presentate[k] = nome;
    const auto l = liste.find(nome);
    if (l == liste.end())
      out.push_back(Descrivi(k) + " nomina la lista " + nome + ", che non c'è");
    else if (!l->second.count(k))
      out.push_back(Descrivi(k) + " nomina la lista " + nome + ", che non la contiene");
  });
  // A list file whose due dates were never marked is no list. A row whose
  // due date moved or went since stands on nothing: its list's flow reads
  // the due dates as stored and leaves it out.
  for (const auto& [nome, righe] : incluse)
    for (const Scadenza& k : righe) {
      if (!tutte.count(k)) continue;
      const auto p = presentate.find(k);
      if (p == presentate.end() || p->second != nome)
        out.push_back(Descrivi(k) + " è nella lista " + nome + ", che non la presenta");
    }
  return out;
}
