#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest. Every
# test program runs on an Italian desktop (a private Italian locale made
# with localedef: decimal commas, Italian collation and dates), as the
# program meets it on its users' machines; the server suites also run on a
# private PostgreSQL server, and the text and number tests once more under
# the C locale (orv_add_test in cmake/Toolchain.cmake).
# JOBS=n: build and test with n processes at once (default: every core,
# at most 4 under CI=true: on the virtual machines CI runs on, each
# compile and test costs more processor time the more run beside it, a
# compile about a fifth more at 8 at once than at 2 or 4).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
if [ "${CI:-}" = true ] && [ "$jobs" -gt 4 ]; then jobs=4; fi
jobs="${JOBS:-$jobs}"
export JOBS="$jobs"
# The CPU time of each phase (user and system, of every process the phase
# waited for), one line "phase seconds" added to ORV_PHASE_TIMES when set
# (.ci/run prints them at its end).
# "times" runs in this shell (not in a subshell, whose children are not
# these); its second line holds the children's user and system time.
times_out="$(mktemp)"
trap 'rm -f "$times_out"' EXIT
# Why the check of files compiled alone did not ride on its record, said
# again at the end (.ci/run says it under its CPU times).
if [ -z "${ORV_PHASE_NOTES:-}" ]; then
  ORV_PHASE_NOTES="$(mktemp)"
  export ORV_PHASE_NOTES
  trap 'status=$?; cat "$ORV_PHASE_NOTES"; rm -f "$times_out" "$ORV_PHASE_NOTES"; exit $status' EXIT
fi
cpu_now() {
  times >"$times_out"
  cpu="$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); s += p[1] * 60 + p[2] } } END { print s + 0 }' "$times_out")"
}
cpu_now
phase_start="$cpu"
phase() {
  cpu_now
  if [ -n "${ORV_PHASE_TIMES:-}" ]; then
    awk -v p="$1" -v a="$phase_start" -v b="$cpu" 'BEGIN { printf "%s %.1f\n", p, b - a }' >>"$ORV_PHASE_TIMES"
  fi
  phase_start="$cpu"
}
# Runs the rest of the line as the phase's work; its time is written even
# when it fails (the account is read most after a failure), and the test
# command then stops with its status.
run_phase() {
  local name=$1 status=0
  shift
  "$@" || status=$?
  phase "$name"
  if [ "$status" -ne 0 ]; then exit "$status"; fi
}
run_phase install bash tools/install-deps.sh
run_phase checks sh -c 'bash tools/check-format.sh && bash tools/check-include-paths.sh &&
  python3 tools/check-include-circles.py && bash tools/check-message-box.sh'
# A ccache of this checkout alone (tools/own-ccache.sh).
. tools/own-ccache.sh
run_phase build bash tools/build.sh
# Every source of the program and every header compiled on its own, as a
# build without unity units would, and without the precompiled header: the
# files the changes since the last whole check can touch
# (tools/check-alone.passed); the whole check when there is no record, or
# the compiler, the flags or the build's configuration differ from it
# (said, with how to record anew).
run_phase "files alone" python3 tools/check-alone.py --no-pch --since-record build -k 0 -j "$jobs"
cd build
run_phase tests ctest --output-on-failure -j "$jobs"
