// The update check at start: the version file at the download address of
// the setting "URL download" (https only, a short time limit), and on a
// newer version the offer to start the upgrade program that sits beside
// the program's own file.
#pragma once

#include <string>
#include <vector>

namespace orv::shell {

// The version text as read: up to four numbers separated by dots.
struct VersioneRemota {
  bool valida = false;
  int parti[4] = {};
  int Numero() const { return parti[0] * 100 + parti[1]; }
};
// Trailing control characters are dropped; a character above '9' makes
// the text invalid, and so does a part of more than four digits.
VersioneRemota LeggiVersione(const std::string& testo);

// Seconds the version file may take to arrive.
constexpr int kTempoMassimoAggiornamenti = 5;

// 0 when the upgrade program has been started (the caller ends the
// program), 1 in every other case. programma is the running program's
// file, argomenti the arguments it was started with; tests shorten the
// time limit (seconds).
int ControllaAggiornamenti(const std::string& programma, const std::vector<std::string>& argomenti,
                           int tempoMassimo = kTempoMassimoAggiornamenti);

}  // namespace orv::shell
