#!/bin/bash
# The program's Win32 module sources (file through the 8 KB cache, RT_RCDATA resource) give the
# loader exactly the module the native build reads with stdio; a missing file or resource is a
# clean refusal. Our own music as the probe's resource and as a file, whole and cut short; with
# the argument "corpus", modules of the outside corpus: larger than the cache, with samples that
# span blocks, and one the loader refuses.
WT_PART=${1:-}
. "$(dirname "$0")/lib.sh"
[ "$WT_PART" != corpus ] || wt_need_corpus
wt_start
probe=$KESTRUNE_OUT/fixtures/xmsourceprobe.exe
[ -f "$probe" ] || fail "no $probe"
work=$WT_DRIVE/xm
mkdir -p "$work"

# native LABEL FILE: what the native loader says of FILE, as the probe prints it (the facts, or
# "refused: REASON"), into LABEL.native.txt; prints that file's path.
native() {
  local want=$WT_ARTIFACTS/$1.native.txt error=$WT_ARTIFACTS/$1.native.err
  if ! "$KESTRUNE_OUT/tools/xminfo" "$2" > "$want" 2> "$error"; then
    local line; line=$(head -n 1 "$error")
    printf 'refused: %s\n' "${line#"xminfo: $2: "}" > "$want"
  fi
  echo "$want"
}

# $1 label, $2 expected output file, rest: probe arguments.
expect_same() {
  local label=$1 want=$2; shift 2
  local got=$WT_ARTIFACTS/$label.txt
  timeout --kill-after=5 60 wine "$probe" "$@" 2>/dev/null | tr -d '\r' > "$got"
  diff -u "$want" "$got" || fail "$label: differs from the native loader"
}

if [ "$WT_PART" = corpus ]; then
  for f in songs/bit_loader.xm songs/slice_me_nice.xm cases/effects/KeyOff2.xm malformed/load_xm_orders_mismatch.xm; do
    name=$(basename "$f" .xm)
    cp "$KESTRUNE_CORPUS/$f" "$work/$name.xm"
    expect_same "file-$name" "$(native "$name" "$KESTRUNE_CORPUS/$f")" file "C:\\xm\\$name.xm"
  done
  echo "xm-sources.corpus: ok"
  exit 0
fi

# The probe carries the music the Windows tree composed; the native tree composed the same.
music=$(native music "$KESTRUNE_OUT/music.xm")
grep -q '^channels: ' "$music" || fail "the native loader refused out/music.xm"
expect_same resource "$music" resource PROBE
cp "$KESTRUNE_OUT/music.xm" "$work/music.xm"
expect_same file-music "$music" file 'C:\xm\music.xm'
# Cut short in the middle of a cache block: the file kind must see the end as the native read does.
head -c 20000 "$KESTRUNE_OUT/music.xm" > "$work/music-cut.xm"
cut=$(native music-cut "$work/music-cut.xm")
grep -q '^refused: ' "$cut" || fail "the native loader took a module cut short"
expect_same file-music-cut "$cut" file 'C:\xm\music-cut.xm'

printf 'refused: the file or resource could not be opened\n' > "$WT_ARTIFACTS/missing.want.txt"
expect_same missing-file "$WT_ARTIFACTS/missing.want.txt" file 'C:\xm\none.xm'
expect_same missing-resource "$WT_ARTIFACTS/missing.want.txt" resource NONE
echo "xm-sources: ok"
