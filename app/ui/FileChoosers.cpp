// The text-file and folder choosers, through the chooser services.
#include "FileChoosers.h"

#include <strings.h>

#include "Choosers.h"
#include "ExportSink.h"
#include "WinTypes.h"

// On cancel, path keeps its old value.
int ChooseTxtFile(win::SystemPath& path) {
  win::FileChooserRequest request;
  request.open = true;
  request.filter = "Testo (delimitato da tabulazione) (*.txt)|*.txt||";
  request.defaultExt = "TXT";
  request.promptOverwrite = true;
  std::optional<win::SystemPath> chosen = win::FileChooserService().ChooseFile(request);
  if (!chosen) return win::IDCANCEL;
  path = *chosen;
  return win::IDOK;
}

// path works both ways: its value on entry picks the folder the browser opens at, and it is
// overwritten only when a folder is chosen. A null title or root becomes an empty string, since a
// std::string cannot be assigned from null.
int ChooseFolder(QWidget* owner, win::SystemPath& path, const char* title, const char* root, unsigned) {
  win::FolderChooserRequest request;
  request.owner = owner;
  request.title = title ? title : "";
  request.root = root ? root : "";
  request.startFolder = win::ChooserStartFolder(path);
  std::optional<win::SystemPath> chosen = win::FolderChooserService().ChooseFolder(request);
  if (!chosen) return 0;
  path = *chosen;
  return 1;
}

bool ChooseExportFile(QWidget* owner, const char* filter, const char* ext, const std::string& name, std::string* path,
                      const std::string& folder, bool exactCase) {
  win::FileChooserRequest request;
  request.open = false;
  request.filter = filter ? filter : "";
  request.defaultExt = ext ? ext : "";
  request.fileName = name;
  request.initialDir = ExportDefaultFolder(folder);
  request.promptOverwrite = true;
  request.owner = owner;
  std::optional<win::SystemPath> chosen = win::FileChooserService().ChooseFile(request);
  // An empty choice counts as a cancel, so *path is written only when true is returned.
  if (!chosen || chosen->empty()) return false;
  std::string p = chosen->Bytes();
  const std::string suffix = std::string(".") + (ext ? ext : "");
  // A null or empty ext leaves just ".", of length 1, and the name is then kept as chosen.
  if (suffix.size() > 1) {
    // The length test must come first, or the subtraction would wrap for names shorter than the
    // suffix. With ext "xml", "listino" becomes "listino.xml"; "A.XML" stays as it is, but becomes
    // "A.XML.xml" under exactCase.
    const bool ends = p.size() >= suffix.size() &&
                      (exactCase ? p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0
                                 : strcasecmp(p.c_str() + p.size() - suffix.size(), suffix.c_str()) == 0);
    if (!ends) p += suffix;
  }
  *path = p;
  return true;
}

bool ChooseSpreadsheetFile(QWidget* owner, const std::string& name, std::string* path, const std::string& folder) {
  // exactCase keeps its default of false, so a name ending in ".XML" is accepted unchanged.
  return ChooseExportFile(owner, "File XML per Excel (*.XML)|*.xml||", "xml", name, path, folder);
}
