// A disk whose syncs fail from one of them on, in this process, for a
// sweep over every point of a commit: the syncs of the record engine's
// local files below a folder, counted from From(n); the n-th and every
// later one fail with EIO until Reached() (which says whether the n-th
// came). Files opened before the first instance are not seen: open them
// after it.
#pragma once

#include <cerrno>
#include <string>

#include "BtrTesting.h"

namespace faulttest {

class SyncsFailing {
 public:
  explicit SyncsFailing(const std::string& below) {
    Below() = below;
    From() = 0;
    btr::SetIoFault([](btr::IoOp op, const char* path) {
      if (op != btr::IoOp::Sync || From() == 0 || std::string(path).compare(0, Below().size(), Below()) != 0) return 0;
      return ++Count() >= From() ? EIO : 0;
    });
  }
  ~SyncsFailing() { btr::SetIoFault(nullptr); }
  SyncsFailing(const SyncsFailing&) = delete;
  SyncsFailing& operator=(const SyncsFailing&) = delete;

  void Arm(int n) {
    Count() = 0;
    From() = n;
  }
  bool Reached() {
    const bool reached = Count() >= From();
    From() = 0;
    return reached;
  }

 private:
  static std::string& Below() {
    static std::string b;
    return b;
  }
  static int& From() {
    static int n = 0;
    return n;
  }
  static int& Count() {
    static int n = 0;
    return n;
  }
};

}  // namespace faulttest
