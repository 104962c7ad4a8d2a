#!/bin/sh
# The web page in a real browser: a table of boards, each run through the
# program, its page rendered in headless Chromium and its ANSI bulletin in
# ansilove, compared cell by cell (tests/html/browser_boards.py); then the
# page measured on a phone's width and on a wide screen.
#
# Skipped (exit 77, with a line that says so) where chromium, ansilove or
# python3 is missing.
#
# usage: browser_test.sh GAZETRON MAKE_HTML SOURCE_DIR
set -eu
gazetron=${1:?usage: browser_test.sh GAZETRON MAKE_HTML SOURCE_DIR}
make_html=${2:?usage: browser_test.sh GAZETRON MAKE_HTML SOURCE_DIR}
top=${3:?usage: browser_test.sh GAZETRON MAKE_HTML SOURCE_DIR}

missing=""
for tool in chromium ansilove python3; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "browser_test: SKIPPED: the browser comparison needs$missing, which this machine lacks (scripts/test.sh installs them)"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/gazetron-browser-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
python3 -B "$top/tests/html/browser_boards.py" "$gazetron" "$make_html" "$top" "$work"
