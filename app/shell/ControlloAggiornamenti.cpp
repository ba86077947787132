// The update check at start.
#include "ControlloAggiornamenti.h"

#include <filesystem>
#include <memory>

#include "DataGlobals.h"
#include "Format.h"
#include "MessageBox.h"
#include "Process.h"
#include "Settings.h"
#include "SystemPath.h"
#include "WinTypes.h"
#include "Cp1252.h"

namespace fs = std::filesystem;

namespace orv::shell {

VersioneRemota LeggiVersione(const std::string& letto) {
  VersioneRemota v;
  char testo[129] = {};  // at most 128 bytes, always terminated
  letto.copy(testo, 128);
  // Runs back over the buffer's zero padding as well as line ends, stopping at the last byte from
  // 32 up.
  for (int i = 127; i >= 0 && static_cast<unsigned char>(testo[i]) < 32; --i) testo[i] = '\0';
  if (testo[0] == '\0') return v;
  int parte = 0;
  int cifre[4] = {};
  for (const char* p = testo; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // Letters and '<' lie above '9', so a web page sent in place of the version is refused; spaces
    // and other lower characters are skipped.
    if (c > '9') return v;
    if (c == '.') {
      ++parte;
    } else if (c >= '0' && parte < 4) {
      // Four digits keep a part within 9999, so neither it nor Numero() can overflow an int.
      if (++cifre[parte] > 4) return v;
      v.parti[parte] = v.parti[parte] * 10 + (c - '0');
    }
  }
  v.valida = true;
  return v;
}

int ControllaAggiornamenti(const std::string& programma, const std::vector<std::string>& argomenti, int tempoMassimo) {
  std::string url;
  {
    std::unique_ptr<win::SettingsKey> key(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\Settings"));
    if (key) key->GetString("URL download", &url);
  }
  // No address, or not a secure one: nothing is fetched.
  if (url.empty() || url.rfind("https://", 0) != 0) return 1;
  const std::string curl = win::FindProgram("curl");
  if (curl.empty()) return 1;

  win::ProcessRequest req;
  req.program = curl;
  req.args = {"--silent",     "--fail",
              "--proto",      "=https",
              "--max-time",   std::to_string(tempoMassimo),
              "--range",      "0-127",
              "--header",     "Cache-Control: no-cache",
              "--user-agent", "OrviaBtrv",
              "--url",        url + "OrviaBtrvVer.txt"};
  // Two seconds beyond curl's own limit, so curl normally gives up first.
  req.timeoutMs = (tempoMassimo + 2) * 1000;
  const win::ProcessResult res = win::ProcessService().Run(req);
  if (!res.started || res.timedOut || res.exitCode != 0 || res.stdoutData.empty()) return 1;

  // A server may ignore the range request and send the whole file.
  const std::string letto = res.stdoutData.substr(0, 128);
  const VersioneRemota v = LeggiVersione(letto);
  if (!v.valida || gVersioneProgramma >= v.Numero()) return 1;
  std::string mostrato(letto.c_str());
  while (!mostrato.empty() && static_cast<unsigned char>(mostrato.back()) < 32) mostrato.pop_back();
  if (win::AfxMessageBox(
          win::Format("È disponibile la versione %s di OrviaBtrv.\nSi vuole eseguire l'aggiornamento?"_cp,
                      mostrato.c_str()),
          win::MB_YESNO | win::MB_ICONWARNING | win::MB_DEFBUTTON1) != win::IDYES)
    return 1;

  const fs::path tramiro = fs::path(programma).parent_path() / "Tramiro";
  std::string resto;
  for (const std::string& a : argomenti) {
    if (a.empty()) continue;
    if (!resto.empty()) resto += ' ';
    resto += a;
  }
  win::ProcessRequest avvio;
  avvio.program = tramiro.string();
  // The name is built from the parsed numbers, missing parts as 0: "2.15" gives
  // SetupOrvia_2.15.0.0.exe.
  avvio.args = {
      win::Format("%sSetupOrvia_%d.%d.%d.%d.exe", url.c_str(), v.parti[0], v.parti[1], v.parti[2], v.parti[3]),
      programma, resto};
  avvio.detached = true;
  std::error_code ec;
  // With ec a file system error counts as no file instead of throwing.
  if (fs::is_regular_file(tramiro, ec) && win::ProcessService().Run(avvio).started) return 0;
  win::AfxMessageBox(win::Format("Impossibile avviare il programma di aggiornamento\n%s",
                                 win::PathToCp1252(win::SystemPath(tramiro.string())).c_str()),
                     win::MB_ICONWARNING);
  return 1;
}

}  // namespace orv::shell
