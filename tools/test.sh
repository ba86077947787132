#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs every
# test program once more on an Italian desktop (a private Italian locale
# made with localedef: decimal commas, Italian collation and dates), as the
# program meets it on its users' machines.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/check-format.sh
bash tools/build.sh
loc="$PWD/build/locale"
if [ ! -f "$loc/it_IT.UTF-8/LC_NUMERIC" ]; then
  mkdir -p "$loc"
  localedef -i it_IT -f UTF-8 "$loc/it_IT.UTF-8" || [ -f "$loc/it_IT.UTF-8/LC_NUMERIC" ]
fi
export LOCPATH="$loc:/usr/lib/locale"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 900
# CTest gives every test the C locale: every test program runs again
# straight under the Italian one, several at once, with a private
# PostgreSQL server of its own for the programs that use one.
italian=$(mktemp -d "${TMPDIR:-/tmp}/orv-it-XXXXXX")
export ORV_PG_TEST_STATE="$italian/pgtest.state"
bash ../tools/pg-test-server.sh start "$ORV_PG_TEST_STATE"
trap 'bash ../tools/pg-test-server.sh stop "$ORV_PG_TEST_STATE" || true; rm -rf "$italian"' EXIT
export ORV_IT_LOGS="$italian" ORV_BIN="$PWD/bin"
failed=0
# Each program in a folder of its own, as CTest runs them apart.
find bin -maxdepth 1 -type f -name 'test_*' -perm -u+x -printf '%f\n' | sort |
  xargs -P "$(nproc)" -I{} bash -c \
    'mkdir -p "$ORV_IT_LOGS/{}.dir" && cd "$ORV_IT_LOGS/{}.dir" &&
     LC_ALL=it_IT.UTF-8 LANG=it_IT.UTF-8 QT_QPA_PLATFORM=offscreen timeout 1800 "$ORV_BIN/{}" --gtest_brief=1 \
       >"$ORV_IT_LOGS/{}.log" 2>&1 || echo {} >>"$ORV_IT_LOGS/failed"' || true
for t in $(find bin -maxdepth 1 -type f -name 'test_*' -perm -u+x -printf '%f\n' | sort); do
  if grep -qx "$t" "$italian/failed" 2>/dev/null; then
    echo "$t on an Italian desktop (it_IT.UTF-8): FAILED"
    cat "$italian/$t.log"
    failed=1
  else
    echo "$t on an Italian desktop (it_IT.UTF-8): passed"
  fi
done
exit "$failed"
