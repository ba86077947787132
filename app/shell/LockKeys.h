// The state of Caps Lock, Num Lock and Scroll Lock that the main window's
// status bar shows, asked of the X server when the program runs on one.
#pragma once

namespace orv::shell {

struct LockKeys {
  bool caps = false;
  bool num = false;
  bool scroll = false;
};

// The lock keys' state; false when the display cannot tell (the caller
// then follows the lock keys it sees pressed).
bool QueryLockKeys(LockKeys& state);

}  // namespace orv::shell
