#!/bin/bash
# The configuration dialog of the real kestrune.scr (/c) with the stand-in demo, looked at from
# outside through Win32 (fixtures/config-probe) and driven by real keys:
#  - the first show harvests both lists from the demo (its dialog dismissed with "Exit"), fills
#    the lists byte for byte and shows the defaults; the next shows harvest nothing;
#  - every control sits where the layout puts it, the dialog is 314 x 218 inside, captioned,
#    stay-on-top, centred and without a taskbar button;
#  - Tab walks the buttons, the check boxes, then the lists; Alt+letter works; Enter saves
#    exactly our four keys and closes; Esc, Alt+C, Enter on Cancel and the close box
#    close without writing and leave no other file;
#  - list files with mixed line ends, a stored index beyond its list, no demo installed and a
#    settings file that cannot be written.
. "$(dirname "$0")/lib.sh"
wt_start
saver=$WT_DRIVE/saver
wt_install_scr "$saver"
[ -f "$saver/1995/test3d.exe" ] || fail "no stand-in demo in $KESTRUNE_OUT/1995"
config=$saver/1995/config
ini=$config/kestrune.ini
log=$saver/1995/test3d.log
winconfig='C:\saver\1995\config\'

probe() { wt_run --timeout 30 -- wine "$KESTRUNE_OUT/fixtures/configprobe.exe" "$@" | tr -d '\r'; }
key() { xdotool key "$@"; sleep 0.3; }
shot() {  # NAME: the dialog's window
  local name=$label-$1 x y w h
  read -r x y w h <<< "$(probe form | sed -n 's/^window //p')"
  wt_shot "$name" "${w}x$h+$x+$y" > /dev/null
}
has() { grep -qxF -- "$2" <<< "$3" || fail "$label: expected '$2' in $1: $(tr '\n' ';' <<< "$3")"; }

