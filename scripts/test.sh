#!/bin/sh
# Builds GAZETRON and runs every test.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc 2>/dev/null || echo 2)"
cd "$top/build"
ctest --output-on-failure -j"$(nproc 2>/dev/null || echo 2)"
