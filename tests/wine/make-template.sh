#!/bin/bash
# Makes this CTest run's Wine prefix template once (wineboot, fonts); the tests copy it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
: "${WH_TEMPLATE:?}"
rm -rf "$WH_TEMPLATE"
export WH_STATE; WH_STATE=$(mktemp -d /tmp/kestrune-template.XXXXXX); rmdir "$WH_STATE"
"$here/wine-harness.sh" start > /dev/null
"$here/wine-harness.sh" stop
test -f "$WH_TEMPLATE/.wh-ready"
echo "template ready: $WH_TEMPLATE"
