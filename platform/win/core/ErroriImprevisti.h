// The error log of the program's faults (an unexpected error, not a
// refusal of what was typed): errori.log in the user's private data
// folder, one line per error with its date and time, and the one message
// that tells the clerk of such a fault and names the log.
#pragma once

#include <string>

namespace win {

// errori.log in the user's private data folder (the system's bytes).
std::string FileErroriImprevisti();
// Appends "yyyy-MM-dd hh:mm:ss <what>" (what in UTF-8, on one line) to the
// log file, in a folder and a file of the user's own; false when it cannot.
bool ScriviErroreImprevisto(const std::string& file, const std::string& what);
// What the clerk reads of a fault of the program (cp1252): that an
// unexpected error happened and, when it was written (scritto), the log
// file that holds its detail.
std::string TestoErroreImprevisto(const std::string& file, bool scritto);

}  // namespace win
