# Helpers for Wine test scripts: source this file, then call wt_start.
#   wt_start [harness start options]  private Xvfb + a copy of the run's prefix template;
#                                     stopped again when the script exits
#   wt_run [--timeout S] -- CMD...    run with the test's environment, bounded in time; it re-reads
#                                     that environment, so give a run's own variables inside the
#                                     command: wt_run -- env WINEDLLOVERRIDES=... wine prog.exe
#   wt_shot NAME [geometry]           screenshot into the artifacts folder, prints its path
#   wt_install_scr DIR                copies out/kestrune.scr (and out/1995 when present) into DIR
#   wt_need_corpus                    for a test of the outside module corpus ($KESTRUNE_CORPUS):
#                                     without it, says so and ends as skipped (status 77)
#   fail MSG                          prints and exits 1
#   alive PID                         the process lives and is not a zombie
# Show-mode runs of a saver installed in $saver whose stand-in demo logs to $demolog:
#   demo_says PATTERN                 the demo's log has a line matching PATTERN (extended regex)
#   show_log                          the demo's log on one line
#   start_run LABEL PATTERN           "kestrune.scr /s" with the pointer at rest, until the demo's
#                                     log has a line matching PATTERN (at most 20 s); sets $label
#                                     and the run's $pid
# A script run for a part of its own (WT_PART set before sourcing) keeps its artifacts apart.
set -u
WT_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WT_HARNESS=$WT_HERE/wine-harness.sh
: "${KESTRUNE_OUT:?}" "${WH_TEMPLATE:?}"
WT_NAME=$(basename "$0" .sh)${WT_PART:+.$WT_PART}
WT_ARTIFACTS=${WINE_TEST_ARTIFACTS:-/tmp/kestrune-wine-artifacts}/$WT_NAME
mkdir -p "$WT_ARTIFACTS"

fail() { echo "FAIL: $*" >&2; exit 1; }

wt_need_corpus() {
  [ -d "${KESTRUNE_CORPUS:-}" ] && return 0
  echo "$WT_NAME: skipped: the corpus ../shared/xm is absent (no folder ${KESTRUNE_CORPUS:-})"
  exit 77
}

wt_stop() { "$WT_HARNESS" stop > /dev/null 2>&1 || true; }

wt_start() {
  export WH_STATE; WH_STATE=$(mktemp -d "/tmp/kestrune-$WT_NAME.XXXXXX"); rmdir "$WH_STATE"
  "$WT_HARNESS" start "$@" > /dev/null || fail "harness start failed"
  trap wt_stop EXIT
  . "$WH_STATE/env.sh"
  WT_DRIVE=$WINEPREFIX/drive_c
}

wt_run() { "$WT_HARNESS" run "$@"; }

wt_shot() {
  local out=$WT_ARTIFACTS/$1.png
  "$WT_HARNESS" shot "$out" ${2:+"$2"} && echo "$out"
}

wt_install_scr() {
  mkdir -p "$1"
  cp "$KESTRUNE_OUT/kestrune.scr" "$1/" || fail "no $KESTRUNE_OUT/kestrune.scr"
  if [ -d "$KESTRUNE_OUT/1995" ]; then cp -r "$KESTRUNE_OUT/1995" "$1/"; fi
}

alive() { local s; s=$(ps -o stat= -p "$1" 2> /dev/null) && [ -n "$s" ] && [ "${s:0:1}" != Z ]; }

demo_says() { tr -d '\r' 2> /dev/null < "$demolog" | grep -qE "$1"; }
show_log() { tr '\r\n' ' ;' 2> /dev/null < "$demolog"; }

start_run() {
  label=$1
  rm -f "$demolog"
  xdotool mousemove 500 400
  wine "$saver/kestrune.scr" /s &
  pid=$!
  for _ in $(seq 200); do demo_says "$2" && return; alive $pid || break; sleep 0.1; done
  wt_shot "$label-not-started" > /dev/null
  fail "$label: no '$2' from the demo: $(show_log)"
}
