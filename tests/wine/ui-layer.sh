#!/bin/bash
# The window layer under a real message loop: close query and close, timers (disabled, freed,
# stopped by their own handler, failing on every tick under one error box), the main form,
# ShowModal, a form whose window is destroyed from outside with its controls. The checks are in
# fixtures/ui-check.
. "$(dirname "$0")/lib.sh"
wt_start
wt_run --timeout 30 -- wine "$KESTRUNE_OUT/fixtures/ui-check.exe"
rc=$?
[ $rc = 0 ] || fail "ui-check: exit code $rc"
echo "PASS"
