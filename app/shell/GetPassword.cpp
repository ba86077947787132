// The login window and the checks behind it.
#include "GetPassword.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <sodium.h>

#include "Cp1252.h"
#include "DataRoot.h"

#include "ModalRunner.h"
#include "Format.h"
#include "MessageBox.h"
#include "ShellGlobals.h"
#include "SystemPath.h"
#include "UserStore.h"

// Asks for user name and password, and RunLogin turns the answers into a login against the
// CUserStore. RunLogin first reads the state of the users file, which decides between refusing,
// creating the first user and checking an existing one. It then builds a fresh window for each
// attempt, takes the secrets out of the fields before it looks at the answer, and wipes its copies
// at the end of the round. The window itself checks nothing.
CGetPassword::CGetPassword(bool newUser, const std::string& proposedUser, QWidget* parent) : win::CDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(196, 227, 97));  // 0x61E3C4 as COLORREF
  setPalette(pal);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Orvia 2015: Versioni ", this), 0, 0);
  versioni_ = new QLabel(QString::fromStdString(win::Format("Prog. %.2lf - DB %.2lf", gVersioneProgramma / 100.0,
                                                            gVersioneDatabase / 100.0)),
                         this);
  grid->addWidget(versioni_, 0, 1);
  grid->addWidget(new QLabel("Nome utente", this), 1, 0);
  user_ = new QLineEdit(QString::fromStdString(proposedUser), this);
  grid->addWidget(user_, 1, 1);
  grid->addWidget(new QLabel("Password", this), 2, 0);
  password_ = new QLineEdit(this);
  password_->setEchoMode(QLineEdit::Password);
  grid->addWidget(password_, 2, 1);
  int row = 3;
  // Without newUser confirm_ stays null, which the loop over the fields below and TakeSecret both
  // allow for.
  if (newUser) {
    grid->addWidget(new QLabel("Conferma Password", this), row, 0);
    confirm_ = new QLineEdit(this);
    confirm_->setEchoMode(QLineEdit::Password);
    grid->addWidget(confirm_, row++, 1);
    grid->addWidget(new QLabel("Primo accesso: l'utente viene creato con questa password.", this), row++, 0, 1, 2);
  }
  auto* ok = new QPushButton("&OK", this);
  ok->setDefault(true);
  auto* esci = new QPushButton("Esci", this);
  grid->addWidget(ok, row, 0);
  grid->addWidget(esci, row, 1);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(esci, &QPushButton::clicked, this, &QDialog::reject);
  for (QLineEdit* e : {user_, password_, confirm_})
    if (e) e->installEventFilter(this);
  (proposedUser.empty() ? user_ : password_)->setFocus();
}

bool CGetPassword::eventFilter(QObject* watched, QEvent* event) {
  // Up and Down move between the fields.
  if (event->type() == QEvent::KeyPress) {
    int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
      // The argument is true for forward: Down goes to the next field, Up to the previous one.
      // Returning true keeps the key from the line edit.
      focusNextPrevChild(key == Qt::Key_Down);
      return true;
    }
  }
  return win::CDialog::eventFilter(watched, event);
}

