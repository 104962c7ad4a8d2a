#!/bin/sh
# The UTF-8 bulletin on a terminal: boards shown with cat in an 80 x 25 tmux
# pane, compared cell by cell with ansilove's drawing of their ANSI
# bulletins (tests/html/terminal_boards.py).
#
# Skipped (exit 77, with a line that says so) where tmux, ansilove or
# python3 is missing.
#
# usage: terminal_test.sh GAZETRON SOURCE_DIR
set -eu
gazetron=${1:?usage: terminal_test.sh GAZETRON SOURCE_DIR}
top=${2:?usage: terminal_test.sh GAZETRON SOURCE_DIR}

missing=""
for tool in tmux ansilove python3; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "terminal_test: SKIPPED: the terminal comparison needs$missing, which this machine lacks"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/gazetron-terminal-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
python3 -B "$top/tests/html/terminal_boards.py" "$gazetron" "$top" "$work"
