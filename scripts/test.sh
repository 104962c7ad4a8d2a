#!/bin/sh
# Builds GAZETRON with its tests and runs every test. On Debian, run as
# root it says which packages it installs, then installs the ones it lacks:
#   cmake g++ make libgtest-dev libgmock-dev tmux strace groff-base  (needed)
#   python3-feedparser libxml2-utils                                 (optional)
#   chromium ansilove python3                                        (optional)
# The first optional ones (a few MB) are for the feed test, the others
# (about 750 MB) for the test that shows the web page in a browser and for
# ansilove's reading of the SAUCE record; without them those tests are
# skipped, and this script says so.
# Run as another user it names the packages it lacks; a needed one missing
# stops it.
#
# usage: scripts/test.sh [--no-browser]
#   --no-browser  installs nothing for the browser test, which is then
#                 skipped unless its tools are there already
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/packages.sh"

browser=yes
for argument in "$@"; do
  case $argument in
    --no-browser) browser=no ;;
    -h | --help)
      echo "usage: scripts/test.sh [--no-browser]"
      echo "  --no-browser  installs nothing for the browser test, which is then"
      echo "                skipped unless its tools are there already"
      exit 0
      ;;
    *)
      echo "scripts/test.sh: unknown option $argument (usage: scripts/test.sh [--no-browser])" >&2
      exit 64
      ;;
  esac
done

need_packages "building and testing GAZETRON" cmake cmake g++ g++ make make \
  /usr/include/gtest/gtest.h libgtest-dev /usr/include/gmock/gmock.h libgmock-dev \
  tmux tmux strace strace groff groff-base
browser_tools="chromium chromium ansilove ansilove python3 python3"
skipped=""
# The feed parser is the distribution's, for its own python3.
want_packages "the feed test, a few MB" /usr/lib/python3/dist-packages/feedparser python3-feedparser \
  xmllint libxml2-utils ||
  skipped_feed="the feed test (feed_read_by_feed_parser): it needs$missing"
# shellcheck disable=SC2086
if [ "$browser" = yes ]; then
  want_packages "the web page test in a browser, about 750 MB" $browser_tools ||
    skipped="the web page test in a browser (html_bulletin_in_browser): it needs$missing"
else
  missing_packages $browser_tools
  [ -z "$missing" ] ||
    skipped="the web page test in a browser (html_bulletin_in_browser): --no-browser, and it needs$missing"
fi

jobs=${GAZETRON_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAZETRON_TESTS=ON >/dev/null
cmake --build "$top/build" -j"$jobs"
cd "$top/build"
status=0
ctest --output-on-failure --no-tests=error -j"$jobs" || status=$?
[ -z "$skipped" ] || echo "Skipped: $skipped"
[ -z "${skipped_feed:-}" ] || echo "Skipped: $skipped_feed"
exit "$status"
