#!/usr/bin/env bash
# Takes map-friends.png, map-friends-spread.png and leaderboard-win.png as a fresh `./glim play`
# shows them: a throwaway local web service started with the demo friends, as ./glim play starts
# it, and a fresh writable folder (so the sandbox's default friends log in).
# Run from the repository root after ./glim build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin=build/release/bin
work=$(mktemp -d)
server=
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/service" "$work/data"
"$bin/glim-server" --dir "$work/service" --port 0 --demo-friends build/release/resources/demo-friends \
  >"$work/service.log" 2>&1 &
server=$!
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/service.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/service.log"; exit 1; }
key=$(sed -n 's/.*"key": *"\([A-Za-z0-9]*\)".*/\1/p' "$work/service/settings.json" | head -1)
printf '{"serviceUrl":"http://127.0.0.1:%s/commonserver/service/","serviceKey":"%s"}\n' "$port" "$key" \
  >"$work/settings.json"
GLIM_SETTINGS="$work/settings.json" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$bin/glim-scenario" --window --data "$work/data" docs/screens/friends.scn >/dev/null
echo "wrote docs/screens/map-friends.png, map-friends-spread.png and leaderboard-win.png"
