#!/usr/bin/env bash
# Builds the resource copy step eight times at once in one build folder, five rounds, and expects
# every build to succeed and the copies to match their sources.
# Usage: parallel_resource_copy.sh BUILD SOURCES COPIES
set -u
build=$1 sources=$2 copies=$3
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

failed=0
for round in 1 2 3 4 5; do
  pids=()
  for i in 1 2 3 4 5 6 7 8; do
    cmake --build "$build" --target glim_resources >"$logs/$i.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      echo "round $round, build $((i + 1)) failed:"
      cat "$logs/$((i + 1)).log"
      failed=1
    fi
  done
done
while IFS= read -r -d '' file; do
  name=${file#"$sources"/}
  if ! cmp -s "$file" "$copies/$name"; then
    echo "copy of $name differs from its source or is missing"
    failed=1
  fi
done < <(find "$sources" -type f -print0)
exit $failed
