#!/bin/bash
# Single instance: while a preview holds the mutex, a second show- or configuration-mode start
# ends silently with exit code 0 and a password-mode start still runs. The preview ends with
# exit code 0 when its host window goes. A preview given a handle that is not a number shows
# one error box naming it and ends when the box is dismissed.
. "$(dirname "$0")/lib.sh"
wt_start
saver=$WT_DRIVE/saver
mkdir -p "$saver" && cp "$KESTRUNE_OUT/kestrune.scr" "$saver/" || fail "no kestrune.scr"
fixtures=$KESTRUNE_OUT/fixtures

log=$WT_ARTIFACTS/host.log; rm -f "$log"
wine "$fixtures/testwindow.exe" "Display Properties" "$log" 8000 &
host=$!
for _ in $(seq 100); do grep -q hwnd "$log" 2> /dev/null && break; sleep 0.1; done
hwnd=$(sed -n 's/^hwnd //p' "$log")
[ -n "$hwnd" ] || fail "the host window did not open"

wine "$saver/kestrune.scr" /p "$hwnd" &
preview=$!
for _ in $(seq 100); do grep -q child "$log" && break; sleep 0.1; done
grep -q child "$log" || fail "no preview window appeared inside the host"
wt_shot preview > /dev/null

for args in "/s" "/c" ""; do
  wt_run --timeout 15 -- wine "$saver/kestrune.scr" $args
  rc=$?
  [ $rc = 0 ] || { wt_shot "second-rc$rc" > /dev/null; fail "second instance '$args': exit code $rc"; }
done
wt_run --timeout 15 -- wine "$saver/kestrune.scr" /a "$hwnd" || fail "password mode beside a preview failed"
kill -0 "$preview" 2> /dev/null || fail "the preview ended before its host"

# The host closes itself after 8 s; the preview must go with its window.
wait "$host"
for _ in $(seq 50); do kill -0 "$preview" 2> /dev/null || break; sleep 0.1; done
kill -0 "$preview" 2> /dev/null && fail "the preview outlived its host window"
wait "$preview"; rc=$?
[ $rc = 0 ] || fail "preview exit code $rc"

# A handle that is not a number: one error box, and the process ends once it is dismissed.
wine "$saver/kestrune.scr" /p notahandle &
bad=$!
sleep 3
kill -0 "$bad" 2> /dev/null || fail "a bad handle ended the preview without an error box"
shot=$(wt_shot bad-handle)
xdotool key Return
for _ in $(seq 50); do kill -0 "$bad" 2> /dev/null || break; sleep 0.1; done
kill -0 "$bad" 2> /dev/null && fail "the error box did not end the program (see $shot)"
wait "$bad"; rc=$?
[ $rc = 0 ] || fail "bad handle: exit code $rc"
echo "PASS"
