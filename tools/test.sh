#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as it is and
# once more on an Italian desktop (a private Italian locale made with
# localedef, so decimal commas and Italian collation are met by every test).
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
echo "On an Italian desktop (it_IT.UTF-8):"
LC_ALL=it_IT.UTF-8 LANG=it_IT.UTF-8 LANGUAGE=it QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure -j "$(nproc)" --timeout 900
