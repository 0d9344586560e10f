#!/bin/bash
# Builds the screen saver and runs it once under Wine: on $DISPLAY when set, otherwise on a
# private virtual display. The stand-in demo (out/1995/test3d.exe) is installed beside it when it
# was built. It takes screenshots while the program is up, then ends it as a user would, and
# says where the screenshots went.
#   scripts/run.sh [/s]   show mode: the demo runs; the mouse moves to end the run
#   scripts/run.sh /c     the configuration dialog (the first time, it harvests the demo's
#                         lists); Esc closes it without saving
#   KESTRUNE_SHOTS=DIR    where the screenshots go: DIR/show or DIR/config by the mode, so that
#                         one mode's run never overwrites the other's (default: out/run-shots)
#   KESTRUNE_WAIT=S       seconds the program is left alone before the screenshot (default 8)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-/s}
case $mode in
  /s|/S) mode=/s ;;
  /c|/C) mode=/c ;;
  *) echo "usage: scripts/run.sh [/s | /c]" >&2; exit 2 ;;
esac
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"

if [ "$mode" = /s ]; then shots=show; else shots=config; fi
shots=${KESTRUNE_SHOTS:-$top/out/run-shots}/$shots
wait_s=${KESTRUNE_WAIT:-8}
mkdir -p "$shots"
rm -f "$shots"/*.png
harness=$top/tests/wine/wine-harness.sh
state=""

if [ -n "${DISPLAY:-}" ]; then
  # The user's display, and a prefix of our own kept between runs (never ~/.wine).
  export WINEPREFIX=$top/build/run-prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' LC_ALL=C.UTF-8
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "run: making the Wine prefix $WINEPREFIX (once)"
    wine wineboot -i > /dev/null 2>&1
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2> /dev/null || true
    # Wine's virtual desktop (one window on the display): the demo's hidden windows stay hidden
    # with any window manager or none, as in the tests.
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f > /dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f > /dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f > /dev/null 2>&1
    timeout 60 wineserver -w || true
  fi
  stop_wine() { timeout 20 wineserver -w 2> /dev/null || wineserver -k 2> /dev/null || true; }
else
  # A private virtual display and prefix; the prefix template is kept between runs.
  export WH_STATE; WH_STATE=$(mktemp -d /tmp/kestrune-run.XXXXXX); rmdir "$WH_STATE"
  export WH_TEMPLATE=$top/build/run-wine-template
  echo "run: starting a private virtual display and Wine prefix (the first time takes a while)"
  "$harness" start > /dev/null
  . "$WH_STATE/env.sh"
  state=$WH_STATE
  stop_wine() { "$harness" stop > /dev/null 2>&1 || true; }
fi
trap stop_wine EXIT

saver=$WINEPREFIX/drive_c/Kestrune
rm -rf "$saver"; mkdir -p "$saver"
cp "$top/out/kestrune.scr" "$saver/"
if [ -f "$top/out/1995/test3d.exe" ]; then
  cp -r "$top/out/1995" "$saver/"
  echo "run: the stand-in demo is installed beside the screen saver"
else
  echo "run: no stand-in demo built (out/1995/test3d.exe): the run shows only the screen saver's own window"
fi

shot() { import -display "$DISPLAY" -window root "$shots/$1.png" 2> /dev/null && echo "run: screenshot $shots/$1.png"; }

echo "run: kestrune.scr $mode on display $DISPLAY"
(cd "$saver" && exec wine "$saver/kestrune.scr" "$mode") &
run=$!
sleep "$wait_s"
if [ "$mode" = /s ]; then
  shot running
  # The first movement ends the run; the saver then closes the demo.
  xdotool mousemove 100 100; sleep 0.3; xdotool mousemove 400 300
  sleep 0.5
  shot after-input
else
  shot config
  # The dialog alone, cropped by its window rectangle as the test probe reads it.
  probe=$top/out/fixtures/configprobe.exe
  if [ -f "$probe" ] && window=$(wine "$probe" form 2> /dev/null | tr -d '\r' | sed -n 's/^window //p') &&
     [ -n "$window" ]; then
    read -r x y w h <<< "$window"
    import -display "$DISPLAY" -window root -crop "${w}x$h+$x+$y" +repage "$shots/config-dialog.png" 2> /dev/null &&
      echo "run: screenshot $shots/config-dialog.png"
  fi
  # Esc is Cancel: the dialog closes without saving.
  xdotool key Escape
fi
for _ in $(seq 300); do kill -0 "$run" 2> /dev/null || break; sleep 0.1; done
if kill -0 "$run" 2> /dev/null; then
  shot still-running
  echo "run: the screen saver did not end within 30 s; stopping it" >&2
  kill "$run" 2> /dev/null || true
  rc=1
else
  wait "$run" && rc=0 || rc=$?
  echo "run: the screen saver ended with exit code $rc"
fi
echo "run: screenshots are in $shots"
exit "$rc"
