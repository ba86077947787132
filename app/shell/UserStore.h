// The users of a data root with their salted, slow password hashes
// (libsodium's crypto_pwhash, Argon2id). Passwords themselves are never
// stored. The file lives in the data root, readable by its owner only.
#pragma once

#include <string>

class CUserStore {
 public:
  // Name of the users file inside the data root.
  static constexpr const char* kFileName = "Utenti.ini";

  explicit CUserStore(std::string dataRoot);

  bool HasUsers() const;
  bool HasUser(const std::string& name) const;
  // Adds a user; false when the name exists, is empty or the store fails.
  bool AddUser(const std::string& name, const std::string& password);
  bool Verify(const std::string& name, const std::string& password) const;
  // Replaces (or adds) a user's password: the administrator's reset.
  bool SetPassword(const std::string& name, const std::string& password);

  std::string Path() const;

 private:
  std::string root_;
};
