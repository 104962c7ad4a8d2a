#!/bin/sh
# Builds GAZETRON and runs every test. On Debian, run as root it installs
# the tools the tests need; otherwise it names them.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/packages.sh"
need_packages "building and testing GAZETRON" cmake cmake g++ g++ make make \
  /usr/include/gtest/gtest.h libgtest-dev /usr/include/gmock/gmock.h libgmock-dev \
  tmux tmux groff groff-base
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc 2>/dev/null || echo 2)"
cd "$top/build"
ctest --output-on-failure -j"$(nproc 2>/dev/null || echo 2)"
