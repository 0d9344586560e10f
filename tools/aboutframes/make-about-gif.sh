#!/bin/bash
# Makes docs/about.gif, the About box's whole intro, from the frames aboutframes composes.
# Run after a native build (which leaves out/tools/aboutframes and the pictures in out/about):
#   tools/aboutframes/make-about-gif.sh [MS] [OUTPUT]
# MS: a frame for every MS milliseconds of the box's time (default 40); needs ImageMagick.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
every=${1:-40}
output=${2:-$top/docs/about.gif}
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
"$top/out/tools/aboutframes" --art "${KESTRUNE_ABOUT_ART:-$top/out/about}" --every-ms "$every" --out "$frames"
args=()
while read -r name delay; do
  args+=(-delay "$delay" "$frames/$name")
done < "$frames/frames.txt"
mkdir -p "$(dirname "$output")"
convert -loop 0 "${args[@]}" +dither -layers Optimize "$output"
echo "make-about-gif: $output ($(du -h "$output" | cut -f1))"