# start LABEL [box]: runs kestrune.scr /c and waits for the dialog (or, with "box", for its error
# box). A harvest whose demo dialog came later than its 10 s wait (a very busy machine) shows a
# read error with the late dialog still open: close both and try again (at most five times).
start() {
  label=$1
  local want=${2:-form} attempt
  for attempt in 1 2 3 4 5; do
    wine "$saver/kestrune.scr" /c &
    pid=$!
    shown=$(probe wait 30)
    if [ "$shown" = box ] && [ "$want" = form ] && [ -e "$log" ] && ! grep -q 'click Exit' "$log"; then
      for _ in $(seq 100); do grep -q '^dialog' "$log" && break; sleep 0.1; done
      echo "$label: the demo's dialog came late (attempt $attempt)"
      probe box dismiss > /dev/null
      sleep 0.5
      probe close > /dev/null
      probe close-demo > /dev/null
      finish
      for _ in $(seq 50); do grep -q '^exit' "$log" && break; sleep 0.1; done
      rm -f "$log" "$config"/*.dat
      continue
    fi
    [ "$shown" = "$want" ] || { wt_shot "$label-start" > /dev/null; fail "$label: expected the $want, got '$shown'"; }
    [ "$shown" = box ] || sleep 0.3  # let the first paint and the focus settle
    return
  done
  fail "$label: the demo's dialog never came in time"
}
# The program must end by itself (within 10 s) with exit code 0.
finish() {
  for _ in $(seq 100); do alive "$pid" || break; sleep 0.1; done
  alive "$pid" && { wt_shot "$label-still-running" > /dev/null; kill "$pid"; fail "$label: the dialog did not close"; }
  wait "$pid"
  local rc=$?
  [ $rc = 0 ] || fail "$label: exit code $rc"
}
expect_ini() { cmp -s <(printf "$1") "$ini" || fail "$label: the settings file is: $(od -c "$ini" | head -20)"; }
expect_files() {
  local left; left=$(cd "$config" && ls -A | tr '\n' ' ')
  [ "$left" = "kestrune.ini scresols.dat scrfrts.dat " ] || fail "$label: the config folder holds: $left"
}

# 1. First show: no list files, no settings. The stand-in lists a code page 1252 item.
rm -rf "$config"
printf 'res=640x480x16\r\nres=800x600x32\r\nres=1280\xd71024 \xe9t\xe9\r\nfmt=4:3\r\nfmt=16:9\r\n' > "$saver/1995/test3d.cfg"
start first-show
has "the demo's log" "dialog" "$(tr -d '\r' < "$log")"
has "the demo's log" "click Exit" "$(tr -d '\r' < "$log")"
cmp -s <(printf '640x480x16\r\n800x600x32\r\n1280\xd71024 \xe9t\xe9\r\n') "$config/scresols.dat" || fail "$label: scresols.dat"
cmp -s <(printf '4:3\r\n16:9\r\n') "$config/scrfrts.dat" || fail "$label: scrfrts.dat"
state=$(probe state)
for line in "count 105 3" "item 105 0 36343078343830783136" "item 105 1 38303078363030783332" \
            "item 105 2 31323830d73130323420e974e9" "count 106 2" "item 106 0 343a33" "item 106 1 31363a39" \
            "selected 105 0" "selected 106 0" "checked 103 1" "checked 104 1" "focus 1"; do
  has state "$line" "$state"
done
shot dialog

# The layout, read from outside: id, class, then left top width height in client pixels. Where
# this font draws the left labels' captions wider than their boxes (Wine's Tahoma is a little
# wider than Windows' own), the column right of them moves right by the difference d and the
# lists narrow by it.
w1=$(probe textwidth "Screen resolution :") w2=$(probe textwidth "Screen format :")
d=$(( w1 - 90 > w2 - 75 ? w1 - 90 : w2 - 75 )); [ $d -gt 0 ] || d=0
form=$(probe form)
for line in "caption Configuration" "client 314 218" "topmost 1" "taskbar 0" \
            "border caption=1 sysmenu=1 sizing=0 maximize=0 minimize=0 dlgframe=1" \
            "control 100 KestrunePanel 0 184 314 34" "control 101 Static 0 184 314 2" \
            "control 1 Button 160 190 75 25" "control 2 Button 236 190 75 25" "control 102 Button 5 190 75 25" \
            "control 103 Button $((94 + d)) 133 145 17" "control 104 Button $((94 + d)) 161 97 17" \
            "control 105 ComboBox $((96 + d)) 73 $((215 - d)) 21" "control 106 ComboBox $((96 + d)) 106 $((215 - d)) 21" \
            "control 107 Static 3 76 $((90 + d)) 13" "control 108 Static 18 109 $((75 + d)) 13" \
            "control 112 Static 8 8 228 13" \
            "control 111 Static 257 4 48 48" "control 109 Static 0 0 314 57" "control 110 Static 0 57 314 2"; do
  has "the dialog" "$line" "$form"
done
# The demo's title label fits its new caption: placed as laid out, wider, clear of the picture.
read -r _ _ _ x y w h <<< "$(grep '^control 113 ' <<< "$form")"
[ "$x $y $h" = "14 27 13" ] && [ "$w" -gt 120 ] && [ $((x + w)) -le 257 ] || fail "$label: title label at $x $y $w $h"
read -r _ dx dy <<< "$(grep '^centre ' <<< "$form")"
[ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || fail "$label: not centred ($dx $dy, doubled)"

# Tab walks OK, Cancel, About, the check boxes, the lists, and back to OK; Shift+Tab goes back.
# A push button with the focus looks like the default one (Enter presses it); elsewhere OK does.
for step in 2:2 102:102 103:1 104:1 105:1 106:1 1:1; do
  key Tab
  state=$(probe state)
  has "the focus" "focus ${step%:*}" "$state"
  has "the default button" "default ${step#*:}" "$state"
  [ "$(grep -c '^default ' <<< "$state")" = 1 ] || fail "$label: more than one default button: $state"
done
key shift+Tab
has "the focus" "focus 106" "$(probe state)"
# Change every choice: the third resolution, the second format, anti-aliasing off; then Enter.
key Down
key shift+Tab
key Down Down
key alt+f
state=$(probe state)
for line in "selected 105 2" "selected 106 1" "checked 103 0" "checked 104 1"; do has state "$line" "$state"; done
key Return
finish
expect_ini '[Config]\r\nScreenResolutionItem=2\r\nScreenFormatItem=1\r\nFSAA=0\r\nSound=1\r\n'
expect_files

# 2. The next show harvests nothing and shows 2, 1, 0, 1. Alt+F and Alt+S tick and untick;
# Esc then closes without writing. The file holds more than our keys, as a user's may.
stored='; my notes\r\n[Config]\r\nScreenResolutionItem=2\r\nScreenFormatItem=1\r\nFSAA=0\r\nSound=1\r\n[Other]\r\nKey=Value\r\n'
printf "$stored" > "$ini"
rm -f "$log"
start second-show
[ ! -e "$log" ] || fail "$label: the demo was started again: $(cat "$log")"
state=$(probe state)
for line in "selected 105 2" "selected 106 1" "checked 103 0" "checked 104 1"; do has state "$line" "$state"; done
key alt+f
key alt+s
state=$(probe state)
for line in "checked 103 1" "checked 104 0"; do has state "$line" "$state"; done
key Escape
finish
expect_ini "$stored"
expect_files

# Alt+C, Enter while Cancel has the focus, and the close box: all close without writing.
start alt-c
key alt+s
key alt+c
finish
expect_ini "$stored"
start enter-on-cancel
key alt+s
key shift+Tab shift+Tab shift+Tab
has "the focus" "focus 2" "$(probe state)"
key Return
finish
expect_ini "$stored"
start close-box
key alt+s
probe close > /dev/null
finish
expect_ini "$stored"
expect_files

# Alt+A opens the About box (tests/wine/about-box.sh looks at it), Escape closes it and leaves
# the dialog; Alt+O saves: only our keys change, the rest of the file stays.
start alt-o
key alt+a
[ "$(probe about-wait 10)" = about ] || fail "$label: Alt+A opened no About box"
key Escape
probe about-gone 5 > /dev/null || fail "$label: Escape did not close the About box"
has "the dialog" "visible 1" "$(probe state)"
key alt+s
key alt+o
finish
expect_ini '; my notes\r\n[Config]\r\nScreenResolutionItem=2\r\nScreenFormatItem=1\r\nFSAA=0\r\nSound=0\r\n[Other]\r\nKey=Value\r\n'

# 3. Lists with every kind of line end; a stored resolution beyond its list is not selected,
# and OK then stores -1 for it.
printf 'a\r\nb\rc\nd' > "$config/scresols.dat"
printf 'x\n\ny\r\n' > "$config/scrfrts.dat"
printf '[Config]\r\nScreenResolutionItem=7\r\nScreenFormatItem=2\r\nFSAA=1\r\nSound=0\r\n' > "$ini"
start line-ends
state=$(probe state)
for line in "count 105 4" "item 105 0 61" "item 105 1 62" "item 105 2 63" "item 105 3 64" "count 106 3" \
            "item 106 0 78" "item 106 1 -" "item 106 2 79" "selected 105 -1" "selected 106 2" \
            "checked 103 1" "checked 104 0"; do
  has state "$line" "$state"
done
key Return
finish
expect_ini '[Config]\r\nScreenResolutionItem=-1\r\nScreenFormatItem=2\r\nFSAA=1\r\nSound=0\r\n'

# 4. A settings file that cannot be written (another program holds it open against writing):
# the error box names it, the dialog stays open and the file stays as it was.
printf "$stored" > "$ini"
holdlog=$WT_ARTIFACTS/hold.log
wine "$KESTRUNE_OUT/fixtures/configprobe.exe" hold "${winconfig}kestrune.ini" 60 > "$holdlog" &
holder=$!
for _ in $(seq 100); do grep -q holding "$holdlog" && break; sleep 0.1; done
grep -q holding "$holdlog" || fail "the settings file could not be held: $(cat "$holdlog")"
start held
key alt+s
key Return
for _ in $(seq 50); do box=$(probe box) && break; sleep 0.1; done
grep -qF "text The settings file ${winconfig}kestrune.ini could not be written" <<< "$box" ||
  fail "$label: the error box says: $box"
shot box
probe box dismiss > /dev/null
sleep 0.3
has "the dialog" "visible 1" "$(probe state)"
expect_ini "$stored"
key Escape
finish
expect_ini "$stored"
kill "$holder"; wait "$holder" 2> /dev/null
expect_files

# 5. No demo installed: the harvest finds nothing, the error box names the list file, and the
# dialog shows with empty lists and nothing ticked.
rm -f "$saver/1995/test3d.exe" "$config"/*
start no-demo box
box=$(probe box)
grep -qF "text Cannot read the file ${winconfig}scresols.dat: " <<< "$box" || fail "$label: the error box says: $box"
probe box dismiss > /dev/null
[ "$(probe wait 10)" = form ] || fail "$label: the dialog did not show after the error box"
sleep 0.3
state=$(probe state)
for line in "count 105 0" "count 106 0" "checked 103 0" "checked 104 0"; do has state "$line" "$state"; done
shot empty
key Escape
finish
[ ! -e "$ini" ] || fail "$label: Esc wrote the settings file"
echo "PASS"
