// The file and folder choosers of the imports, the exports and the price
// list with pictures: a tab-separated text file to read, the file an export
// writes, and a folder. Paths are UTF-8.
#pragma once

#include <string>

#include "SystemPath.h"

class QWidget;

// The file-open dialog for "*.txt"; the chosen full path into path.
// IDOK or IDCANCEL.
int ChooseTxtFile(win::SystemPath& path);
// The save-file dialog of an export: filter in the Windows form ("File XML
// per Excel (*.XML)|*.xml||"), the proposed name in the proposed folder
// (ExportDefaultFolder: never a server address), overwrite prompt. The
// chosen path gets "." + ext unless it already ends so (case ignored
// unless exactCase). False when cancelled.
bool ChooseExportFile(QWidget* owner, const char* filter, const char* ext, const std::string& name, std::string* path,
                      const std::string& folder = std::string(), bool exactCase = false);
// The spreadsheet export's file: ChooseExportFile with the filter
// "File XML per Excel (*.XML)|*.xml||" and ".xml".
bool ChooseSpreadsheetFile(QWidget* owner, const std::string& name, std::string* path,
                           const std::string& folder = std::string());
// The folder browser with the owner, title and root (empty: the whole file
// system), opened at the folder path holds (win::ChooserStartFolder); the
// chosen folder's full path into path. 1 chosen, 0 cancelled.
int ChooseFolder(QWidget* owner, win::SystemPath& path, const char* title, const char* root = nullptr,
                 unsigned options = 0);
