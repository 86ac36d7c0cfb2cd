#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Every translation is complete and up to date with the code: lupdate, run over the sources into a
# copy of the .ts file, finds no text the file lacks and none it holds in vain, and no entry is
# left unfinished. Usage: complete.sh TS-FILE LUPDATE [OPTIONS AND SOURCES…]
set -eu
ts=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/check.ts"
"$@" -ts "$work/check.ts"
status=0
if ! diff -u "$ts" "$work/check.ts" >"$work/diff"; then
  echo "$(basename "$ts") is not up to date with the code (build the target aphora_lupdate, then translate):"
  grep '^[-+] *<source>' "$work/diff" || cat "$work/diff"
  status=1
fi
if grep -q 'type="unfinished"' "$work/check.ts"; then
  echo "Texts without a translation in $(basename "$ts"):"
  grep -B1 'type="unfinished"' "$work/check.ts" | grep '<source>'
  status=1
fi
exit $status
