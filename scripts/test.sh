#!/bin/bash
# Runs every test: installs what is missing, builds both trees, then CTest runs the native
# unit tests, the bounded fuzz runs and the Wine integration tests against out/kestrune.scr.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
cd "$top/build/native"
ctest --output-on-failure --timeout 600 -j "${KESTRUNE_JOBS:-$(nproc)}" "$@"
