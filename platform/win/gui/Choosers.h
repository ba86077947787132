// The file and folder chooser services: the program asks for a file to
// open or save, or for a folder, through one replaceable object each, so
// tests script the user's choice and read what was asked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ScriptedAnswers.h"
#include "SystemPath.h"

class QWidget;

namespace win {

// A file dialog as the program asks for it (CFileDialog).
struct FileChooserRequest {
  bool open = true;        // true: choose an existing file; false: save as
  std::string title;       // empty: the dialog's own title
  std::string filter;      // Windows form "Testo (*.txt)|*.txt||"
  std::string defaultExt;  // added when the typed name has none ("TXT")
  std::string fileName;    // initial file name
  std::string initialDir;  // initial folder
  bool promptOverwrite = false;
  QWidget* owner = nullptr;
};

// A folder browser as the program asks for it.
struct FolderChooserRequest {
  std::string title;
  std::string startFolder;  // selected when the browser opens (empty: none)
  std::string root;         // empty: the whole file system
  QWidget* owner = nullptr;
};

class IFileChooser {
 public:
  virtual ~IFileChooser() = default;
  // The chosen full path, or nothing when the user cancelled.
  virtual std::optional<SystemPath> ChooseFile(const FileChooserRequest& request) = 0;
};

class IFolderChooser {
 public:
  virtual ~IFolderChooser() = default;
  // The chosen folder's full path, or nothing when the user cancelled.
  virtual std::optional<SystemPath> ChooseFolder(const FolderChooserRequest& request) = 0;
};

// The services in use. Until others are installed, scripted fakes without
// answers, which cancel and count the unexpected request.
IFileChooser& FileChooserService();
void SetFileChooserService(IFileChooser* service);  // nullptr: the default
IFolderChooser& FolderChooserService();
void SetFolderChooserService(IFolderChooser* service);

// The folder a chooser opens in when the request names none: the data
// folder in use, set by the program (empty: the chooser's own default).
void SetChooserFolder(const std::string& folder);
const std::string& ChooserFolder();
// The folder a chooser beside a folder field opens at: the folder typed,
// when there is one; else its nearest existing parent; else (nothing or a
// relative path typed) the data folder in use.
std::string ChooserStartFolder(const SystemPath& typed);

// Splits a Windows filter "A (*.a)|*.a|B|*.b;*.c||" into Qt's name filters
// "A (*.a)" and "B (*.b *.c)".
std::vector<std::string> QtNameFilters(const std::string& windowsFilter);

// Recording, scripted answers of a chooser. Each request is recorded and
// takes the next scripted answer (a path, or Cancel); with none left it
// cancels and counts an unexpected request.
template <typename Request>
class ScriptedChoice {
 public:
  void Answer(const std::string& path) { answers_.Push(path); }
  void Cancel() { answers_.Push(std::nullopt); }
  std::vector<Request> asked;
  int unexpected = 0;

 protected:
  std::optional<std::string> Next(const Request& request) {
    asked.push_back(request);
    std::optional<std::optional<std::string>> answer = answers_.Next();
    if (!answer) {
      ++unexpected;
      return std::nullopt;
    }
    return *answer;
  }

 private:
  ScriptedAnswers<std::optional<std::string>> answers_;
};

class ScriptedFileChooser : public IFileChooser, public ScriptedChoice<FileChooserRequest> {
 public:
  std::optional<SystemPath> ChooseFile(const FileChooserRequest& request) override {
    std::optional<std::string> chosen = Next(request);
    if (!chosen) return std::nullopt;
    return SystemPath(*chosen);
  }
};

class ScriptedFolderChooser : public IFolderChooser, public ScriptedChoice<FolderChooserRequest> {
 public:
  std::optional<SystemPath> ChooseFolder(const FolderChooserRequest& request) override {
    std::optional<std::string> chosen = Next(request);
    if (!chosen) return std::nullopt;
    return SystemPath(*chosen);
  }
};

// The fakes installed for one scope.
class ScopedScriptedFileChooser : public ScriptedFileChooser {
 public:
  ScopedScriptedFileChooser();
  ~ScopedScriptedFileChooser() override;
  ScopedScriptedFileChooser(const ScopedScriptedFileChooser&) = delete;
  ScopedScriptedFileChooser& operator=(const ScopedScriptedFileChooser&) = delete;

 private:
  IFileChooser* previous_;
};

class ScopedScriptedFolderChooser : public ScriptedFolderChooser {
 public:
  ScopedScriptedFolderChooser();
  ~ScopedScriptedFolderChooser() override;
  ScopedScriptedFolderChooser(const ScopedScriptedFolderChooser&) = delete;
  ScopedScriptedFolderChooser& operator=(const ScopedScriptedFolderChooser&) = delete;

 private:
  IFolderChooser* previous_;
};

// QFileDialog behind both services.
class QtFileChooser : public IFileChooser {
 public:
  std::optional<SystemPath> ChooseFile(const FileChooserRequest& request) override;
};
class QtFolderChooser : public IFolderChooser {
 public:
  std::optional<SystemPath> ChooseFolder(const FolderChooserRequest& request) override;
};
void InstallQtChoosers();

}  // namespace win
