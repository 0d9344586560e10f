#!/bin/bash
# Show-mode runs of the real kestrune.scr with the stand-in demo (its test3d.log tells what it
# got), real pointer and key events and the real registry:
#  - the demo starts with the settings of the INI file;
#  - input made while the demo window comes up (within 500 ms) is not reported; a later mouse
#    move, a key held across the arming and then released, or a button release ends the run:
#    the demo gets WM_CLOSE (again each second while it ignores it), exit code 0, no process of
#    ours left;
#  - ScreenSaveUsePassword = 1 with a refusing PASSWORD.CPL in system32: the demo keeps running,
#    one input asks once, input within 500 ms after the refusal is not reported; accepting ends
#    the run; a fault inside the service counts as an error of the check and ends the run too;
#    the value stored as text, or no PASSWORD.CPL in system32 (one planted beside the program
#    does not count), ends the run at the first input without asking;
#  - sound off with a data folder too small for the silent track (a small tmpfs; skipped where
#    mounting is not allowed): the error is reported, the demo's own track stays VR78f.mp3 byte
#    for byte, and the run still ends at a key.
. "$(dirname "$0")/lib.sh"
wt_start
saver=$WT_DRIVE/saver
wt_install_scr "$saver"
[ -f "$saver/1995/test3d.exe" ] || fail "no stand-in demo in $KESTRUNE_OUT/1995"
demolog=$saver/1995/test3d.log
export KESTRUNE_PASSWORD_LOG=$WT_ARTIFACTS/password.log
export KESTRUNE_PASSWORD_ANSWER=$WT_ARTIFACTS/password-answer
system32=$WINEPREFIX/drive_c/windows/system32

write_ini() {
  mkdir -p "$saver/1995/config"
  printf '[Config]\r\nScreenResolutionItem=%s\r\nScreenFormatItem=%s\r\nFSAA=%s\r\nSound=1\r\n' "$1" "$2" "$3" \
    > "$saver/1995/config/kestrune.ini"
}


