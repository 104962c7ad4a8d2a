#!/bin/sh
# Builds GAZETRON and runs it on a scratch copy of the example board.
# On Debian, run as root it installs the build tools it lacks; otherwise it
# names them.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/packages.sh"
need_packages "building GAZETRON" cmake cmake g++ g++ make make
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc 2>/dev/null || echo 2)" --target gazetron >/dev/null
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
echo "Copies:      $(ls "$board/bbs/txt" | tr '\n' ' ')(in $board/bbs/txt)"
exit "$status"
