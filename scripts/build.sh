#!/bin/bash
# Builds both trees: the native tree first (its tools make the resources), then the MinGW tree.
# Everything that ships or is used by tests lands in out/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${KESTRUNE_JOBS:-$(nproc)}
cmake -S "$top" -B "$top/build/native" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$top/build/native" -j "$jobs"
cmake -S "$top" -B "$top/build/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel > /dev/null
cmake --build "$top/build/win" -j "$jobs"
echo "build: out/kestrune.scr and out/tools/ are ready"