# Processes of our prefix that run the saver or the demo.
ours_left() {
  local f p
  for f in $(grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2> /dev/null); do
    p=${f#/proc/}; p=${p%/environ}
    alive "$p" && tr '\0' ' ' < "/proc/$p/cmdline" 2> /dev/null | grep -qiE 'kestrune\.scr|test3d\.exe' && echo "$p"
  done
}

# Starts "kestrune.scr /s" with the pointer at rest and waits until the demo window is up.
# On a very busy machine the demo's dialog can come later than the launch's 10 s wait; the
# launch then gives up, which is not what this test is about: end that run with a move (the
# stop loop closes the left-over dialog) and try again.
start_run() {
  label=$1
  local try
  for try in 1 2 3; do
    rm -f "$demolog" "$KESTRUNE_PASSWORD_LOG"
    xdotool mousemove 500 400
    wine "$saver/kestrune.scr" /s &
    pid=$!
    for _ in $(seq 200); do grep -q '^window ' "$demolog" 2> /dev/null && return; alive $pid || break; sleep 0.05; done
    wt_shot "$label-no-window-$try" > /dev/null
    echo "$label: the demo window did not come up ($(tr '\r\n' '; ' < "$demolog" 2> /dev/null)); again"
    # A refusing password service would keep that run going: it accepts for this end.
    local answer; answer=$(cat "$KESTRUNE_PASSWORD_ANSWER" 2> /dev/null)
    echo accept > "$KESTRUNE_PASSWORD_ANSWER"
    xdotool mousemove 700 500
    for _ in $(seq 100); do alive $pid || break; sleep 0.1; done
    alive $pid && fail "$label: a run whose launch gave up did not end at a move"
    wait $pid
    echo "$answer" > "$KESTRUNE_PASSWORD_ANSWER"
  done
  fail "$label: the demo window did not come up in three runs"
}

still_running() {
  alive $pid || fail "$label: the run ended $1"
  ! grep -q '^close' "$demolog" || fail "$label: the demo was closed $1"
}

# Waits for the run to end by itself; checks the close, the exit code and what is left.
expect_end() {
  for _ in $(seq 60); do alive $pid || break; sleep 0.1; done
  if alive $pid; then wt_shot "$label-still-running" > /dev/null; fail "$label: the run did not end $1"; fi
  wait $pid; local rc=$?
  [ $rc = 0 ] || fail "$label: exit code $rc"
  grep -q '^close GLUE' "$demolog" || fail "$label: the demo got no WM_CLOSE"
  for _ in $(seq 30); do [ -z "$(ours_left)" ] && break; sleep 0.1; done
  [ -z "$(ours_left)" ] || fail "$label: processes left: $(ours_left)"
}

# No log yet counts as no call.
verify_calls() { local n; n=$(grep -c '^verify' "$KESTRUNE_PASSWORD_LOG" 2> /dev/null); echo "${n:-0}"; }

# 1. Settings from the INI file; input during the launch is ignored; a later move ends the run.
write_ini 2 1 0
start_run settings
xdotool mousemove 520 420 key a click 1
sleep 1.5
still_running "after input made while the demo came up"
wt_shot settings-running > /dev/null
grep -q '^run fsaa=0 loop=1 res=2 fmt=1 ' "$demolog" || fail "settings: $(tr '\r\n' '; ' < "$demolog")"
xdotool mousemove 600 450
expect_end "after a mouse move"

# 2. Shift held across the arming (reported on release), then released; the demo ignores its
# first two WM_CLOSE, and the run closes it again each second until it has gone.
write_ini 0 0 1
printf 'ignore_close=2\r\n' > "$saver/1995/test3d.cfg"
start_run held-key
rm -f "$saver/1995/test3d.cfg"
xdotool keydown Shift_L
sleep 1.5
still_running "while Shift was held"
xdotool keyup Shift_L
expect_end "when Shift was released"
[ "$(grep -c '^close GLUE.* ignored' "$demolog")" = 2 ] || fail "held-key: two ignored closes expected: $(tr '\r\n' '; ' < "$demolog")"

# 3. Password switched on, the service refuses, then accepts.
cp "$KESTRUNE_OUT/fixtures/password-cpl/PASSWORD.CPL" "$system32/" || fail "no PASSWORD.CPL fixture"
wine reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f > /dev/null 2>&1
echo refuse > "$KESTRUNE_PASSWORD_ANSWER"
start_run password
sleep 1.2
xdotool keydown Control_L; sleep 0.3; xdotool keyup Control_L
for _ in $(seq 40); do [ "$(verify_calls)" -ge 1 ] && break; sleep 0.05; done
xdotool mousemove 530 430   # within 500 ms of the refusal
sleep 1.5
[ "$(verify_calls)" = 1 ] || fail "password: asked $(verify_calls) times for one Ctrl release and a move right after"
grep -q '^verify owner=own-window answer=refuse' "$KESTRUNE_PASSWORD_LOG" || fail "password: $(cat "$KESTRUNE_PASSWORD_LOG")"
still_running "after a refused password"
echo accept > "$KESTRUNE_PASSWORD_ANSWER"
xdotool mousedown 1; sleep 0.3; xdotool mouseup 1
expect_end "after the password was accepted (button release)"
[ "$(verify_calls)" = 2 ] || fail "password: $(verify_calls) calls in all, expected 2"

# 4. The service faults inside the call (an access violation): the run ends, the demo is closed.
echo fault > "$KESTRUNE_PASSWORD_ANSWER"
start_run password-fault
sleep 1.2
xdotool mousemove 540 440
expect_end "after a fault inside the password service"
grep -q '^verify owner=own-window answer=fault' "$KESTRUNE_PASSWORD_LOG" || fail "password-fault: $(cat "$KESTRUNE_PASSWORD_LOG")"

# 5. The value stored as text: no question, the first input ends the run.
wine reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_SZ /d 1 /f > /dev/null 2>&1
echo refuse > "$KESTRUNE_PASSWORD_ANSWER"
start_run password-text
sleep 1.2
xdotool mousemove 610 460
expect_end "at the first input with the value stored as text"
[ ! -s "$KESTRUNE_PASSWORD_LOG" ] || fail "password-text: the service was used: $(cat "$KESTRUNE_PASSWORD_LOG")"

# 6. No PASSWORD.CPL in system32, a refusing one planted beside the program: never loaded.
wine reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f > /dev/null 2>&1
rm -f "$system32/PASSWORD.CPL"
cp "$KESTRUNE_OUT/fixtures/password-cpl/PASSWORD.CPL" "$saver/"
start_run password-missing
sleep 1.2
xdotool mousemove 620 470
expect_end "at the first input without a PASSWORD.CPL in system32"
[ ! -s "$KESTRUNE_PASSWORD_LOG" ] || fail "password-missing: a PASSWORD.CPL was loaded: $(cat "$KESTRUNE_PASSWORD_LOG")"
wine reg delete 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /f > /dev/null 2>&1

# 7. Sound off, and the data folder has room for the own track but not for the silent one.
data=$saver/1995/data
mkdir -p "$data"
if ! mount -t tmpfs -o size=7800k kestrune-small "$data" 2> /dev/null; then
  echo "SKIP: no small file system for the demo's data folder (mounting a tmpfs is not allowed here)"
  echo "PASS"
  exit 0
fi
trap 'umount -l "$data" 2> /dev/null; wt_stop' EXIT
# Written out in full (not sparse), so it takes its room on the small file system.
{ head -c 65536 /dev/urandom; head -c $((7722005 - 65536)) /dev/zero; } > "$data/VR78f.mp3"
own=$(md5sum < "$data/VR78f.mp3")
[ "$(( $(stat -f -c '%a * %S' "$data") ))" -lt 325085 ] || fail "disk-full: the small file system has room for the silent track"
mkdir -p "$saver/1995/config"
printf '[Config]\r\nSound=0\r\n' > "$saver/1995/config/kestrune.ini"
label=disk-full
rm -f "$demolog"
xdotool mousemove 500 400
wine "$saver/kestrune.scr" /s &
pid=$!
# The swap changes the folder (renames, a write) and then reports the error in a box: wait until
# the folder has changed and then stayed as it is for a second.
before=$(stat -c %y "$data")
for _ in $(seq 150); do [ "$(stat -c %y "$data")" != "$before" ] && break; sleep 0.1; done
[ "$(stat -c %y "$data")" != "$before" ] || fail "disk-full: the run did not touch the soundtrack"
for _ in $(seq 10); do now=$(stat -c %y "$data"); [ "$now" = "$before" ] && break; before=$now; sleep 1; done
shot=$(wt_shot disk-full-error)
files=$(ls "$data" | tr '\n' ' ')
[ "$files" = "VR78f.mp3 " ] || fail "disk-full: the data folder holds $files(see $shot)"
[ "$(md5sum < "$data/VR78f.mp3")" = "$own" ] || fail "disk-full: VR78f.mp3 is not the own track"
alive $pid || fail "disk-full: the run ended without reporting the error"
[ ! -e "$demolog" ] || fail "disk-full: the demo was started: $(cat "$demolog")"
# Return dismisses the box; the watch is armed then, and a later input ends the run. Wine can
# leave the box inactive, out of reach of the keys, and no window of ours has the keyboard once
# it is gone: a click on the box's middle makes it active, and the pointer's moves between two
# points inside it are the input the watch sees afterwards.
for i in $(seq 30); do
  alive $pid || break
  xdotool mousemove $((500 + i % 2 * 24)) 384 click 1; sleep 0.2; xdotool key Return; sleep 0.5
done
alive $pid && fail "disk-full: the run did not end after its error box (see $shot)"
wait $pid; rc=$?
[ $rc = 0 ] || fail "disk-full: exit code $rc"
echo "PASS"
