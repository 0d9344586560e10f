#!/bin/bash
# Makes the release archive: out/kestrune-VERSION.zip with the screen saver kestrune.scr and its
# short read-me kestrune-readme.txt (plain text with Windows line ends, from docs/release-readme.txt).
# VERSION is the program's own (resources/app.rc). It builds first; scripts/build.sh only
# rebuilds what changed.
#   scripts/release.sh [--no-build] [DIR]   the archive goes into DIR (default out/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=1
if [ "${1:-}" = --no-build ]; then build=0; shift; fi
case $# in
  0) dir=$top/out ;;
  1) dir=$1 ;;
  *) echo "usage: scripts/release.sh [--no-build] [DIR]" >&2; exit 2 ;;
esac
if [ $build = 1 ]; then
  "$top/scripts/install-deps.sh"
  "$top/scripts/build.sh"
fi
scr=$top/out/kestrune.scr
[ -f "$scr" ] || { echo "release.sh: $scr: not built (run scripts/build.sh)" >&2; exit 1; }
version=$(sed -n 's/^FILEVERSION \([0-9]*\),\([0-9]*\),\([0-9]*\),[0-9]*.*/\1.\2.\3/p' "$top/resources/app.rc")
[ -n "$version" ] || { echo "release.sh: $top/resources/app.rc: no FILEVERSION" >&2; exit 1; }

mkdir -p "$dir"
archive=$(cd "$dir" && pwd)/kestrune-$version.zip
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -p "$scr" "$stage/kestrune.scr"
# Notepad of old shows a file without CR as one long line.
sed 's/\r$//; s/$/\r/' "$top/docs/release-readme.txt" > "$stage/kestrune-readme.txt"
# Both files carry the build's time; the archive holds nothing else (-X: no extra attributes,
# -D: no folder entries).
touch -r "$scr" "$stage/kestrune-readme.txt"
rm -f "$archive"
(cd "$stage" && zip -q -X -D "$archive" kestrune.scr kestrune-readme.txt)
echo "release: $archive"
