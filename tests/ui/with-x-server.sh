#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on an X server of its own. Xvfb picks a free display number itself (-displayfd),
# so test runs side by side never share or fight over one, as xvfb-run -a can.
set -eu
state=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$state/display" 2>"$state/log" &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$state"' EXIT
tries=0
until [ -s "$state/display" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 200 ] || ! kill -0 $server 2>/dev/null; then cat "$state/log" >&2; exit 1; fi
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$state/display")" "$@"
