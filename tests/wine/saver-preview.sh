#!/bin/bash
# Preview mode with the real kestrune.scr inside a host window of another process: the preview
# is a child of the host's area with the area's client size, the focus goes back to the host,
# and destroying the host window ends the preview process within a second, with exit code 0.
# (Under Wine a child window of another process never shows in screenshots, so the picture is
# checked natively by the preview frame tests.)
# A preview for a window that does not exist (never did, or the host destroyed its area before
# the preview was made) ends by itself with exit code 0 and leaves the single-instance mutex
# free: a show-mode run right after it starts the demo.
. "$(dirname "$0")/lib.sh"
wt_start
saver=$WT_DRIVE/saver
wt_install_scr "$saver"
out=$WT_ARTIFACTS/previewhost.txt
wt_run --timeout 40 -- wine "$KESTRUNE_OUT/fixtures/previewhost.exe" 'C:\saver\kestrune.scr' > "$out" 2>&1
rc=$?
cat "$out"
[ $rc = 0 ] || fail "preview host: exit code $rc"
expect() { grep -q -- "$1" "$out" || fail "preview host did not report $1"; }
expect "child=1 "
expect "parent-is-area=1 "
expect "other-process=1 "
expect "client=152x112 "
expect "foreground-is-host=1 "
expect "ended-within-1s=1 exit=0"

wt_run --timeout 40 -- wine "$KESTRUNE_OUT/fixtures/previewhost.exe" 'C:\saver\kestrune.scr' gone > "$out" 2>&1
cat "$out"
expect "gone ended-within-5s=1 exit=0"

# No such window: 1234.
start=$(date +%s)
wt_run --timeout 20 -- wine "$saver/kestrune.scr" /p 1234
rc=$?
[ $rc = 0 ] || fail "a preview for no window: exit code $rc (124: it did not end)"
[ $(( $(date +%s) - start )) -le 5 ] || fail "a preview for no window took $(( $(date +%s) - start )) s to end"

demolog=$saver/1995/test3d.log
rm -f "$demolog"
xdotool mousemove 500 400
wine "$saver/kestrune.scr" /s &
pid=$!
for _ in $(seq 100); do [ -s "$demolog" ] && break; sleep 0.1; done
[ -s "$demolog" ] || { kill $pid; fail "the show-mode run after the previews did not start the demo"; }
sleep 1.5
xdotool mousemove 600 450
for _ in $(seq 100); do kill -0 $pid 2> /dev/null || break; sleep 0.1; done
kill -0 $pid 2> /dev/null && { kill $pid; fail "the show-mode run did not end at a move"; }
wait $pid; rc=$?
[ $rc = 0 ] || fail "the show-mode run: exit code $rc"
echo "PASS"
