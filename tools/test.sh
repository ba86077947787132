#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs the test
# programs that read and print numbers once more on an Italian desktop (a
# private Italian locale made with localedef: decimal commas, Italian
# collation and dates), as the program meets it on its users' machines.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
loc="$PWD/build/locale"
if [ ! -f "$loc/it_IT.UTF-8/LC_NUMERIC" ]; then
  mkdir -p "$loc"
  localedef -i it_IT -f UTF-8 "$loc/it_IT.UTF-8" || [ -f "$loc/it_IT.UTF-8/LC_NUMERIC" ]
fi
export LOCPATH="$loc:/usr/lib/locale"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 900
# CTest gives every test the C locale: these run straight under the Italian one.
failed=0
for t in test_platform_win test_zefinput test_libs_util test_libs_math test_app_data test_app_layout test_app_exchange; do
  echo "$t on an Italian desktop (it_IT.UTF-8):"
  LC_ALL=it_IT.UTF-8 LANG=it_IT.UTF-8 QT_QPA_PLATFORM=offscreen "./bin/$t" --gtest_brief=1 || failed=1
done
exit "$failed"
