#!/bin/sh
# run-fuzzer.sh FUZZER SEEDS WORK_DIR SECONDS [libFuzzer options...]
# Copies the seed modules of the folders and files (SEEDS separated by ':') into a fresh working
# corpus (the seeds stay untouched) and fuzzes for the given time. A seed folder that is not there
# (the outside corpus, in a clone of the repository alone) is said and passed over. Run it by hand
# with more seconds for a longer session.
set -eu
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/crashes"
set -f
IFS=:
for folder in $seeds; do
  if [ -e "$folder" ]; then
    find "$folder" -type f -size -128k -exec cp {} "$work/corpus/" \;
  else
    echo "run-fuzzer: no seeds $folder: fuzzing without them"
  fi
done
unset IFS
set +f
exec "$fuzzer" -max_total_time="$seconds" -max_len=131072 -rss_limit_mb=4096 -timeout=20 \
  -artifact_prefix="$work/crashes/" -print_final_stats=1 "$@" "$work/corpus"
