#!/bin/bash
# Show-mode runs of the real kestrune.scr with a stand-in demo that misbehaves (its test3d.cfg):
#  - a demo that takes 2.5 s to show its setup dialog is still driven and runs;
#  - a demo window that stops answering, a demo that ignores every WM_CLOSE, a setup dialog that
#    stops answering while it is driven, and a demo that faults mid-run: the run ends within a
#    bound after the first input, no test3d.exe is left, and the next run starts the demo;
#  - another program's window captioned "GLUE" that ignores WM_CLOSE is left running, and the
#    run still ends, with the demo beside it ended.
# The stop's own bound is 9 s: 5 s of closes, one unanswered close and one pause past them, and
# 2 s for an ended process to be gone. Runs here must end within 20 s of the input.
. "$(dirname "$0")/lib.sh"
wt_start
saver=$WT_DRIVE/saver
wt_install_scr "$saver"
[ -f "$saver/1995/test3d.exe" ] || fail "no stand-in demo in $KESTRUNE_OUT/1995"
demolog=$saver/1995/test3d.log
cfg=$saver/1995/test3d.cfg
foreignlog=$WT_ARTIFACTS/foreign.log
EndBound=20

# A Wine process without a window keeps Wine's desktop up between runs, so that the screenshot
# after each run shows what is left on the screen and not Xvfb's empty root.
wine "$KESTRUNE_OUT/fixtures/demodriver.exe" idle 600000 > /dev/null 2>&1 &


# Live processes of our prefix whose command line names PATTERN.
ours() {
  local f p
  for f in $(grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2> /dev/null); do
    p=${f#/proc/}; p=${p%/environ}
    alive "$p" && tr '\0' ' ' < "/proc/$p/cmdline" 2> /dev/null | grep -qiE "$1" && echo "$p"
  done
}

write_ini() {
  mkdir -p "$saver/1995/config"
  printf '[Config]\r\nScreenResolutionItem=1\r\nScreenFormatItem=0\r\nFSAA=%s\r\nSound=1\r\n' "$1" \
    > "$saver/1995/config/kestrune.ini"
}

# end_run: moves the pointer; the run must end within EndBound seconds with exit code 0, and no
# process of the demo may be left.
end_run() {
  local started=$SECONDS
  xdotool mousemove 620 460
  while alive $pid && [ $((SECONDS - started)) -le $EndBound ]; do sleep 0.1; done
  if alive $pid; then
    wt_shot "$label-still-running" > /dev/null
    fail "$label: the run did not end within ${EndBound}s"
  fi
  wait $pid; local rc=$?
  echo "--- $label: ended $((SECONDS - started))s after the input; demo: $(show_log)"
  [ $rc = 0 ] || fail "$label: exit code $rc"
  for _ in $(seq 50); do [ -z "$(ours 'test3d\.exe')" ] && break; sleep 0.1; done
  [ -z "$(ours 'test3d\.exe')" ] || fail "$label: the demo is left: $(ours 'test3d\.exe')"
  wt_shot "$label-after" > /dev/null
}

# 1. A cold, slow start: the dialog shows 2.5 s after the start; it is driven all the same.
write_ini 0
printf 'dialog_delay=2500\r\n' > "$cfg"
start_run slow-start '^window GLUE$'
demo_says '^run fsaa=0 loop=1 res=1 fmt=0 visible=1 iconic=1$' || fail "slow-start: $(show_log)"
sleep 1
end_run
demo_says '^close GLUE$' || fail "slow-start: the demo was not closed: $(show_log)"

# 2. The demo window stops answering 1.5 s after it shows.
printf 'hang_after=1500\r\n' > "$cfg"
start_run window-hangs '^window hangs$'
sleep 0.5
end_run

# 3. The demo ignores every WM_CLOSE.
printf 'ignore_close=all\r\n' > "$cfg"
start_run ignores-close '^window GLUE$'
sleep 1
end_run
[ "$(grep -c 'ignored' "$demolog")" -ge 3 ] || fail "ignores-close: closes: $(show_log)"

# 4. The setup dialog stops answering at the first click (Anti-alias, as FSAA is off). The launch
# skips each of its five steps after 1 s, and the watch is armed 0.5 s later.
printf 'hang_dialog=1\r\n' > "$cfg"
start_run dialog-hangs '^dialog hangs at click$'
sleep 7
end_run
! demo_says '^run ' || fail "dialog-hangs: the demo ran: $(show_log)"

# 5. The demo faults 1.5 s after its window shows.
printf 'fault_after=1500\r\n' > "$cfg"
start_run faults '^window faults$'
sleep 1
end_run

# 6. Another program's "GLUE" window, which ignores WM_CLOSE, comes up during a run of the
# anti-aliased demo: it takes the closes, is left running, and the demo is ended.
write_ini 1
rm -f "$cfg" "$foreignlog" "$foreignlog.close"
start_run foreign-glue '^window GLUE \(FSAA\)$'
wine "$KESTRUNE_OUT/fixtures/testwindow.exe" GLUE "$foreignlog" 0 ignore-close &
foreign=$!
for _ in $(seq 100); do grep -q '^hwnd' "$foreignlog" 2> /dev/null && break; sleep 0.1; done
grep -q '^hwnd' "$foreignlog" 2> /dev/null || fail "foreign-glue: the other program's window did not come up"
sleep 1
end_run
alive $foreign || fail "foreign-glue: the other program was ended"
closes=$(grep -c '^close ignored' "$foreignlog")
[ "$closes" -ge 3 ] || fail "foreign-glue: it got $closes closes"
touch "$foreignlog.close"
for _ in $(seq 50); do alive $foreign || break; sleep 0.1; done
alive $foreign && fail "foreign-glue: the other program did not end by itself"
wait $foreign

# 7. After all of that, a plain run starts, drives and closes the demo as ever.
write_ini 0
start_run after-faults '^window GLUE$'
demo_says '^run fsaa=0 loop=1 res=1 fmt=0 visible=1 iconic=1$' || fail "after-faults: $(show_log)"
sleep 1
end_run
demo_says '^close GLUE$' || fail "after-faults: the demo was not closed: $(show_log)"
echo "PASS"
