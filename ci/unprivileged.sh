#!/usr/bin/env bash
# The test binary again, run by an unprivileged user. File permissions do
# not bind root (a directory closed to writing still takes root's files), so
# the tests of what such a directory does to a run skip when they run as
# root, as the rest of CI does; here they run.
#
# The program and its tests are built once, by whoever runs this script, in
# a build directory the user can read (GAZETRON_UNPRIVILEGED_BUILD, the
# suite's own build/ unless set); then the test binary runs as the user. As
# root that user is GAZETRON_TEST_USER (nobody unless set), through setpriv;
# anyone else runs the tests as themselves. When the user cannot read the
# source tree (the tests read the example board and the golden boards from
# it), the tree is copied to a temporary directory first and built there.
#
# It installs, as scripts/test.sh does, only the build tools the machine
# lacks, and names them as it does.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/packages.sh"
need_packages "building the tests to run them unprivileged" cmake cmake g++ g++ make make \
  /usr/include/gtest/gtest.h libgtest-dev /usr/include/gmock/gmock.h libgmock-dev \
  setpriv util-linux tmux tmux
jobs=${GAZETRON_JOBS:-$(nproc 2>/dev/null || echo 2)}

say() { echo "unprivileged: $*"; }
fail() {
  echo "unprivileged: FAILED: $*" >&2
  exit 1
}

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=${GAZETRON_TEST_USER:-nobody}
  uid=$(id -u "$user" 2>/dev/null) || fail "there is no user $user to run the tests as"
  gid=$(id -g "$user")
  [ "$uid" -ne 0 ] || fail "$user is root; set GAZETRON_TEST_USER to an unprivileged user"
  as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups)
else
  user=$(id -un)
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/gazetron-unprivileged-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

source_dir=$top
build=${GAZETRON_UNPRIVILEGED_BUILD:-$top/build}
if ! "${as_user[@]}" test -r "$top/examples/board/NEWS.TXT"; then
  say "$user cannot read $top: building a copy in $scratch"
  source_dir=$scratch/source
  mkdir -p "$source_dir"
  tar -C "$top" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$source_dir" -xf -
  build=$scratch/build
fi

say "building in $build"
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" --target gazetron gazetron_tests >/dev/null
chmod -R a+rX "$build"
[ "$source_dir" = "$top" ] || chmod -R a+rX "$source_dir"
tests=$build/tests/gazetron_tests
"${as_user[@]}" test -x "$tests" || fail "$user cannot run $tests (a directory above it is closed)"

say "running $(basename "$tests") as $user"
log=$scratch/tests.log
status=0
# A clean environment: a temporary directory and a shell the user can use
# (a system account's login shell refuses to run anything).
(cd "$scratch" && "${as_user[@]}" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$scratch" \
  TMPDIR=/tmp SHELL=/bin/sh LANG=C.UTF-8 "$tests" </dev/null >"$log" 2>&1) || status=$?
grep -E '^\[  (PASSED|FAILED|SKIPPED) +\]' "$log" || true
if [ "$status" -ne 0 ]; then
  grep -B2 -A20 'Failure' "$log" | head -200 || true
  fail "the tests run as $user ended with status $status"
fi
# The reason this script exists: no test may still be passed over because
# permissions do not bind the user who runs it.
if grep -E 'permissions do not bind this user|running as root' "$log"; then
  fail "tests skipped as if run by root: the change of user did not take"
fi
say "passed as $user"
