#!/usr/bin/env bash
# CI: the README's first command on a fresh Debian machine. Makes a Debian
# root with mmdebstrap (the apt variant: no compiler, no CMake, no
# GoogleTest), drops its package lists as a freshly installed machine has
# none, copies the sources in, and there:
#   - runs scripts/run-example.sh as another user: it names cmake, g++ and
#     make and stops;
#   - runs it as root: it says what it installs, installs cmake, g++ and
#     make, builds the program and runs the example board (status 0, the
#     bulletins written and copied);
#   - configures with the tests on: without GoogleTest that says which
#     packages to install and goes on without the tests, downloading
#     nothing.
# Where the machine cannot make such a root (not root, not Debian, no
# mmdebstrap, no network, no mounts, or it takes longer than
# GAZETRON_FRESH_SECONDS, 480 by default), it says why and checks a copy of
# the sources here instead, configured with the tests off and GoogleTest
# hidden. The root is made under build/fresh-machine and removed again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
limit=${GAZETRON_FRESH_SECONDS:-480}
mirror=${GAZETRON_DEBIAN_MIRROR:-http://deb.debian.org/debian}
started=$SECONDS

say() { echo "fresh-machine: $*"; }
fail() {
  echo "fresh-machine: FAILED: $*" >&2
  exit 1
}

work=$top/build/fresh-machine
# Nothing mounted in the root is ever followed by rm.
cleanup() {
  [ -d "$work" ] || return 0
  awk -v under="$work/" 'index($2, under) == 1 { print $2 }' /proc/mounts | sort -r |
    while read -r mount; do umount -l "$mount" 2>/dev/null || true; done
  rm -rf --one-file-system "$work"
}
cleanup
trap cleanup EXIT
mkdir -p "$work/results"

# The sources as a checkout has them: the tracked files and new ones, no
# build trees.
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$top" && git ls-files -z --cached --others --exclude-standard |
    tar --null --ignore-failed-read -T - -cf "$work/sources.tar" 2>/dev/null)
else
  tar -C "$top" --exclude='./build*' -cf "$work/sources.tar" .
fi

