#!/bin/sh
# run-fuzzer.sh FUZZER SEED_DIR WORK_DIR SECONDS [libFuzzer options...]
# Copies the seed modules into a fresh working corpus (the seeds stay untouched) and fuzzes for
# the given time. Run it by hand with more seconds for a longer session.
set -eu
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/crashes"
find "$seeds" -type f -size -128k -exec cp {} "$work/corpus/" \;
exec "$fuzzer" -max_total_time="$seconds" -max_len=131072 -rss_limit_mb=4096 -timeout=20 \
  -artifact_prefix="$work/crashes/" -print_final_stats=1 "$@" "$work/corpus"
