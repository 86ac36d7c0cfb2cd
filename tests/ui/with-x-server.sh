#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on an X server of its own. Xvfb picks a free display number itself (-displayfd),
# so test runs side by side never share or fight over one, as xvfb-run -a can.
#
# Usage: with-x-server.sh [--screen WIDTHxHEIGHTxDEPTH] COMMAND [ARGUMENT...]
#   --screen  the size and depth of the server's one screen (default 1024x768x24)
# The server is kept from resetting when its last client leaves, so that a test program whose
# tests connect one after another finds the same server each time; it ends with the command.
set -eu
screen=1024x768x24
if [ "${1-}" = "--screen" ]; then
  [ $# -ge 2 ] || { echo "with-x-server.sh: --screen needs WIDTHxHEIGHTxDEPTH" >&2; exit 2; }
  screen=$2
  shift 2
fi
[ $# -ge 1 ] || { echo "usage: with-x-server.sh [--screen WIDTHxHEIGHTxDEPTH] COMMAND [ARGUMENT...]" >&2; exit 2; }
state=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$state/display" 2>"$state/log" &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$state"' EXIT
tries=0
until [ -s "$state/display" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 200 ] || ! kill -0 $server 2>/dev/null; then cat "$state/log" >&2; exit 1; fi
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$state/display")" "$@"
