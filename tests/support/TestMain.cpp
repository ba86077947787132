// Entry point of every test executable: a headless QApplication, and a
// check after each test that no prompt, modal dialog or file/folder
// chooser went unanswered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>

#include "Choosers.h"
#include "MessageBox.h"
#include "ModalRunner.h"

namespace {
class NoUnexpectedPrompt : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    fake_.Clear();
    win::SetMessageBoxService(&fake_);
    runner_.Clear();
    win::SetModalRunnerService(&runner_);
    files_ = win::ScriptedFileChooser();
    win::SetFileChooserService(&files_);
    folders_ = win::ScriptedFolderChooser();
    win::SetFolderChooserService(&folders_);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (&win::MessageBoxService() == &fake_ && fake_.unexpected > 0) {
      std::string texts;
      for (const auto& t : fake_.Texts()) texts += "\n  " + t;
      ADD_FAILURE() << "unexpected prompt(s):" << texts;
    }
    if (&win::ModalRunnerService() == &runner_ && runner_.unexpected > 0) {
      std::string names;
      for (const auto& r : runner_.runs) names += "\n  " + r.className + " \"" + r.caption + "\"";
      ADD_FAILURE() << "unexpected modal dialog(s):" << names;
    }
    if (&win::FileChooserService() == &files_ && files_.unexpected > 0) ADD_FAILURE() << "unexpected file chooser";
    if (&win::FolderChooserService() == &folders_ && folders_.unexpected > 0)
      ADD_FAILURE() << "unexpected folder chooser";
    win::SetMessageBoxService(nullptr);
    win::SetModalRunnerService(nullptr);
    win::SetFileChooserService(nullptr);
    win::SetFolderChooserService(nullptr);
  }
  win::ScriptedMessageBox fake_;
  win::ScriptedModalRunner runner_;
  win::ScriptedFileChooser files_;
  win::ScriptedFolderChooser folders_;
};
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Each test process gets its own runtime and configuration folders, so
  // tests running side by side never share private files or settings.
  QTemporaryDir home;
  if (home.isValid()) {
    const QString run = home.filePath("run"), config = home.filePath("config");
    QDir().mkpath(run);
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(config);
    setenv("XDG_RUNTIME_DIR", run.toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", config.toLocal8Bit().constData(), 1);
  }
  QApplication app(argc, argv);
  // Qt has applied the desktop's locale: numbers stay in the "C" form, as in
  // the program.
  std::setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new NoUnexpectedPrompt);
  return RUN_ALL_TESTS();
}
