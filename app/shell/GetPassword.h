// The login window and the login itself. Users of a data root are kept
// with salted, slow password hashes: the first login on a new root creates
// its user (password typed twice); later logins are checked; Esci or
// repeated failures end the program. The password is wiped from the
// fields and from every copy made of it.
#pragma once

#include "Dialog.h"
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class CUserStore;

class CGetPassword : public win::CDialog {
  Q_OBJECT

 public:
  // With newUser the password is asked twice to create the first user.
  CGetPassword(bool newUser, const std::string& proposedUser, QWidget* parent);

  QLabel* Versioni() const { return versioni_; }
  QLineEdit* UserField() const { return user_; }
  QLineEdit* PasswordField() const { return password_; }
  QLineEdit* ConfirmField() const { return confirm_; }  // null unless newUser

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* versioni_;
  QLineEdit* user_;
  QLineEdit* password_;
  QLineEdit* confirm_ = nullptr;
};

namespace orv::shell {

constexpr int kMaxLoginAttempts = 3;

// Runs the login on the data root's users; true when a user logged in
// (or the first user was created). Sets loggedUser. The first user is
// created only when firstUser allows it (a data root whose first company
// was just made) and the users file is missing or empty; otherwise a data
// root without a readable users file refuses every login. giveUp is the
// message after the last failed attempt.
bool RunLogin(CUserStore& users, const std::string& proposedUser, std::string& loggedUser, bool firstUser,
              const char* giveUp = "Troppi tentativi non riusciti: il programma termina.");

// The message of a data root whose users file cannot be used.
std::string UsersFileRefusal(const CUserStore& users);

}  // namespace orv::shell
