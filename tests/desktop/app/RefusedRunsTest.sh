#!/usr/bin/env bash
# Runs glim-desktop where it must refuse to start and checks each refusal: a non-zero exit within
# seconds, the message on stderr, and no save file written (no life spent).
# Usage: refused_runs.sh GLIM_DESKTOP
set -u
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect_refusal NAME PATTERN ENV... -- ARGS...: the run exits non-zero (not by the timeout), says
# PATTERN (extended regex) on stderr and writes neither save file.
expect_refusal() {
  local name=$1 pattern=$2; shift 2
  local envs=()
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  local data="$work/$name"
  mkdir -p "$data"
  local rc=0
  env "${envs[@]}" GLIM_DATA_DIR="$data" timeout 20 "$binary" "$@" >"$work/$name.out" 2>"$work/$name.err" || rc=$?
  if [ "$rc" -eq 0 ] || [ "$rc" -eq 124 ]; then
    echo "$name: exit code $rc, expected a refusal"
    failed=1
  fi
  if ! grep -qE -- "$pattern" "$work/$name.err"; then
    echo "$name: stderr lacks \"$pattern\":"
    cat "$work/$name.err"
    failed=1
  fi
  local save
  for save in gamedata.json levelbuttondata.csv; do
    if [ -e "$data/$save" ]; then
      echo "$name: wrote $save"
      failed=1
    fi
  done
}

# No display, SDL left to choose its video driver: a window run must not play invisibly.
expect_refusal no-display "cannot open a window: .+; use --headless to run without one" \
  -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER --
# Only levels 1-12 and the showcases 901-910 have stage files.
expect_refusal missing-level-window "there is no level 157" -u DISPLAY -- --level 157 --frames 3
expect_refusal missing-level-headless "there is no level 157" -- --headless --level 157 --frames 3
expect_refusal missing-level-huge "there is no level 100000" -- --headless --level 100000 --frames 3

exit $failed
