// Users file of a data root: one hash per user name, as
//   [Utenti]
//   <user name in UTF-8, hex>=<Argon2id hash>
#include "UserStore.h"

#include <sodium.h>

#include <QByteArray>
#include <QString>
#include <cctype>

#include "DataRoot.h"
#include "Format.h"
#include "Cp1252.h"

namespace {

// Keeps user names and Argon2id password hashes in one small text file under the data root.
// Operations on users load the file afresh into a map from encoded name to hash, so no user list
// is cached between calls, and a change writes the whole map back. Loading sorts its outcome into
// states, and writing goes on only from states where no stored user could be lost. The reset
// function on top turns those states into messages and exit codes.
constexpr size_t kMaxFileBytes = 1 << 20;

// sodium_init returns 1 when the library was already initialised, so any value from 0 up counts as
// ready; the static runs it once.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Hex keeps an '=' or a line break in a name from breaking the line format: "AB" becomes 4142.
std::string KeyOf(const std::string& name) { return QByteArray::fromStdString(name).toHex().toStdString(); }

bool IsHex(const std::string& s) {
  if (s.empty() || s.size() % 2) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A hash of a password nobody knows, so an unknown user is checked as long
// as a known one.
const std::string& DummyHash() {
  // Made once, with the same cost limits as SetPassword, because a verification takes its work
  // factors from the hash it is given.
  static const std::string hash = [] {
    unsigned char secret[32];
    randombytes_buf(secret, sizeof secret);
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(out, reinterpret_cast<const char*>(secret), sizeof secret, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
      return std::string();
    return std::string(out);
  }();
  return hash;
}

}  // namespace

CUserStore::CUserStore(std::string dataRoot) : root_(std::move(dataRoot)) {}

std::string CUserStore::Path() const { return dataroot::Join(root_, kFileName); }

// Strict reader: one malformed line makes the whole file Damaged. The map may then already hold
// the users of earlier lines, so callers must look at the state before they use it.
CUserStore::State CUserStore::Load(std::map<std::string, std::string>& users) const {
  users.clear();
  if (root_.empty()) return State::Missing;
  std::string text;
  switch (dataroot::ReadFile(Path(), text)) {
    case dataroot::Result::Ok:
      break;
    case dataroot::Result::NotFound:
      return State::Missing;
    case dataroot::Result::NotPlain:
      return State::Damaged;
    default:
      return State::Unreadable;
  }
  if (text.size() > kMaxFileBytes) return State::Damaged;

  bool section = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // For a last line without a line break, end is the text size, so start passes it and the loop
    // stops.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (!section) {
      if (line != "[Utenti]") return State::Damaged;
      section = true;
      continue;
    }
    // Split at the first '=': a hex key has none, while an Argon2 hash carries its own, as in
    // "m=65536".
    size_t eq = line.find('=');
    if (eq == std::string::npos) return State::Damaged;
    std::string key = line.substr(0, eq), hash = line.substr(eq + 1);
    // Save writes the hash in quotes; a bare one is read as well. The length test keeps a lone
    // quote from counting as both ends.
    if (hash.size() >= 2 && hash.front() == '"' && hash.back() == '"') hash = hash.substr(1, hash.size() - 2);
    // crypto_pwhash_STRBYTES counts the closing zero, so the text must be strictly shorter. A
    // repeated key is damage too, since nothing tells which hash is the right one.
    if (!IsHex(key) || hash.rfind("$argon2", 0) != 0 || hash.size() >= crypto_pwhash_STRBYTES || users.count(key))
      return State::Damaged;
    users[key] = hash;
  }
  return users.empty() ? State::Empty : State::Ok;
}

bool CUserStore::Save(const std::map<std::string, std::string>& users) const {
  if (root_.empty() || !SodiumReady()) return false;
  std::string text = "[Utenti]\n";
  for (const auto& [key, hash] : users) text += key + "=\"" + hash + "\"\n";
  // Replaced whole, never through a link.
  return dataroot::WriteFile(Path(), text, 0644) == dataroot::Result::Ok;
}

CUserStore::State CUserStore::Read() const {
  std::map<std::string, std::string> users;
  return Load(users);
}

bool CUserStore::HasUsers() const { return Read() == State::Ok; }

bool CUserStore::HasUser(const std::string& name) const {
  std::map<std::string, std::string> users;
  return Load(users) == State::Ok && users.count(KeyOf(name));
}

// HasUser is also false for a file that cannot be read whole; SetPassword refuses that case
// itself.
bool CUserStore::AddUser(const std::string& name, const std::string& password) {
  if (HasUser(name)) return false;
  return SetPassword(name, password);
}

// Missing and Empty go on with an empty map, which is how the first user creates the file.
bool CUserStore::SetPassword(const std::string& name, const std::string& password) {
  if (name.empty() || root_.empty() || !SodiumReady()) return false;
  std::map<std::string, std::string> users;
  const State state = Load(users);
  // Never rewritten unless read whole: a damaged file would lose its users.
  if (state == State::Damaged || state == State::Unreadable) return false;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return false;
  users[KeyOf(name)] = hash;
  // The new password is checked against the file just written, so true means it can be read back
  // and matches.
  return Save(users) && Verify(name, password);
}

bool CUserStore::Verify(const std::string& name, const std::string& password) const {
  if (!SodiumReady()) return false;
  std::map<std::string, std::string> users;
  const bool read = Load(users) == State::Ok;
  // The lookup may hit a partly filled map, which is why known also requires that the file was
  // read as Ok.
  auto it = users.find(KeyOf(name));
  const bool known = read && !name.empty() && it != users.end();
  const std::string& hash = known ? it->second : DummyHash();
  // Run for an unknown user too, against the dummy hash; its result counts only together with
  // known.
  const bool match = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
  return known && match;
}

namespace orv::shell {

int ResetPassword(const std::string& root, const std::string& user, bool create, const std::string& password,
                  const std::string& repeated, std::string& message) {
  CUserStore users(root);
  const CUserStore::State state = users.Read();
  // Tested first, because HasUser would report a file in these states as an unknown user.
  if (state == CUserStore::State::Damaged || state == CUserStore::State::Unreadable) {
    message = win::Format("Il file %s è danneggiato o non si può leggere: non viene riscritto.", users.Path().c_str());
    return 1;
  }
  if (user.empty()) {
    message = "Indicare il nome dell'utente.";
    return 2;
  }
  // Taken before the write, since afterwards the user exists in either case and the closing
  // message could not tell creation from reset.
  const bool nuovo = !users.HasUser(user);
  if (nuovo && !create) {
    message = win::Format("L'utente %s non esiste. Per crearlo aggiungere --crea-utente.", user.c_str());
    return 1;
  }
  if (password.empty() || password != repeated) {
    message = "Le due password non coincidono o sono vuote.";
    return 1;
  }
  if (!users.SetPassword(user, password)) {
    message = win::Format("Impossibile scrivere il file %s", users.Path().c_str());
    return 1;
  }
  message = nuovo ? win::Format("Utente %s creato.", user.c_str())
                  : win::Format("Password dell'utente %s reimpostata.", user.c_str());
  return 0;
}

}  // namespace orv::shell
