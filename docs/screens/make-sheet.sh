#!/usr/bin/env bash
# Takes every picture of docs/screens/screens.scn under a private Xvfb and lays them out, with the
# level pictures (level-NNN.png) when there are any, on docs/screens/contact-sheet.png.
# Run from the repository root after ./glim build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin=build/release/bin
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/glim-scenario" --window docs/screens/screens.scn >/dev/null
docs/screens/leaderboard.sh >/dev/null
shots=(
  cover.png "Cover" loading.png "Loading" map-bottom.png "Map: bottom" map-middle.png "Map: middle"
  map-top.png "Map: top" start-dialog.png "Start dialog" target-dialog.png "Target dialog"
  win-stars-landing.png "Win: stars landing" win-dialog.png "Win dialog" five-moves-offer.png "Five-moves offer"
  lose-dialog.png "Lose dialog" refill-offer.png "Refill offer" leave-question.png "Leave question"
  restart-question.png "Restart question" leaderboard-invite.png "Strip: invitation"
  leaderboard.png "Strip: friends" leaderboard-me.png "Strip: me"
)
args=()
for ((i = 0; i < ${#shots[@]}; i += 2)); do args+=("docs/screens/${shots[i]}" "${shots[i + 1]}"); done
for level in docs/screens/level-[0-9][0-9][0-9].png; do
  [ -e "$level" ] || continue
  n=$(basename "$level" .png); n=${n#level-}
  args+=("$level" "Level $((10#$n))")
done
"$bin/screensheet" --out docs/screens/contact-sheet.png --title "Glim at a glance" --columns 5 --width 216 \
  --font build/release/resources/fonts/HAMRFAT.TTF "${args[@]}"
echo "wrote docs/screens/contact-sheet.png"
