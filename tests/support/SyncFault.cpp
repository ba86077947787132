// A fault injector for the test of durable runs: preloaded below a test
// program (LD_PRELOAD), it fails every fsync and fdatasync with EIO, as a
// check run from outside the program would.
#include <cerrno>

extern "C" int fsync(int) {
  errno = EIO;
  return -1;
}

extern "C" int fdatasync(int) {
  errno = EIO;
  return -1;
}
