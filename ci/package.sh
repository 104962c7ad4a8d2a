#!/usr/bin/env bash
# CI: builds the Debian package with scripts/package.sh, as the README
# documents, and checks the package it leaves in build/: its control
# fields, a stripped program linked against the distribution's libraries,
# its file list, compressed manual pages and changelog, and lintian. Then
# installs it with apt, runs the installed program on the installed example
# board, and purges it again, checking that nothing is left behind. Skips
# itself with a message where dpkg is missing, and leaves the install steps
# out when not run as root or when a gazetron package is already installed
# (this script never removes an operator's own install).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if ! command -v dpkg >/dev/null 2>&1; then
  echo "SKIPPED: dpkg is missing; the Debian package is built on Debian only"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

echo "-- building the package: scripts/package.sh"
"$top/scripts/package.sh" | sed 's/^/   /'
version=$(sed -n 's/^project(gazetron VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
deb=$top/build/gazetron_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "scripts/package.sh left no $deb"

echo "-- control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = gazetron ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is '$version'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
for library in libc6 libstdc++6; do
  field Depends | grep -q "$library" || fail "Depends lacks $library: '$(field Depends)'"
done
[ -n "$(field Description)" ] || fail "no Description"
dpkg-deb -f "$deb" Package Version Architecture Maintainer Depends | sed 's/^/   /'

echo "-- the program: linked dynamically, stripped"
dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/gazetron
libraries=$(readelf -d "$program" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | tr '\n' ' ')
case " $libraries" in
  *" libstdc++"*) ;;
  *) fail "usr/bin/gazetron is not linked against the shared libstdc++ (it needs: $libraries)" ;;
esac
if readelf -S -W "$program" | grep -qE ' \.(symtab|debug_[a-z]+|comment) '; then
  fail "usr/bin/gazetron keeps symbols, debugging information or comments"
fi
echo "   needs $libraries"

echo "-- file list"
expected_files() {
  echo ./usr/bin/gazetron
  echo ./usr/share/man/man1/gazetron.1.gz
  echo ./usr/share/man/man5/gazetron.cfg.5.gz
  echo ./usr/share/doc/gazetron/copyright
  echo ./usr/share/doc/gazetron/changelog.gz
  (cd "$top/examples" && find . -type f | sed 's|^\./|./usr/share/doc/gazetron/examples/|')
}
expected_files | sort >"$work/expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/packaged"
diff -u "$work/expected" "$work/packaged" || fail "the package's files differ from the expected list"
echo "   $(wc -l <"$work/packaged") files, as expected"

echo "-- compressed manual pages and changelog"
for page in man1/gazetron.1 man5/gazetron.cfg.5; do
  gzip -dc "$work/root/usr/share/man/$page.gz" | cmp -s - "$top/man/${page#*/}" ||
    fail "$page.gz is not man/${page#*/}"
done
gzip -dc "$work/root/usr/share/doc/gazetron/changelog.gz" | cmp -s - "$top/packaging/debian/changelog" ||
  fail "changelog.gz is not packaging/debian/changelog"
# The changelog's latest entry is this version (a native package: no
# Debian revision).
latest=$(sed -n '1s/^gazetron (\([^)]*\)).*/\1/p' "$top/packaging/debian/changelog")
[ "$latest" = "$version" ] ||
  fail "packaging/debian/changelog begins with version '$latest', the project's is '$version'"
echo "   the manual pages and changelog $latest, compressed from the sources"

echo "-- lintian"
if ! command -v lintian >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then
  echo "   installing lintian"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq lintian >/dev/null 2>&1 ||
    { apt-get update -qq >/dev/null 2>&1 && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq lintian >/dev/null; }
fi
if command -v lintian >/dev/null 2>&1; then
  # Errors and warnings fail; informational tags are only shown. Lintian
  # frowns on running as root, which CI does.
  status=0
  lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || status=$?
  grep -v '^running with root privileges' "$work/lintian.log" | sed 's/^/   /' || true
  [ "$status" -eq 0 ] || fail "lintian finds errors or warnings (above)"
  echo "   no errors or warnings"
else
  echo "   left out: lintian is missing (apt-get install lintian)"
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "-- install, run and purge left out: not running as root"
  exit 0
fi
if dpkg-query -W -f='${Status}' gazetron 2>/dev/null | grep -q 'ok installed'; then
  echo "-- install, run and purge left out: a gazetron package is already installed here"
  exit 0
fi

echo "-- apt install"
cp "$deb" "$work/"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$work/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get install ./$(basename "$deb")"; }
trap 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq gazetron >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
[ "$(command -v gazetron)" = /usr/bin/gazetron ] || fail "gazetron is not /usr/bin/gazetron on PATH"
if command -v man >/dev/null 2>&1; then
  for page in 1:gazetron 5:gazetron.cfg; do
    man -w "${page%%:*}" "${page#*:}" >/dev/null || fail "man cannot find ${page#*:}(${page%%:*})"
  done
fi

echo "-- the installed program on the installed example board"
examples=/usr/share/doc/gazetron/examples/board
if [ ! -f "$examples/GAZETRON.CFG" ]; then
  # A dpkg path-exclude (minimal images) may keep /usr/share/doc out.
  echo "   $examples was not installed (dpkg path-exclude?); using the source's example board"
  examples=$top/examples/board
fi
board=$work/board
mkdir -p "$board/bbs/txt"
cp "$examples"/* "$board/"
status=0
(cd "$board" && GAZETRON=$board gazetron </dev/null >"$work/run.log" 2>&1) || status=$?
[ "$status" -eq 0 ] || { cat "$work/run.log"; fail "gazetron ended with status $status"; }
grep -qx Finished "$work/run.log" || { cat "$work/run.log"; fail "no finish screen"; }
for file in NEWS.ANS NEWS.ASC NEWS.HTM NEWS.UTF NEWS.XML ALTNEWS.ANS ALTNEWS.ASC ALTNEWS.HTM ALTNEWS.UTF ALTNEWS.XML; do
  [ -s "$board/bbs/txt/$file" ] || fail "bbs/txt/$file was not made"
done
echo "   exit status 0; NEWS.ANS, NEWS.ASC and their copies written"

echo "-- apt purge"
installed=$(dpkg -L gazetron)
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq gazetron >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get purge gazetron"; }
trap 'rm -rf "$work"' EXIT
! dpkg-query -W -f='${Status}' gazetron 2>/dev/null | grep -q 'ok installed' || fail "gazetron still installed"
left=""
while IFS= read -r path; do
  case "$path" in
    /usr/bin/gazetron | /usr/share/man/*/gazetron* | /usr/share/doc/gazetron*)
      [ ! -e "$path" ] || left="$left $path" ;;
  esac
done <<<"$installed"
[ -z "$left" ] || fail "left behind after purge:$left"
echo "   nothing left behind"
