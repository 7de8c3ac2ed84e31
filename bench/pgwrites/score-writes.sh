#!/usr/bin/env bash
# PostgreSQL score writes a second: one glim-server on a throwaway cluster (initdb in a temporary
# folder, a private port, default settings: synchronous_commit on), wrk POSTing savescore.php for
# 20,000 players (one raised level each) through bench/server/bodies.lua.
#   bench/pgwrites/score-writes.sh GLIM_SERVER [SECONDS] [CONNECTIONS] [PROCESSES]
# Prints wrk's summary; the cluster and the services are stopped and removed at the end.
set -euo pipefail
server=$(realpath "$1")
seconds=${2:-5}
connections=${3:-100}
processes=${4:-1}
here=$(cd "$(dirname "$0")" && pwd)
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
dir=$(mktemp -d /tmp/glim-pgwrites.XXXXXX)
chmod 755 "$dir"
as_pg=()
if [ "$(id -u)" = 0 ]; then as_pg=(runuser -u postgres --); chown postgres "$dir"; fi
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
pgport=$(free_port)
echo benchpass > "$dir/pw"
"${as_pg[@]}" "$bin/initdb" -D "$dir/data" -U glim --pwfile="$dir/pw" --auth=scram-sha-256 -E UTF8 --no-locale >/dev/null
"${as_pg[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/pg.log" -w \
  -o "-p $pgport -k $dir -c listen_addresses=127.0.0.1 -c max_connections=300" start >/dev/null
url="postgresql://glim:benchpass@127.0.0.1:$pgport/postgres"
# GLIM_BENCH_DB=sqlite: the same load on the service's SQLite file, for comparison.
if [ "${GLIM_BENCH_DB:-}" = sqlite ]; then url=sqlite:glim.db; fi
key=BenchKeyBenchKeyBenchKeyBenchKey
ports=()
for p in $(seq 1 "$processes"); do
  mkdir -p "$dir/svc$p"
  port=$(free_port)
  ports+=("$port")
  printf '{"key":"%s","operatorToken":"","port":%d,"db":"%s","threads":128,"dbConnections":32}\n' \
    "$key" "$port" "$url" > "$dir/svc$p/settings.json"
  "$server" --dir "$dir/svc$p" > "$dir/svc$p/log" 2>&1 &
  pids+=($!)
done
for port in "${ports[@]}"; do
  for _ in $(seq 100); do (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null && break; sleep 0.1; done
done
python3 - "$key" > "$dir/bodies.txt" <<'PY'
import hashlib, sys, urllib.parse
key = sys.argv[1]
for i in range(20000):
    player = str(100000000000000 + i)
    scores = '{"%d":%d}' % (i % 100 + 1, 1000 + i)
    verify = hashlib.md5(f"{scores}#com.game.glim#{player}#{key}".encode()).hexdigest()
    print("game=com.game.glim&facebookid=" + player + "&scores=" + urllib.parse.quote(scores, safe="") + "&verify=" + verify)
PY
loads=()
for port in "${ports[@]}"; do
  wrk -t4 -c$((connections / processes)) -d"${seconds}s" -s "$here/../server/bodies.lua" \
    "http://127.0.0.1:$port/commonserver/service/savescore.php" -- "$dir/bodies.txt" > "$dir/wrk$port.txt" &
  loads+=($!)
done
wait "${loads[@]}"
for port in "${ports[@]}"; do cat "$dir/wrk$port.txt"; done
grep -h ' 503 \| 500 ' "$dir"/svc*/log | head -3 || true
