#!/bin/bash
# Show-mode runs of the real kestrune.scr on two monitors (1024x768 primary, 800x600 to its
# right), with the stand-in demo and a user's window on the second monitor:
#  - while the run lasts, the second monitor is black from edge to edge (one cover window of
#    ours, exactly its size), the user's window is hidden, the demo on the primary shows, and
#    the cover does not take the keyboard; a pointer move over the cover ends the run, the
#    cover goes, and the user's window is seen again;
#  - a demo that stops answering: the cover goes at the input, while the run still ends the demo;
#  - a launch that fails (the silent track cannot be written): no cover, the error box on the
#    primary monitor, the user's window seen, and the run still ends at the pointer;
#  - BlankOtherMonitors=0: no cover, the user's window stays visible during the run.
. "$(dirname "$0")/lib.sh"
Primary=1024x768+0+0
Second=800x600+1024+0
wt_start --monitors "$Primary,$Second"
saver=$WT_DRIVE/saver
wt_install_scr "$saver"
[ -f "$saver/1995/test3d.exe" ] || fail "no stand-in demo in $KESTRUNE_OUT/1995"
demolog=$saver/1995/test3d.log
cfg=$saver/1995/test3d.cfg
userlog=$WT_ARTIFACTS/user-window.log
EndBound=20


# Pixel figures of a part of a screenshot, 0 to 1: mean and largest channel value.
mean_of() { convert "$1" -crop "$2" +repage -format '%[fx:mean]' info:; }
max_of() { convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:; }
is_black() { [ "$(max_of "$1" "$2")" = 0 ]; }
is_white() { awk -v m="$(mean_of "$1" "$2")" 'BEGIN { exit !(m > 0.97) }'; }

# The geometry (WxH+X+Y) of each cover window of ours that exists, one a line.
covers() { xwininfo -root -tree | sed -n 's/.*"Kestrune cover": ([^)]*)  *\([0-9]*x[0-9]*+[0-9-]*+[0-9-]*\) .*/\1/p'; }

# A desktop picture on the X root, so that a black monitor is told from a bare one.
convert -size 1824x768 gradient:'#3a6ea5-#1d3557' "$WT_ARTIFACTS/desktop.png"
display -window root "$WT_ARTIFACTS/desktop.png" 2> /dev/null

# The user's window, its inside well within the client area.
rm -f "$userlog" "$userlog.close"
wine "$KESTRUNE_OUT/fixtures/testwindow.exe" "A user's window" "$userlog" 0 at=1224,100,400,300 &
user=$!
for _ in $(seq 100); do grep -q '^hwnd' "$userlog" 2> /dev/null && break; sleep 0.1; done
grep -q '^hwnd' "$userlog" 2> /dev/null || fail "the user's window did not come up"
Inside=300x200+1274+150
Bare=120x120+1050+440   # the second monitor's desktop, beside the window
# seen NAME: takes screenshots (at most 10 s) until the user's window is seen on one of them.
seen() {
  for _ in $(seq 40); do
    shot=$(wt_shot "$1")
    is_white "$shot" $Inside && return 0
    sleep 0.25
  done
  return 1
}
seen before || fail "before: the user's window is not seen (see $shot)"
is_black "$shot" $Bare && fail "before: the desktop picture did not take (see $shot)"

write_ini() {  # FSAA, Sound, and the BlankOtherMonitors line or nothing
  mkdir -p "$saver/1995/config"
  {
    printf '[Config]\r\nScreenResolutionItem=0\r\nScreenFormatItem=0\r\nFSAA=%s\r\nSound=%s\r\n' "$1" "$2"
    [ -n "${3:-}" ] && printf '%s\r\n' "$3"
  } > "$saver/1995/config/kestrune.ini"
}

# Waits until exactly one cover lies over the second monitor.
expect_cover() {
  for _ in $(seq 50); do [ "$(covers)" = "$Second" ] && return; sleep 0.1; done
  fail "$label: covers during the run: '$(covers | tr '\n' ' ')', expected one over $Second"
}

# end_run X Y: moves the pointer there; the run must end within EndBound seconds with exit code
# 0. Sets coverGoneWhileRunning when no cover was left before the run had ended.
end_run() {
  local started=$SECONDS
  coverGoneWhileRunning=0
  xdotool mousemove "$1" "$2"
  while alive $pid && [ $((SECONDS - started)) -le $EndBound ]; do
    [ -z "$(covers)" ] && coverGoneWhileRunning=1
    sleep 0.1
  done
  if alive $pid; then wt_shot "$label-still-running" > /dev/null; fail "$label: the run did not end within ${EndBound}s"; fi
  wait $pid; local rc=$?
  echo "--- $label: ended $((SECONDS - started))s after the input; demo: $(show_log)"
  [ $rc = 0 ] || fail "$label: exit code $rc"
  [ -z "$(covers)" ] || fail "$label: covers left after the run: $(covers | tr '\n' ' ')"
}

