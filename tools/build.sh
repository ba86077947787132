#!/usr/bin/env bash
# Configures and builds the project in ./build (Ninja, ccache when present).
# With target names it builds only those (and what they need); without,
# everything: the program, the tests and the benchmarks. Precompiled
# headers, unity batches and debug-info level: cmake/BuildSpeed.cmake.
# JOBS=n: n compilers at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
# Under CI=true warnings are errors: the configure runs every time, so a
# build folder made before picks the setting up.
if [ "${CI:-}" = true ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WERROR=ON
elif [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j "${JOBS:-$(nproc)}" "${targets[@]}"
