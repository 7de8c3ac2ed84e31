#!/usr/bin/env bash
# Takes leaderboard-invite.png and leaderboard.png: a throwaway local web service, seeded with the
# best scores of the player and seven friends on level 1, and a sandbox that logs in as that player.
# Run from the repository root after ./glim build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin=build/release/bin
# shellcheck source=docs/screens/local-service.sh
. docs/screens/local-service.sh
start_local_service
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
GLIM_SETTINGS="$work/settings.json" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$bin/glim-scenario" --window --data "$work/data" docs/screens/leaderboard.scn >/dev/null
echo "wrote docs/screens/leaderboard-invite.png and docs/screens/leaderboard.png"
