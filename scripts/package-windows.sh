#!/bin/sh
# Builds the Windows package and leaves it in build/ as
# gazetron-VERSION-win64.zip, one folder gazetron-VERSION-win64\ holding:
#   gazetron.exe            the program, cross-built with MinGW-w64, linked
#                           statically (no DLL beside it) and stripped
#   README.txt              this project's README
#   gazetron.1.txt          the manual pages as plain text
#   gazetron.cfg.5.txt
#   COPYRIGHT.txt           the license
#   example\                the example board (GAZETRON.CFG, NEWS.TXT)
#   run-example.bat         runs the program on a scratch copy of it
#   nightly.bat             the nightly event's batch file
#   nightly-task.xml        a Task Scheduler task that runs it nightly
#                           (schtasks /Create /XML nightly-task.xml /TN GAZETRON)
# Text files have CR LF line ends. On Debian, run as root it installs the
# tools it lacks; otherwise it names them.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/packages.sh"
need_packages "building the Windows package" cmake cmake make make \
  x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix \
  x86_64-w64-mingw32-strip binutils-mingw-w64-x86-64 \
  groff groff-base zip zip
jobs=${GAZETRON_JOBS:-$(nproc 2>/dev/null || echo 2)}

version=$(sed -n 's/^project(gazetron VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
name=gazetron-$version-win64
build=$top/build/win64
stage=$build/$name
archive=$top/build/$name.zip
mkdir -p "$build"

fail() {
  echo "package-windows: $*" >&2
  exit 1
}

echo "Cross-building gazetron.exe in build/win64"
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAZETRON_TESTS=OFF >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; fail "configuring build/win64 failed"; }
cmake --build "$build" -j"$jobs" --target gazetron >"$build/build.log" 2>&1 ||
  { tail -n 40 "$build/build.log" >&2; fail "building in build/win64 failed (log: build/win64/build.log)"; }

# The release date is the changelog's latest entry: the files in the zip,
# and the time stamp in the program's header, which strip sets.
released=$(sed -n 's/^ -- .*>  //p' "$top/packaging/debian/changelog" | head -n 1)
SOURCE_DATE_EPOCH=""
[ -z "$released" ] || SOURCE_DATE_EPOCH=$(date -d "$released" +%s 2>/dev/null) || true
[ -n "$SOURCE_DATE_EPOCH" ] || fail "no date in packaging/debian/changelog's latest entry"
export SOURCE_DATE_EPOCH
stamp=$(TZ=UTC date -d "@$SOURCE_DATE_EPOCH" +%Y%m%d%H%M.%S)

rm -rf "$stage"
mkdir -p "$stage/example"
x86_64-w64-mingw32-strip -o "$stage/gazetron.exe" "$build/gazetron.exe"

# crlf SOURCE TARGET: a text file with CR LF line ends.
crlf() {
  sed 's/\r*$/\r/' "$1" >"$2"
}
crlf "$top/README.md" "$stage/README.txt"
crlf "$top/packaging/debian/copyright" "$stage/COPYRIGHT.txt"
# The manual pages as a terminal shows them, in plain ASCII: no bold,
# underlining or escape sequences.
for page in gazetron.1 gazetron.cfg.5; do
  LC_ALL=C groff -man -ww -Tascii -P-c -P-b -P-o -P-u "$top/man/$page" \
    >"$build/$page.txt" 2>"$build/groff.log" ||
    { cat "$build/groff.log" >&2; fail "groff could not render man/$page"; }
  [ ! -s "$build/groff.log" ] || { cat "$build/groff.log" >&2; fail "groff warns on man/$page"; }
  crlf "$build/$page.txt" "$stage/$page.txt"
done
# These are checked in with CR LF line ends (the task in UTF-16, as the
# Task Scheduler writes it).
cp "$top/examples/board/GAZETRON.CFG" "$top/examples/board/NEWS.TXT" "$stage/example/"
cp "$top/examples/windows/nightly.bat" "$top/examples/windows/nightly-task.xml" \
  "$top/packaging/windows/run-example.bat" "$stage/"

# Every file is dated from the changelog's latest entry, and the archive
# holds no owners or extra times, so the same sources give the same zip.
find "$stage" -exec env TZ=UTC touch -h -t "$stamp" {} +
rm -f "$archive"
(cd "$build" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -X -D -q "$archive" -@) ||
  fail "zip could not write $archive"
echo "Package:     $archive"
echo "Holds:       $(cd "$build" && find "$name" -type f | LC_ALL=C sort | sed "s|^$name/||" | tr '\n' ' ')"
