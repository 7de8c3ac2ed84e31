#!/usr/bin/env bash
# A window play that crashes leaves a crash report naming the play's recording, moved beside the
# report; the recording replays headless up to the moment of the crash.
# usage: CrashRecordingTest.sh GLIM_DESKTOP SANITIZED   (needs a display)
set -euo pipefail
desktop=$1
if [ "$2" = ON ]; then
  echo "skipped: sanitizer builds keep the sanitizer's own crash reports"
  exit 77
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

GLIM_DATA_DIR=$data GLIM_QUIET=1 "$desktop" --level 1 --drop &
pid=$!
recording=
for _ in $(seq 200); do
  recording=$(ls "$data"/recordings/play-*.scn 2>/dev/null | head -n 1 || true)
  if [ -n "$recording" ] && [ "$(grep -c '^frames' "$recording")" -ge 3 ]; then break; fi
  sleep 0.1
done
[ -n "$recording" ] || { echo "no recording appeared"; kill "$pid"; exit 1; }

kill -SEGV "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 139 ] || { echo "the game ended with $status, not by its SIGSEGV"; exit 1; }

report=$(ls "$data"/crash-*.txt)
named=$(sed -n 's/^recording: //p' "$report")
[ "$named" = "${report%.txt}.scn" ] || { echo "the report names '$named'"; cat "$report"; exit 1; }
[ -f "$named" ] || { echo "$named is not there"; exit 1; }
[ ! -e "$recording" ] || { echo "$recording was left in the recordings folder"; exit 1; }
if ! GLIM_QUIET=1 "$desktop" --headless --scenario "$named" >/dev/null 2>"$data/err"; then
  echo "the crash's recording does not replay:"; cat "$data/err"; exit 1
fi
echo "the crash report names $(basename "$named"), which replays"
