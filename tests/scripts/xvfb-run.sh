#!/usr/bin/env bash
# Runs one command on a virtual X server of its own, as xvfb-run does, but on a display number that
# the server picks itself among the free ones (-displayfd): tests started side by side never race for
# a number. Takes xvfb-run's arguments as the tests pass them: [-a] [-s "SERVER ARGUMENTS"] COMMAND...
# The server listens on its local socket only, so no authorization file is needed.
set -euo pipefail

server_args="-screen 0 1280x1024x24"
while [ "$#" -gt 0 ]; do
  case "$1" in
    -a) shift ;;
    -s)
      server_args="$2"
      shift 2
      ;;
    *) break ;;
  esac
done
if [ "$#" -eq 0 ]; then
  echo "usage: xvfb-run.sh [-a] [-s \"SERVER ARGUMENTS\"] COMMAND..." >&2
  exit 2
fi

folder="$(mktemp -d /tmp/varnelo-xvfb.XXXXXXXX)"
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap cleanup EXIT

read -r -a extra <<<"$server_args"
mkfifo "$folder/display"
# The server's messages go to a file: a pipe that nobody reads fills up and stops the server.
Xvfb -displayfd 3 -nolisten tcp "${extra[@]}" 3>"$folder/display" 2>"$folder/xvfb.log" </dev/null &
server=$!
number=""
# The number comes once the server accepts clients; a server that fails closes the pipe first.
read -r -t 120 number <"$folder/display" || true
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
  echo "xvfb-run.sh: the virtual X server did not start" >&2
  cat "$folder/xvfb.log" >&2 || true
  exit 1
fi

status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
