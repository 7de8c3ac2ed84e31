#!/usr/bin/env bash
# PostgreSQL score writes a second: one glim-server on a throwaway cluster (initdb in a temporary
# folder, a private port, default settings: synchronous_commit on), wrk POSTing savescore.php for
# 20,000 players (one raised level each) through bench/server/bodies.lua.
#   bench/pgwrites/score-writes.sh GLIM_SERVER [SECONDS] [CONNECTIONS] [PROCESSES]
# GLIM_BENCH_DB=sqlite runs the same load on SQLite instead; GLIM_BENCH_REQUEST=savedata saves a
# 2 KB cloud document for each of the players instead of a score, GLIM_BENCH_REQUEST=loadscore reads
# a player and 20 friends out of 2,000 players with 40 levels each (stored before the run);
# GLIM_BENCH_SETTINGS adds settings members (',"scoreCacheMillis":60000'); GLIM_BENCH_REPLICA=1 adds a streaming
# replica (pg_basebackup -R) that the services read best scores from (--db-read) and prints the
# replica's lag sampled every 100 ms during the run.
# Prints wrk's summary; the clusters and the services are stopped and removed at the end.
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
  "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/replica" -m immediate -w stop >/dev/null 2>&1 || true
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
if [ "${GLIM_BENCH_DB:-}" = sqlite ]; then url=sqlite:glim.db; fi
read_args=()
if [ "${GLIM_BENCH_REPLICA:-}" = 1 ]; then
  rport=$(free_port)
  "${as_pg[@]}" "$bin/pg_basebackup" -D "$dir/replica" -R -X stream -c fast \
    -d "host=127.0.0.1 port=$pgport user=glim password=benchpass"
  "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/replica" -l "$dir/replica.log" -w \
    -o "-p $rport -k $dir -c listen_addresses=127.0.0.1 -c max_connections=300" start >/dev/null
  read_args=(--db-read "postgresql://glim:benchpass@127.0.0.1:$rport/postgres")
fi
key=BenchKeyBenchKeyBenchKeyBenchKey
ports=()
for p in $(seq 1 "$processes"); do
  mkdir -p "$dir/svc$p"
  port=$(free_port)
  ports+=("$port")
  printf '{"key":"%s","operatorToken":"","port":%d,"db":"%s","threads":128,"dbConnections":32%s}\n' \
    "$key" "$port" "$url" "${GLIM_BENCH_SETTINGS:-}" > "$dir/svc$p/settings.json"
  "$server" --dir "$dir/svc$p" "${read_args[@]}" > "$dir/svc$p/log" 2>&1 &
  pids+=($!)
done
for port in "${ports[@]}"; do
  for _ in $(seq 100); do (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null && break; sleep 0.1; done
done
request=${GLIM_BENCH_REQUEST:-savescore}
python3 - "$key" "$request" > "$dir/bodies.txt" <<'PY'
import hashlib, sys, urllib.parse
key, request = sys.argv[1], sys.argv[2]
for i in range(20000):
    player = str(100000000000000 + i)
    if request == "savedata":
        achievements = ",".join('{"id":%d,"achieve":true,"reward":false}' % k for k in range(1, 31))
        scores = ",".join(str(1000 + k) for k in range(100))
        payload = ('{"%s":{"yezi":%d,"hammer":3,"scissor":2,"magic":1,"bomb":0,"maxlevel":40,"hasrated":false,'
                   '"haspurchased":true,"achievements":[%s],"scores":[%s]}}') % (player, i, achievements, scores)
        field = "data"
    else:
        payload = '{"%d":%d}' % (i % 100 + 1, 1000 + i)
        field = "scores"
    if request == "loadscore":
        ids = ",".join('"%d"' % (100000000000000 + (i * 7 + k * 97) % 2000) for k in range(21))
        print("game=com.game.glim&facebookids=" + urllib.parse.quote("[" + ids + "]", safe=""))
        continue
    verify = hashlib.md5(f"{payload}#com.game.glim#{player}#{key}".encode()).hexdigest()
    print("game=com.game.glim&facebookid=" + player + "&" + field + "=" + urllib.parse.quote(payload, safe="") + "&verify=" + verify)
PY
if [ "$request" = loadscore ]; then
  # 2,000 players with 40 levels each, as the score writes leave them.
  levels=$(python3 -c 'print(",".join("\"%d\":%d" % (l, 1000 + l) for l in range(1, 41)))')
  if [ "${GLIM_BENCH_DB:-}" = sqlite ]; then
    echo "GLIM_BENCH_REQUEST=loadscore needs PostgreSQL" >&2; exit 2
  fi
  PGPASSWORD=benchpass psql -q -h 127.0.0.1 -p "$pgport" -U glim -d postgres -c \
    "INSERT INTO player_scores SELECT 'com.game.glim', (100000000000000 + i)::text, '{$levels}' FROM generate_series(0, 1999) i"
  if [ -n "${rport:-}" ]; then sleep 1; fi
fi
loads=()
for port in "${ports[@]}"; do
  wrk -t4 -c$((connections / processes)) -d"${seconds}s" -s "$here/../server/bodies.lua" \
    "http://127.0.0.1:$port/commonserver/service/$request.php" -- "$dir/bodies.txt" > "$dir/wrk$port.txt" &
  loads+=($!)
done
if [ -n "${rport:-}" ] && [ "$request" != loadscore ]; then
  # Bytes of WAL the replica has still to replay, and the age of the last commit it replayed.
  sleep 0.5
  while kill -0 "${loads[0]}" 2>/dev/null; do
    PGPASSWORD=benchpass psql -h 127.0.0.1 -p "$rport" -U glim -d postgres -Atc \
      "SELECT pg_wal_lsn_diff(pg_last_wal_receive_lsn(), pg_last_wal_replay_lsn()),
              round(extract(epoch FROM now() - pg_last_xact_replay_timestamp()) * 1000)" >> "$dir/lag.txt" || true
    sleep 0.1
  done
fi
wait "${loads[@]}"
for port in "${ports[@]}"; do cat "$dir/wrk$port.txt"; done
grep -h ' 503 \| 500 ' "$dir"/svc*/log | head -3 || true
if [ -f "$dir/lag.txt" ]; then
  # The last samples may fall after the load ended, when the last commit only grows older.
  head -n -3 "$dir/lag.txt" | sort -t'|' -k2 -n | awk -F'|' '{ms[NR]=$2; if ($1 > b) b = $1} END {
    printf "replica lag (age of the last replayed commit) over %d samples: median %s ms, 90th %s ms, max %s ms; at most %d bytes of WAL not yet replayed\n",
      NR, ms[int(NR/2)+1], ms[int(NR*0.9)+1], ms[NR], b }'
  grep -h 'replica' "$dir"/svc*/log | head -5 || true
fi
