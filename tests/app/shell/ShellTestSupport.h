// Fixture of the shell tests: a private settings folder and data root in a
// temporary folder, the message-box and modal-dialog fakes, and data
// services over that root.
#pragma once

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DataServices.h"
#include "MessageBox.h"
#include "ModalRunner.h"

// Data services that keep the company names in the tables-file marker of
// each year folder; an opening fails when the year folder has none.
class TestDataServices : public IDataServices {
 public:
  int OpenAll(const CDataSource& ds, bool checkVersion) override;
  int CloseAll() override {
    ++closes;
    open = false;
    return 0;
  }
  bool ReadCompanyRecord(unsigned char* record) override;
  bool WriteCompanyRecord(unsigned char* record, const unsigned char* letto, const unsigned char* mostrato,
                          const orv::CampiRecord& campi) override;
  int RecordLength(int) override { return open ? 1024 : 0; }
  std::string FilePath(int) override { return openFolder + "/Ana_PDC.Btr"; }
  std::string CompanyNameOf(const std::string& yearFolder) override;
  bool CreateCompany(const std::string& root, const std::string& code, const std::string& name,
                     const std::string& year) override;
  int NumOfCalls() override { return counter; }

  int opens = 0;
  int closes = 0;
  bool open = false;
  bool lastCheck = false;
  std::string openFolder;
  int counter = 0;
  std::map<std::string, std::string> records;  // year folder -> 1024-byte record
};

// Private settings, data and cache folders in tmp and the program's
// globals set up; answers the data root made there (tmp/dati).
std::string ProgramFolders(const QTemporaryDir& tmp);

// A company with records in every list (the demonstration company with an
// order, delivery notes and due dates of March 2026), made once per run in
// a temporary folder, or the one the run around a child run made (its data
// root in the environment variable kDittaConDatiEnv); root empty where it
// could not be made.
struct DittaConDati {
  std::string root;
  const char* ditta;
  const char* anno;
};
constexpr const char* kDittaConDatiEnv = "ORV_TEST_LISTE_DATI";
const DittaConDati& CompanyWithData();

class QDialog;
// Opens, on a new company or on dati (today the last of March of its
// year), the dialog of every enabled menu entry and the edit its "Nuovo"
// opens, answering "No" to any question before them, and hands each to
// visit with its menu path ("Entry" or "Entry > Nuovo"): one that ends
// while it opens is never on the screen and is not handed; answers how
// many dialogs were visited.
int VisitMenuDialogs(const std::function<void(QDialog&, const std::string&)>& visit,
                     const DittaConDati* dati = nullptr);

// Shows in turn each enabled page of d's visible tab controls that is not
// shown yet, handing each to check ("page N: ", counted from 1), and then
// the pages shown before.
void EachOtherTabPage(QDialog& d, const std::function<void(const std::string&)>& check);

// The faults, each on a line of its own, for a failure's message.
std::string Listed(const std::vector<std::string>& faults);

// Runs the cases of this test program that filter names in a child process
// with env (less the sharding of the run around it), waiting at most
// seconds: they pass there, passed of them ("1 test.", "2 tests."). The
// child runs as user uid when one is given.
void PassInAChild(QProcessEnvironment env, const QString& filter, int seconds, const std::string& passed, int uid = -1);

// The environment of a child run on a headless screen of width x height
// at the scale given ("1.22"), the screen described in a file of dir.
QProcessEnvironment HeadlessScreen(const QTemporaryDir& dir, int width, int height, const char* scale);
// The same on a 1280x800 screen at 122 %.
QProcessEnvironment Headless122(const QTemporaryDir& dir);
// The environment of a child run on the display given (a test desktop with
// its window manager) at 122 %.
QProcessEnvironment Desktop122(const QString& display);

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Root() const { return root_; }
  // Makes a company year folder through the data services.
  void MakeCompany(const std::string& code, const std::string& name, const std::string& year);

  QTemporaryDir tmp_;
  std::string root_;
  TestDataServices data_;
  win::ScopedScriptedMessageBox box_;
  win::ScopedScriptedModalRunner runner_;
};