# Runs in the fresh root as root, with a login's environment; leaves what
# it saw in /results.
cat >"$work/inside.sh" <<'EOF'
#!/bin/sh
set -u
rm -rf /var/lib/apt/lists/*
cd /
status=0
setpriv --reuid=65534 --regid=65534 --clear-groups /src/scripts/run-example.sh \
  </dev/null >/results/user.log 2>&1 || status=$?
echo "$status" >/results/user.status
status=0
/src/scripts/run-example.sh </dev/null >/results/root.log 2>&1 || status=$?
echo "$status" >/results/root.status
status=0
cmake -S /src -B /tmp/tests-on -DGAZETRON_TESTS=ON </dev/null >/results/tests-on.log 2>&1 || status=$?
echo "$status" >/results/tests-on.status
ls /tmp/tests-on >/results/tests-on.files 2>&1
cp -R /src/build/example-board /results/ 2>/dev/null
exit 0
EOF

# The hook mmdebstrap runs once the root is made (its first argument).
cat >"$work/hook.sh" <<EOF
#!/bin/sh
set -eu
touch "$work/root-made"
mkdir -p "\$1/src" "\$1/results"
tar -C "\$1/src" -xf "$work/sources.tar"
cp "$work/inside.sh" "\$1/inside.sh"
chroot "\$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 sh /inside.sh
cp -R "\$1/results/." "$work/results/"
EOF
chmod +x "$work/hook.sh"

# check_example RESULTS STATUS LOG: the example board's run.
check_example() {
  local results=$1 status=$2 log=$3
  [ "$status" -eq 0 ] || fail "scripts/run-example.sh ended with status $status:
$(tail -n 30 "$log")"
  grep -q '^Exit status: 0$' "$log" || fail "scripts/run-example.sh did not report exit status 0"
  for file in NEWS.ANS NEWS.ASC NEWS.HTM NEWS.UTF NEWS.XML; do
    [ -s "$results/example-board/$file" ] || fail "the example board's $file was not written"
    for copy in "$file" "ALT$file"; do
      cmp -s "$results/example-board/$file" "$results/example-board/bbs/txt/$copy" ||
        fail "the example board's copy bbs/txt/$copy was not made"
    done
  done
  grep -q 'Message bases' "$results/example-board/NEWS.ASC" || fail "NEWS.ASC lacks the example's entries"
}

# check_tests_on STATUS LOG FILES: configuring with the tests on and no
# GoogleTest.
check_tests_on() {
  local status=$1 log=$2 files=$3
  [ "$status" -eq 0 ] || fail "configuring with the tests on and no GoogleTest failed:
$(tail -n 20 "$log")"
  grep -q 'GoogleTest was not found, so the tests are not built: install it (apt-get install -y libgtest-dev libgmock-dev)' "$log" ||
    fail "configuring with the tests on and no GoogleTest did not name the packages:
$(cat "$log")"
  if grep -qE '^(_deps|googletest)$' "$files"; then
    fail "configuring with the tests on fetched GoogleTest: $(tr '\n' ' ' <"$files")"
  fi
}

fallback() {
  say "SKIPPED the fresh root: $1"
  say "checking a copy of the sources here instead, configured with the tests off and GoogleTest hidden"
  rm -rf "$work/root" "$work/results"
  mkdir -p "$work/src" "$work/results"
  tar -C "$work/src" -xf "$work/sources.tar"
  cmake -S "$work/src" -B "$work/src/build" -DGAZETRON_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    >"$work/results/configure.log" 2>&1 || fail "configuring the copy failed: $(tail -n 20 "$work/results/configure.log")"
  local status=0
  "$work/src/scripts/run-example.sh" </dev/null >"$work/results/root.log" 2>&1 || status=$?
  cp -R "$work/src/build/example-board" "$work/results/" 2>/dev/null || true
  check_example "$work/results" "$status" "$work/results/root.log"
  say "scripts/run-example.sh built the program and ran the example board, status 0"
  status=0
  cmake -S "$work/src" -B "$work/tests-on" -DGAZETRON_TESTS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    </dev/null >"$work/results/tests-on.log" 2>&1 || status=$?
  ls "$work/tests-on" >"$work/results/tests-on.files" 2>&1 || true
  check_tests_on "$status" "$work/results/tests-on.log" "$work/results/tests-on.files"
  say "configuring with the tests on and GoogleTest hidden names the packages and goes on"
  say "passed (without a fresh root) in $((SECONDS - started)) s"
  exit 0
}

# ---- can this machine make a fresh root? ----
[ "$(id -u)" -eq 0 ] || fallback "not running as root"
codename=""
if [ -r /etc/os-release ]; then
  # shellcheck disable=SC1091
  codename=$(. /etc/os-release && [ "${ID:-}" = debian ] && echo "${VERSION_CODENAME:-}") || true
fi
[ -n "$codename" ] || fallback "this machine is not a Debian release with a codename"
if ! command -v mmdebstrap >/dev/null 2>&1; then
  say "installing mmdebstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq mmdebstrap >/dev/null 2>&1 ||
    { apt-get update -qq >/dev/null 2>&1 &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq mmdebstrap >/dev/null 2>&1; } ||
    fallback "mmdebstrap cannot be installed"
fi

say "making a fresh $codename root (the apt variant) with mmdebstrap, at most $limit s"
status=0
timeout -k 30 "$limit" mmdebstrap --mode=root --variant=apt --quiet \
  --customize-hook="\"$work/hook.sh\" \"\$1\"" \
  "$codename" "$work/root" "$mirror" >"$work/mmdebstrap.log" 2>&1 || status=$?
if [ ! -e "$work/root-made" ]; then
  reason="mmdebstrap could not make the root (status $status): $(tail -n 3 "$work/mmdebstrap.log" | tr '\n' ' ')"
  [ "$status" -ne 124 ] || reason="mmdebstrap took more than $limit s making the root"
  fallback "$reason"
fi
[ "$status" -ne 124 ] || fail "the checks in the fresh root took more than $limit s"
[ -f "$work/results/tests-on.status" ] ||
  fail "the checks in the fresh root did not finish (mmdebstrap status $status): $(tail -n 20 "$work/mmdebstrap.log")"
say "root made and checked in $((SECONDS - started)) s"

results=$work/results
user_status=$(cat "$results/user.status")
[ "$user_status" -ne 0 ] || fail "scripts/run-example.sh as another user did not stop: $(cat "$results/user.log")"
grep -q 'apt-get install -y cmake g++ make$' "$results/user.log" ||
  fail "scripts/run-example.sh as another user did not name cmake, g++ and make: $(cat "$results/user.log")"
say "as another user, scripts/run-example.sh names cmake, g++ and make and stops:"
sed 's/^/   /' "$results/user.log"

grep -q '^Installing cmake g++ make ' "$results/root.log" ||
  fail "scripts/run-example.sh as root did not say what it installs: $(head -n 5 "$results/root.log")"
check_example "$results" "$(cat "$results/root.status")" "$results/root.log"
say "as root, scripts/run-example.sh installed cmake, g++ and make, built the program and ran the example board:"
grep -E '^(Installing|Exit status|Copies)' "$results/root.log" | sed 's/^/   /'

check_tests_on "$(cat "$results/tests-on.status")" "$results/tests-on.log" "$results/tests-on.files"
say "configuring with the tests on and no GoogleTest names the packages and goes on:"
grep 'GoogleTest' "$results/tests-on.log" | sed 's/^/   /'
say "passed in $((SECONDS - started)) s"
