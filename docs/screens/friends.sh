#!/usr/bin/env bash
# Takes map-friends.png, map-friends-spread.png and leaderboard-win.png as a fresh `./glim play`
# shows them: a throwaway local web service started with the demo friends, as ./glim play starts
# it, and a fresh writable folder (so the sandbox's default friends log in).
# Run from the repository root after ./glim build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin=build/release/bin
# shellcheck source=docs/screens/local-service.sh
. docs/screens/local-service.sh
start_local_service --demo-friends build/release/resources/demo-friends
GLIM_SETTINGS="$work/settings.json" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$bin/glim-scenario" --window --data "$work/data" docs/screens/friends.scn >/dev/null
echo "wrote docs/screens/map-friends.png, map-friends-spread.png and leaderboard-win.png"
