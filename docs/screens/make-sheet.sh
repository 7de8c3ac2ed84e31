#!/usr/bin/env bash
# Takes every picture of docs/screens/screens.scn under a private Xvfb and lays them out, with the
# level pictures (level-NNN.png) when there are any, on docs/screens/contact-sheet.png.
# Run from the repository root after ./glim build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin=build/release/bin
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/glim-scenario" --window docs/screens/screens.scn >/dev/null
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/glim-scenario" --window docs/screens/mended.scn >/dev/null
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
# Pictures other scripts take (tools.scn, store.scn, postcards.scn, purchases.scn, the lessons, the operator page):
# on the sheet when they are here.
more=(
  tools-bar.png "Tool bar" tools-armed.png "A tool armed" tools-scissors.png "Scissors mid-row"
  tools-items.png "Items panel" tool-purchase.png "Tool purchase" store-map.png "Store: map"
  store-play.png "Store: play" settings-map.png "Settings: map" settings-play.png "Settings: play"
  map-leaves.png "Leaves count" postcards.png "Postcards" postcard-collected.png "Postcard collected"
  daily-present.png "Daily present" colour-blind.png "Colour-blind mode"
  map-friends.png "Map: friends" map-friends-spread.png "Map: friends spread" leaderboard-win.png "Strip: win"
  rate-prompt.png "Rating prompt" handbook.png "Handbook" store-sheet.png "Store sheet"
  five-moves-sheet.png "Five moves: sheet" five-moves-waiting.png "Five moves: waiting"
  five-moves-paid.png "Five moves: paid"
  cover-quit.png "Back on the cover" start-dialog-friends.png "Start: friends" settings-play-friends.png "Settings: logged in"
  play-menu.png "Slide-out menu" win-dialog-friends.png "Win: friends" share-question.png "Share question"
  handbook-colour-blind.png "Handbook: colour-blind"
  admin-page.png "Operator page" admin-stats.png "Operator: statistics" admin-campaign.png "Operator: 200 installs"
  web-cover.png "Browser: cover" web-loading.png "Browser: loading" web-map.png "Browser: map"
  web-start-dialog.png "Browser: start dialog" web-target-dialog.png "Browser: target dialog"
  web-link.png "Browser: a link by touch" web-win.png "Browser: win" web-map-level-2.png "Browser: level 2 open"
)
for ((i = 0; i < ${#more[@]}; i += 2)); do
  if [ -e "docs/screens/${more[i]}" ]; then args+=("docs/screens/${more[i]}" "${more[i + 1]}"); fi
done
# In level order (lesson-4 before lesson-11).
for lesson in $(ls docs/screens/lesson-*.png 2>/dev/null | sort -t- -k2 -n); do
  [ -e "$lesson" ] || continue
  n=$(basename "$lesson" .png); n=${n#lesson-}
  args+=("$lesson" "Lesson ${n}")
done
for level in docs/screens/level-[0-9][0-9][0-9].png; do
  [ -e "$level" ] || continue
  n=$(basename "$level" .png); n=${n#level-}
  args+=("$level" "Level $((10#$n))")
done
"$bin/screensheet" --out docs/screens/contact-sheet.png --title "Glim at a glance" --columns 5 --width 216 \
  --font build/release/resources/fonts/HAMRFAT.TTF "${args[@]}"
echo "wrote docs/screens/contact-sheet.png"
