#!/usr/bin/env bash
# A private PostgreSQL server for the tests: a fresh cluster in a temporary
# folder with a database "orvtest" and a user "orv", reached over TLS on a
# free port of 127.0.0.1 (a self-signed certificate made here, server.crt
# in the folder, for 127.0.0.1 and localhost; connections without TLS are
# refused) and, for its own administration, through a unix socket in that
# folder; no system service is touched. Run as root, the server runs as
# the system user "postgres" (the server refuses root).
#   pg-test-server.sh start STATE   starts it; STATE receives the data-root
#                                   address, or the word "absent" when the
#                                   server programs are not installed (a failure under CI=true)
#   pg-test-server.sh stop STATE    stops it and removes its folder
# It runs with fsync and synchronous commits off (the tests' data need not
# survive a crash), unless ORV_PG_DURABLE=1; so also with its sessions
# keeping the memory they freed: glibc's malloc gave each freed heap top
# back to the system (80,000 times in one part of the accounting tests)
# and took it again page by page, page-table changes that a virtual
# machine makes dear: in CI a fourteenth of the server's processor time
# went to giving memory back and a twentieth to the page faults of taking
# it again.
# Its processor time is the sessions' own work (starting and ending a
# session, tables made and dropped, statements parsed, planned and
# answered), not the writing of the log, checkpoints or vacuum: turning
# off autovacuum, full_page_writes, track_counts or jit, wal_level=minimal,
# larger checkpoints, shared_buffers of 32 or 512 MB and generic plans each
# measured within the noise of two runs side by side (about 4 %).
set -euo pipefail
cmd=${1:?start or stop}
state=${2:?state file}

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
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 7 \
      -subj /CN=127.0.0.1 -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
      -keyout "$dir/server.key" -out "$dir/server.crt" >"$dir/openssl.log" 2>&1 ||
      { cat "$dir/openssl.log" >&2; exit 1; }
    chmod 0600 "$dir/server.key"
    if [ ${#as[@]} -gt 0 ]; then chown postgres "$dir/server.key" "$dir/server.crt"; fi
    cat > "$dir/pg_hba.conf" <<'HBA'
local    all  all                trust
hostssl  all  orv  127.0.0.1/32  trust
HBA
    chmod 0644 "$dir/pg_hba.conf"
    # Test runs of several work trees share the machine: a free port is
    # found by trying.
    started=
    for try in $(seq 1 20); do
      port=$((20000 + RANDOM % 30000))
      opts="-k $dir -p $port -c listen_addresses=127.0.0.1 -c ssl=on -c ssl_cert_file=$dir/server.crt"
      opts+=" -c ssl_key_file=$dir/server.key -c hba_file=$dir/pg_hba.conf"
      # ORV_PG_DURABLE=1: commits synced to disk, as a firm's server runs
      # (for the benchmarks that measure them).
      tunables=
      if [ "${ORV_PG_DURABLE:-}" != 1 ]; then
        opts+=" -c fsync=off -c synchronous_commit=off"
        tunables=glibc.malloc.trim_threshold=4294967296:glibc.malloc.top_pad=16777216
        tunables+=:glibc.malloc.mmap_threshold=33554432
      fi
      opts+=" -c max_connections=100"
      if "${as[@]}" env ${tunables:+GLIBC_TUNABLES=$tunables} "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" \
          -w -t 60 -o "$opts" start >/dev/null 2>&1; then
        started=1
        break
      fi
    done
    [ -n "$started" ] || { cat "$dir/server.log" >&2; exit 1; }
    "${as[@]}" "$bindir/createdb" -h "$dir" -p "$port" -U orv orvtest
    echo "postgresql://orv@127.0.0.1:$port/orvtest" > "$state.tmp"
    echo "$dir" > "$state.dir"
    mv "$state.tmp" "$state"
    ;;
  stop)
    if [ -f "$state.dir" ]; then
      dir=$(cat "$state.dir")
      # Its CPU time, with its finished sessions', for .ci/run's account.
      if [ -n "${ORV_PHASE_TIMES:-}" ] && [ -f "$dir/data/postmaster.pid" ]; then
        pid=$(head -n 1 "$dir/data/postmaster.pid")
        awk -v hz="$(getconf CLK_TCK)" '{ printf "test server %.1f\n", ($14 + $15 + $16 + $17) / hz }' \
          "/proc/$pid/stat" >>"$ORV_PHASE_TIMES" 2>/dev/null || true
      fi
      "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
      rm -rf "$dir"
    fi
    rm -f "$state" "$state.dir"
    ;;
  *) echo "start or stop" >&2; exit 2 ;;
esac
