// The text-file and folder choosers, through the chooser services.
#include "FileChoosers.h"

#include "Choosers.h"
#include "WinTypes.h"

int ChooseTxtFile(std::string& path) {
  win::FileChooserRequest request;
  request.open = true;
  request.filter = "Testo (delimitato da tabulazione) (*.txt)|*.txt||";
  request.defaultExt = "TXT";
  request.promptOverwrite = true;
  std::optional<std::string> chosen = win::FileChooserService().ChooseFile(request);
  if (!chosen) return win::IDCANCEL;
  path = *chosen;
  return win::IDOK;
}

int ChooseFolder(QWidget* owner, std::string& path, const char* title, const char* root, unsigned) {
  win::FolderChooserRequest request;
  request.owner = owner;
  request.title = title ? title : "";
  request.root = root ? root : "";
  std::optional<std::string> chosen = win::FolderChooserService().ChooseFolder(request);
  if (!chosen) return 0;
  path = *chosen;
  return 1;
}
