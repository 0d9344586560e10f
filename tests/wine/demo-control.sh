#!/bin/bash
# Demo control with the stand-in demo through the real window system (driven by demodriver.exe):
# a launch runs the demo looping with anti-aliasing as set and the indexes selected, behind the
# right soundtrack, and its window is found; the stop loop outlasts a demo that ignores two
# WM_CLOSE; a harvest copies both lists byte for byte and leaves no demo running, and one that
# cannot write its files says which and why; a dialog that never opens is waited for 10 s, and
# with no demo installed nothing is waited for; a harvest whose dialog stops answering writes
# nothing and ends the demo; the stop leaves another program's "GLUE" window that ignores
# WM_CLOSE and gives up after its bound.
. "$(dirname "$0")/lib.sh"
wt_start
demo=$WT_DRIVE/saver/1995
windemo='C:\saver\1995\'
log=$demo/test3d.log
driver=$KESTRUNE_OUT/fixtures/demodriver.exe
mkdir -p "$demo/data" "$demo/config"
cp "$KESTRUNE_OUT/1995/test3d.exe" "$demo/" || fail "no stand-in demo in $KESTRUNE_OUT/1995"

# The demo's own soundtrack: its real size, recognisable content.
head -c 65536 /dev/urandom > "$demo/data/VR78f.mp3" && truncate -s 7722005 "$demo/data/VR78f.mp3"
own=$(md5sum < "$demo/data/VR78f.mp3")

# Keep Wine's server and the stand-in's files warm, so that each start takes the usual ~100 ms
# and not a cold start's second.
wine "$driver" idle 600000 > /dev/null 2>&1 &
printf 'no_dialog=1\r\n' > "$demo/test3d.cfg"
wt_run --timeout 30 -- wine "$demo/test3d.exe" || fail "the stand-in demo does not start"

