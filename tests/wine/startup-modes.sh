#!/bin/bash
# Start-up in every mode with the real kestrune.scr and no demo installed: the config folder is
# made at every start, also when the program ends at once; any window captioned "GLUE" or
# "GLUE (FSAA)" ends every mode at once; password mode without a usable MPR.DLL entry ends
# at once and shows nothing, and a same-named DLL beside the program is never loaded.
# Exit codes are 0 throughout; a run that hangs (a window or box it should not show) times out.
. "$(dirname "$0")/lib.sh"
wt_start
saver=$WT_DRIVE/saver
mkdir -p "$saver" && cp "$KESTRUNE_OUT/kestrune.scr" "$saver/" || fail "no kestrune.scr"
fixtures=$KESTRUNE_OUT/fixtures
config=$saver/1995/config

# $1 label, rest: arguments. Expects a quick end with exit code 0 and the config folder made.
expect_quick_end() {
  local label=$1; shift
  rm -rf "$saver/1995"
  # not through wt_run: it would reload the environment and drop a test's DLL overrides
  timeout --kill-after=5 15 wine "$saver/kestrune.scr" "$@"
  local rc=$?
  [ $rc = 0 ] || { wt_shot "$label-rc$rc" > /dev/null; fail "$label: exit code $rc"; }
  [ -d "$config" ] || fail "$label: $config was not created"
}

# Password mode with MPR.DLL switched off, and with the system's own (a stub that shows nothing).
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mpr=d" expect_quick_end "password-no-mpr" /a 1234
expect_quick_end "password-system-mpr" /a 1234

# A planted MPR.DLL beside the program, preferred over the built-in one: never loaded.
cp "$fixtures/planted/MPR.DLL" "$saver/"
export KESTRUNE_PLANTED_MARKER='C:\planted-marker'
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mpr=n,b" expect_quick_end "password-planted" /a 1234
[ ! -e "$WT_DRIVE/planted-marker" ] || fail "the MPR.DLL beside the program was loaded: $(cat "$WT_DRIVE/planted-marker")"
rm -f "$saver/MPR.DLL"

# A demo window is up: every mode ends before its mutex and window.
for caption in "GLUE" "GLUE (FSAA)"; do
  log=$WT_ARTIFACTS/glue.log; rm -f "$log"
  wine "$fixtures/testwindow.exe" "$caption" "$log" &
  glue=$!
  for _ in $(seq 300); do grep -q hwnd "$log" 2> /dev/null && break; sleep 0.1; done
  grep -q hwnd "$log" || fail "the \"$caption\" window did not open"
  expect_quick_end "glue-show" /s
  expect_quick_end "glue-config"
  if [ "$caption" = GLUE ]; then
    expect_quick_end "glue-config-c" /c
    expect_quick_end "glue-preview" /p 1234
    expect_quick_end "glue-password" /a 1234
  fi
  kill "$glue"; wait "$glue" 2> /dev/null
done
echo "PASS"
