// The system's error numbers said in Italian, for the clerk.
#pragma once

#include <string>

namespace win {

// What error number errnum (errno) means, in a few Italian words without
// a capital or a full stop ("permessi mancanti"), cp1252. A number without
// words of its own is said with the system's text, encoded.
std::string SystemErrorText(int errnum);

}  // namespace win
