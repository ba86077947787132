// Paths of a data root, the choice of its implementation and the texts of
// its results.
#include "DataRoot.h"

#include <cstring>

#include "PgServer.h"

namespace dataroot {

DataRoot& LocalRoot();   // LocalRoot.cpp
DataRoot& ServerRoot();  // PgRoot.cpp

bool IsServerAddress(const std::string& path) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // is case-sensitive: an address spelled with capitals in the scheme counts as a local path.
  return path.rfind("postgresql://", 0) == 0 || path.rfind("postgres://", 0) == 0;
}

namespace {
// True when libpq reads a password from address, or cannot read it at all.
bool LibpqReadsPassword(const std::string& address) {
  char* error = nullptr;
  PQconninfoOption* opts = PQconninfoParse(address.c_str(), &error);
  // An address that cannot be parsed counts as carrying a password, so callers refuse it. The
  // error text is libpq's allocation and has to go back through PQfreemem.
  if (!opts) {
    PQfreemem(error);
    return true;
  }
  bool has = false;
  // The array ends at an entry with a null keyword. Only options written in the address have a
  // value, so a password from the environment or the password file does not count here.
  for (PQconninfoOption* o = opts; o->keyword; ++o)
    if (o->val && std::strcmp(o->keyword, "password") == 0) has = true;
  PQconninfoFree(opts);
  return has;
}
}  // namespace

bool HasPassword(const std::string& address) {
  if (!IsServerAddress(address)) return false;
  // Read as libpq reads it, so that every form it takes a password from
  // counts: the root that is connected to, and the whole as it is stored.
  std::string root, rel;
  if (pg::Split(address, root, rel) && LibpqReadsPassword(root)) return true;
  return LibpqReadsPassword(address);
}

std::string Join(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (name.empty()) return base;
  // Slashes leading the name are dropped so that one separator joins the parts: "a/" and "/b" give
  // "a/b".
  std::string n = name;
  while (!n.empty() && n.front() == '/') n.erase(0, 1);
  return base.back() == '/' ? base + n : base + "/" + n;
}

std::string Parent(const std::string& path) {
  // Trailing slashes go first, so "/ALFA/2024/" and "/ALFA/2024" both give "/ALFA"; the size test
  // keeps a lone "/" intact.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return "";
  if (IsServerAddress(p)) {
    // Never above the database name.
    size_t schemeEnd = p.find("://") + 3;
    size_t dbSlash = p.find('/', schemeEnd);
    if (dbSlash == std::string::npos || slash <= dbSlash) return "";
  }
  return slash == 0 ? "/" : p.substr(0, slash);
}

std::string FileName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // A server root gives its database name, and "/" gives an empty name.
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

DataRoot& Of(const std::string& path) { return IsServerAddress(path) ? ServerRoot() : LocalRoot(); }

std::string Describe(Result r, const std::string& path) {
  // There is no default case, so a compiler can warn when a new Result has no text here.
  switch (r) {
    case Result::Ok:
      return "";
    case Result::NotFound:
      return "Percorso non trovato: " + path;
    case Result::Exists:
      return "Esiste gi\xE0: " + path;  // cp1252, as every text shown
    case Result::Denied:
      return IsServerAddress(path) ? "Accesso al server dei dati rifiutato: " + path
                                   : "Permessi insufficienti: " + path;
    case Result::Unreachable:
      return "Il server dei dati non risponde: " + path;
    case Result::NoTls:
      return "Il server dei dati non accetta connessioni cifrate: " + path;
    case Result::NoRights:
      return "L'utente del server dei dati non ha il permesso di leggere e scrivere i dati: " + path +
             "\nL'amministratore del server deve concedergli lettura e scrittura di tutte le tabelle del database e "
             "l'uso delle sue sequenze (GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public; "
             "GRANT USAGE ON ALL SEQUENCES IN SCHEMA public).";
    case Result::NotPrepared:
      // A hex escape takes in every hex digit after it, so these accented bytes must be followed
      // by a character such as a space.
      return "Il database del server non \xE8 ancora pronto per il programma e questo utente non pu\xF2 prepararlo: " +
             path +
             "\nL'amministratore del server deve avviare il programma una volta su questi dati (o copiarveli con "
             "--copia-dati) accedendo come proprietario dei dati.";
    case Result::NoSchema:
      return "L'utente del server dei dati non ha il permesso di usare lo schema dei dati: " + path +
             "\nL'amministratore del server deve concedergli l'uso dello schema (GRANT USAGE ON SCHEMA public), "
             "poi lettura e scrittura di tutte le tabelle e l'uso delle sequenze (GRANT SELECT, INSERT, UPDATE, "
             "DELETE ON ALL TABLES IN SCHEMA public; GRANT USAGE ON ALL SEQUENCES IN SCHEMA public).";
    case Result::OwnerOnly:
      return "Questa operazione crea o cancella archivi sul server dei dati: spetta a un utente che lavora come "
             "proprietario dei dati, e questo utente pu\xF2 soltanto leggere e scrivere i dati: " +
             path + "\nFarla accedendo al server come proprietario dei dati.";
    // These share the general text after the switch, so a failure never yields the empty string
    // that stands for Ok.
    case Result::NotPlain:
    case Result::Failed:
      break;
  }
  return "Errore di accesso ai dati: " + path;
}

}  // namespace dataroot
