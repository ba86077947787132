// Folder dialog over Qt's non-native file dialog in folder mode. A typed
// name that is not a folder is refused by OnBrowseValidateFailed (a beep)
// and the browser stays open, instead of Qt's own English warning box.
#include "FolderDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDialogButtonBox>

#include "Beep.h"
#include "Cp1252.h"

namespace {
// DoModal runs a Qt dialog that lives on its stack, and for that time the two objects point at
// each other: the browser holds its CFolderDialog in owner_, and CFolderDialog holds the browser
// in m_pBrowser. Opening, selection changes and a refused name pass through BrowseCallback, which
// turns an event number into a virtual call. The methods that act on the browser return early or
// skip the widget when m_pBrowser is null, so they have a visible effect only during DoModal.
class FolderBrowser : public QFileDialog {
 public:
  FolderBrowser(QWidget* parent, CFolderDialog* owner) : QFileDialog(parent), owner_(owner) {}

  void accept() override {
    const QStringList files = selectedFiles();
    const QString chosen = files.isEmpty() ? QString() : files.first();
    const QFileInfo info(chosen);
    if (chosen.isEmpty() || !info.isDir()) {
      // This is the object name Qt's own widget dialog gives its name field, so the lookup depends
      // on DontUseNativeDialog being set. If it finds nothing, the selected path is reported
      // instead.
      const QLineEdit* edit = findChild<QLineEdit*>("fileNameEdit");
      const QString typed = edit ? edit->text() : chosen;
      // Non-zero keeps the browser open for another try. Zero from an override closes it as
      // rejected, and DoModal then answers 2.
      if (owner_->BrowseCallback(BFFM_VALIDATEFAILED, typed.toStdString()) != 0) return;
      reject();
      return;
    }
    QFileDialog::accept();
  }

 private:
  CFolderDialog* owner_;
};
}  // namespace

CFolderDialog::CFolderDialog(const char* title, const char* startFolder, QWidget* parent, unsigned flags)
    : m_szTitle(title ? title : ""), m_nFlags(flags), m_pParent(parent) {
  if (startFolder) m_szSelPath = startFolder;
}

CFolderDialog::~CFolderDialog() = default;

int CFolderDialog::DoModal() {
  // Emptied first, so a cancelled run does not leave the folder of an earlier one behind.
  m_szFolderPath.clear();
  QWidget* owner = m_pParent ? m_pParent : QApplication::activeWindow();
  FolderBrowser browser(owner, this);
  browser.setOption(QFileDialog::DontUseNativeDialog, true);
  browser.setOption(QFileDialog::ShowDirsOnly, true);
  browser.setFileMode(QFileDialog::Directory);
  browser.setAcceptMode(QFileDialog::AcceptOpen);
  browser.setLabelText(QFileDialog::LookIn, "Cerca in:");
  browser.setLabelText(QFileDialog::FileName, "Cartella:");
  browser.setLabelText(QFileDialog::FileType, "Tipo:");
  browser.setLabelText(QFileDialog::Accept, "OK");
  browser.setLabelText(QFileDialog::Reject, "Annulla");
  browser.setWindowTitle(m_szTitle.empty() ? QString("Sfoglia per cartelle") : win::Cp1252ToQString(m_szTitle));
  if (!m_szRoot.empty()) browser.setDirectory(QString::fromStdString(m_szRoot));
  // Must come before BFFM_INITIALIZED: OnBrowseInit calls SelectPath, which does nothing while
  // this pointer is null, and the start folder would be lost.
  m_pBrowser = &browser;
  QObject::connect(&browser, &QFileDialog::currentChanged, &browser,
                   [this](const QString& path) { BrowseCallback(BFFM_SELCHANGED, path.toStdString()); });
  BrowseCallback(BFFM_INITIALIZED, {});
  BrowseCallback(BFFM_IUNKNOWN, {});
  const int answer = browser.exec();
  int result = 2;
  if (answer == QDialog::Accepted) {
    const QStringList files = browser.selectedFiles();
    const QFileInfo info(files.isEmpty() ? QString() : files.first());
    if (info.isDir()) {
      m_szFolderPath = QDir::toNativeSeparators(info.absoluteFilePath()).toStdString();
      result = 1;
    } else {
      // The dialog was accepted, but the path is no directory when looked at again here;
      // m_szFolderPath stays empty.
      result = -1;
    }
  }
  m_pBrowser = nullptr;
  return result;
}

int CFolderDialog::BrowseCallback(int event, const std::string& item) {
  int result = 0;
  switch (event) {
    case BFFM_INITIALIZED:
      OnBrowseInit();
      break;
    case BFFM_SELCHANGED:
      OnBrowseSelChange(item);
      break;
    case BFFM_VALIDATEFAILED:
      result = OnBrowseValidateFailed(item);
      break;
    case BFFM_IUNKNOWN:
      OnBrowseObject();
      break;
    default:
      break;
  }
  return result;
}

void CFolderDialog::OnBrowseInit() {
  if (!m_szSelPath.empty()) SelectPath(m_szSelPath);
}

void CFolderDialog::OnBrowseSelChange(const std::string& item) {
  // The default flags 0x0001 give 0 here and end the call; 0x0005 would let the status text
  // through.
  if ((m_nFlags & BIF_STATUSTEXT) == 0) return;
  const QFileInfo info(QString::fromStdString(item));
  if (info.isDir()) ShowStatusText(info.absoluteFilePath().toStdString());
}

int CFolderDialog::OnBrowseValidateFailed(const std::string&) {
  win::MessageBeep(win::kBeepCriticalStop);
  return 1;
}

void CFolderDialog::EnableOkButton(bool enable) {
  if (m_pBrowser.isNull()) return;
  if (auto* box = m_pBrowser->findChild<QDialogButtonBox*>()) {
    // The box holds one standard button or the other, and button() answers null for the one it
    // lacks, so both are tried.
    if (QPushButton* ok = box->button(QDialogButtonBox::Open)) ok->setEnabled(enable);
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setEnabled(enable);
  }
}

void CFolderDialog::SelectPath(const std::string& path) {
  if (m_pBrowser.isNull() || path.empty()) return;
  const QFileInfo info(QString::fromStdString(path));
  if (!info.isDir()) return;
  // Shows the parent with the folder marked in it: for "/a/b" the browser lists "/a" and selects
  // "b". At opening this runs after DoModal has applied m_szRoot, so a valid start folder decides
  // the directory shown.
  m_pBrowser->setDirectory(info.absolutePath());
  m_pBrowser->selectFile(info.absoluteFilePath());
}

void CFolderDialog::ShowStatusText(const std::string& text) {
  m_szStatusText = text;
  if (!m_pBrowser.isNull()) m_pBrowser->setToolTip(win::Cp1252ToQString(text));
}

void CFolderDialog::SetOkButtonText(const std::string& text) {
  if (!m_pBrowser.isNull()) m_pBrowser->setLabelText(QFileDialog::Accept, win::Cp1252ToQString(text));
}

bool CFolderDialog::SetBrowseRoot(const char* path) {
  if (path == nullptr) {
    m_szRoot.clear();
    return true;
  }
  if (!QFileInfo(QString(path)).isDir()) return false;  // the previous root stays
  m_szRoot = path;
  return true;
}

bool CFolderDialog::GetBrowseRootPath(std::string& path) const {
  if (m_szRoot.empty()) return false;
  path = m_szRoot;
  return true;
}
