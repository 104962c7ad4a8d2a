#!/bin/sh
# Builds GAZETRON alone (no tests, so it needs only the compiler, make and
# CMake) and runs it on a scratch copy of the example board. On Debian, run
# as root it says which of cmake, g++ and make it installs, then installs
# them; otherwise it names them.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/packages.sh"
need_packages "building GAZETRON" cmake cmake g++ g++ make make
jobs=${GAZETRON_JOBS:-$(nproc 2>/dev/null || echo 2)}
# A new build directory is configured without the tests; one that
# scripts/test.sh configured keeps them, and only the program is built.
tests=""
[ -f "$top/build/CMakeCache.txt" ] || tests=-DGAZETRON_TESTS=OFF
# shellcheck disable=SC2086
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo $tests >/dev/null
cmake --build "$top/build" -j"$jobs" --target gazetron >/dev/null
board="$top/build/example-board"
rm -rf "$board"
mkdir -p "$board/bbs/txt"
cp "$top/examples/board/GAZETRON.CFG" "$top/examples/board/NEWS.TXT" "$board/"
cd "$board"
status=0
GAZETRON="$board" "$top/build/gazetron" || status=$?
echo
echo "Exit status: $status"
echo "Bulletin:    $board/NEWS.ANS and $board/NEWS.ASC"
echo "Web page:    $board/NEWS.HTM (open it in a browser)"
echo "UTF-8:       $board/NEWS.UTF (cat it in a UTF-8 terminal)"
echo "Archive:     $board/OLDNEWS.TXT (the entries that left NEWS.TXT)"
echo "Feed:        $board/NEWS.XML (an Atom feed of the entries)"
echo "Copies:      $(ls "$board/bbs/txt" | tr '\n' ' ')(in $board/bbs/txt)"
exit "$status"
