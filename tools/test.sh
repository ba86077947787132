#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest. Every
# test program runs on an Italian desktop (a private Italian locale made
# with localedef: decimal commas, Italian collation and dates), as the
# program meets it on its users' machines; the server suites also run on a
# private PostgreSQL server, and the text and number tests once more under
# the C locale (orv_add_test in cmake/Toolchain.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/check-format.sh
bash tools/check-include-paths.sh
python3 tools/check-include-circles.py
bash tools/check-message-box.sh
bash tools/build.sh
# Every source of the program and every header compiled on its own, as a
# build without unity units would, and without the precompiled header: the
# files the changes since the last whole check can touch
# (tools/check-alone.passed; the whole check: --record, or no record).
python3 tools/check-alone.py --no-pch --since-record build -k 0 -j "$(nproc)"
cd build
ctest --output-on-failure -j "$(nproc)"
