#!/usr/bin/env bash
# Takes leaderboard-invite.png and leaderboard.png: a throwaway local web service, seeded with the
# best scores of the player and seven friends on level 1, and a sandbox that logs in as that player.
# Run from the repository root after ./glim build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin=build/release/bin
work=$(mktemp -d)
server=
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/service" "$work/data"
"$bin/glim-server" --dir "$work/service" --port 0 >"$work/service.log" 2>&1 &
server=$!
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/service.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/service.log"; exit 1; }
key=$(sed -n 's/.*"key": *"\([A-Za-z0-9]*\)".*/\1/p' "$work/service/settings.json" | head -1)
url="http://127.0.0.1:$port/commonserver/service/"
game=com.game.glim

seed() {  # player id, best score on level 1
  local scores="{\"1\":$2}" verify
  verify=$(printf '%s' "$scores#$game#$1#$key" | md5sum | cut -d' ' -f1)
  curl -sf "${url}savescore.php" --data-urlencode "game=$game" --data-urlencode "facebookid=$1" \
    --data-urlencode "scores=$scores" --data-urlencode "verify=$verify" >/dev/null
}
names=(Robin Kim "Maximiliana Rose" Jo Sam Alexandria Lee)
friends=""
for i in "${!names[@]}"; do
  id=$((100000000000002 + i))
  seed "$id" $((2400 - 180 * i))
  friends+="${friends:+,}{\"id\":\"$id\",\"name\":\"${names[i]}\",\"picture\":\"\"}"
done
seed 100000000000001 1500
printf '{"player":{"id":"100000000000001","name":"Sandbox Player","picture":""},"friends":[%s]}\n' \
  "$friends" >"$work/data/sandbox.json"
printf '{"serviceUrl":"%s","serviceKey":"%s"}\n' "$url" "$key" >"$work/settings.json"
GLIM_SETTINGS="$work/settings.json" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$bin/glim-scenario" --window --data "$work/data" docs/screens/leaderboard.scn >/dev/null
echo "wrote docs/screens/leaderboard-invite.png and docs/screens/leaderboard.png"
