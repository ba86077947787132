// A disk that fails from one operation on, for a sweep over every point of
// a step until one of its commits has an outcome the engine cannot read
// back: the step is run once per file operation below the record engine
// of this process, from the same local files each time, with that
// operation and every later one failing with EIO. Local data roots only
// (the operations of a server root are not seen).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "BtrTesting.h"
#include "DataFiles.h"
#include "FileSnapshot.h"

namespace faulttest {

// The engine's words for a commit whose outcome is not known.
inline bool DettoIncerto(const std::vector<std::string>& testi) {
  return std::any_of(testi.begin(), testi.end(), [](const std::string& t) {
    return t.find("non \xC3\xA8 stato possibile rileggere se le modifiche") != std::string::npos;
  });
}

class EsitoIgnoto {
 public:
  // Runs passo (the files open) once per operation n = 1, 2 ... of it,
  // with the disk failing from the n-th on, until a run no longer reaches
  // it; after each run, the disk whole again and the files still open,
  // dopo(n) looks at what the run left and answers whether its outcome was
  // not known. Answers how many were not; the files are left open as they
  // were before.
  static int Ogni(const std::string& root, const DataSource& source, const std::function<void()>& passo,
                  const std::function<bool(int n)>& dopo) {
    ChiudiTuttiIFile();
    const FileSnapshot prima = FileSnapshot::Saved(root);
    btr::SetIoFault(Guasto);
    // Stops at a failure of this sweep (not at one before it).
    const ::testing::TestResult& esito = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int fallimenti = esito.total_part_count();
    int incerti = 0;
    for (int n = 1; n < 1000; ++n) {
      EXPECT_TRUE(prima.Restore(root));
      EXPECT_EQ(ApriTuttiIFile(source, 1), 1);
      Operazioni() = 0;
      Da() = n;
      passo();
      const bool raggiunto = Operazioni() >= n;
      Da() = 0;
      if (dopo(n)) ++incerti;
      ChiudiTuttiIFile();
      if (!raggiunto || esito.total_part_count() != fallimenti) break;
    }
    btr::SetIoFault(nullptr);
    EXPECT_TRUE(prima.Restore(root));
    EXPECT_EQ(ApriTuttiIFile(source, 1), 1);
    return incerti;
  }

  // Inside passo: the disk whole again from here.
  static void Sano() { Da() = 0; }

 private:
  static int Guasto(btr::IoOp, const char*) { return Da() != 0 && ++Operazioni() >= Da() ? EIO : 0; }
  static std::atomic<int>& Da() {
    static std::atomic<int> n{0};
    return n;
  }
  static std::atomic<int>& Operazioni() {
    static std::atomic<int> n{0};
    return n;
  }
};

}  // namespace faulttest
