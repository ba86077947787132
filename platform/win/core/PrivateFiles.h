// Files only their user may read: a folder of the user's own (0700) and
// plain files in it, opened through descriptors so that no link planted in
// the path can send a write elsewhere.
#pragma once

#include <string>

namespace win {

// Makes the folder (and its missing parents) and leaves it the user's
// alone: mode 0700, narrowed when it was wider. An open descriptor of it,
// or -1 when it is a link, no folder, or another user's.
int OpenPrivateFolder(const std::string& folder);
// Opens name in that folder with flags (O_CREAT with 0600 added), never
// through a link, and narrows a wider mode to 0600. -1 unless it is a
// plain file of the user's own with no other name.
int OpenOwnFile(int folder, const char* name, int flags);

}  // namespace win
