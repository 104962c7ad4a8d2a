#!/bin/sh
# Builds the Debian package and leaves it in build/ as
# gazetron_VERSION_ARCH.deb: the program built with Debian's build flags
# (hardening included), linked against the distribution's shared libraries
# and stripped, with the files `cmake --install` puts under /usr (the
# manual pages, the copyright file, the changelog and the examples), the
# Depends line dpkg-shlibdeps finds for the program, md5sums, and every
# file owned by root. Installs with `apt install ./build/gazetron_*.deb`.
# On Debian, run as root it installs the tools it lacks; otherwise it names
# them.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/packages.sh"
need_packages "building the Debian package" cmake cmake g++ g++ make make \
  dpkg-buildflags dpkg-dev dpkg-shlibdeps dpkg-dev strip binutils gzip gzip
jobs=${GAZETRON_JOBS:-$(nproc 2>/dev/null || echo 2)}

version=$(sed -n 's/^project(gazetron VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
architecture=$(dpkg --print-architecture)
deb=$top/build/gazetron_${version}_${architecture}.deb
build=$top/build/deb
root=$build/root
mkdir -p "$build"

fail() {
  echo "package: $*" >&2
  exit 1
}

# Debian's flags for a package, from the source directory so that the
# file names in the debugging information are relative to it. They are
# given to CMake each time, so a reconfigured tree takes them too.
cd "$top"
DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_BUILD_MAINT_OPTIONS
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

echo "Building the program for the package in build/deb"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DGAZETRON_TESTS=OFF -DGAZETRON_STATIC=OFF -DGAZETRON_SANITIZE=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; fail "configuring build/deb failed"; }
cmake --build "$build" -j"$jobs" >"$build/build.log" 2>&1 ||
  { tail -n 40 "$build/build.log" >&2; fail "building in build/deb failed (log: build/deb/build.log)"; }

rm -rf "$root"
DESTDIR=$root cmake --install "$build" >"$build/install.log" 2>&1 ||
  { cat "$build/install.log" >&2; fail "cmake --install into build/deb/root failed"; }
program=$root/usr/bin/gazetron
[ -f "$program" ] || fail "cmake --install gave no usr/bin/gazetron"
# As dh_strip strips a program: the symbols, the compiler's notes and
# comments go.
strip --remove-section=.comment --remove-section=.note "$program"
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$program"

# dpkg-shlibdeps reads a debian/control of the package it works for.
mkdir -p "$build/shlibdeps/debian"
printf 'Source: gazetron\n\nPackage: gazetron\nArchitecture: any\n' >"$build/shlibdeps/debian/control"
depends=$(cd "$build/shlibdeps" && dpkg-shlibdeps -O -e"$program" 2>"$build/shlibdeps.log") ||
  { cat "$build/shlibdeps.log" >&2; fail "dpkg-shlibdeps failed on usr/bin/gazetron"; }
depends=${depends#shlibs:Depends=}
[ -n "$depends" ] || fail "dpkg-shlibdeps finds no shared library in usr/bin/gazetron (a static build?)"

mkdir -p "$root/DEBIAN"
installed_size=$(du -sk "$root/usr" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCHITECTURE@/$architecture/" \
  -e "s/@INSTALLED_SIZE@/$installed_size/" -e "s/@DEPENDS@/$depends/" \
  "$top/packaging/debian/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

# The files are dated from the changelog's latest entry, so a rebuild of
# the same sources gives the same package.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$top/packaging/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >"$build/dpkg-deb.log" 2>&1 ||
  { cat "$build/dpkg-deb.log" >&2; fail "dpkg-deb could not build the package"; }
echo "Package:     $deb"
echo "Depends:     $depends"
echo "Install it:  apt install $deb"
