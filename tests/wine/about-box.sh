#!/bin/bash
# The About box of the real kestrune.scr, opened from the configuration dialog and looked at
# from outside (fixtures/config-probe), driven by real keys and clicks, its music captured from
# Wine's ALSA output (a file over the null device, which plays 4x fast):
#  - Alt+A and a click on About open it over the disabled dialog: the foreground window,
#    captioned, 250 x 192 inside, a fixed dialog frame with only the close box, centred, owned
#    by the program's hidden window, no taskbar button;
#  - other keys leave it be; Escape closes it at once early in the walk, during the fade and
#    during the scroller, and so does the close box; left alone, it closes itself after the
#    scroller;
#  - its music is the offline render of out/music.xm from the first block, and stops with the
#    box: the device is closed and the capture stops growing;
#  - every time, the dialog is enabled and active again with the choices made but not saved,
#    and OK saves them at the end.
. "$(dirname "$0")/lib.sh"
capture=$WT_ARTIFACTS/capture.raw
rm -f "$capture" "$WT_ARTIFACTS"/*.raw "$WT_ARTIFACTS"/*.png
wt_start --alsa-capture "$capture"
saver=$WT_DRIVE/saver
wt_install_scr "$saver"
config=$saver/1995/config
ini=$config/kestrune.ini
check=$WT_HERE/xm-capture-check.py
[ -x "$KESTRUNE_OUT/tools/xmrender" ] || fail "no $KESTRUNE_OUT/tools/xmrender"
[ -f "$KESTRUNE_OUT/music.xm" ] || fail "no $KESTRUNE_OUT/music.xm"
# The device plays 4x fast: a box open for up to 20 s hears 80 s of music.
"$KESTRUNE_OUT/tools/xmrender" --seconds 90 "$KESTRUNE_OUT/music.xm" "$WT_ARTIFACTS/music.wav" > /dev/null ||
  fail "xmrender out/music.xm failed"

# Lists and settings of an earlier configuration: no harvest, no demo needed.
mkdir -p "$config"
printf '640x480x16\r\n800x600x32\r\n1024x768x32\r\n' > "$config/scresols.dat"
printf '4:3\r\n16:9\r\n' > "$config/scrfrts.dat"
printf '[Config]\r\nScreenResolutionItem=0\r\nScreenFormatItem=0\r\nFSAA=1\r\nSound=1\r\n' > "$ini"

probe() { wt_run --timeout 200 -- wine "$KESTRUNE_OUT/fixtures/configprobe.exe" "$@" | tr -d '\r'; }
key() { xdotool key "$@"; sleep 0.3; }
has() { grep -qxF -- "$2" <<< "$3" || fail "$label: expected '$2' in $1: $(tr '\n' ';' <<< "$3")"; }
field() { sed -n "s/^$1 //p" <<< "$2"; }
choices() { probe state | grep -E '^(count|item|selected|checked) '; }
shot() {  # NAME: the About box's window
  local x y w h
  read -r x y w h <<< "$(probe about | sed -n 's/^window //p')"
  [ -n "${h:-}" ] && wt_shot "about-$1" "${w}x$h+$x+$y" > /dev/null
}
devices_open() { ls -l "/proc/$pid/fd" 2> /dev/null | grep -cF "$capture"; }

wine "$saver/kestrune.scr" /c &
pid=$!
[ "$(probe wait 30)" = form ] || fail "the configuration dialog did not show"
sleep 0.3
# Choices made but not saved: anti-aliasing off, the third resolution, the second format.
key alt+f
key Tab Tab
key Down Down
key Tab
key Down
saved=$(choices)
for line in "selected 105 2" "selected 106 1" "checked 103 0" "checked 104 1"; do
  label=choices has "the dialog" "$line" "$saved"
done

# open LABEL alt|click: opens the box and checks how it stands over the dialog.
open() {
  label=$1
  rm -f "$capture"
  case $2 in
    alt) key alt+a ;;
    click)
      local x y
      read -r x y <<< "$(field origin "$(probe form)")"
      # The pointer settles on the button before it presses it.
      xdotool mousemove $((x + 5 + 37)) $((y + 184 + 6 + 12)) sleep 0.3 click 1
      ;;
  esac
  [ "$(probe about-wait 10)" = about ] || { wt_shot "fail-$label" > /dev/null; fail "$label: the About box did not open"; }
  opened=$(date +%s%N)
  local about; about=$(probe about)
  for line in "caption About... Mario ?!" "client 250 192" "topmost 1" "taskbar 0" "foreground 1" "enabled 1" \
              "border caption=1 sysmenu=1 sizing=0 maximize=0 minimize=0 dlgframe=1" \
              "owner KestruneApplication" "children 0" "dialog-enabled 0"; do
    has "the About box" "$line" "$about"
  done
  local dx dy
  read -r dx dy <<< "$(field centre "$about")"
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || fail "$label: not centred ($dx $dy, doubled)"
  has "the dialog" "enabled 0" "$(probe form)"
  [ "$(devices_open)" -ge 1 ] || fail "$label: the music's device is not open"
}

# closed LABEL [render|-]: the box has gone at once, its music stopped, and the dialog is back
# as it was. With render, the music it played was the render from the first block.
closed() {
  local gone ms
  gone=$(probe about-gone 5) || fail "$label: the About box did not close"
  ms=$(field gone "$gone")
  [ "$ms" -le 1000 ] || fail "$label: the About box took $ms ms to close"
  echo "$label: open $(( ($(date +%s%N) - opened) / 1000000 )) ms, closed within $ms ms"
  sleep 0.3
  [ "$(devices_open)" = 0 ] || fail "$label: the music's device is still open"
  local before after
  before=$(stat -c %s "$capture" 2> /dev/null) || fail "$label: the device received nothing"
  sleep 0.5
  after=$(stat -c %s "$capture")
  [ "$before" = "$after" ] || fail "$label: the capture still grows ($before, then $after bytes)"
  mv "$capture" "$WT_ARTIFACTS/$label.raw"
  if [ "${1:-}" = render ]; then
    python3 "$check" "$WT_ARTIFACTS/$label.raw" "$WT_ARTIFACTS/music.wav" --min-seconds 0.5 ||
      fail "$label: the device did not receive the render of out/music.xm"
  fi
  local form; form=$(probe form)
  for line in "enabled 1" "foreground 1" "taskbar 0"; do has "the dialog" "$line" "$form"; done
  [ "$(choices)" = "$saved" ] || fail "$label: the dialog's choices changed: $(choices | tr '\n' ';')"
  rm -f "$WT_ARTIFACTS/$label.raw"
}

# Escape early in the walk (the sky still its own blue).
open walk-escape alt
sleep 1
wt_shot 0-over-dialog > /dev/null
probe about-until walk 0 > /dev/null || fail "$label: the walk was over after 1 s"
key Escape
closed render

# Escape during the fade, opened by a click.
open fade-escape click
sky=$(probe about-until fade 30) || fail "$label: no fade seen: $sky"
key Escape
closed render

# The close box.
open close-box alt
sleep 2
probe about-close > /dev/null
closed render

# During the scroller, other keys do nothing; Escape closes it.
open scroll-escape alt
probe about-until scroll 60 > /dev/null || fail "$label: no scroller seen"
sleep 1
key a
key space
key Return
key Tab
key Left
probe about-until scroll 0 > /dev/null || fail "$label: other keys ended the scroller"
key Escape
closed

# Left alone, it runs through every phase and closes itself after the scroller; a screenshot
# of each phase.
open left-alone alt
probe about-until walk 5 > /dev/null && sleep 1 && shot 1-walk
probe about-until fade 30 > /dev/null && shot 2-fade
probe about-until dark 30 > /dev/null && sleep 1.5 && shot 3-caption
sleep 3 && shot 4-slide-in
probe about-until scroll 60 > /dev/null && sleep 4 && shot 5-scroller
sleep 15 && shot 6-scroller
gone=$(probe about-gone 180) || fail "$label: the box did not close by itself"
echo "$label: closed by itself $(( ($(date +%s%N) - opened) / 1000000000 )) s after it opened"
closed

# The dialog still works: OK saves the choices made before the box was opened. (Enter would
# press About again, which has the focus since it was clicked.)
key alt+o
for _ in $(seq 100); do alive "$pid" || break; sleep 0.1; done
alive "$pid" && { kill "$pid"; fail "the dialog did not close"; }
wait "$pid" || fail "exit code $?"
cmp -s <(printf '[Config]\r\nScreenResolutionItem=2\r\nScreenFormatItem=1\r\nFSAA=0\r\nSound=1\r\n') "$ini" ||
  fail "the settings file is: $(od -c "$ini" | head -20)"
echo "PASS"
