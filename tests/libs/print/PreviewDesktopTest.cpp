// The preview under a real window manager: the test starts Xvfb with
// openbox on a free display and runs this program's PreviewOnTheDesktop
// cases there. Closing the preview leaves the main window (and an edit the
// print dialog was opened from) mapped where it stood, and the print dialog
// comes back on top and active. Without Xvfb or openbox (both installed by
// tools/install-deps.sh) the test is skipped with a message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <sstream>

#include "PrinterSystem.h"
#include "PrnView.h"
#include "SampleDialog.h"
#include "XDesktop.h"

namespace {

// What the window manager does may take this long on a busy machine.
constexpr int kLimitMs = 60000;
// The run on the desktop, start and end included.
constexpr int kRunLimitMs = 600000;

unsigned long Id(QWidget& w) { return static_cast<unsigned long>(w.winId()); }

TEST(PreviewUnderAWindowManager, MovesNoWindowAndGivesThePrintDialogBack) {
  if (QGuiApplication::platformName() == "xcb") GTEST_SKIP() << "already on a desktop";
  if (const std::string missing = TestDesktop::Missing(); !missing.empty())
    GTEST_SKIP() << "not installed: " << missing << " (tools/install-deps.sh installs it); the preview is not tried "
                 << "under a window manager";
  const TestDesktop desktop;
  ASSERT_EQ(desktop.Error(), "");
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", desktop.Display());
  env.insert("QT_QPA_PLATFORM", "xcb");
  for (const char* shard : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_BRIEF"}) env.remove(shard);
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PreviewOnTheDesktop.*"});
  ASSERT_TRUE(run.waitForStarted(kLimitMs));
  const bool ended = run.waitForFinished(kRunLimitMs);
  if (!ended) {
    run.kill();
    run.waitForFinished(kLimitMs);
  }
  const std::string output = run.readAll().toStdString();
  EXPECT_TRUE(ended) << "still running after " << kRunLimitMs / 1000 << " s:\n" << output;
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(run.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 2 tests."), std::string::npos) << output;
}

// The cases that run on the desktop of the test above.
class PreviewOnTheDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "runs on the desktop of PreviewUnderAWindowManager";
    ASSERT_TRUE(x_.IsOpen());
    ASSERT_TRUE(dir_.isValid());
    printers_ = std::make_unique<win::FakePrinterSystem>(dir_.path().toStdString());
    printers_->printers = {{"Stampante di prova"}};
    printers_->defaultPrinter = "Stampante di prova";
  }

  // What the window manager and the program say of a window, for a
  // failure's message.
  std::string State(QWidget& w) {
    std::ostringstream out;
    const QPoint at = x_.Position(Id(w));
    out << w.windowTitle().toStdString() << ": mapped " << x_.Viewable(Id(w)) << ", at " << at.x() << "," << at.y()
        << ", active window " << (x_.Active() == Id(w) ? "on the desktop " : "") << "; ";
    out << "active in the program: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
    return out.str();
  }

  // Shows a window and waits until the window manager has framed it and
  // made it the active window.
  void ShowAndWait(QWidget& w) {
    w.show();
    const bool shown = QTest::qWaitFor(
        [&] {
          return x_.Viewable(Id(w)) && x_.Framed(Id(w)) && x_.Active() == Id(w) && QApplication::activeWindow() == &w;
        },
        kLimitMs);
    ASSERT_TRUE(shown) << State(w);
  }

  // Opens the preview with the dialog's button and closes it with Esc:
  // the dialog comes back active on the desktop and in the program, with
  // the focus on the button.
  void PreviewAndClose(CSampleDlg& dlg) {
    auto* anteprima = dlg.Item<QPushButton>(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(anteprima, nullptr);
    anteprima->setFocus();
    QTest::keyClick(anteprima, Qt::Key_Space);
    auto* frame = static_cast<CZEFPrnPreviewFrame*>(dlg.m_pPreviewFrame);
    ASSERT_NE(frame, nullptr);
    const unsigned long preview = Id(*frame);
    const bool shown = QTest::qWaitFor(
        [&] { return x_.Viewable(preview) && x_.Active() == preview && QApplication::activeWindow() == frame; },
        kLimitMs);
    ASSERT_TRUE(shown) << State(*frame);
    QTest::keyClick(frame, Qt::Key_Escape);
    ASSERT_EQ(dlg.m_pPreviewFrame, nullptr);
    const bool back = QTest::qWaitFor(
        [&] { return !x_.Viewable(preview) && x_.Active() == Id(dlg) && QApplication::activeWindow() == &dlg; },
        kLimitMs);
    ASSERT_TRUE(back) << State(dlg);
    EXPECT_TRUE(dlg.isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), anteprima);
  }

  XDesktop x_;
  QTemporaryDir dir_;
  std::unique_ptr<win::FakePrinterSystem> printers_;
};

// As the journal's and the VAT register's previews: the print dialog over
// the main window.
TEST_F(PreviewOnTheDesktop, FromTheMainWindow) {
  QMainWindow main;
  main.setWindowTitle("Caff\u00e8 Citt\u00e0");
  main.move(128, 57);
  main.resize(900, 600);
  ASSERT_NO_FATAL_FAILURE(ShowAndWait(main));
  const QPoint before = x_.Position(Id(main));
  x_.WatchUnmaps(Id(main));
  CSampleDlg dlg(&main);
  dlg.setWindowModality(Qt::ApplicationModal);
  ASSERT_NO_FATAL_FAILURE(ShowAndWait(dlg));

  ASSERT_NO_FATAL_FAILURE(PreviewAndClose(dlg));
  EXPECT_EQ(x_.Unmaps(Id(main)), 0) << "the main window was hidden";
  EXPECT_EQ(x_.Position(Id(main)), before) << State(main);
  EXPECT_TRUE(x_.Over(Id(dlg), Id(main)));
}

// The print dialog of an edit: the edit stays, under the print dialog, and
// Esc then closes the print dialog, not the edit.
TEST_F(PreviewOnTheDesktop, FromAnEdit) {
  QMainWindow main;
  main.setWindowTitle("Caff\u00e8 Citt\u00e0");
  main.move(128, 57);
  main.resize(900, 600);
  ASSERT_NO_FATAL_FAILURE(ShowAndWait(main));
  QDialog edit(&main);
  edit.setWindowTitle("Scheda cliente");
  auto* field = new QLineEdit(&edit);
  (new QVBoxLayout(&edit))->addWidget(field);
  edit.setWindowModality(Qt::ApplicationModal);
  edit.resize(500, 300);
  ASSERT_NO_FATAL_FAILURE(ShowAndWait(edit));
  field->setFocus();
  const QPoint mainAt = x_.Position(Id(main)), editAt = x_.Position(Id(edit));
  x_.WatchUnmaps(Id(main));
  x_.WatchUnmaps(Id(edit));
  CSampleDlg dlg(&edit);
  dlg.setWindowModality(Qt::ApplicationModal);
  ASSERT_NO_FATAL_FAILURE(ShowAndWait(dlg));

  ASSERT_NO_FATAL_FAILURE(PreviewAndClose(dlg));
  EXPECT_EQ(x_.Unmaps(Id(edit)), 0) << "the edit was hidden";
  EXPECT_EQ(x_.Unmaps(Id(main)), 0) << "the main window was hidden";
  EXPECT_EQ(x_.Position(Id(edit)), editAt) << State(edit);
  EXPECT_EQ(x_.Position(Id(main)), mainAt) << State(main);
  EXPECT_TRUE(x_.Over(Id(dlg), Id(edit)));
  EXPECT_TRUE(x_.Over(Id(edit), Id(main)));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(edit.isVisible());
  const bool editActive =
      QTest::qWaitFor([&] { return x_.Active() == Id(edit) && QApplication::activeWindow() == &edit; }, kLimitMs);
  EXPECT_TRUE(editActive) << State(edit);
  EXPECT_EQ(QApplication::focusWidget(), field);
}

}  // namespace
