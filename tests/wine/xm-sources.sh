#!/bin/bash
# The program's Win32 module sources (file through the 8 KB cache, RT_RCDATA resource) give the
# loader exactly the module the native build reads with stdio; a missing file or resource is a
# clean refusal.
. "$(dirname "$0")/lib.sh"
wt_start
probe=$KESTRUNE_OUT/fixtures/xmsourceprobe.exe
[ -f "$probe" ] || fail "no $probe"
shared=$KESTRUNE_SOURCE/../shared/xm
work=$WT_DRIVE/xm
mkdir -p "$work"

# $1 label, $2 expected output file, rest: probe arguments.
expect_same() {
  local label=$1 want=$2; shift 2
  local got=$WT_ARTIFACTS/$label.txt
  timeout --kill-after=5 60 wine "$probe" "$@" 2>/dev/null | tr -d '\r' > "$got"
  diff -u "$want" "$got" || fail "$label: differs from the native loader"
}

want=$WT_ARTIFACTS/bit_loader.native.txt
"$KESTRUNE_OUT/tools/xminfo" "$shared/songs/bit_loader.xm" > "$want" || fail "native xminfo refused bit_loader.xm"
expect_same resource "$want" resource PROBE

# Files larger than the cache, with samples that span blocks, and one the loader refuses.
for f in songs/bit_loader.xm songs/slice_me_nice.xm cases/effects/KeyOff2.xm malformed/load_xm_orders_mismatch.xm; do
  name=$(basename "$f" .xm)
  cp "$shared/$f" "$work/$name.xm"
  native=$WT_ARTIFACTS/$name.native.txt
  "$KESTRUNE_OUT/tools/xminfo" "$shared/$f" > "$native"
  expect_same "file-$name" "$native" file "C:\\xm\\$name.xm"
done

printf 'refused: the file or resource could not be opened\n' > "$WT_ARTIFACTS/missing.want.txt"
expect_same missing-file "$WT_ARTIFACTS/missing.want.txt" file 'C:\xm\none.xm'
expect_same missing-resource "$WT_ARTIFACTS/missing.want.txt" resource NONE
echo "xm-sources: ok"
