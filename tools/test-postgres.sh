#!/usr/bin/env bash
# A throwaway PostgreSQL cluster on 127.0.0.1 for the scores service's tests:
# its own folder, a free port, a password made for this run only.
#   eval "$(tools/test-postgres.sh start DIR)"   # exports VELMORA_TEST_PG
#   tools/test-postgres.sh stop DIR
# As root the cluster runs as the postgres user (initdb refuses root).
set -euo pipefail
command=${1:?start or stop}
dir=${2:?folder for the cluster}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bin/initdb" ] || { echo "test-postgres: no PostgreSQL server installed (tools/install-deps.sh)" >&2; exit 1; }
owner=()
if [ "$(id -u)" -eq 0 ]; then owner=(runuser -u postgres --); fi
case $command in
start)
  rm -rf "$dir"
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
  (umask 077 && printf '%s\n' "$password" >"$dir/pwfile")
  if [ ${#owner[@]} -gt 0 ]; then chown -R postgres: "$dir"; fi
  "${owner[@]}" "$bin/initdb" -D "$dir/data" -U velmora --auth=scram-sha-256 --pwfile="$dir/pwfile" \
    -E UTF8 --no-instructions >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  rm -f "$dir/pwfile"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "${owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$dir -c fsync=off" start >/dev/null \
    || { cat "$dir/server.log" >&2; exit 1; }
  echo "export VELMORA_TEST_PG=postgresql://velmora:$password@127.0.0.1:$port/postgres"
  ;;
stop)
  if [ -d "$dir/data" ]; then "${owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true; fi
  rm -rf "$dir"
  ;;
*) echo "test-postgres: start or stop" >&2; exit 2 ;;
esac
