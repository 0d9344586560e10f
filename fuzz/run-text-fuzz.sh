#!/bin/sh
# run-text-fuzz.sh FUZZER TOOLS_DIR SOURCE_DIR WORK_DIR SECONDS
# Seeds the parser fuzzer with the hand-made text inputs and a real bitmap made by art2bmp
# from one of our pictures (each input starts with the byte that picks its parser).
set -eu
fuzzer=$1 tools=$2 source=$3 work=$4 seconds=$5
seeds=$work-seeds
rm -rf "$seeds"
mkdir -p "$seeds"
cp "$source/fuzz/text-seeds/"* "$seeds/"
if [ -x "$tools/art2bmp" ]; then
  "$tools/art2bmp" "$source/resources/logo.txt" "$seeds/logo.bmp" > /dev/null
  { printf '\002'; cat "$seeds/logo.bmp"; } > "$seeds/bmp"
  rm "$seeds/logo.bmp"
fi
exec sh "$source/fuzz/run-fuzzer.sh" "$fuzzer" "$seeds" "$work" "$seconds" -max_len=16384
