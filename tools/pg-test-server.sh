#!/usr/bin/env bash
# A private PostgreSQL server for the tests: a fresh cluster in a temporary
# folder, reached only through a unix socket in that folder, with a
# database "orvtest" and a user "orv" trusted on that socket; no system
# service is touched. Run as root, the server runs as the system user
# "postgres" (the server refuses root).
#   pg-test-server.sh start STATE   starts it; STATE receives the data-root
#                                   address, or the word "absent" when the
#                                   server programs are not installed (a failure under CI=true)
#   pg-test-server.sh stop STATE    stops it and removes its folder
set -euo pipefail
cmd=${1:?start or stop}
state=${2:?state file}
port=54329

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
as=()
if [ "$(id -u)" -eq 0 ]; then as=(runuser -u postgres --); fi

case "$cmd" in
  start)
    if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ] || [ ! -x "$bindir/pg_ctl" ] ||
       { [ ${#as[@]} -gt 0 ] && ! id postgres >/dev/null 2>&1; }; then
      echo absent > "$state"
      # CI must run the server tests: there, no server is a failure.
      if [ "${CI:-}" = true ]; then
        echo "PostgreSQL server programs not installed (package postgresql): server tests cannot run" >&2
        exit 1
      fi
      exit 0
    fi
    dir=$(mktemp -d "${TMPDIR:-/tmp}/orvpg-XXXXXX")
    chmod 0755 "$dir"
    if [ ${#as[@]} -gt 0 ]; then chown postgres "$dir"; fi
    "${as[@]}" "$bindir/initdb" -D "$dir/data" -U orv -A trust -E UTF8 --locale=C -N >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-k $dir -p $port -c listen_addresses= -c fsync=off -c synchronous_commit=off -c max_connections=100" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    "${as[@]}" "$bindir/createdb" -h "$dir" -p "$port" -U orv orvtest
    enc=${dir//\//%2F}
    echo "postgresql://orv@$enc:$port/orvtest" > "$state.tmp"
    echo "$dir" > "$state.dir"
    mv "$state.tmp" "$state"
    ;;
  stop)
    if [ -f "$state.dir" ]; then
      dir=$(cat "$state.dir")
      "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
      rm -rf "$dir"
    fi
    rm -f "$state" "$state.dir"
    ;;
  *) echo "start or stop" >&2; exit 2 ;;
esac
