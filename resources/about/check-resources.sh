#!/bin/bash
# The About box's pictures are linked into kestrune.scr as BITMAP resources under their names.
# check-resources.sh kestrune.scr NAME...
set -u
scr=${1:?kestrune.scr}
shift
resources=$(x86_64-w64-mingw32-windres -i "$scr" -O rc 2> /dev/null) || { echo "FAIL: no resources in $scr" >&2; exit 1; }
for name in "$@"; do
  grep -q "^\"$name\" 2 " <<< "$resources" || { echo "FAIL: no BITMAP $name in $scr" >&2; exit 1; }
done
echo "PASS"
