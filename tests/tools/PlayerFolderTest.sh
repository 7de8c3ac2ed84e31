#!/usr/bin/env bash
# Programs that are not the game never write the player's folder: a benchmark, the bot, a scenario
# and glim-desktop --help each run with the player's folder named in every variable that could
# point there, and leave it empty. --help prints the flags and exits 0 without a window.
# Usage: PlayerFolderTest.sh GLIM_DESKTOP GLIM_AUTOPLAY GLIM_SCENARIO [BENCH_BOARD_BUILD]
set -u
desktop=$1 autoplay=$2 scenario=$3 bench=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# untouched NAME COMMAND...: runs COMMAND with the player's folder as its data folder (and its
# HOME and XDG_DATA_HOME beside it); fails when it exits non-zero or leaves anything there.
untouched() {
  local name=$1; shift
  local player="$work/$name/player" rc=0
  mkdir -p "$player" "$work/$name/home" "$work/$name/xdg"
  env -u DISPLAY -u WAYLAND_DISPLAY GLIM_DATA_DIR="$player" HOME="$work/$name/home" \
    XDG_DATA_HOME="$work/$name/xdg" timeout 120 "$@" >"$work/$name.out" 2>"$work/$name.err" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "$name: exit code $rc"
    cat "$work/$name.err"
    failed=1
  fi
  local left
  left=$(find "$player" "$work/$name/home" "$work/$name/xdg" -mindepth 1 | head -5)
  if [ -n "$left" ]; then
    echo "$name: wrote the player's files: $left"
    failed=1
  fi
}

untouched help "$desktop" --help
grep -q "^usage: glim-desktop" "$work/help.out" || { echo "help: no usage on stdout"; failed=1; }
grep -q -- "--verbose" "$work/help.out" || { echo "help: --verbose is not listed"; failed=1; }
untouched bot "$autoplay" --levels 1-1 --plays 2 --policy greedy
printf 'launch 225x400 --level 1 --seed 1\nframes 30 16667\ndump\n' >"$work/launch.scn"
untouched scenario "$scenario" "$work/launch.scn"
if [ -n "$bench" ]; then
  untouched bench "$bench" --benchmark_filter=BM_BuildAndDrop --benchmark_min_time=0.01
fi
exit $failed
