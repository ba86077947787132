// The engine's messages as the application says them: today's box on the
// GUI thread; on a worker the log, counted for the tests' guard; with no
// reporter installed, the log only.
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Btrieve.h"
#include "Cp1252.h"
#include "MessageBox.h"
#include "SegnalazioniArchivi.h"
#include "ZEFBtFile.h"

namespace {

// The program's log while in scope: every qWarning, from any thread.
class LogCatturato {
 public:
  LogCatturato() {
    gLog = this;
    previous_ = qInstallMessageHandler(&LogCatturato::Handler);
  }
  ~LogCatturato() {
    qInstallMessageHandler(previous_);
    gLog = nullptr;
  }
  std::vector<std::string> Righe() {
    std::lock_guard<std::mutex> lock(mutex_);
    return righe_;
  }

 private:
  static void Handler(QtMsgType, const QMessageLogContext&, const QString& text) {
    std::lock_guard<std::mutex> lock(gLog->mutex_);
    gLog->righe_.push_back(text.toStdString());
  }
  static inline LogCatturato* gLog = nullptr;
  QtMessageHandler previous_ = nullptr;
  std::mutex mutex_;
  std::vector<std::string> righe_;
};

const std::string kDove = "Anagrafica di Forlì – Città";
const std::string kTesto = "Operazione 5 - BtGetEqual\nErrore 4 - Il codice cercato non esiste\n" + kDove;

TEST(SegnalazioniArchivi, OnAWorkerAnEngineErrorIsLoggedAndNoBoxIsAsked) {
  win::ScopedScriptedMessageBox box;
  LogCatturato log;
  const std::string dove = win::Utf8ToCp1252(kDove);
  bool si = true;
  std::thread worker([&] {
    gBtFile.BtError(B_GET_EQUAL, B_KEY_VALUE_NOT_FOUND, dove.c_str());
    si = gBtFile.Segnala(Avviso::Archivio(B_OPEN, B_FILE_NOT_FOUND, "", "Lo vuoi creare ?", Avviso::Tipo::Domanda));
  });
  worker.join();
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(win::TakeRefusedMessageBoxes(), 0);
  // Counted as a refused box is: a test that raises one unawares fails.
  EXPECT_EQ(orv::ui::PrendiSegnalazioniFuoriThread(), 2);
  EXPECT_EQ(orv::ui::PrendiSegnalazioniFuoriThread(), 0);
  EXPECT_FALSE(si);  // a question nobody sees is answered No
  const std::vector<std::string> righe = log.Righe();
  ASSERT_EQ(righe.size(), 2u);
  EXPECT_NE(righe[0].find(kTesto), std::string::npos) << righe[0];
  EXPECT_NE(righe[1].find("Lo vuoi creare ?"), std::string::npos) << righe[1];
}

TEST(SegnalazioniArchivi, OnTheGuiThreadTheBoxIsTodaysAndWithNoReporterTheLogSaysIt) {
  win::ScopedScriptedMessageBox box;
  const std::string dove = win::Utf8ToCp1252(kDove);
  box.Answer(win::IDOK);
  gBtFile.BtError(B_GET_EQUAL, B_KEY_VALUE_NOT_FOUND, dove.c_str());
  box.Answer(win::IDOK);
  gBtFile.Segnala(Avviso::Archivio(B_UPDATE, B_CONFLICT, dove, win::Utf8ToCp1252("Caffè già modificato."),
                                   Avviso::Tipo::Attenzione));
  box.Answer(win::IDYES);
  EXPECT_TRUE(
      gBtFile.Segnala(Avviso::Archivio(B_OPEN, B_FILE_NOT_FOUND, "", "Lo vuoi creare ?", Avviso::Tipo::Domanda)));
  ASSERT_EQ(box.shown.size(), 3u);
  EXPECT_EQ(box.shown[0].text, kTesto);
  EXPECT_EQ(box.shown[0].type, win::MB_ICONSTOP | win::MB_OK);
  EXPECT_EQ(box.shown[1].text, "Caffè già modificato.");
  EXPECT_EQ(box.shown[1].type, win::MB_ICONEXCLAMATION | win::MB_OK);
  EXPECT_EQ(box.shown[2].type, win::MB_YESNO | win::MB_ICONWARNING);

  // A program that installs no reporter: the log, no box, a question No.
  gBtFile.SetSegnalatore({});
  {
    LogCatturato log;
    gBtFile.BtError(B_GET_EQUAL, B_KEY_VALUE_NOT_FOUND, dove.c_str());
    EXPECT_FALSE(
        gBtFile.Segnala(Avviso::Archivio(B_OPEN, B_FILE_NOT_FOUND, "", "Lo vuoi creare ?", Avviso::Tipo::Domanda)));
    EXPECT_EQ(log.Righe(), (std::vector<std::string>{kTesto, "Lo vuoi creare ?"}));
  }
  orv::ui::InstallaSegnalazioniArchivi();
  EXPECT_EQ(box.shown.size(), 3u);
}

}  // namespace
