#!/bin/bash
# Renders every module of a corpus and the About box's whole intro with the tools of two builds
# and compares the results byte for byte: how a change that must keep the sound and the pictures
# shows that it did.
#   scripts/compare-renders.sh OLD_OUT NEW_OUT [CORPUS]
# OLD_OUT and NEW_OUT are the out/ folders of two builds (tools/xmrender, tools/aboutframes and
# the pictures in about/). CORPUS is a folder of .xm files, searched to any depth; by default the
# shared modules beside the checkout. Every module is rendered three ways: looping for a minute,
# once to its end (at most ten minutes), and from order 1 at a lower volume. A render compares
# its WAV file, its exit status and its messages (the speed line aside). Exits 1 on a difference.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: compare-renders.sh OLD_OUT NEW_OUT [CORPUS]" >&2; exit 2; }
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
corpus=$(cd "${3:-$top/../shared/xm}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

options=("--seconds 60" "--once --seconds 600" "--order 1 --volume 13 --seconds 20")

# render TOOLS_OUT MODULE OPTIONS RESULT: the WAV in RESULT.wav, status and messages in RESULT.txt
render() {
  local status=0
  # shellcheck disable=SC2086
  "$1/tools/xmrender" $3 "$2" "$4.wav" > "$4.out" 2> "$4.err" || status=$?
  { echo "status $status"; grep -v '^speed:' "$4.out" || true; cat "$4.err"; } > "$4.txt"
  rm -f "$4.out" "$4.err"
}

total=0 same=0
differences=()
while IFS= read -r module; do
  for i in "${!options[@]}"; do
    total=$((total + 1))
    render "$old" "$module" "${options[$i]}" "$work/old"
    render "$new" "$module" "${options[$i]}" "$work/new"
    if cmp -s "$work/old.txt" "$work/new.txt" &&
       { [ ! -e "$work/old.wav" ] && [ ! -e "$work/new.wav" ] || cmp -s "$work/old.wav" "$work/new.wav"; }; then
      same=$((same + 1))
    else
      differences+=("${module#"$corpus"/} (${options[$i]})")
    fi
    rm -f "$work"/old.* "$work"/new.*
  done
done < <(find "$corpus" -name '*.xm' | sort)
echo "renders: $same identical of $total ($(find "$corpus" -name '*.xm' | wc -l) modules, ${#options[@]} ways each)"
for d in "${differences[@]}"; do echo "  differs: $d"; done

# The About box's intro, every timer event, each build with its own pictures.
about_same=1
for side in old new; do
  dir=$old
  [ "$side" = new ] && dir=$new
  mkdir -p "$work/about-$side"
  "$dir/tools/aboutframes" --art "$dir/about" --every 1 --out "$work/about-$side" > /dev/null
done
frames=$(find "$work/about-new" -name '*.png' | wc -l)
if diff -r -q "$old/about" "$new/about" > /dev/null; then
  echo "about pictures: identical ($(find "$new/about" -name '*.bmp' | wc -l) files)"
else
  about_same=0
  echo "about pictures: differ"
  diff -r -q "$old/about" "$new/about" | sed 's/^/  /' || true
fi
if diff -r -q "$work/about-old" "$work/about-new" > /dev/null; then
  echo "about frames: identical ($frames frames and frames.txt)"
else
  about_same=0
  echo "about frames: differ ($(diff -r -q "$work/about-old" "$work/about-new" | wc -l) files)"
  diff -r -q "$work/about-old" "$work/about-new" | head -20 | sed 's/^/  /' || true
fi
[ "$same" -eq "$total" ] && [ "$about_same" -eq 1 ]
