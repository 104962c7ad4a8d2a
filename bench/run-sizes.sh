#!/bin/sh
# Times whole runs of the program on generated news files of 100,000,
# 1,000,000 and 5,000,000 lines and on a typical board of 900 lines, each
# beside the floor it is measured against in the same run: copying the news
# file twice with cp, and for the board's own file starting /bin/true. It
# reports each run's peak memory too. Then it times the 1,000,000-line board
# once more with the web page and the UTF-8 bulletin on (HTMLBULLETIN Y,
# UTF8BULLETIN Y), beside the same run without them, and prints the ratio
# (GAZETRON_BENCH_WEB_LINES sets the size; 0 leaves this out).
#
#   bench/run-sizes.sh [path/to/gazetron]
#
# Without a path the program is built in build/ first. The boards are made
# on /dev/shm when there is one (GAZETRON_BENCH_DIR names another place), so
# that the disk's own speed stays out of the figures. Timing uses hyperfine
# when it is installed (apt-get install hyperfine), otherwise a loop over
# `date +%s.%N`; peak memory needs GNU time (apt-get install time). Every
# run is a real one: settings read, entries numbered and boxed, both
# bulletins written, no expiry, no copies, no preview.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 1 ]; then
  binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
else
  cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$top/build" -j"$(nproc 2>/dev/null || echo 2)" --target gazetron >/dev/null
  binary="$top/build/gazetron"
fi
sizes=${GAZETRON_BENCH_SIZES:-"900 100000 1000000 5000000"}

place=${GAZETRON_BENCH_DIR:-}
if [ -z "$place" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then place=/dev/shm; else place=${TMPDIR:-/tmp}; fi
fi
scratch=$(mktemp -d "$place/gazetron-bench-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' INT TERM

# A board's settings: newest on top, numbered entries in box style 5, the
# usual colours, dates shown as dd-Mon-yyyy.
config() {
  printf '%s\r\n' \
    "CLRSCREEN N" "ENTERPROMPT Y" "NEWESTONTOP Y" "BOXTYPE 5" "FILECOPY N" \
    "DELFILE Y" "ENTRYNUMBER Y" "DELLINE N" "ALTNEWS N" "PREVIEW N" \
    "REVENTRYNUMBER N" "TEXTCOLOUR 7" "DATECOLOUR 11" "BOXCOLOUR 9" \
    "HEADERCOLOUR 14" "PRESSCOLOUR 10" "ENTERCOLOUR 12" "DELENTRY 0" \
    "DATEFORMAT 2" "YOURFORMAT 1" "DIVIDER ---" "FILENAME NEWS" \
    "INFILENAME NEWS.TXT" "PATH BBS" "REGTEXT {00114}Welcome to the board's news{0}"
}

# Exactly $1 lines of entries: a date line, a headline with a colour code,
# one to seven body lines (some with colour codes) and a divider each.
news() {
  awk -v lines="$1" 'BEGIN {
    srand(1)
    split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", month, " ")
    split("The sysop has opened a new file area for ANSI and ASCII art.|" \
          "Echo mail now arrives every night; please keep to the topic.|" \
          "Maintenance runs nightly at 04:00 and takes about ten minutes.|" \
          "Upload your best screens: the top three get {01150}extra{0} time.|" \
          "New members get {00110}thirty minutes{0} a day for the first week.|" \
          "The door games were updated; {00112}scores were reset{0} tonight.", body, "|")
    left = lines
    for (n = 0; left > 0; n++) {
      size = 3 + 1 + int(rand() * 4)
      if (left - size < 4) size = left
      printf "%d-%s-%d\r\n", 1 + n % 28, month[1 + n % 12], 90 + n % 10
      printf "{00114}News item %d{0}: board notes\r\n", n + 1
      for (b = 0; b < size - 3; b++) printf "%s\r\n", body[1 + int(rand() * 6)]
      printf "---\r\n"
      left -= size
    }
  }'
}

# Seconds per run of the command line $2, the mean of $1 runs.
time_runs() {
  runs=$1
  command=$2
  if command -v hyperfine >/dev/null 2>&1; then
    hyperfine -N --warmup 3 --runs "$runs" --export-json "$scratch/timing.json" \
      "$command" >/dev/null 2>&1
    sed -n 's/^ *"mean": *\([0-9.e+-]*\),*$/\1/p' "$scratch/timing.json" | head -n 1
  else
    eval "$command" >/dev/null
    start=$(date +%s.%N)
    i=0
    while [ "$i" -lt "$runs" ]; do
      eval "$command" >/dev/null
      i=$((i + 1))
    done
    end=$(date +%s.%N)
    echo "$start $end $runs" | awk '{ printf "%.6f\n", ($2 - $1) / $3 }'
  fi
}

peak_kib() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -v "$binary" 2>&1 >/dev/null |
      sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): *//p'
  else
    echo "-"
  fi
}

