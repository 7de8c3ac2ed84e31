#!/usr/bin/env bash
# The bot's recordings replay its plays: each recorded play, run by the scenario runner, meets its
# own expects and prints the very dump the bot printed for that play (--dump); recording changes
# no play's result, on one worker or two.
# usage: RecordedPlaysTest.sh GLIM_AUTOPLAY GLIM_SCENARIO
set -euo pipefail
autoplay=$1
scenario=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for policy in greedy random; do
  "$autoplay" --levels 1-2 --plays 2 --seed 5 --policy "$policy" --plays-out "$work/$policy.plain" >/dev/null
  "$autoplay" --levels 1-2 --plays 2 --seed 5 --policy "$policy" --jobs 2 --record-dir "$work/$policy-jobs" \
    --plays-out "$work/$policy.jobs" >/dev/null
  "$autoplay" --levels 1-2 --plays 2 --seed 5 --policy "$policy" --dump --record-dir "$work/$policy" \
    --plays-out "$work/$policy.recorded" >/dev/null 2>"$work/$policy.dumps"
  cmp -s "$work/$policy.plain" "$work/$policy.recorded" || { echo "recording changed the $policy plays"; exit 1; }
  cmp -s "$work/$policy.plain" "$work/$policy.jobs" || { echo "two recording workers changed the $policy plays"; exit 1; }
  diff -r "$work/$policy" "$work/$policy-jobs" >/dev/null || { echo "two workers recorded other $policy plays"; exit 1; }
  mapfile -t dumps <"$work/$policy.dumps"
  files=("$work/$policy"/*.scn)
  [ "${#files[@]}" -eq 4 ] || { echo "expected 4 recordings for $policy, found ${#files[@]}"; exit 1; }
  [ "${#dumps[@]}" -eq 4 ] || { echo "expected 4 dumps for $policy, found ${#dumps[@]}"; exit 1; }
  for i in "${!files[@]}"; do
    file=${files[$i]}
    grep -q '^framestep 50000$' "$file" || { echo "$file: no framestep line"; exit 1; }
    grep -q '^link ' "$file" || { echo "$file: no link"; exit 1; }
    if ! GLIM_QUIET=1 "$scenario" "$file" >"$work/out" 2>"$work/err"; then
      echo "$file does not replay:"; cat "$work/err"; exit 1
    fi
    if [ "$(tail -n 1 "$work/out")" != "${dumps[$i]}" ]; then
      echo "$file: the replay ends in another state than the bot's play"; exit 1
    fi
  done
done
# With tools: the stock each play starts with is part of its recording.
"$autoplay" --levels 32 --plays 2 --seed 5 --tools 3 --plays-out "$work/tools.plain" >/dev/null
"$autoplay" --levels 32 --plays 2 --seed 5 --tools 3 --dump --record-dir "$work/tools" \
  --plays-out "$work/tools.recorded" >/dev/null 2>"$work/tools.dumps"
cmp -s "$work/tools.plain" "$work/tools.recorded" || { echo "recording changed the plays with tools"; exit 1; }
mapfile -t dumps <"$work/tools.dumps"
files=("$work/tools"/*.scn)
for i in "${!files[@]}"; do
  if ! GLIM_QUIET=1 "$scenario" "${files[$i]}" >"$work/out" 2>"$work/err"; then
    echo "${files[$i]} does not replay:"; cat "$work/err"; exit 1
  fi
  [ "$(tail -n 1 "$work/out")" = "${dumps[$i]}" ] || { echo "${files[$i]}: another state than the bot's play"; exit 1; }
done
echo "every recorded play replays to the bot's own dump"
