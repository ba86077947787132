// The choosers of the imports and of the price list with pictures: a
// tab-separated text file to read, and a folder. Paths are UTF-8.
#pragma once

#include <string>

class QWidget;

// The file-open dialog for "*.txt"; the chosen full path into path.
// IDOK or IDCANCEL.
int ChooseTxtFile(std::string& path);
// The folder browser with the owner, title and root (empty: the whole file
// system); the chosen folder's full path into path. 1 chosen, 0 cancelled.
int ChooseFolder(QWidget* owner, std::string& path, const char* title, const char* root = nullptr,
                 unsigned options = 0);
