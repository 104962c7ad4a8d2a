#!/bin/sh
# `cmake --install` into a scratch prefix gives exactly the program, its two
# manual pages (compressed, as Debian has them), the examples, the copyright
# file and the changelog, and the installed program runs the installed
# example board unattended: exit status 0, both bulletins written and
# copied, the log showing the finish screen.
#
# usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -eu
cmake=${1:?usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR}
build=${2:?}
source=${3:?}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
prefix=$scratch/prefix

fail() {
  echo "FAIL: $*"
  exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log"; fail "cmake --install"; }

{
  echo bin/gazetron
  echo share/man/man1/gazetron.1.gz
  echo share/man/man5/gazetron.cfg.5.gz
  echo share/doc/gazetron/copyright
  echo share/doc/gazetron/changelog.gz
  (cd "$source/examples" && find . -type f | sed 's|^\./|share/doc/gazetron/examples/|')
} | sort >"$scratch/expected"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$scratch/installed"
diff -u "$scratch/expected" "$scratch/installed" || fail "installed files differ from the expected list"
echo "ok:   installed files"

[ -x "$prefix/bin/gazetron" ] || fail "bin/gazetron is not executable"
for page in man1/gazetron.1 man5/gazetron.cfg.5; do
  gzip -dc "$prefix/share/man/$page.gz" | cmp -s - "$source/man/${page#*/}" ||
    fail "$page.gz is not man/${page#*/}"
done
# gzip -9n: no name or time in the header, so a rebuild gives the same bytes.
header=$(od -A n -t x1 -N 10 "$prefix/share/man/man1/gazetron.1.gz" | tr -d ' \n')
[ "$header" = 1f8b0800000000000203 ] || fail "gazetron.1.gz was not made by gzip -9n (header $header)"

if command -v man >/dev/null 2>&1; then
  for page in man1/gazetron.1.gz man5/gazetron.cfg.5.gz; do
    messages=$(env MANWIDTH=80 MANPAGER=cat MAN_DISABLE_SECCOMP=1 \
      man -l "$prefix/share/man/$page" 2>&1 >"$scratch/page.txt") || fail "man -l $page: $messages"
    [ -z "$messages" ] || fail "man -l $page warns: $messages"
    [ -s "$scratch/page.txt" ] || fail "man -l $page shows nothing"
  done
  echo "ok:   man -l of the installed pages"
fi

# The example board's PATH is BBS\TXT, below the directory the run works in.
board=$scratch/board
mkdir -p "$board/bbs/txt"
cp "$prefix/share/doc/gazetron/examples/board/"* "$board/"
status=0
(cd "$board" && GAZETRON=$board "$prefix/bin/gazetron" </dev/null >"$scratch/run.log" 2>"$scratch/run.err") ||
  status=$?
if [ "$status" -ne 0 ]; then
  cat "$scratch/run.log" "$scratch/run.err"
  fail "the installed program ended with status $status on the example board"
fi
[ ! -s "$scratch/run.err" ] || { cat "$scratch/run.err"; fail "the run wrote to stderr"; }
grep -qx 'Finished' "$scratch/run.log" || { cat "$scratch/run.log"; fail "no finish screen in the log"; }
for file in NEWS.ANS NEWS.ASC NEWS.HTM NEWS.UTF NEWS.XML; do
  [ -s "$board/$file" ] || fail "$file was not written"
  cmp -s "$board/$file" "$board/bbs/txt/$file" || fail "$file was not copied into PATH"
  cmp -s "$board/$file" "$board/bbs/txt/ALT$file" || fail "ALT$file was not made in PATH"
done
grep -q 'Message bases' "$board/NEWS.ASC" || fail "NEWS.ASC lacks the example's entries"
echo "ok:   the installed program ran the installed example board"
