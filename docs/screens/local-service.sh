# Sourced by the picture scripts that need the web service: start_local_service ARGS... runs a
# throwaway glim-server (extra ARGS passed on) in a fresh folder $work, stopped and removed on exit,
# and sets url and key and writes $work/settings.json pointing the game at it. $bin must be set.
work=$(mktemp -d)
server=
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/service" "$work/data"

start_local_service() {
  "$bin/glim-server" --dir "$work/service" --port 0 "$@" >"$work/service.log" 2>&1 &
  server=$!
  local port=""
  for _ in $(seq 1 100); do
    port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/service.log" | head -1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { cat "$work/service.log"; exit 1; }
  key=$(sed -n 's/.*"key": *"\([A-Za-z0-9]*\)".*/\1/p' "$work/service/settings.json" | head -1)
  url="http://127.0.0.1:$port/commonserver/service/"
  printf '{"serviceUrl":"%s","serviceKey":"%s"}\n' "$url" "$key" >"$work/settings.json"
}