namespace orv::shell {

namespace {
// The text of a secret field: taken out, then wiped in the widget's own
// buffer (shared with the copy, so no detach) and in the conversion.
std::string TakeSecret(QLineEdit* e) {
  // The confirm field is missing in a normal login; it then counts as an empty text.
  if (!e) return {};
  QString text = e->text();
  QByteArray utf8 = text.toUtf8();
  std::string out(utf8.constData(), static_cast<size_t>(utf8.size()));
  // sodium_memzero is used because the compiler may drop a plain memset on a buffer that is about
  // to be freed.
  if (!utf8.isEmpty()) sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
  // The length counts UTF-16 units, so it is multiplied by their size: 8 units are 16 bytes.
  // constData() is needed, as data() would detach a shared string and the new copy would be wiped
  // instead.
  if (!text.isEmpty())
    sodium_memzero(const_cast<QChar*>(text.constData()), static_cast<size_t>(text.size()) * sizeof(QChar));
  e->clear();
  return out;
}
void WipeString(std::string& s) {
  // Wiped before clear(), which sets the length to zero but need not overwrite the characters.
  if (!s.empty()) sodium_memzero(s.data(), s.size());
  s.clear();
}
}  // namespace

std::string UsersFileRefusal(const CUserStore& users) {
  const char* what = "manca";
  // The starting word "manca" stands for a missing file and for whatever state has no case of its
  // own.
  switch (users.Read()) {
    case CUserStore::State::Empty:
      what = "è vuoto"_cp;
      break;
    case CUserStore::State::Damaged:
      what = "è danneggiato"_cp;
      break;
    case CUserStore::State::Unreadable:
      what = "non si può leggere"_cp;
      break;
    default:
      break;
  }
  // The command in the message takes the data root, not the users file, so the folder above the
  // file is passed.
  const std::string root = dataroot::Parent(users.Path());
  return win::Format("Il file degli utenti\n%s\n%s: accesso negato.\n"
                     "L'amministratore può creare un utente con il comando\n"_cp
                     "OrviaBtrv --reimposta-password %s UTENTE --crea-utente",
                     users.Path().c_str(), what, root.c_str());
}

bool RunLogin(CUserStore& users, const std::string& proposedUser, std::string& loggedUser, bool firstUser,
              const char* giveUp) {
  const CUserStore::State state = users.Read();
  // The state is read once, before the first window, and holds for all attempts. A missing file
  // with firstUser false leaves newUser false and ends in the refusal below.
  const bool newUser = firstUser && (state == CUserStore::State::Missing || state == CUserStore::State::Empty);
  if (state != CUserStore::State::Ok && !newUser) {
    win::AfxMessageBox(UsersFileRefusal(users), win::MB_ICONERROR);
    return false;
  }
  std::string proposed = proposedUser;
  // Each answered window uses up an attempt, including one with an empty name or two different
  // passwords; the third failure leads to giveUp.
  for (int attempt = 0; attempt < kMaxLoginAttempts; ++attempt) {
    CGetPassword dlg(newUser, proposed, nullptr);
    const int answer = win::RunModal(dlg);
    // Both fields are emptied before the answer is looked at, so leaving with Esci clears them
    // too.
    std::string password = TakeSecret(dlg.PasswordField());
    std::string confirm = TakeSecret(dlg.ConfirmField());
    if (answer != win::IDOK) {
      WipeString(password);
      WipeString(confirm);
      return false;
    }
    // Blanks around the name are dropped, while the password is taken exactly as typed.
    std::string user = dlg.UserField()->text().trimmed().toStdString();
    // The next window proposes the name just typed, and with a name present it puts the focus on
    // the password.
    proposed = user;
    bool ok = false;
    if (user.empty()) {
      win::AfxMessageBox("Indicare il nome dell'utente.", win::MB_ICONWARNING);
    } else if (newUser && password.empty()) {
      win::AfxMessageBox("La password non può essere vuota."_cp, win::MB_ICONWARNING);
    } else if (newUser && password != confirm) {
      win::AfxMessageBox("Le due password non coincidono.", win::MB_ICONWARNING);
    } else if (newUser) {
      // Reached only with a non-empty password typed the same way twice. Creating the user also
      // counts as the login.
      ok = users.AddUser(user, password);
      if (!ok)
        win::AfxMessageBox(win::Format("Impossibile registrare l'utente nel file\n%s",
                                       win::PathToCp1252(win::SystemPath(users.Path())).c_str()),
                           win::MB_ICONERROR);
    } else {
      ok = users.Verify(user, password);
      if (!ok) win::AfxMessageBox("Nome utente o password errati.", win::MB_ICONWARNING);
    }
    // Runs after success and failure alike, before the return below, so that neither path leaves
    // these copies behind.
    WipeString(password);
    WipeString(confirm);
    if (ok) {
      loggedUser = user;
      return true;
    }
  }
  win::AfxMessageBox(giveUp, win::MB_ICONERROR);
  return false;
}

}  // namespace orv::shell
