#!/usr/bin/env bash
# A relative data folder (GLIM_DATA_DIR=./data) holds the player's saves from one launch to the
# next: two headless launches on level 1 each spend a life, so the second starts from the first's
# save (lives 4, then 3) instead of reading it as missing and writing the defaults over it. A save
# logs one short line; the whole document only with --verbose.
# Usage: DataFolderTest.sh GLIM_DESKTOP
set -u
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
cd "$work" || exit 1

launch() {
  local log=$1; shift
  GLIM_DATA_DIR=./data timeout 60 "$binary" --headless --frames 30 --level 1 "$@" >/dev/null 2>"$log" || {
    echo "launch $*: failed"
    cat "$log"
    failed=1
  }
}

launch first.log
launch second.log --verbose
grep -q "saveData: gamedata.json saved (lives 4" first.log || { echo "first launch: no save with 4 lives"; cat first.log; failed=1; }
grep -q "saveData: gamedata.json saved (lives 3" second.log || { echo "second launch did not read the first's save"; cat second.log; failed=1; }
grep -q "is taken as $work/data/" first.log || { echo "the folder was not made absolute"; failed=1; }
[ -f "$work/data/gamedata.json" ] || { echo "no save in ./data"; failed=1; }
if grep -q '"curLives"' first.log; then echo "a save without --verbose logged the whole document"; failed=1; fi
grep -q 'saveData: {"curLives":3' second.log || { echo "--verbose did not log the document"; failed=1; }
exit $failed
