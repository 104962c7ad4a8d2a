#!/bin/sh
# Both manual pages render without a single warning: through groff for a
# UTF-8 and an ASCII terminal, through `man -l` as an operator reads them
# (in a UTF-8 and in the C locale), and through mandoc's lint. Each tool
# that is missing is left out; with none of them the check is skipped
# (exit 77).
#
# usage: man_pages_test.sh MAN_DIR
set -u
man_dir=${1:?usage: man_pages_test.sh MAN_DIR}
pages="$man_dir/gazetron.1 $man_dir/gazetron.cfg.5"

checked=0
failed=0

# check DESCRIPTION COMMAND...: the command must succeed and print nothing
# on stderr (its rendered output goes away).
check() {
  description=$1
  shift
  messages=$("$@" 2>&1 >/dev/null)
  status=$?
  checked=$((checked + 1))
  if [ "$status" -ne 0 ] || [ -n "$messages" ]; then
    failed=$((failed + 1))
    echo "FAIL: $description (status $status)"
    printf '%s\n' "$messages"
  else
    echo "ok:   $description"
  fi
}

# mandoc's lint writes its findings on stdout.
lint() {
  mandoc -T lint -W warning "$1" 2>&1
}

for page in $pages; do
  if [ ! -f "$page" ]; then
    echo "FAIL: $page is missing"
    exit 1
  fi
  name=$(basename "$page")
  if command -v groff >/dev/null 2>&1; then
    # Not -z: glyph warnings only come when output is produced.
    check "groff -Tutf8 $name" groff -man -ww -Tutf8 "$page"
    check "groff -Tascii $name" groff -man -ww -Tascii "$page"
  fi
  if command -v man >/dev/null 2>&1; then
    for locale in C.UTF-8 C; do
      check "man -l $name ($locale)" \
        env LC_ALL=$locale MANWIDTH=80 MANPAGER=cat MAN_DISABLE_SECCOMP=1 man -l "$page"
    done
  fi
  if command -v mandoc >/dev/null 2>&1; then
    checked=$((checked + 1))
    findings=$(lint "$page")
    if [ -n "$findings" ]; then
      failed=$((failed + 1))
      echo "FAIL: mandoc -T lint $name"
      printf '%s\n' "$findings"
    else
      echo "ok:   mandoc -T lint $name"
    fi
  fi
done

if [ "$checked" -eq 0 ]; then
  echo "SKIPPED: none of groff, man or mandoc is installed" \
    "(on Debian: apt-get install groff-base man-db mandoc)"
  exit 77
fi
[ "$failed" -eq 0 ]
