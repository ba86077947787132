// The data source of the program (server, data path, company, fiscal year,
// user), its checks, its settings in the store, and the command-line
// overrides that replace parts of it for one run.
#pragma once

#include <string>
#include <vector>

// Widths of the data-source fields (characters, without terminator).
constexpr size_t kMaxServer = 50;
constexpr size_t kMaxUtente = 50;
constexpr size_t kMaxAzienda = 50;
constexpr size_t kMaxPercorso = 255;
constexpr size_t kMaxEsercizio = 4;

struct CDataSource {
  std::string m_szServer;
  std::string m_szUtente;
  std::string m_szAzienda;
  std::string m_szPercorso;
  std::string m_szEsercizio;
};

namespace orv::shell {

// A company code is a single folder name inside the data root: no
// separators, no "." or "..", no control characters, at most 50 characters.
bool IsSafeCompanyCode(const std::string& code);
// A fiscal year is four digits.
bool IsValidYear(const std::string& year);

// Data root of a source: the data path when the server is empty or a drive
// letter, else the path under the server's folder. Empty when that is not
// an absolute folder.
std::string DataRootOf(const CDataSource& ds);
std::string CompanyFolderOf(const CDataSource& ds);
std::string YearFolderOf(const CDataSource& ds);

// True when the source names a root, a valid company and a valid year.
bool IsComplete(const CDataSource& ds);

// The settings key "Settings" of "ZEF"/"OrviaBtrv": the five values.
CDataSource ReadDataSourceSettings();
void WriteDataSourceSettings(const CDataSource& ds);
void WriteCompanyChoiceSettings(const std::string& code, const std::string& year);

// Name of the user logged on to the system ("" when unknown).
std::string SystemUserName();

// Command line, one argument each, the program path left out.
enum class AutomationSwitch { None, Embedding, Register, Unregister };
bool HasTraceSwitch(const std::vector<std::string>& args);
AutomationSwitch FindAutomationSwitch(const std::vector<std::string>& args);
// Applies "/SERVER=", "/PERCORSO=", "/CODICE=", "/ESERCIZIO=" in order.
// At the first invalid parameter shows the parameter-error box and stops;
// parameters applied before it stay applied. Returns false after an error.
bool ApplyCommandLine(const std::vector<std::string>& args, CDataSource& ds);

}  // namespace orv::shell
