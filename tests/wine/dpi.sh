#!/bin/bash
# The configuration dialog and the About box of the real kestrune.scr on a denser screen: Wine's
# LogPixels at 120, 144 and 192 dpi in turn, looked at from outside (fixtures/config-probe):
#  - the dialog's client area and every control are where the layout puts them with each length
#    times dpi / 96, rounded to the nearest pixel; the left labels' column is widened where the
#    font at 8 points draws their captions wider than their scaled boxes; the labels' text is as
#    tall as 8 points at that density; the monitor picture holds only its own colours (scaled
#    without blending) and, at 192 dpi, is made of 2 x 2 squares;
#  - the About box is 250 x 192 inside times the whole factor nearest to dpi / 96, halves up
#    (1, 2, 2), and on screen every pixel of its picture is a square of one colour that size.
# At 120 dpi both are also told that they moved to a monitor of 192 dpi (WM_DPICHANGED, as the
# system sends it; Wine has one density for all): the dialog's controls move to their places at
# 192 and back at 120, and the About box shows 2 x 2 squares. Screenshots are left in the
# artifacts.
. "$(dirname "$0")/lib.sh"
wt_start
saver=$WT_DRIVE/saver
wt_install_scr "$saver"
config=$saver/1995/config
pixels=$WT_HERE/dpi-pixels.py
mkdir -p "$config"
printf '640x480x16\r\n800x600x32\r\n1024x768x32\r\n' > "$config/scresols.dat"
printf '4:3\r\n16:9\r\n' > "$config/scrfrts.dat"
printf '[Config]\r\nScreenResolutionItem=1\r\nScreenFormatItem=0\r\nFSAA=1\r\nSound=1\r\n' > "$config/kestrune.ini"

probe() { wt_run --timeout 30 -- wine "$KESTRUNE_OUT/fixtures/configprobe.exe" "$@" | tr -d '\r'; }
key() { xdotool key "$@"; sleep 0.3; }
has() { grep -qxF -- "$2" <<< "$3" || fail "$label: expected '$2' in $1: $(tr '\n' ';' <<< "$3")"; }
field() { sed -n "s/^$1 //p" <<< "$2"; }
# shot NAME GEOMETRY: a screenshot, also as raw RGB beside it; prints the raw file's path.
shot() {
  local png; png=$(wt_shot "$1" "$2") || fail "$label: no screenshot $1"
  convert "$png" -depth 8 "rgb:${png%.png}.rgb" || fail "$label: cannot read $png"
  echo "${png%.png}.rgb"
}

s() { echo $((($1 * dpi + 48) / 96)); }  # a length of the layout at the density $dpi, halves up
# laid_out DPI HEIGHT: every control of the dialog where the layout puts it at DPI, the font
# being HEIGHT pixels high there. Sets d, by how much the left labels' column was widened.
laid_out() {
  local dpi=$1 height=$2 form w1 w2 panel button line x y w h
  form=$(probe form)
  w1=$(probe textwidth "Screen resolution :" "$height") w2=$(probe textwidth "Screen format :" "$height")
  d=$((w1 - $(s 90) > w2 - $(s 75) ? w1 - $(s 90) : w2 - $(s 75))); [ $d -gt 0 ] || d=0
  panel=$(s 184) button=$(($(s 184) + $(s 6)))  # the buttons lie in the panel
  for line in "control 100 KestrunePanel 0 $panel $(s 314) $(s 34)" "control 101 Static 0 $panel $(s 314) $(s 2)" \
              "control 1 Button $(s 160) $button $(s 75) $(s 25)" "control 2 Button $(s 236) $button $(s 75) $(s 25)" \
              "control 102 Button $(s 5) $button $(s 75) $(s 25)" \
              "control 103 Button $(($(s 94) + d)) $(s 133) $(s 145) $(s 17)" \
              "control 104 Button $(($(s 94) + d)) $(s 161) $(s 97) $(s 17)" \
              "control 105 ComboBox $(($(s 96) + d)) $(s 73) $(($(s 215) - d)) $(s 21)" \
              "control 106 ComboBox $(($(s 96) + d)) $(s 106) $(($(s 215) - d)) $(s 21)" \
              "control 107 Static $(s 3) $(s 76) $(($(s 90) + d)) $(s 13)" \
              "control 108 Static $(s 18) $(s 109) $(($(s 75) + d)) $(s 13)" \
              "control 112 Static $(s 8) $(s 8) $(s 228) $(s 13)" "control 111 Static $(s 257) $(s 4) $(s 48) $(s 48)" \
              "control 109 Static 0 0 $(s 314) $(s 57)" "control 110 Static 0 $(s 57) $(s 314) $(s 2)"; do
    has "the dialog at $dpi dpi" "$line" "$form"
  done
  read -r _ _ _ x y w h <<< "$(grep '^control 113 ' <<< "$form")"
  [ "$x $y $h" = "$(s 14) $(s 27) $(s 13)" ] && [ "$w" -gt "$(s 120)" ] && [ $((x + w)) -le "$(s 257)" ] ||
    fail "$label: title label at $x $y $w $h at $dpi dpi"
}

