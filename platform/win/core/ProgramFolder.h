// Where the program's own files are: the folder of the running program and
// the share folder beside it that holds the files shipped with the program
// (default layouts, stylesheets, pictures). The build tree and the install
// lay them out alike: <bin>/OrviaBtrv and <bin>/../share/orviabtrv; an installed program
// whose share folder is elsewhere falls back to the install's data folder.
#pragma once

#include <string>

namespace win {

// The folder of the running program's file, without a trailing separator.
std::string ProgramFolder();
// The share folder of the program's shipped files (read only).
std::string ProgramShareFolder();

}  // namespace win
