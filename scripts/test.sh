#!/bin/bash
# Runs every test: installs what is missing, builds both trees, then CTest runs the native
# unit tests, the bounded fuzz runs and the Wine integration tests against out/kestrune.scr.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
cd "$top/build/native"
[ -d "$top/../shared/xm" ] ||
  echo "test.sh: the XM corpus ../shared/xm is absent: the tests of its modules report themselves skipped"
ctest --output-on-failure --timeout 600 -j "${KESTRUNE_JOBS:-$(nproc)}" "$@"
