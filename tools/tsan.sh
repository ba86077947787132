#!/usr/bin/env bash
# Builds the tests of the shared UI pieces with ThreadSanitizer in
# ./build-tsan and runs the worker tests of the report frame there: rows
# handed from the worker to the dialog's thread, a stopped run, a dialog
# closed or destroyed while its worker runs (it must stop and join it), and
# a scan on the dialog's thread. Any report fails the run. Not part of CI:
# run it by hand after touching the report frame or a dialog's worker.
# Usage: bash tools/tsan.sh [gtest filter]
#
# The frame test that shows and prints the report is left out: the print
# view scales images on Qt's own thread pool, whose semaphores the
# sanitizer cannot see (Qt is not built with it), so it reports races
# inside Qt alone. Suppressing them would need patterns that also hide
# races of ours, since every stack of the program passes through Qt.
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-fsanitize=thread -fno-omit-frame-pointer"
if [ ! -f build-tsan/build.ninja ]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
fi
cmake --build build-tsan -j "${JOBS:-3}" --target test_app_ui
cd build-tsan
# die_after_fork=0: the tests start pdftotext and the like from a process
# that already has threads. tools/tsan.supp: the one report inside Qt.
supp="$(cd .. && pwd)/tools/tsan.supp"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$supp" \
  QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  ./bin/test_app_ui --gtest_filter="${1:-ReportFrameTest.*:-ReportFrameTest.TheReportOfACompleteRunIsShownAndPrinted}"
