#!/usr/bin/env bash
# CI: the Windows build. Cross-compiles gazetron.exe and the test binary with
# MinGW-w64, runs every test that applies to Windows under Wine (the golden
# whole-run tests included), then runs gazetron.exe on a copy of the example
# board and checks that it writes the same bulletin as the Linux build, makes
# the PATH and ALTNEWS copies through the real command interpreter and ends
# on the finish screen with status 0, and that a run removes only its own
# stale temporary files. Then gazetron.exe runs at a console that Wine shows
# in a tmux pseudo-terminal, and the lines it writes on stderr under its
# screens are checked there.
#
# Then builds the Windows package with scripts/package-windows.sh, unpacks
# the zip into a fresh Wine prefix of its own, runs the example board with
# its run-example.bat, and sets up the nightly event as the README tells a
# sysop: the program in C:\BBS, the batch file in C:\BBS\NEWS, the task
# registered with schtasks /Create /XML, and the task's command run.
#
# Wine runs in fresh prefixes made under a temporary directory, with
# WINEDEBUG=-all, no display and a timeout on every Wine command.
# Skips itself (status 0) only when MinGW-w64 or Wine cannot be installed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS
jobs=4

say() { echo "windows: $*"; }
fail() {
  echo "windows: FAILED: $*" >&2
  exit 1
}

