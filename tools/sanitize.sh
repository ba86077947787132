#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# in ./build-asan and runs every test there; any report fails the run.
# Usage: bash tools/sanitize.sh [ctest arguments, e.g. -R test_zefinput]
# JOBS=n: build and test with n processes at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f build-asan/build.ninja ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
fi
# A part of a test program runs several times slower here.
cmake build-asan -DORV_TEST_TIMEOUT=5400 >/dev/null
cmake --build build-asan -j "${JOBS:-$(nproc)}"
cd build-asan
# Leaks are reported, except those of the libraries below us that keep
# their objects until exit (tools/lsan.supp); a huge allocation is reported
# as the fault it is. Only the allocator's own test asks for one on purpose:
# it runs apart, where a refused allocation answers null.
supp="$(cd .. && pwd)/tools/lsan.supp"
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
huge="ZEFMem.FailuresShowTheMessageAndReturnNull"
ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:allocator_may_return_null=0" GTEST_FILTER="-$huge" \
  ctest --output-on-failure -j "${JOBS:-$(nproc)}" "$@"
ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:allocator_may_return_null=1" QT_QPA_PLATFORM=offscreen \
  ./bin/test_libs_mem --gtest_filter="$huge"
