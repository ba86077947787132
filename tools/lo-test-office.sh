#!/usr/bin/env bash
# The LibreOffice of a test run's spreadsheet read-backs
# (tests/support/LibreOffice.h): one headless instance per locale, each with
# a profile of its own in a temporary folder, kept running, so that a test's
# conversion is handed to it (a second soffice with the same profile passes
# its --convert-to over and waits for it) for a fraction of a second of CPU
# instead of a start of its own. The instance converts in its own locale,
# not in the caller's: hence one per locale the tests read back in.
#   lo-test-office.sh start STATE   starts them; STATE receives a line
#                                   "locale pid profile-url" for each (pid
#                                   of soffice.bin); empty when soffice is
#                                   not installed
#   lo-test-office.sh stop STATE    stops them, removes their folder and,
#                                   when ORV_PHASE_TIMES is set, adds their
#                                   CPU time to it (they outlive the start,
#                                   so CTest does not count them)
# An instance stays up because it holds a hidden spreadsheet marked as
# changed (a macro of its profile makes it at start, then writes the file
# ORV_LO_READY): without it, the instance ends after the first conversion
# handed to it.
set -euo pipefail
cmd=${1:?start or stop}
state=${2:?state file}
locales=${ORV_LO_TEST_LOCALES:-C.UTF-8 it_IT.UTF-8}
wait_s=300
# A tenth of a second's wait without a process of its own (sleep would
# start one ten times a second): a read with a time limit from a pipe that
# never gets a line (opened on fd 9 by ticks DIR).
ticks() {
  [ -p "$1/tick" ] || mkfifo "$1/tick"
  exec 9<>"$1/tick"
}
tick() { read -r -t 0.1 -u 9 _ || true; }
# The soffice.bin that the oosplash $1 started with a profile in $dir (read
# from /proc: procps may be missing).
office_of() {
  local stat pid ppid cmd
  for stat in /proc/[0-9]*/stat; do
    read -r pid _ _ ppid _ 2>/dev/null <"$stat" || continue
    [ "$ppid" = "$1" ] || continue
    cmd=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") || continue
    [[ "$cmd" == *"$dir/profile"* ]] && echo "$pid"
  done
  return 0
}

case "$cmd" in
  start)
    if ! command -v soffice >/dev/null; then
      : > "$state"
      exit 0
    fi
    dir=$(mktemp -d "${TMPDIR:-/tmp}/orvlo-XXXXXX")
    echo "$dir" > "$state.dir"
    ticks "$dir"
    cat > "$dir/probe.xml" <<'XML'
<?xml version="1.0"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
<Worksheet ss:Name="P"><Table><Row><Cell><Data ss:Type="String">Città</Data></Cell></Row></Table></Worksheet>
</Workbook>
XML
    : > "$state.tmp"
    n=0
    for loc in $locales; do
      n=$((n + 1))
      prof="$dir/profile$n"
      url="file://$prof"
      run=(env LC_ALL="$loc" LANG="$loc" LANGUAGE= soffice "-env:UserInstallation=$url" --headless --norestore)
      # The profile, made by a start that ends at once; then the macro.
      timeout "$wait_s" "${run[@]}" --terminate_after_init >"$dir/init$n.log" 2>&1 || true
      module="$prof/user/basic/Standard/Module1.xba"
      [ -f "$module" ] || { cat "$dir/init$n.log" >&2; echo "LibreOffice made no profile in $prof" >&2; exit 1; }
      cat > "$module" <<'XBA'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Module1" script:language="StarBasic">
Sub Hold
  Dim args(0) As New com.sun.star.beans.PropertyValue
  args(0).Name = &quot;Hidden&quot;
  args(0).Value = True
  StarDesktop.loadComponentFromURL(&quot;private:factory/scalc&quot;, &quot;_blank&quot;, 0, args()).setModified(True)
  Open Environ(&quot;ORV_LO_READY&quot;) For Output As #1
  Close #1
End Sub
</script:module>
XBA
      # The instance, in a session of its own with no tie to CTest's
      # pipes; its shell writes its CPU time ("times") when it ends.
      setsid bash -c '"$@" & echo $! > "'"$dir/oosplash$n"'"; wait $!; times > "'"$dir/cpu$n.tmp"'"; mv "'"$dir/cpu$n.tmp"'" "'"$dir/cpu$n"'"' \
        instance env ORV_LO_READY="$dir/ready$n" "${run[@]}" --nologo macro:///Standard.Module1.Hold \
        </dev/null >"$dir/office$n.log" 2>&1 9<&- &
      # Up for good once it holds the spreadsheet (a conversion handed to
      # it before would end it); ready when a conversion comes back.
      for ((tenth = 0; tenth < wait_s * 10; tenth++)); do
        [ -f "$dir/ready$n" ] && break
        # ended (its pid is written within a few tenths of a second)
        oosplash=
        [ -f "$dir/oosplash$n" ] && read -r oosplash <"$dir/oosplash$n"
        { [ -n "$oosplash" ] && kill -0 "$oosplash" 2>/dev/null; } || [ "$tenth" -lt 50 ] || break
        tick
      done
      [ -f "$dir/ready$n" ] || { cat "$dir/office$n.log" >&2; echo "the test LibreOffice for $loc did not start" >&2; exit 1; }
      mkdir "$dir/probe$n"
      timeout "$wait_s" "${run[@]}" --convert-to "csv:Text - txt - csv (StarCalc):44,34,76" --outdir "$dir/probe$n" "$dir/probe.xml" >"$dir/probe$n.log" 2>&1 || true
      if ! grep -q "Città" "$dir/probe$n/probe.csv" 2>/dev/null; then
        cat "$dir/probe$n.log" "$dir/office$n.log" >&2
        echo "the test LibreOffice for $loc did not convert" >&2
        exit 1
      fi
      read -r oosplash <"$dir/oosplash$n"
      pid=$(office_of "$oosplash")
      [ -n "$pid" ] || { cat "$dir/office$n.log" >&2; echo "the test LibreOffice for $loc did not stay up" >&2; exit 1; }
      echo "$loc $pid $url" >> "$state.tmp"
    done
    mv "$state.tmp" "$state"
    ;;
  stop)
    if [ -f "$state.dir" ]; then
      read -r dir <"$state.dir"
      [ ! -d "$dir" ] || ticks "$dir"
      for f in "$dir"/oosplash*; do
        [ -f "$f" ] || continue
        n=${f##*oosplash}
        read -r oosplash <"$f"
        for pid in $(office_of "$oosplash"); do kill -TERM "$pid" 2>/dev/null || true; done
        for ((tenth = 0; tenth < 100; tenth++)); do
          [ -f "$dir/cpu$n" ] && break
          tick
        done
        if [ ! -f "$dir/cpu$n" ]; then
          for pid in $(office_of "$oosplash"); do kill -KILL "$pid" 2>/dev/null || true; done
          for ((tenth = 0; tenth < 100; tenth++)); do
            [ -f "$dir/cpu$n" ] && break
            tick
          done
        fi
      done
      # Their CPU time with their children's, for .ci/run's account.
      if [ -n "${ORV_PHASE_TIMES:-}" ]; then
        cat "$dir"/cpu* 2>/dev/null | awk 'NR % 2 == 0 { for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); s += p[1] * 60 + p[2] } }
             END { printf "test office %.1f\n", s }' >>"$ORV_PHASE_TIMES"
      fi
      rm -rf "$dir"
    fi
    rm -f "$state" "$state.dir" "$state.tmp"
    ;;
  *) echo "start or stop" >&2; exit 2 ;;
esac