# squares FACTOR NAME: a screenshot of the About box's picture (at its client area's top left),
# every pixel a FACTOR x FACTOR square. A shot taken while a frame is painted may tear, and one
# of a moment of the scene with one colour only (the dark sky between the fade and the caption)
# shows nothing: a few tries.
squares() {
  local factor=$1 about ox oy cw ch raw colours=none try
  about=$(probe about)
  read -r ox oy <<< "$(field origin "$about")"
  cw=$((250 * factor)) ch=$((192 * factor))
  for try in 1 2 3 4 5; do
    raw=$(shot "$2" "${cw}x$ch+$ox+$oy")
    if colours=$(python3 "$pixels" squares "$raw" "$cw" "$ch" "$factor" 0 0 "$cw" "$ch"); then
      [ "${colours#colours }" -ge 2 ] && return
    else
      echo "$label: try $try: $colours"
    fi
    sleep 0.3
  done
  fail "$label: the About box's picture is not made of $factor x $factor squares ($colours)"
}

for case in 120:-13:1 144:-16:2 192:-21:2; do
  # The font's height for 8 points and the About box's factor, worked by hand: 8 * dpi / 72 is
  # 13.3, 16 and 21.3; dpi / 96 is 1.25, 1.5 and 2.
  IFS=: read -r dpi height factor <<< "$case"
  label=$dpi-dpi
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f > /dev/null 2>&1 &&
    wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f > /dev/null 2>&1 ||
    fail "$label: cannot set LogPixels"
  timeout 20 wineserver -w || fail "$label: Wine did not end before the start"
  wine "$saver/kestrune.scr" /c &
  pid=$!
  [ "$(probe wait 30)" = form ] || { wt_shot "$label-start" > /dev/null; fail "$label: the dialog did not show"; }
  sleep 0.5
  laid_out "$dpi" "$height"
  echo "$label: the left column widened by $d"
  form=$(probe form)
  has "the dialog" "caption Configuration" "$form"
  has "the dialog" "client $(s 314) $(s 218)" "$form"
  read -r _ dx dy <<< "$(grep '^centre ' <<< "$form")"
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || fail "$label: not centred ($dx $dy, doubled)"

  # Looked at on the screen: the client area.
  read -r ox oy <<< "$(field origin "$form")"
  cw=$(s 314) ch=$(s 218)
  raw=$(shot "dialog-$dpi-client" "${cw}x$ch+$ox+$oy")
  read -r x y w h <<< "$(s 257) $(s 4) $(s 48) $(s 48)"
  python3 "$pixels" palette "$raw" "$cw" "$ch" "$x" "$y" "$w" "$h" "$KESTRUNE_SOURCE/resources/config/monitor.txt" ||
    fail "$label: the monitor picture is blurred"
  if [ $((dpi % 96)) = 0 ]; then
    python3 "$pixels" squares "$raw" "$cw" "$ch" $((dpi / 96)) "$x" "$y" "$w" "$h" > /dev/null ||
      fail "$label: the monitor picture is not made of squares"
  fi
  # An 8-point font at this density: capitals and ascenders about three quarters of its height.
  ink=$(python3 "$pixels" ink "$raw" "$cw" "$ch" $(s 3) $(s 76) $(($(s 90) + d)) $(s 13))
  [ $((10 * ink)) -ge $((6 * -height)) ] && [ $((10 * ink)) -le $((9 * -height)) ] ||
    fail "$label: the label's text is $ink pixels tall, for a font of $((-height))"
  read -r x y w h <<< "$(field window "$form")"
  wt_shot "config-dialog-$dpi" "${w}x$h+$x+$y" > /dev/null

  # The About box at the whole factor, centred.
  key alt+a
  [ "$(probe about-wait 10)" = about ] || fail "$label: Alt+A opened no About box"
  about=$(probe about)
  has "the About box" "client $((250 * factor)) $((192 * factor))" "$about"
  read -r dx dy <<< "$(field centre "$about")"
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || fail "$label: the About box is not centred ($dx $dy, doubled)"
  squares "$factor" "about-$dpi-client"
  read -r x y w h <<< "$(field window "$about")"
  wt_shot "about-box-$dpi" "${w}x$h+$x+$y" > /dev/null
  key Escape
  probe about-gone 5 > /dev/null || fail "$label: Escape did not close the About box"
  if [ "$dpi" = 120 ]; then
    key alt+a
    [ "$(probe about-wait 10)" = about ] || fail "$label: Alt+A opened no About box again"
    probe dpichanged 192 about > /dev/null || fail "$label: the About box was not told of 192 dpi"
    sleep 0.2
    squares 2 "about-moved-to-192-client"
    key Escape
    probe about-gone 5 > /dev/null || fail "$label: Escape did not close the About box"
    probe dpichanged 192 > /dev/null || fail "$label: the dialog was not told of 192 dpi"
    sleep 0.3
    laid_out 192 -21
    read -r x y w h <<< "$(field window "$(probe form)")"
    wt_shot "config-dialog-moved-to-192" "${w}x$h+$x+$y" > /dev/null
    probe dpichanged 120 > /dev/null || fail "$label: the dialog was not told of 120 dpi"
    sleep 0.3
    laid_out 120 -13
  fi
  key Escape
  for _ in $(seq 100); do alive "$pid" || break; sleep 0.1; done
  alive "$pid" && { kill "$pid"; fail "$label: the dialog did not close"; }
  wait "$pid" || fail "$label: exit code $?"
done
echo "PASS"
