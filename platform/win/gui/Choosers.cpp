// The file and folder chooser services, their fakes and QFileDialog.
#include "Choosers.h"
#include "Cp1252.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <filesystem>

namespace win {

namespace {
// Hands each request for a file or folder to the installed service, or to a scripted fake while
// the pointer is null. The pointers own nothing, so a service must live until another replaces it.
// The Qt services turn a request into a QFileDialog, run it and give the choice back in the
// system's bytes. A request that names no folder falls back on the shared chooser folder, which
// should therefore be set before a dialog opens.
IFileChooser* gFileChooser = nullptr;
IFolderChooser* gFolderChooser = nullptr;
// One fake serves the whole run, so its recorded requests and its unexpected count carry over from
// one use to the next.
ScriptedFileChooser& DefaultFileChooser() {
  static ScriptedFileChooser fake;
  return fake;
}
ScriptedFolderChooser& DefaultFolderChooser() {
  static ScriptedFolderChooser fake;
  return fake;
}
}  // namespace

namespace {
std::string& ChooserFolderValue() {
  static std::string folder;
  return folder;
}
}  // namespace

void SetChooserFolder(const std::string& folder) { ChooserFolderValue() = folder; }
const std::string& ChooserFolder() { return ChooserFolderValue(); }

// Climbs from the typed path to the first folder that exists: with only "/dati" on the disk,
// "/dati/2024/x" gives "/dati". The climb ends at "/" at the latest, since the root has no
// relative part.
std::string ChooserStartFolder(const SystemPath& typed) {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(typed.Bytes()).lexically_normal();
  if (!folder.is_absolute()) return ChooserFolder();
  // With an error code is_directory answers false instead of throwing, so a folder that can't be
  // read is passed over like a missing one.
  std::error_code ec;
  while (!fs::is_directory(folder, ec) && folder.has_relative_path()) folder = folder.parent_path();
  std::string s = folder.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

IFileChooser& FileChooserService() { return gFileChooser ? *gFileChooser : DefaultFileChooser(); }
void SetFileChooserService(IFileChooser* service) { gFileChooser = service; }
IFolderChooser& FolderChooserService() { return gFolderChooser ? *gFolderChooser : DefaultFolderChooser(); }
void SetFolderChooserService(IFolderChooser* service) { gFolderChooser = service; }

std::vector<std::string> QtNameFilters(const std::string& windowsFilter) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : windowsFilter) {
    if (c == '|') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  std::vector<std::string> filters;
  // "B|*.b;*.c||" splits into "B", "*.b;*.c" and an empty part; the bound leaves out such a last
  // part without a partner.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;  // the closing "||"
    std::string patterns = parts[i + 1];
    for (char& c : patterns)
      if (c == ';') c = ' ';
    std::string name = parts[i];
    // Qt takes the patterns from the brackets, so they must be there: "B" becomes "B (*.b *.c)",
    // and brackets that hold something else are replaced from the first "(" on.
    if (name.find('(') == std::string::npos)
      name += " (" + patterns + ")";
    else if (name.find(patterns) == std::string::npos)
      name = name.substr(0, name.find('(')) + "(" + patterns + ")";
    filters.push_back(name);
  }
  return filters;
}

// previous_ is read before this object is installed, so nested scopes must end in reverse order to
// restore the right service.
ScopedScriptedFileChooser::ScopedScriptedFileChooser() : previous_(gFileChooser) { SetFileChooserService(this); }
ScopedScriptedFileChooser::~ScopedScriptedFileChooser() { SetFileChooserService(previous_); }
ScopedScriptedFolderChooser::ScopedScriptedFolderChooser() : previous_(gFolderChooser) {
  SetFolderChooserService(this);
}
ScopedScriptedFolderChooser::~ScopedScriptedFolderChooser() { SetFolderChooserService(previous_); }

std::optional<SystemPath> QtFileChooser::ChooseFile(const FileChooserRequest& request) {
  QFileDialog dialog(request.owner, Cp1252ToQString(request.title),
                     QString::fromStdString(request.initialDir.empty() ? ChooserFolder() : request.initialDir));
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  QStringList filters;
  for (const auto& f : QtNameFilters(request.filter)) filters << QString::fromStdString(f);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.defaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt).toLower());
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  // Qt asks before overwriting unless told not to, while the request's default is not to ask.
  if (!request.promptOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return SystemPath(QFile::encodeName(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath()).toStdString());
}

std::optional<SystemPath> QtFolderChooser::ChooseFolder(const FolderChooserRequest& request) {
  // A reference to one of the three strings, without a copy; the start folder wins over the root.
  const std::string& start = !request.startFolder.empty() ? request.startFolder
                             : !request.root.empty()      ? request.root
                                                          : ChooserFolder();
  QFileDialog dialog(request.owner, Cp1252ToQString(request.title), QString::fromStdString(start));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  QString path = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
  if (!request.root.empty()) {
    QString root = QFileInfo(QString::fromStdString(request.root)).absoluteFilePath();
    if (!path.startsWith(root)) return std::nullopt;
  }
  return SystemPath(QFile::encodeName(path).toStdString());
}

// The statics live to the end of the program, so the stored pointers stay valid; a second call
// installs the same objects again.
void InstallQtChoosers() {
  static QtFileChooser files;
  static QtFolderChooser folders;
  SetFileChooserService(&files);
  SetFolderChooserService(&folders);
}

}  // namespace win
