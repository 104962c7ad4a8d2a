#!/bin/sh
# The feed through the program: boards run by the binary, each feed read by
# a real feed parser (Python's feedparser) and checked against a RELAX NG
# grammar of Atom with xmllint (tests/feed/feed_boards.py).
#
# Skipped (exit 77, with a line that says so) where xmllint or a python3
# with feedparser is missing.
#
# usage: feed_test.sh GAZETRON SOURCE_DIR
set -eu
gazetron=${1:?usage: feed_test.sh GAZETRON SOURCE_DIR}
top=${2:?usage: feed_test.sh GAZETRON SOURCE_DIR}

python=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import feedparser' 2>/dev/null; then
    python=$candidate
    break
  fi
done
missing=""
[ -n "$python" ] || missing="$missing python3-feedparser"
command -v xmllint >/dev/null 2>&1 || missing="$missing libxml2-utils"
if [ -n "$missing" ]; then
  echo "feed_test: SKIPPED: the feed test needs$missing, which this machine lacks (scripts/test.sh installs them)"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/gazetron-feed-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
"$python" -B "$top/tests/feed/feed_boards.py" "$gazetron" "$top" "$work"
