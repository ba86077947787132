// Data-source checks, settings and command-line overrides.
#include "DataSource.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <pwd.h>
#include <unistd.h>

#include "Cp1252.h"
#include "DataRoot.h"
#include "Format.h"
#include "MessageBox.h"
#include "PlainText.h"
#include "Settings.h"

namespace orv::shell {

namespace fs = std::filesystem;

// Guards the one part of the path that is typed as a name: "ACME 1" passes, while "..", "A/B" and
// " ACME" are refused. CompanyFolderOf relies on it before joining the code to the root.
bool IsSafeCompanyCode(const std::string& code) {
  if (code.empty() || code.size() > kMaxAzienda || code == "." || code == "..") return false;
  // The bytes are read as unsigned so that accented cp1252 letters, 0x80 and above, pass; as
  // signed chars they would be negative and fall under the 0x20 test.
  for (unsigned char c : code) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return code.find_first_not_of(' ') != std::string::npos && code.front() != ' ' && code.back() != ' ';
}

// Checks the form only, so "0000" passes as well as "2024". The digits are compared directly,
// which keeps the result independent of the locale.
bool IsValidYear(const std::string& year) {
  return year.size() == 4 && std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string DataRootOf(const CDataSource& ds) {
  // A drive letter has no meaning here: the data path is the folder; any
  // other server name is the folder its share is reached by.
  const std::string& server = ds.m_szServer;
  // A server address is the root as it is.
  if (dataroot::IsServerAddress(ds.m_szPercorso)) {
    // An address carrying a password gives an empty root, so the company and year folders are
    // empty too and IsComplete is false.
    if (dataroot::HasPassword(ds.m_szPercorso)) return std::string();
    std::string s = ds.m_szPercorso;
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
  }
  // The condition covers both cases, no server or a drive letter. "C:" with "/dati" gives "/dati";
  // "/mnt/srv" with "dati" gives "/mnt/srv/dati".
  fs::path root = server.empty() || (server.size() >= 2 && server[1] == ':') ? fs::path(ds.m_szPercorso)
                                                                             : fs::path(server) / ds.m_szPercorso;
  // A relative path would depend on the folder the program was started from, so it counts as no
  // root.
  if (!root.is_absolute()) return std::string();
  // "/dati/../archivi/" becomes "/archivi/" and then "/archivi". The loop stops at one character
  // so that the root "/" itself survives.
  std::string s = root.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// An empty string is the sign of an unusable source, and it passes from root to company to year
// folder without a message.
std::string CompanyFolderOf(const CDataSource& ds) {
  std::string root = DataRootOf(ds);
  if (root.empty() || !IsSafeCompanyCode(ds.m_szAzienda)) return std::string();
  return dataroot::Join(root, ds.m_szAzienda);
}

std::string YearFolderOf(const CDataSource& ds) {
  std::string company = CompanyFolderOf(ds);
  if (company.empty() || !IsValidYear(ds.m_szEsercizio)) return std::string();
  return dataroot::Join(company, ds.m_szEsercizio);
}

bool IsComplete(const CDataSource& ds) { return !YearFolderOf(ds).empty(); }

namespace {
// These strings are the names under which the values are stored: changing one makes the program
// miss the settings already saved.
const char* const kSettingsKey = "SOFTWARE\\ZEF\\OrviaBtrv\\Settings";
const char* const kServer = "Server Name";
const char* const kPercorso = "DataPath Name";
const char* const kAzienda = "DataBase Name";
const char* const kEsercizio = "Esercizio";
const char* const kUtente = "User Name";

using Key = std::unique_ptr<win::SettingsKey>;
// The key may come back null. Read then gives an empty string and Write does nothing, so callers
// need no check of their own.
Key OpenKey() { return Key(win::SettingsKey::Open(kSettingsKey)); }
std::string Read(Key& s, const char* name) {
  std::string v;
  if (s) s->GetString(name, &v);
  return v;
}
void Write(Key& s, const char* name, const std::string& v) {
  if (s) s->SetString(name, v);
}
}  // namespace

CDataSource ReadDataSourceSettings() {
  Key s = OpenKey();
  CDataSource ds;
  ds.m_szServer = Read(s, kServer);
  ds.m_szPercorso = Read(s, kPercorso);
  ds.m_szAzienda = Read(s, kAzienda);
  ds.m_szEsercizio = Read(s, kEsercizio);
  ds.m_szUtente = Read(s, kUtente);
  return ds;
}

void WriteDataSourceSettings(const CDataSource& ds) {
  Key s = OpenKey();
  Write(s, kServer, ds.m_szServer);
  Write(s, kPercorso, ds.m_szPercorso);
  Write(s, kAzienda, ds.m_szAzienda);
  Write(s, kEsercizio, ds.m_szEsercizio);
  Write(s, kUtente, ds.m_szUtente);
}

// Leaves server, path and user as stored, so choosing a company does not make values given on the
// command line for this run permanent.
void WriteCompanyChoiceSettings(const std::string& code, const std::string& year) {
  Key s = OpenKey();
  Write(s, kAzienda, code);
  Write(s, kEsercizio, year);
}

std::string SystemUserName() {
  // The account of the real user id comes first; the USER variable, which anyone can set, is only
  // the fallback.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
  if (const char* u = getenv("USER")) return u;
  return std::string();
}

namespace {
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}
// The name must be given in capitals, since only the argument is converted: "/Embedding" and
// "-embedding" both match "EMBEDDING", a bare "embedding" does not.
bool IsSwitch(const std::string& arg, const char* name) {
  return arg.size() > 1 && (arg[0] == '/' || arg[0] == '-') && Upper(arg.substr(1)) == name;
}
}  // namespace

// Found anywhere in an argument and only in capitals: "/TRACE=1" counts, "/trace" does not.
bool HasTraceSwitch(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(),
                     [](const std::string& a) { return a.find("/TRACE") != std::string::npos; });
}

// The first argument that matches decides; later switches are ignored.
AutomationSwitch FindAutomationSwitch(const std::vector<std::string>& args) {
  for (const auto& a : args) {
    if (IsSwitch(a, "EMBEDDING") || IsSwitch(a, "AUTOMATION")) return AutomationSwitch::Embedding;
    if (IsSwitch(a, "REGSERVER") || IsSwitch(a, "REGISTER")) return AutomationSwitch::Register;
    if (IsSwitch(a, "UNREGSERVER") || IsSwitch(a, "UNREGISTER")) return AutomationSwitch::Unregister;
  }
  return AutomationSwitch::None;
}

bool ApplyCommandLine(const std::vector<std::string>& args, CDataSource& ds) {
  // An address with a password is refused and never shown.
  std::string all;
  // Gathers the whole command line for the error box. An argument with a password is replaced
  // entirely, name included.
  for (const auto& a : args) all += (all.empty() ? "" : " ") + (dataroot::HasPassword(a) ? "/PERCORSO=***" : a);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Switches handled elsewhere are passed over here; otherwise they would end in the error box.
    if (arg.find("/TRACE") != std::string::npos || FindAutomationSwitch({arg}) != AutomationSwitch::None) continue;
    std::string name, value;
    bool valid = false;
    size_t eq = arg.find('=');
    if (arg.size() > 1 && arg[0] == '/' && eq != std::string::npos) {
      // For "/SERVER=srv" the sign is at position 7, so six characters from position 1 give
      // "SERVER". Names are compared as typed, so "/server=srv" is refused.
      name = arg.substr(1, eq - 1);
      value = win::StrippedText(arg.substr(eq + 1));
      // A value that is empty once stripped leaves valid false, so "/CODICE=" is an error and does
      // not clear the company.
      if (!value.empty()) {
        if (name == "SERVER" && value.size() <= kMaxServer) {
          ds.m_szServer = value;
          valid = true;
        } else if (name == "PERCORSO" && value.size() <= kMaxPercorso && !dataroot::HasPassword(value)) {
          ds.m_szPercorso = value;
          valid = true;
        } else if (name == "CODICE" && IsSafeCompanyCode(value)) {
          ds.m_szAzienda = value;
          valid = true;
        } else if (name == "ESERCIZIO" && IsValidYear(value)) {
          ds.m_szEsercizio = value;
          valid = true;
        }
      }
    } else {
      // Only prepares the name shown in the box: valid is still false, so an argument without "="
      // is always refused.
      name = arg.size() > 1 && arg[0] == '/' ? arg.substr(1) : arg;
    }
    if (!valid) {
      // The values in brackets are those of ds at this moment, including parameters already
      // applied in this call. The position counts from 1.
      win::AfxMessageBox(
          win::Format("Parametro errato. Uno o più parametri non validi:\n\nParametri validi:\n\n/SERVER=xxxx (%s)\n"_cp
                      "/PERCORSO=xxxx (%s)\n/CODICE=xxxx (%s)\n/ESERCIZIO=xxxx (%s)\n\nParametro passato [%s]!\n"
                      "(Tok=[%s] : post=%d)",
                      ds.m_szServer.c_str(), ds.m_szPercorso.c_str(), ds.m_szAzienda.c_str(), ds.m_szEsercizio.c_str(),
                      all.c_str(), name.c_str(), static_cast<int>(i + 1)),
          win::MB_OK);
      return false;
    }
  }
  return true;
}

}  // namespace orv::shell