# ---- tools ----
need=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
command -v x86_64-w64-mingw32-objdump >/dev/null || need+=(binutils-mingw-w64-x86-64)
command -v wine >/dev/null || need+=(wine wine64)
command -v tmux >/dev/null || need+=(tmux)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
command -v unzip >/dev/null || need+=(unzip)
if [ ${#need[@]} -gt 0 ]; then
  say "installing ${need[*]}"
  if ! { DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null 2>&1 ||
         { apt-get update -qq >/dev/null 2>&1 &&
           DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null; }; }; then
    say "SKIPPED: cannot install ${need[*]}; the Windows build was not tested"
    exit 0
  fi
fi

# ---- builds ----
say "cross-building in build-win"
cmake --no-warn-unused-cli -S "$top" -B "$top/build-win" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAZETRON_TESTS=ON >/dev/null
if ! cmake --build "$top/build-win" -j"$jobs" >"$top/build-win/ci-build.log" 2>&1; then
  grep -E 'error|Error' "$top/build-win/ci-build.log" | head -40 >&2 || true
  fail "the cross build failed (log: build-win/ci-build.log). A test file that builds a
platform from POSIX-only names (DosNames, PosixFileSystem, PosixCommandRunner) either
uses HostNames and HostFileSystem from tests/support/host_files.h, or is named
*_posix_test.cpp"
fi
say "building the Linux program in build-win-host"
cmake -S "$top" -B "$top/build-win-host" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGAZETRON_TESTS=OFF >/dev/null
cmake --build "$top/build-win-host" -j"$jobs" --target gazetron >/dev/null

exe="$top/build-win/gazetron.exe"
tests_exe="$top/build-win/tests/gazetron_tests.exe"
format_tests_exe="$top/build-win/tests/gazetron_format_tests.exe"
linux_exe="$top/build-win-host/gazetron"

# Only DLLs that every Windows has: no MinGW runtime beside the program.
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
if echo "$dlls" | grep -qiE '^lib|stdc\+\+|gcc|pthread'; then
  fail "gazetron.exe needs MinGW DLLs: $(echo "$dlls" | tr '\n' ' ')"
fi
say "gazetron.exe imports only $(echo "$dlls" | tr '\n' ' ')"

# ---- Wine ----
work=$(mktemp -d "${TMPDIR:-/tmp}/gazetron-windows-XXXXXX")
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installers, and nothing that looks for a display.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

wine_run() {  # seconds, command...
  local limit=$1
  shift
  timeout -k 10 "$limit" wine "$@"
}

say "making a fresh Wine prefix"
wine_run 180 wineboot --init </dev/null >"$work/wineboot.log" 2>&1 ||
  fail "wineboot could not make the prefix: $(tail -5 "$work/wineboot.log")"
# A second drive letter for drive C:, as a SUBST or a share mapped twice
# gives one: the tests of the home directory's lock meet one directory
# under both letters.
ln -sfn ../drive_c "$WINEPREFIX/dosdevices/y:"

for binary in "$format_tests_exe" "$tests_exe"; do
  say "running $(basename "$binary") under Wine"
  status=0
  (cd "$top/build-win" && wine_run 600 "$binary" </dev/null >"$work/tests.log" 2>&1) || status=$?
  grep -E '^\[  (PASSED|FAILED|SKIPPED) +\] [0-9]+ tests?[.,]' "$work/tests.log" || true
  if [ "$status" -ne 0 ]; then
    grep -B2 -A20 'Failure' "$work/tests.log" | head -200 || true
    fail "the Windows tests of $(basename "$binary") ended with status $status"
  fi
done
# The golden cases come from the source tree through drive Z:; each one has
# to have run, or the tests found no expected files.
if [ -d "$top/tests/golden" ]; then
  for case_dir in "$top"/tests/golden/*/; do
    name=$(basename "$case_dir")
    grep -qE "^\[       OK \] .*/$name \(" "$work/tests.log" ||
      fail "golden case $name did not run under Wine"
  done
fi

# ---- the example board, on both builds ----
make_board() {
  mkdir -p "$1/BBS/TXT"
  cp "$top/examples/board/GAZETRON.CFG" "$top/examples/board/NEWS.TXT" "$1/"
}
to_wine_path() { echo "Z:${1//\//\\}"; }

linux_board="$work/linux-board"
windows_board="$work/windows-board"
make_board "$linux_board"
make_board "$windows_board"

run_boards() {  # label
  local label=$1 status=0
  (cd "$linux_board" && GAZETRON="$linux_board" "$linux_exe" </dev/null \
    >"$work/linux-$label.log" 2>&1) || fail "the Linux build ended with status $? ($label)"
  (cd "$windows_board" && GAZETRON="$(to_wine_path "$windows_board")" wine_run 120 "$exe" \
    </dev/null >"$work/windows-$label.log" 2>"$work/windows-$label.err") || status=$?
  [ "$status" -eq 0 ] ||
    fail "gazetron.exe ended with status $status ($label): $(cat "$work/windows-$label.err")"
  for file in NEWS.ANS NEWS.ASC NEWS.HTM NEWS.UTF NEWS.XML NEWS.TXT OLDNEWS.TXT; do
    cmp "$linux_board/$file" "$windows_board/$file" ||
      fail "$file differs between the Linux and the Windows build ($label)"
  done
  for copy in NEWS.ASC NEWS.ANS NEWS.HTM NEWS.UTF NEWS.XML ALTNEWS.ASC ALTNEWS.ANS ALTNEWS.HTM ALTNEWS.UTF ALTNEWS.XML; do
    local source=NEWS.${copy##*.}
    [ -f "$windows_board/BBS/TXT/$copy" ] || fail "the copy BBS\\TXT\\$copy is missing ($label)"
    cmp "$windows_board/$source" "$windows_board/BBS/TXT/$copy" ||
      fail "the copy BBS\\TXT\\$copy is not the bulletin ($label)"
  done
  # Same screens in the same order, down to the finish screen; only the
  # home directory in the reading and altering screens differs.
  local home_free='s/^\(Reading\|Altering\) .*NEWS\.TXT$/\1 NEWS.TXT/; s/^GAZETRON [-0-9]* [:0-9]*: /GAZETRON: /'
  diff <(sed "$home_free" "$work/linux-$label.log") \
       <(tr -d '\r' <"$work/windows-$label.log" | sed "$home_free") >"$work/screens.diff" ||
    fail "the Windows run's screens differ from the Linux run's ($label):
$(cat "$work/screens.diff")"
  grep -q '^Finished' "$work/windows-$label.log" || fail "no finish screen ($label)"
  say "example board ($label): bulletin identical to Linux, copies made, status 0"
}

run_boards "first run"
# The nightly case: the copies of last night are there and get replaced.
for board in "$linux_board" "$windows_board"; do
  printf '24-Dec-96\r\nA second night\r\nThe copies are replaced.\r\n---\r\n' >>"$board/NEWS.TXT"
done
run_boards "second run"

# What a killed run left: the next run removes its own temporary file once
# it is a minute old, and leaves a fresh one and, run as root, one of
# another user (Wine gives a file of another Unix user another owner).
printf x >"$windows_board/.gazetron-Stale1"
printf x >"$windows_board/.gazetron-Fresh1"
touch -d '-2 hours' "$windows_board/.gazetron-Stale1"
if [ "$(id -u)" -eq 0 ]; then
  printf x >"$windows_board/.gazetron-Other1"
  chown 65534:65534 "$windows_board/.gazetron-Other1"
  touch -d '-2 hours' "$windows_board/.gazetron-Other1"
fi
status=0
(cd "$windows_board" && GAZETRON="$(to_wine_path "$windows_board")" wine_run 120 "$exe" \
  </dev/null >"$work/windows-sweep.log" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "gazetron.exe ended with status $status (sweep): $(cat "$work/windows-sweep.log")"
[ ! -e "$windows_board/.gazetron-Stale1" ] || fail "a killed run's temporary file was left"
[ -e "$windows_board/.gazetron-Fresh1" ] || fail "a temporary file less than a minute old was removed"
if [ "$(id -u)" -eq 0 ]; then
  [ -e "$windows_board/.gazetron-Other1" ] || fail "another user's temporary file was removed"
  say "the sweep: a stale temporary file removed; a fresh one and another user's kept"
else
  say "the sweep: a stale temporary file removed, a fresh one kept (another user's needs root)"
fi
rm -f "$windows_board"/.gazetron-*

# ---- at the console: Wine's console in a tmux pseudo-terminal ----
# Wine draws the Windows console on the terminal it was started from, so the
# pane shows what an operator at the console sees.
pty_board="$work/pty-board"
tmux_socket="$work/tmux.sock"
tmux_() { env -u TMUX tmux -S "$tmux_socket" -f /dev/null "$@"; }
pty_run() {  # label; runs the board's gazetron.exe in a fresh 80 x 25 pane
  local label=$1
  rm -f "$pty_board/status"
  tmux_ kill-server 2>/dev/null || true
  tmux_ new-session -d -x 80 -y 25 "cd '$pty_board' && GAZETRON='$(to_wine_path "$pty_board")' \
timeout -k 10 120 wine '$exe'; echo \$? > '$pty_board/status.tmp'; \
mv '$pty_board/status.tmp' '$pty_board/status'; exec sleep 600"
  local waited=0
  while [ ! -f "$pty_board/status" ]; do
    [ "$waited" -lt 1500 ] || fail "gazetron.exe did not end in the pseudo-terminal ($label)"
    sleep 0.1
    waited=$((waited + 1))
  done
  tmux_ capture-pane -p >"$work/pty-$label.txt"
  tmux_ capture-pane -p -e >"$work/pty-$label.esc"
  tmux_ kill-server 2>/dev/null || true
}
pty_screen() { cat "$work/pty-$1.txt"; }
# The rows from `first` on, each as its 80 columns, end to end: a line the
# console wrapped reads whole there, and only if it was written whole.
pty_flat() {  # label [first row]
  tail -n +"${2:-1}" "$work/pty-$1.txt" | awk '{ printf "%-80.80s", $0 }'
}
# The terminal's own colours where a line starts: the stderr lines are
# written with the console as the program found it, not the last screen's.
in_own_colours() {  # label, the start of a line
  grep -q -- $'^\e\[39m\e\[49m'"$2" "$work/pty-$1.esc"
}
make_board "$pty_board"
# Files are named on stderr as the host spells them.
pty_home=$(to_wine_path "$pty_board")
warning="GAZETRON.CFG: TEXTCOLOR: did you mean TEXTCOLOUR?"

# The input-missing screen, a stderr line longer than 80 columns under it and
# a configuration warning, which the screens' clears wiped, shown again.
rm "$pty_board/NEWS.TXT"
printf 'TEXTCOLOR 7\r\n' >>"$pty_board/GAZETRON.CFG"
pty_run missing
[ "$(cat "$pty_board/status")" = 4 ] || fail "status $(cat "$pty_board/status") at the console, not 4"
report="gazetron: the news file $pty_home\\NEWS.TXT is missing: write the board's news \
into it, or name it with INFILENAME in $pty_home\\GAZETRON.CFG"
flat=$(pty_flat missing)
[[ $flat == *"$report"* ]] || fail "the long stderr line is not whole at the console:
$(pty_screen missing)"
in_own_colours missing "gazetron: the news file" ||
  fail "the stderr line is not in the console's own colours:
$(cat -v "$work/pty-missing.esc")"
after_report=${flat#*"$report"}
[[ $after_report == *"$warning"*", 1 warning; exit status 4"* ]] ||
  fail "the warning and the summary line are not shown again under the screen:
$(pty_screen missing)"
say "at the console: the long stderr line whole, in the console's colours, the warning shown again"

# A finished run: its warning under the finish screen.
cp "$top/examples/board/NEWS.TXT" "$pty_board/"
sed -i 's/^PREVIEW Y/PREVIEW N/' "$pty_board/GAZETRON.CFG"
pty_run finished
[ "$(cat "$pty_board/status")" = 0 ] || fail "status $(cat "$pty_board/status") at the console, not 0"
sed -n 3p "$work/pty-finished.txt" | grep -qx '       Finished *' ||
  fail "no finish screen at the console:
$(pty_screen finished)"
[[ $(pty_flat finished 14) == "gazetron: line "*"$warning"*", 1 warning; exit status 0"* ]] ||
  fail "the warning and the summary line are not under the finish screen:
$(pty_screen finished)"
in_own_colours finished "GAZETRON 20" ||
  fail "the summary line is not in the console's own colours:
$(cat -v "$work/pty-finished.esc")"
say "at the console: the warning under the finish screen"

# ---- the Windows package ----
say "building the Windows package: scripts/package-windows.sh"
"$top/scripts/package-windows.sh" >"$work/package.log" 2>&1 ||
  fail "scripts/package-windows.sh failed: $(tail -20 "$work/package.log")"
version=$(sed -n 's/^project(gazetron VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
name=gazetron-$version-win64
archive=$top/build/$name.zip
[ -f "$archive" ] || fail "scripts/package-windows.sh left no build/$name.zip"
for file in COPYRIGHT.txt README.txt example/GAZETRON.CFG example/NEWS.TXT gazetron.1.txt \
    gazetron.cfg.5.txt gazetron.exe nightly-task.xml nightly.bat run-example.bat; do
  echo "$name/$file"
done >"$work/zip-expected"
unzip -Z1 "$archive" | LC_ALL=C sort >"$work/zip-listed"
diff -u "$work/zip-expected" "$work/zip-listed" >"$work/zip.diff" ||
  fail "the zip holds other files than expected:
$(cat "$work/zip.diff")"

timeout 30 wineserver -k >/dev/null 2>&1 || true
export WINEPREFIX="$work/package-prefix"
say "unpacking $name.zip into a fresh Wine prefix"
wine_run 180 wineboot --init </dev/null >"$work/wineboot.log" 2>&1 ||
  fail "wineboot could not make the prefix: $(tail -5 "$work/wineboot.log")"
drive_c=$WINEPREFIX/drive_c
unzip -q "$archive" -d "$drive_c"
package=$drive_c/$name
for file in GAZETRON.CFG NEWS.TXT; do
  cmp -s "$top/examples/board/$file" "$package/example/$file" ||
    fail "the zip's example\\$file is not examples/board/$file"
done
for file in README.txt COPYRIGHT.txt gazetron.1.txt gazetron.cfg.5.txt; do
  [ "$(grep -c $'\r$' "$package/$file")" -eq "$(wc -l <"$package/$file")" ] ||
    fail "$file in the zip does not have CR LF line ends"
done
grep -q 'gazetron --check' "$package/gazetron.1.txt" || fail "gazetron.1.txt is not the manual page"
grep -q 'TEXTCOLOUR' "$package/gazetron.cfg.5.txt" || fail "gazetron.cfg.5.txt is not the manual page"

say "running run-example.bat from the zip"
status=0
wine_run 120 cmd /c "C:\\$name\\run-example.bat" </dev/null >"$work/run-example.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "run-example.bat ended with status $status: $(tail -20 "$work/run-example.log")"
temp=$(wine_run 60 cmd /c 'echo %TEMP%' </dev/null | tr -d '\r')
example=$(wine_run 60 winepath -u "$temp\\GAZETRON-EXAMPLE" 2>/dev/null)
[ -d "$example" ] || fail "run-example.bat made no $temp\\GAZETRON-EXAMPLE"
grep -q '^Finished' "$work/run-example.log" || fail "no finish screen from run-example.bat"
for file in NEWS.ANS NEWS.ASC NEWS.HTM NEWS.UTF NEWS.XML; do
  [ -s "$example/$file" ] || fail "run-example.bat wrote no $file"
  for copy in "$file" "ALT$file"; do
    cmp -s "$example/$file" "$example/BBS/TXT/$copy" || fail "run-example.bat made no copy BBS\\TXT\\$copy"
  done
done
grep -q 'Message bases' "$example/NEWS.ASC" || fail "the example's NEWS.ASC lacks its entries"
cmp -s "$top/examples/board/NEWS.TXT" "$package/example/NEWS.TXT" ||
  fail "run-example.bat changed the zip's example\\NEWS.TXT"
say "run-example.bat: the example board written and copied, status 0"

# The nightly event as the README sets it up.
xml() { iconv -f UTF-16 -t UTF-8 "$package/nightly-task.xml" | tr -d '\r'; }
element() { xml | sed -n "s:.*<$1>\(.*\)</$1>.*:\1:p"; }
[ "$(head -c 2 "$package/nightly-task.xml" | od -A n -t x1 | tr -d ' ')" = fffe ] ||
  fail "nightly-task.xml is not UTF-16 with a byte-order mark"
command=$(element Command)
[ "$command" = 'C:\BBS\NEWS\NIGHTLY.BAT' ] || fail "the task runs '$command', not C:\\BBS\\NEWS\\NIGHTLY.BAT"
[ "$(element WorkingDirectory)" = 'C:\BBS\NEWS' ] || fail "the task does not work in C:\\BBS\\NEWS"
[ "$(element DaysInterval)" = 1 ] || fail "the task does not run every day"
case $(element StartBoundary) in
  *T04:30:00) ;;
  *) fail "the task does not start at 04:30: $(element StartBoundary)" ;;
esac
grep -qi '^cd /d C:\\BBS\\NEWS' "$package/nightly.bat" || fail "nightly.bat does not work in C:\\BBS\\NEWS"
grep -qi '^C:\\BBS\\GAZETRON.EXE ' "$package/nightly.bat" || fail "nightly.bat does not run C:\\BBS\\GAZETRON.EXE"

mkdir -p "$drive_c/BBS/NEWS" "$drive_c/BBS/TXT"
cp "$package/gazetron.exe" "$drive_c/BBS/GAZETRON.EXE"
cp "$package/nightly.bat" "$drive_c/BBS/NEWS/NIGHTLY.BAT"
cp "$package/example/NEWS.TXT" "$drive_c/BBS/NEWS/"
sed -e 's/^PATH .*/PATH C:\\BBS\\TXT\r/' -e 's/^PREVIEW .*/PREVIEW N\r/' \
  "$package/example/GAZETRON.CFG" >"$drive_c/BBS/NEWS/GAZETRON.CFG"
# Wine starts its Task Scheduler service only when asked to (and refuses
# while its services are still starting up).
for attempt in 1 2 3 4 5; do
  wine_run 60 net start Schedule </dev/null >"$work/net.log" 2>&1 && break
  wine_run 60 sc query Schedule </dev/null 2>/dev/null | grep -q RUNNING && break
  [ "$attempt" -lt 5 ] || fail "Wine's Task Scheduler service did not start: $(cat "$work/net.log")"
  sleep 2
done
status=0
wine_run 60 schtasks /Create /XML "C:\\$name\\nightly-task.xml" /TN GAZETRON </dev/null \
  >"$work/schtasks.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "schtasks /Create /XML nightly-task.xml ended with status $status: $(cat "$work/schtasks.log")"
[ -f "$drive_c/windows/system32/tasks/GAZETRON" ] || fail "schtasks registered no task GAZETRON"
status=0
wine_run 120 cmd /c "$command" </dev/null >"$work/nightly.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the task's $command ended with status $status: $(cat "$work/nightly.log")"
tail -n 1 "$drive_c/BBS/NEWS/GAZETRON.LOG" | grep -q 'exit status 0' ||
  fail "GAZETRON.LOG does not end with exit status 0: $(tail -5 "$drive_c/BBS/NEWS/GAZETRON.LOG")"
for file in NEWS.ANS NEWS.ASC NEWS.HTM NEWS.UTF NEWS.XML; do
  cmp -s "$drive_c/BBS/NEWS/$file" "$drive_c/BBS/TXT/$file" || fail "the nightly run made no C:\\BBS\\TXT\\$file"
done
say "the nightly task: registered, its batch file wrote and copied the bulletin, status 0"

say "passed in $((SECONDS - started)) s"