# The user's window is seen again once the run is over.
expect_window_back() { seen "$label-after" || fail "$label: the user's window is not seen after the run (see $shot)"; }

# 1. The default: the second monitor goes black; the cover takes no keyboard; a move over it
# ends the run.
write_ini 1 1
rm -f "$cfg"
start_run blanked '^window GLUE \(FSAA\)$'
expect_cover
sleep 1
shot=$(wt_shot blanked-during)
is_black "$shot" $Second || fail "blanked: the second monitor is not black (see $shot)"
is_black "$shot" $Primary && fail "blanked: the primary monitor is black, not the demo (see $shot)"
focus=$(xwininfo -id "$(xdotool getwindowfocus)" | sed -n 's/.*Window id: [0-9a-fx]* "\(.*\)"$/\1/p')
case $focus in
  "Kestrune cover") fail "blanked: a cover has the keyboard" ;;
  "") fail "blanked: no window has the keyboard" ;;
esac
end_run 1400 300
expect_window_back

# 2. The demo window stops answering: the cover goes at the input, before the demo is ended.
write_ini 0 1
printf 'hang_after=1000\r\n' > "$cfg"
start_run hung-demo '^window hangs$'
expect_cover
end_run 600 450
rm -f "$cfg"
[ $coverGoneWhileRunning = 1 ] || fail "hung-demo: the cover stayed until the run had ended"
expect_window_back

# 3. Sound off, and the silent track cannot be written beside the demo's own (its temporary
# name is taken by a folder): the launch fails before the demo starts, and its error box is
# not hidden.
data=$saver/1995/data
mkdir -p "$data/VR78f.mp3.tmp"
touch "$data/VR78f.mp3.tmp/taken"
truncate -s 7722005 "$data/VR78f.mp3"
write_ini 0 0
label=launch-error
rm -f "$demolog"
xdotool mousemove 500 400
wine "$saver/kestrune.scr" /s &
pid=$!
box=""
for _ in $(seq 100); do
  # The box is the window titled "Kestrune" that has a size (the application's own is 1x1).
  box=$(xwininfo -root -tree | sed -n 's/.*"Kestrune": ([^)]*)  *\([0-9]*x[0-9]*+[0-9-]*+[0-9-]*\) .*/\1/p' | grep -v '^1x1+' | head -n 1)
  [ -n "$box" ] && break
  alive $pid || break; sleep 0.1
done
[ -n "$box" ] || fail "launch-error: no error box"
sleep 0.5
shot=$(wt_shot launch-error-box)
[ -z "$(covers)" ] || fail "launch-error: covers with the error box up: $(covers | tr '\n' ' ') (see $shot)"
is_white "$shot" $Inside || fail "launch-error: the user's window is hidden (see $shot)"
read -r bw bh bx by <<< "$(echo "$box" | tr 'x+' '  ')"
[ $((bx + bw)) -le 1024 ] && [ $((by + bh)) -le 768 ] || fail "launch-error: the box at $box is not on the primary monitor"
[ ! -e "$demolog" ] || fail "launch-error: the demo was started: $(show_log)"
# Return dismisses the box (a click on it first makes it active); the watch is armed then, and
# the pointer's moves between two points inside it end the run.
cx=$((bx + bw / 2)); cy=$((by + bh / 2))
for i in $(seq 30); do
  alive $pid || break
  [ -z "$(covers)" ] || fail "launch-error: a cover came back: $(covers | tr '\n' ' ')"
  xdotool mousemove $((cx + i % 2 * 24)) $cy click 1; sleep 0.2; xdotool key Return; sleep 0.5
done
alive $pid && fail "launch-error: the run did not end after its error box (see $shot)"
wait $pid; rc=$?
[ $rc = 0 ] || fail "launch-error: exit code $rc"
rm -rf "$data"

# 4. BlankOtherMonitors=0: the other monitor is left as it is.
write_ini 0 1 BlankOtherMonitors=0
start_run left-alone '^window GLUE$'
sleep 1.5
shot=$(wt_shot left-alone-during)
[ -z "$(covers)" ] || fail "left-alone: covers: $(covers | tr '\n' ' ') (see $shot)"
is_white "$shot" $Inside || fail "left-alone: the user's window is hidden (see $shot)"
is_black "$shot" $Primary && fail "left-alone: no demo on the primary monitor (see $shot)"
end_run 1400 300
expect_window_back

alive $user || fail "the user's window has gone"
touch "$userlog.close"
echo "PASS"
