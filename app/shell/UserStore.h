// The users of a data root with their salted, slow password hashes
// (libsodium's crypto_pwhash, Argon2id). Passwords themselves are never
// stored. The file lives in the data root, readable by whoever may open
// the folder and writable by its owner; it is read only when it is a plain
// file (never through a link) and rewritten only after it was read whole,
// by replacing it atomically.
#pragma once

#include <map>
#include <string>

class CUserStore {
 public:
  // Name of the users file inside the data root.
  static constexpr const char* kFileName = "Utenti.ini";

  enum class State { Ok, Missing, Empty, Damaged, Unreadable };

  explicit CUserStore(std::string dataRoot);

  // Reads the file whole: Ok when it holds at least one well-formed user.
  State Read() const;
  bool HasUsers() const;
  bool HasUser(const std::string& name) const;
  // Adds a user; false when the name exists, is empty, the file cannot be
  // read whole or cannot be written.
  bool AddUser(const std::string& name, const std::string& password);
  // Checks a password; an unknown user costs the same time as a wrong password.
  bool Verify(const std::string& name, const std::string& password) const;
  // Replaces (or adds) a user's password: the administrator's reset.
  bool SetPassword(const std::string& name, const std::string& password);

  std::string Path() const;

 private:
  State Load(std::map<std::string, std::string>& users) const;
  bool Save(const std::map<std::string, std::string>& users) const;
  std::string root_;
};

namespace orv::shell {

// The administrator's reset of a password (the command line's
// "--reimposta-password ROOT USER [--crea-utente]"): refuses an unknown
// user unless create is set, and a users file it cannot read whole.
// Returns 0 on success with the message to show, else the exit code; the
// message is UTF-8, for the terminal (never a message box).
int ResetPassword(const std::string& root, const std::string& user, bool create, const std::string& password,
                  const std::string& repeated, std::string& message);

}  // namespace orv::shell