# drive NAME ARGS...: runs the driver, keeps its output in $out
drive() {
  local name=$1; shift
  out=$(wt_run --timeout 60 -- wine "$driver" "$@" | tr -d '\r')
  local rc=$?
  echo "--- $name: $out"
  [ $rc = 0 ] || { wt_shot "$name-rc$rc" > /dev/null; fail "$name: driver exit code $rc"; }
}
# Live processes of our prefix that run the demo.
demo_left() {
  local f p
  for f in $(grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2> /dev/null); do
    p=${f#/proc/}; p=${p%/environ}
    alive "$p" && tr '\0' ' ' < "/proc/$p/cmdline" 2> /dev/null | grep -qi 'test3d\.exe' && echo "$p"
  done
}
expect_out() { grep -qxF -- "$2" <<< "$out" || fail "$1: expected '$2' in driver output"; }
expect_log() { grep -qxF -- "$2" <<< "$(tr -d '\r' < "$log")" || fail "$1: expected '$2' in the demo's log: $(cat "$log")"; }
expect_no_log() { ! grep -qF -- "$2" <<< "$(tr -d '\r' < "$log")" || fail "$1: unexpected '$2' in the demo's log"; }

# 1. Sound off, no anti-aliasing, controls made slowly; the silent track is in place at the start.
# (The dialog ends minimised and, as SW_MINIMIZE shows a window, visible.)
printf 'res=640x480\r\nres=800x600\r\nres=1024x768\r\nfmt=4:3\r\nfmt=16:9\r\ncontrol_delay=15\r\n' > "$demo/test3d.cfg"
rm -f "$log"
drive launch-plain launch "$windemo" 2 1 0 0
expect_out launch-plain "found=GLUE"
expect_log launch-plain "start soundtrack=325085"
expect_log launch-plain "click Anti-alias checked=0"
expect_log launch-plain "click Loop checked=1"
expect_log launch-plain "select 1005 2"
expect_log launch-plain "select 1006 1"
expect_log launch-plain "run fsaa=0 loop=1 res=2 fmt=1 visible=1 iconic=1"
expect_log launch-plain "window GLUE"
[ "$(md5sum < "$demo/data/VR78f.bak")" = "$own" ] || fail "the own soundtrack is not VR78f.bak"
sleep 0.5
wt_shot demo-plain > /dev/null
drive stop-plain stop "$windemo"
expect_out stop-plain "closes=1"
expect_out stop-plain "running=0"
expect_log stop-plain "close GLUE"

# 2. Sound on, anti-aliasing, no format selected; the demo ignores its first two WM_CLOSE.
printf 'res=640x480\r\nres=800x600\r\nfmt=4:3\r\nignore_close=2\r\n' > "$demo/test3d.cfg"
rm -f "$log"
drive launch-fsaa launch "$windemo" 1 -1 1 1
expect_out launch-fsaa "found=GLUE (FSAA)"
expect_out launch-fsaa "foreground=1"
expect_log launch-fsaa "start soundtrack=7722005"
expect_no_log launch-fsaa "click Anti-alias"
expect_log launch-fsaa "run fsaa=1 loop=1 res=1 fmt=-1 visible=1 iconic=1"
[ "$(md5sum < "$demo/data/VR78f.mp3")" = "$own" ] || fail "the own soundtrack is not back"
[ "$(stat -c %s "$demo/data/VR78f.null")" = 325085 ] || fail "the silent track was not kept"
sleep 0.5
wt_shot demo-fsaa > /dev/null
drive stop-stubborn stop "$windemo"
expect_out stop-stubborn "closes=3"
expect_out stop-stubborn "running=0"
[ "$(grep -c 'close GLUE (FSAA) ignored' "$log")" = 2 ] || fail "stop-stubborn: two ignored closes expected"

# 3. Harvest: a non-ASCII item (code page 1252 bytes) and an empty format list.
printf 'lists=empty\r\nres=640x480\r\nres=1280\xd71024 \xe9t\xe9\r\nres=\r\ncontrol_delay=15\r\n' > "$demo/test3d.cfg"
rm -f "$log" "$demo"/config/*
drive harvest harvest "$windemo" 'C:\saver\1995\config\'
expect_out harvest "running=0"
expect_log harvest "click Exit"
expect_no_log harvest "run "
cmp <(printf '640x480\r\n1280\xd71024 \xe9t\xe9\r\n\r\n') "$demo/config/scresols.dat" || fail "scresols.dat differs"
[ -f "$demo/config/scrfrts.dat" ] && [ ! -s "$demo/config/scrfrts.dat" ] || fail "scrfrts.dat is not an empty file"

# A config folder that does not exist: the error names the file and says why in the system's
# words, and the dialog is dismissed all the same.
printf 'res=640x480\r\n' > "$demo/test3d.cfg"
rm -f "$log"
drive harvest-error harvest "$windemo" 'C:\saver\1995\nope\'
expect_out harvest-error "running=0"
expect_log harvest-error "click Exit"
grep -qE '^error=Cannot create the file C:\\saver\\1995\\nope\\scresols\.dat: .+ \(error [1-9][0-9]*\)\.$' <<< "$out" ||
  fail "harvest-error: the error does not name the file and the system's reason"

# waited=MS of the driver's output is at least MS.
expect_waited_at_least() {
  local waited; waited=$(sed -n 's/^waited=//p' <<< "$out")
  [ -n "$waited" ] && [ "$waited" -ge "$2" ] || fail "$1: waited ${waited:-?} ms, expected at least $2"
}

# 4. A dialog that never opens (the stand-in ends after 2 s) is waited for the dialog's whole
# 10 s; then a demo that ends without a window after "Run".
printf 'no_dialog=1\r\n' > "$demo/test3d.cfg"
rm -f "$log"
drive launch-no-dialog launch "$windemo" 0 0 1 1
expect_waited_at_least launch-no-dialog 10000
expect_out launch-no-dialog "found="
expect_no_log launch-no-dialog "dialog"
for _ in $(seq 50); do grep -q exit "$log" && break; sleep 0.1; done
printf 'no_window=1\r\n' > "$demo/test3d.cfg"
rm -f "$log"
drive launch-no-window launch "$windemo" 0 0 1 1
expect_out launch-no-window "found="
expect_out launch-no-window "running=0"
expect_log launch-no-window "run fsaa=1 loop=1 res=0 fmt=0 visible=1 iconic=1"

# 5. A harvest whose dialog stops answering at its first list: nothing is written, "Exit" cannot
# be clicked, and the stop ends the demo's process after its bound.
printf 'hang_dialog=1\r\n' > "$demo/test3d.cfg"
rm -f "$log" "$demo"/config/*
drive harvest-hang harvest "$windemo" 'C:\saver\1995\config\'
expect_log harvest-hang "dialog hangs at count"
expect_out harvest-hang 'owner=C:\saver\1995\test3d.exe'
expect_out harvest-hang "running=0"
expect_waited_at_least harvest-hang 5000
[ -z "$(ls "$demo/config")" ] || fail "harvest-hang wrote files: $(ls "$demo/config")"
for _ in $(seq 50); do [ -z "$(demo_left)" ] && break; sleep 0.1; done
[ -z "$(demo_left)" ] || fail "harvest-hang: the demo is left: $(demo_left)"

# 6. Another program's "GLUE" window that ignores WM_CLOSE: the stop closes it for its bound,
# then gives up and leaves it running.
foreignlog=$WT_ARTIFACTS/foreign.log
rm -f "$foreignlog" "$foreignlog.close"
wine "$KESTRUNE_OUT/fixtures/testwindow.exe" GLUE "$foreignlog" 0 ignore-close &
foreign=$!
for _ in $(seq 100); do grep -q '^hwnd' "$foreignlog" 2> /dev/null && break; sleep 0.1; done
drive stop-foreign stop "$windemo"
expect_out stop-foreign "running=1"
expect_waited_at_least stop-foreign 5000
grep -q '^owner=.*\\testwindow\.exe$' <<< "$out" || fail "stop-foreign: the other program's path was not looked at"
closes=$(sed -n 's/^closes=//p' <<< "$out")
[ "$(grep -c '^close ignored' "$foreignlog")" = "$closes" ] && [ "$closes" -ge 3 ] ||
  fail "stop-foreign: $closes closes sent, $(grep -c '^close ignored' "$foreignlog") ignored"
alive $foreign || fail "stop-foreign: the other program was ended"
touch "$foreignlog.close"
wait $foreign

# 7. No demo installed: nothing is started, so nothing is waited for and nothing is written.
rm -f "$demo/test3d.exe" "$demo"/config/*
drive absent-launch launch "$windemo" 0 0 0 1
expect_out absent-launch "sleeps=0 searches=0"
expect_out absent-launch "running=0"
drive absent-harvest harvest "$windemo" 'C:\saver\1995\config\'
expect_out absent-harvest "sleeps=0 searches=0"
[ -z "$(ls "$demo/config")" ] || fail "absent-harvest wrote files"
drive absent-stop stop "$windemo"
expect_out absent-stop "closes=0"
echo "PASS"
