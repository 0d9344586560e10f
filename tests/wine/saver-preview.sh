#!/bin/bash
# Preview mode with the real kestrune.scr inside a host window of another process: the preview
# is a child of the host's area with the area's client size, the focus goes back to the host,
# and destroying the host window ends the preview process within a second, with exit code 0.
# (Under Wine a child window of another process never shows in screenshots, so the picture is
# checked natively by the preview frame tests.)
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
echo "PASS"
