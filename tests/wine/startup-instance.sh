#!/bin/bash
# Single instance: while a preview holds the mutex, a second show- or configuration-mode start
# ends silently with exit code 0 (its config folder made all the same) and a password-mode
# start still runs. The preview ends with exit code 0 when its host window goes. A preview given
# a handle that is not a number shows one error box naming it and ends when it is dismissed.
. "$(dirname "$0")/lib.sh"
wt_start
saver=$WT_DRIVE/saver
mkdir -p "$saver" && cp "$KESTRUNE_OUT/kestrune.scr" "$saver/" || fail "no kestrune.scr"
fixtures=$KESTRUNE_OUT/fixtures

log=$WT_ARTIFACTS/host.log; rm -f "$log" "$log.close"
wine "$fixtures/testwindow.exe" "Display Properties" "$log" &
host=$!
for _ in $(seq 300); do grep -q hwnd "$log" 2> /dev/null && break; sleep 0.1; done
hwnd=$(sed -n 's/^hwnd //p' "$log")
[ -n "$hwnd" ] || fail "the host window did not open"

wine "$saver/kestrune.scr" /p "$hwnd" &
preview=$!
for _ in $(seq 300); do grep -q child "$log" && break; sleep 0.1; done
grep -q child "$log" || fail "no preview window appeared inside the host"
wt_shot preview > /dev/null

for args in "/s" "/c" ""; do
  rm -rf "$saver/1995"
  wt_run --timeout 15 -- wine "$saver/kestrune.scr" $args
  rc=$?
  [ $rc = 0 ] || { wt_shot "second-rc$rc" > /dev/null; fail "second instance '$args': exit code $rc"; }
  [ -d "$saver/1995/config" ] || fail "second instance '$args' did not create the config folder"
done
wt_run --timeout 15 -- wine "$saver/kestrune.scr" /a "$hwnd" || fail "password mode beside a preview failed"
kill -0 "$preview" 2> /dev/null || fail "the preview ended before its host"

# The host window goes; the preview must go with it.
touch "$log.close"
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
# Only a box that Return dismisses ends it now (it may take a moment to appear on a busy machine).
for _ in $(seq 40); do
  kill -0 "$bad" 2> /dev/null || break
  xdotool key Return; sleep 0.5
done
kill -0 "$bad" 2> /dev/null && fail "the error box did not end the program (see $shot)"
wait "$bad"; rc=$?
[ $rc = 0 ] || fail "bad handle: exit code $rc"
echo "PASS"
