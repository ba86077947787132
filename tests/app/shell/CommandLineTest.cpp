// Command-line overrides, automation switches, and the folder checks of
// the data source.
#include <gtest/gtest.h>

#include "DataSource.h"
#include "MessageBox.h"
#include "ParametriDataBase.h"

using namespace orv::shell;

namespace {
std::string ErrorText(const CDataSource& ds, const std::string& all, const std::string& tok, int pos) {
  return "Parametro errato. Uno o più parametri non validi:\n\nParametri validi:\n\n/SERVER=xxxx (" + ds.m_szServer +
         ")\n/PERCORSO=xxxx (" + ds.m_szPercorso + ")\n/CODICE=xxxx (" + ds.m_szAzienda + ")\n/ESERCIZIO=xxxx (" +
         ds.m_szEsercizio + ")\n\nParametro passato [" + all + "]!\n(Tok=[" + tok + "] : post=" + std::to_string(pos) +
         ")";
}
}  // namespace

TEST(CommandLine, AppliesEachArgumentAndKeepsLinuxPaths) {
  win::ScopedScriptedMessageBox box;
  CDataSource ds;
  ds.m_szAzienda = "OLD";
  EXPECT_TRUE(
      ApplyCommandLine({"/SERVER=srv", "/PERCORSO=/srv/dati ", "/CODICE=ALFA", "/ESERCIZIO=2015", "/TRACE"}, ds));
  EXPECT_EQ(ds.m_szServer, "srv");
  EXPECT_EQ(ds.m_szPercorso, "/srv/dati");
  EXPECT_EQ(ds.m_szAzienda, "ALFA");
  EXPECT_EQ(ds.m_szEsercizio, "2015");
  EXPECT_TRUE(box.shown.empty());
}

TEST(CommandLine, FirstInvalidParameterStopsTheScanWithTheErrorBox) {
  struct Case {
    std::vector<std::string> args;
    std::string token;
    int position;
  } cases[] = {
      {{"/CODICE=ALFA", "/ANNO=2015", "/ESERCIZIO=2016"}, "ANNO", 2},
      {{"/CODICE=ALFA", "/CODICE"}, "CODICE", 2},         // no value
      {{"/CODICE=ALFA", "/CODICE=  "}, "CODICE", 2},      // blank value
      {{"/CODICE=ALFA", "/CODICE=../etc"}, "CODICE", 2},  // escapes the data root
      {{"/CODICE=ALFA", "/CODICE=.."}, "CODICE", 2},
      {{"/CODICE=ALFA", "/ESERCIZIO=15"}, "ESERCIZIO", 2},  // not four digits
      {{"/CODICE=ALFA", "/ESERCIZIO=2015/x"}, "ESERCIZIO", 2},
      {{"/CODICE=ALFA", "stray"}, "stray", 2},
      {{"/CODICE=ALFA", "/SERVER=" + std::string(51, 'x')}, "SERVER", 2},  // longer than its field: refused whole
  };
  for (const auto& c : cases) {
    win::ScopedScriptedMessageBox box;
    box.Answer(win::IDOK);
    CDataSource ds;
    EXPECT_FALSE(ApplyCommandLine(c.args, ds));
    EXPECT_EQ(ds.m_szAzienda, "ALFA") << "earlier parameters stay applied";
    EXPECT_EQ(ds.m_szEsercizio, "");
    std::string all;
    for (const auto& a : c.args) all += (all.empty() ? "" : " ") + a;
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, ErrorText(ds, all, c.token, c.position));
    EXPECT_EQ(box.shown[0].type, win::MB_OK);
  }
}

TEST(CommandLine, TraceAndAutomationSwitches) {
  EXPECT_TRUE(HasTraceSwitch({"/CODICE=A", "/TRACE"}));
  EXPECT_FALSE(HasTraceSwitch({"/CODICE=A"}));
  EXPECT_EQ(FindAutomationSwitch({"-Embedding"}), AutomationSwitch::Embedding);
  EXPECT_EQ(FindAutomationSwitch({"/Automation"}), AutomationSwitch::Embedding);
  EXPECT_EQ(FindAutomationSwitch({"/RegServer"}), AutomationSwitch::Register);
  EXPECT_EQ(FindAutomationSwitch({"/unregserver"}), AutomationSwitch::Unregister);
  EXPECT_EQ(FindAutomationSwitch({"/CODICE=A"}), AutomationSwitch::None);
}

TEST(DataSource, FoldersStayInsideTheDataRoot) {
  CDataSource ds{"", "", "ALFA", "/srv/dati/", "2015"};
  EXPECT_EQ(DataRootOf(ds), "/srv/dati");
  EXPECT_EQ(YearFolderOf(ds), "/srv/dati/ALFA/2015");
  CDataSource mount{"/mnt/srv01", "", "ALFA", "Archivi/Dati", "2015"};
  EXPECT_EQ(YearFolderOf(mount), "/mnt/srv01/Archivi/Dati/ALFA/2015");
  const std::string tooLong(51, 'x');
  for (const std::string& bad : {std::string(".."), std::string("."), std::string("a/b"), std::string("a\\b"),
                                 std::string(), std::string(" ALFA"), tooLong}) {
    ds.m_szAzienda = bad;
    EXPECT_FALSE(IsComplete(ds)) << bad;
    EXPECT_EQ(YearFolderOf(ds), "");
  }
  ds.m_szAzienda = "ALFA";
  for (const char* bad : {"15", "20155", "20a5", "../1"}) {
    ds.m_szEsercizio = bad;
    EXPECT_FALSE(IsComplete(ds)) << bad;
  }
  CDataSource relative{"", "", "ALFA", "dati", "2015"};
  EXPECT_EQ(DataRootOf(relative), "");
}

TEST(DataSource, BrowsedFolderSplitsIntoPathCompanyAndYear) {
  struct Case {
    const char* folder;
    const char* percorso;
    const char* azienda;
    const char* esercizio;
  } cases[] = {
      {"/srv/Dati/ALFA/2015", "/srv/Dati", "ALFA", "2015"},
      {"/srv/Archivi/Dati/ALFA/", "/srv/Archivi/Dati", "ALFA", "1999"},  // year left as it was
      {"/srv/Dati/0000", "/srv/Dati", "0000", "1999"},                   // zero is a company code
  };
  for (const auto& c : cases) {
    CDataSource ds{"server", "", "", "", "1999"};
    CParametriDataBase::SplitFolder(win::SystemPath(c.folder), ds);
    EXPECT_EQ(ds.m_szServer, "") << c.folder;
    EXPECT_EQ(ds.m_szPercorso, c.percorso) << c.folder;
    EXPECT_EQ(ds.m_szAzienda, c.azienda) << c.folder;
    EXPECT_EQ(ds.m_szEsercizio, c.esercizio) << c.folder;
  }
}
