#!/usr/bin/env bash
# The processor time (user + system, not wall: the machine may be shared)
# of the test suite in build/: CTest runs every test with each test program
# logging each case's time (ORV_TEST_CPU_LOG, tests/support/TestMain.cpp),
# then prints the suite's total (CTest and everything it ran, plus the
# test PostgreSQL server's processes and the test LibreOffice's), the
# dearest test programs and the dearest cases.
#   tools/test-cpu.sh [jobs] [count]   defaults: 4 jobs, 30 of each
set -euo pipefail
cd "$(dirname "$0")/../build"
jobs=${1:-4}
count=${2:-30}
# One line per case, kept for a closer look.
log=$PWD/test-cpu.log
rm -f "$log" "$log.time" "$log.office"
# The server is stopped by hand after reading its processes' times; the
# LibreOffice's stop writes them (ORV_PHASE_TIMES).
ORV_PHASE_TIMES=$log.office ORV_TEST_CPU_LOG=$log /usr/bin/time -f "%U %S" -o "$log.time" \
  ctest -j "$jobs" -E '^pg_test_server_stop$' -FC pgserver >/dev/null || echo "some tests failed (see ctest)" >&2
read -r user sys < <(tail -n 1 "$log.time")
server=0
if [ -f pgtest.state.dir ] && [ -f "$(cat pgtest.state.dir)/data/postmaster.pid" ]; then
  pid=$(head -n 1 "$(cat pgtest.state.dir)/data/postmaster.pid")
  # utime, stime, and those of its finished children (the sessions).
  server=$(awk -v hz="$(getconf CLK_TCK)" '{ printf "%.1f", ($14 + $15 + $16 + $17) / hz }' "/proc/$pid/stat")
fi
ctest -R '^pg_test_server_stop$' -FS pgserver >/dev/null || true
office=$(awk '{ s += $NF } END { printf "%.1f", s }' "$log.office" 2>/dev/null || echo 0)
awk -v user="$user" -v sys="$sys" -v server="$server" -v office="$office" 'BEGIN {
  printf "suite: %.0f s user + %.0f s system + %.0f s test server + %.0f s test LibreOffice = %.1f CPU-minutes\n",
    user, sys, server, office, (user + sys + server + office) / 60 }'
echo "test programs (all their parts), CPU seconds:"
awk '$2 == "*" { t[$1] += $3 + $4 } END { for (p in t) printf "  %8.1f  %s\n", t[p], p }' "$log" |
  sort -rn | head -n "$count" || true
echo "cases, CPU seconds:"
awk '$2 != "*" { printf "  %8.2f  %s %s\n", $3 + $4, $1, $2 }' "$log" | sort -rn | head -n "$count" || true
