// The login window and the login itself. Users of a data root are kept
// with salted, slow password hashes: the first login on a root without
// users creates that user (password typed twice); later logins are
// checked; Esci or repeated failures end the program.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class CUserStore;

class CGetPassword : public QDialog {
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

namespace orvshell {

constexpr int kMaxLoginAttempts = 3;

// Runs the login on the data root's users; true when a user logged in
// (or the first user was created). Sets loggedUser.
bool RunLogin(CUserStore& users, const std::string& proposedUser, std::string& loggedUser);

}  // namespace orvshell
