#!/bin/bash
# fuzz.sh MINUTES [JOBS]: runs every fuzzer for MINUTES minutes, all at once, spread over JOBS
# worker processes (default: the machine's cores), for the long sessions that CI's short bounded
# runs cannot be. Each fuzzer keeps its corpus between runs in $KESTRUNE_FUZZ_DIR (default
# build/fuzz/NAME/corpus), seeded the first time from the shared modules (../shared/xm, when it is
# there) and our own inputs; what crashes lands in build/fuzz/NAME/crashes. At the end it prints,
# per fuzzer, the inputs run, the coverage reached, the corpus size and every crash with its input
# file.
# Needs the native tree with clang (scripts/build.sh, or just the native half of it).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:?usage: fuzz.sh MINUTES [JOBS]}
jobs=${2:-$(nproc)}
case $minutes in '' | *[!0-9]*) echo "fuzz.sh: MINUTES must be a whole number" >&2; exit 2 ;; esac
case $jobs in '' | *[!0-9]* | 0) echo "fuzz.sh: JOBS must be a whole number from 1 up" >&2; exit 2 ;; esac
native=$top/build/native
work=${KESTRUNE_FUZZ_DIR:-$top/build/fuzz}
shared=$top/../shared/xm

fuzzers=(XmLoaderFuzz XmRenderFuzz TextParsersFuzz)
cmake -S "$top" -B "$native" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$native" -j "$jobs" --target "${fuzzers[@]}" xm_written_seeds art2bmp music_module > /dev/null

# Seeds, added to a corpus only the first time (a kept corpus already holds what they gave).
seed() {
  local name=$1 corpus=$work/$1/corpus
  [ -d "$corpus" ] && return 0
  mkdir -p "$corpus"
  case $name in
    XmLoaderFuzz | XmRenderFuzz)
      if [ -d "$shared" ]; then
        find "$shared" -name '*.xm' -size -128k -exec cp {} "$corpus/" \;
      else
        echo "fuzz.sh: $name: the corpus ../shared/xm is absent; seeded with our own modules only"
      fi
      cp "$native"/fuzz/xm-seeds/*.xm "$top/out/music.xm" "$corpus/" ;;
    TextParsersFuzz)
      cp "$top"/fuzz/text-seeds/* "$corpus/"
      "$top/out/tools/art2bmp" "$top/resources/logo.txt" "$corpus/logo.bmp" > /dev/null
      { printf '\002'; cat "$corpus/logo.bmp"; } > "$corpus/bmp"
      rm "$corpus/logo.bmp" ;;
  esac
}

# The workers are shared out among the fuzzers; each gets one at least.
per=$(( jobs / ${#fuzzers[@]} )); [ "$per" -ge 1 ] || per=1
seconds=$(( minutes * 60 ))
pids=()
for name in "${fuzzers[@]}"; do
  seed "$name"
  mkdir -p "$work/$name/crashes"
  "$native/bin/$name" -fork="$per" -ignore_crashes=1 -max_total_time="$seconds" -max_len=131072 \
    -rss_limit_mb=4096 -timeout=60 -artifact_prefix="$work/$name/crashes/" "$work/$name/corpus" \
    > "$work/$name/log.txt" 2>&1 &
  pids+=($!)
done
echo "fuzz.sh: ${#fuzzers[@]} fuzzers, $per worker(s) each, for $minutes minute(s); logs in $work/*/log.txt"
for pid in "${pids[@]}"; do wait "$pid" || true; done

# The last progress line of fork mode: "#RUNS: cov: C ft: F corp: N exec/s E oom/timeout/crash: O/T/X ..."
status=0
printf '\n%-16s %12s %8s %8s %8s\n' fuzzer runs coverage features corpus
for name in "${fuzzers[@]}"; do
  line=$(grep -E '^#[0-9]+: cov:' "$work/$name/log.txt" | tail -1 || true)
  runs=$(sed -E 's/^#([0-9]+):.*/\1/' <<< "$line")
  cov=$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<< "$line")
  ft=$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<< "$line")
  corpus=$(find "$work/$name/corpus" -type f | wc -l)
  printf '%-16s %12s %8s %8s %8s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$corpus"
done
echo
for name in "${fuzzers[@]}"; do
  crashes=$(find "$work/$name/crashes" -type f | sort)
  if [ -n "$crashes" ]; then
    status=1
    echo "$name: crashes and their inputs (replay one with $native/bin/$name FILE):"
    sed 's/^/  /' <<< "$crashes"
  else
    echo "$name: no crash"
  fi
done
exit $status
