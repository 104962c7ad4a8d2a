#!/bin/sh
# The HTML bulletin in a real browser. Runs the example board, which writes
# its NEWS.HTM beside NEWS.ANS, takes a screenshot of the page with headless
# Chromium and compares it cell by cell with ansilove's rendering of
# NEWS.ANS: every
# cell's background, the foreground of every glyph, and the box corners of
# each entry standing in one pixel column. A probe bulletin of every colour
# combination the program writes is compared the same way.
#
# Without Chromium, ansilove or python3 the test is skipped (exit 77) with a
# line naming them; scripts/test.sh installs them.
#
# usage: browser_test.sh GAZETRON MAKE_HTML SOURCE_DIR
set -eu
gazetron=${1:?usage: browser_test.sh GAZETRON MAKE_HTML SOURCE_DIR}
make_html=${2:?usage: browser_test.sh GAZETRON MAKE_HTML SOURCE_DIR}
top=${3:?usage: browser_test.sh GAZETRON MAKE_HTML SOURCE_DIR}
# The board's run starts in its own directory: the paths are made absolute.
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
gazetron=$(absolute "$gazetron")
make_html=$(absolute "$make_html")
top=$(cd "$top" && pwd)
compare="$top/tests/html/compare_render.py"

say() { echo "browser_test: $*"; }
skip() {
  say "SKIPPED: $*"
  exit 77
}
fail() {
  say "FAILED: $*" >&2
  exit 1
}

need=""
command -v chromium >/dev/null 2>&1 || need="$need chromium"
command -v ansilove >/dev/null 2>&1 || need="$need ansilove"
command -v python3 >/dev/null 2>&1 || need="$need python3"
[ -z "$need" ] || skip "missing$need (scripts/test.sh installs them; or as root: apt-get install -y$need)"

work=$(mktemp -d "${TMPDIR:-/tmp}/gazetron-browser-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox="--no-sandbox"

# screenshot PAGE PNG ROWS: the page in a window with room to spare.
screenshot() {
  height=$(($3 * 40 + 200))
  profile=$(mktemp -d "$work/profile-XXXXXX")
  # shellcheck disable=SC2086
  timeout -k 5 60 chromium --headless --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --force-prefers-reduced-motion --hide-scrollbars \
    --force-device-scale-factor=1 --window-size=1000,"$height" $sandbox \
    --screenshot="$2" "file://$1" >"$work/chromium.log" 2>&1 ||
    fail "chromium could not take the screenshot of $1: $(tail -5 "$work/chromium.log")"
  [ -s "$2" ] || fail "chromium wrote no screenshot of $1"
}

# ansilove_png ANS PNG
ansilove_png() {
  ansilove -q -o "$2" "$1" >"$work/ansilove.log" 2>&1 ||
    fail "ansilove could not render $1: $(cat "$work/ansilove.log")"
}

# The example board, as scripts/run-example.sh runs it.
board="$work/board"
mkdir -p "$board/bbs/txt"
cp "$top/examples/board/GAZETRON.CFG" "$top/examples/board/NEWS.TXT" "$board/"
(cd "$board" && GAZETRON="$board" "$gazetron" </dev/null >"$work/run.log" 2>&1) ||
  fail "the example board's run ended with status $? ($(tail -3 "$work/run.log"))"
[ -s "$board/NEWS.ANS" ] || fail "the example board's run wrote no NEWS.ANS"
[ -s "$board/NEWS.HTM" ] || fail "the example board's run wrote no NEWS.HTM"

python3 "$compare" references "$work"
ansilove_png "$work/glyphs.ans" "$work/glyphs.png"
ansilove_png "$work/probe.ans" "$work/probe.png"

# check NAME ANS [PLAIN [PAGE]]: the page (made of ANS unless PAGE is
# given), its screenshot, ansilove's rendering and the comparison.
check() {
  name=$1
  ans=$2
  if [ $# -ge 4 ]; then
    cp "$4" "$work/$name.htm"
  else
    title=$(sed -n '3{s/\r$//;p;}' "$board/NEWS.ASC")
    "$make_html" "$ans" "$work/$name.htm" "$title" || fail "no page made of $ans"
  fi
  rows=$(sed -n '/^<pre>$/,/<\/pre>/p' "$work/$name.htm" | wc -l)
  ansilove_png "$ans" "$work/$name-ansilove.png"
  screenshot "$work/$name.htm" "$work/$name-chromium.png" "$rows"
  plain=""
  [ $# -ge 3 ] && plain="--plain=$3"
  # shellcheck disable=SC2086
  python3 "$compare" compare --glyphs "$work/glyphs.png" --palette "$work/probe.png" $plain \
    "$work/$name-ansilove.png" "$work/$name-chromium.png" "$work/$name.htm" ||
    fail "the $name page differs from ansilove's rendering"
}

check probe "$work/probe.ans"
check example "$board/NEWS.ANS" "$board/NEWS.ASC" "$board/NEWS.HTM"
say "passed"