ms() { echo "$1" | awk '{ printf "%.1f", $1 * 1000 }'; }
ratio() { echo "$1 $2" | awk '{ printf "%.2f", $1 / $2 }'; }

echo "program: $binary"
echo "timing:  $(command -v hyperfine >/dev/null 2>&1 && echo hyperfine || echo 'date loop')"
echo "boards:  $scratch"
echo
printf '%9s %10s %11s %13s %9s %10s\n' lines "file MB" "program ms" "floor ms" "x floor" "peak KiB"
for lines in $sizes; do
  board="$scratch/board-$lines"
  mkdir -p "$board"
  config > "$board/GAZETRON.CFG"
  news "$lines" > "$board/NEWS.TXT"
  bytes=$(wc -c < "$board/NEWS.TXT")
  case $lines in
    5000000) runs=5 ;;
    1000000) runs=10 ;;
    100000) runs=20 ;;
    *) runs=100 ;;
  esac
  cd "$board"
  export GAZETRON="$board"
  seconds=$(time_runs "$runs" "$binary")
  if [ "$lines" -le 10000 ]; then
    floor_name="/bin/true"
    floor=$(time_runs "$runs" /bin/true)
  else
    floor_name="cp twice"
    floor=$(time_runs "$runs" "sh -c 'cp NEWS.TXT copy-1; cp NEWS.TXT copy-2'")
    rm -f copy-1 copy-2
  fi
  peak=$(peak_kib)
  unset GAZETRON
  printf '%9s %10s %11s %13s %9s %10s\n' "$lines" \
    "$(echo "$bytes" | awk '{ printf "%.1f", $1 / 1000000 }')" "$(ms "$seconds")" \
    "$(ms "$floor") $floor_name" "$(ratio "$seconds" "$floor")" "$peak"
  rm -rf "$board"
done

web_lines=${GAZETRON_BENCH_WEB_LINES:-1000000}
if [ "$web_lines" -gt 0 ]; then
  echo
  printf '%9s %10s %13s %13s %9s %10s\n' lines "file MB" "web ms" "without ms" "x without" "peak KiB"
  board="$scratch/board-web"
  mkdir -p "$board"
  config > "$board/GAZETRON.CFG"
  news "$web_lines" > "$board/NEWS.TXT"
  bytes=$(wc -c < "$board/NEWS.TXT")
  cd "$board"
  export GAZETRON="$board"
  without=$(time_runs 10 "$binary")
  printf '%s\r\n' "HTMLBULLETIN Y" "UTF8BULLETIN Y" >> GAZETRON.CFG
  web=$(time_runs 10 "$binary")
  peak=$(peak_kib)
  unset GAZETRON
  printf '%9s %10s %13s %13s %9s %10s\n' "$web_lines" \
    "$(echo "$bytes" | awk '{ printf "%.1f", $1 / 1000000 }')" "$(ms "$web")" "$(ms "$without")" \
    "$(ratio "$web" "$without")" "$peak"
  rm -rf "$board"
fi
echo
echo "targets: 900 lines at most 2.5 x /bin/true; 1,000,000 lines at most 4 x cp"
echo "twice, 5,000,000 at most 5.5 times the 1,000,000-line time; peak memory at"
echo "most 16 MiB (16384 KiB) at every size; with the web page and the UTF-8"
echo "bulletin on, at most 1.6 x the same run without them"
