#!/bin/sh
# Times whole runs of the program on generated news files of 100,000,
# 1,000,000 and 5,000,000 lines and on a typical board of 900 lines, each
# beside its floors in interleaved rounds: the floor program (bench/floor.cpp:
# the news file read once in 1 MiB blocks, and outputs of the run's own sizes
# written through temporary files, flushed and renamed as the program does),
# copying the news file twice with cp, and for the board's own file starting
# /bin/true. Each figure is the median of the rounds, each ratio the median
# of the rounds' ratios. It reports each run's peak memory too. Then it
# times the 1,000,000-line board once more with the web page and the UTF-8
# bulletin on (HTMLBULLETIN Y, UTF8BULLETIN Y), beside the same run without
# them and beside the floor program writing its four outputs
# (GAZETRON_BENCH_WEB_LINES sets the size; 0 leaves this out), and last the
# peak memory of a board whose one body line is 50 MB of text with colour
# codes, with both web outputs and expiry on (GAZETRON_BENCH_LONG_LINE sets
# the line's length; 0 leaves this out).
#
#   bench/run-sizes.sh [path/to/gazetron]
#
# Without a path the program is built in build/ first. The floor program is
# the one the bench build made beside the program (build/bench/gazetron_floor,
# GAZETRON_BENCH_FLOOR names another), or else compiled from bench/floor.cpp
# with c++. The boards are made on /dev/shm when there is one
# (GAZETRON_BENCH_DIR names another place), so that the disk's own speed
# stays out of the figures; GAZETRON_BENCH_ROUNDS sets the rounds (5).
# Timing uses hyperfine when it is installed (apt-get install hyperfine),
# otherwise a loop over `date +%s.%N`; peak memory needs GNU time (apt-get
# install time). Every run is a real one: settings read, entries numbered
# and boxed, both bulletins written, no expiry, no copies, no preview.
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
rounds=${GAZETRON_BENCH_ROUNDS:-5}

place=${GAZETRON_BENCH_DIR:-}
if [ -z "$place" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then place=/dev/shm; else place=${TMPDIR:-/tmp}; fi
fi
scratch=$(mktemp -d "$place/gazetron-bench-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' INT TERM

floor=${GAZETRON_BENCH_FLOOR:-$(dirname "$binary")/bench/gazetron_floor}
if [ ! -x "$floor" ]; then
  floor="$scratch/gazetron_floor"
  ${CXX:-c++} -std=c++20 -O2 -o "$floor" "$top/bench/floor.cpp"
fi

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
# one to four body lines (about half of them with colour codes) and a
# divider each. The dates run from 1990 to 1999 in the file's order,
# oldest first, as an operator types them (a few entries to a day on the
# larger boards).
news() {
  awk -v lines="$1" 'BEGIN {
    srand(1)
    split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", month, " ")
    entries = lines / 5.5 + 1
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
      day = int(n * 3360 / entries)
      if (day > 3359) day = 3359
      printf "%d-%s-%d\r\n", 1 + day % 28, month[1 + int(day / 28) % 12], 90 + int(day / 336)
      printf "{00114}News item %d{0}: board notes\r\n", n + 1
      for (b = 0; b < size - 3; b++) printf "%s\r\n", body[1 + int(rand() * 6)]
      printf "---\r\n"
      left -= size
    }
  }'
}

# The mean seconds per run of each command line, one to a line, for $1 runs
# of each, after a warm-up run: the commands take turns.
time_commands() {
  runs=$1
  shift
  if command -v hyperfine >/dev/null 2>&1; then
    hyperfine -N --warmup 1 --runs "$runs" --export-json "$scratch/timing.json" "$@" \
      >/dev/null 2>&1
    sed -n 's/^ *"mean": *\([0-9.e+-]*\),*$/\1/p' "$scratch/timing.json"
  else
    for command in "$@"; do
      eval "$command" >/dev/null
      start=$(date +%s.%N)
      i=0
      while [ "$i" -lt "$runs" ]; do
        eval "$command" >/dev/null
        i=$((i + 1))
      done
      end=$(date +%s.%N)
      echo "$start $end $runs" | awk '{ printf "%.6f\n", ($2 - $1) / $3 }'
    done
  fi
}

# Rounds of the commands taking turns; prints the median of each command's
# rounds and, after them, the median of each round's ratio of the first
# command to each of the others.
interleaved() {
  runs=$1
  shift
  : > "$scratch/rounds"
  round=0
  while [ "$round" -lt "$rounds" ]; do
    time_commands "$runs" "$@" | tr '\n' ' ' >> "$scratch/rounds"
    echo >> "$scratch/rounds"
    round=$((round + 1))
  done
  awk -v n="$#" '
    function median(values, count,   i, j, t) {
      for (i = 1; i <= count; i++)
        for (j = i + 1; j <= count; j++)
          if (values[j] < values[i]) { t = values[i]; values[i] = values[j]; values[j] = t }
      return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
    }
    { rows++; for (c = 1; c <= n; c++) t[c, rows] = $c }
    END {
      for (c = 1; c <= n; c++) { for (r = 1; r <= rows; r++) v[r] = t[c, r]; printf "%.6f ", median(v, rows) }
      for (c = 2; c <= n; c++) { for (r = 1; r <= rows; r++) v[r] = t[1, r] / t[c, r]; printf "%.2f ", median(v, rows) }
      printf "\n"
    }' "$scratch/rounds"
}

peak_kib() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -v "$binary" 2>&1 >/dev/null |
      sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): *//p'
  else
    echo "-"
  fi
}

# The floor program's command line for the outputs the last run wrote.
floor_command() {
  command="$floor NEWS.TXT"
  for output in NEWS.ANS NEWS.ASC NEWS.HTM NEWS.UTF; do
    [ -f "$output" ] && command="$command FLOOR${output#NEWS}=$(wc -c < "$output")"
  done
  echo "$command"
}

ms() { echo "$1" | awk '{ printf "%.1f", $1 * 1000 }'; }
mb() { echo "$1" | awk '{ printf "%.1f", $1 / 1000000 }'; }

echo "program: $binary"
echo "floor:   $floor"
echo "timing:  $(command -v hyperfine >/dev/null 2>&1 && echo hyperfine || echo 'date loop'), medians of $rounds interleaved rounds"
echo "boards:  $scratch"
echo
printf '%9s %8s %10s %10s %8s %14s %6s %9s\n' lines "file MB" "program ms" "floor ms" "x floor" \
  "other ms" "x it" "peak KiB"
for lines in $sizes; do
  board="$scratch/board-$lines"
  mkdir -p "$board"
  config > "$board/GAZETRON.CFG"
  news "$lines" > "$board/NEWS.TXT"
  bytes=$(wc -c < "$board/NEWS.TXT")
  case $lines in
    5000000) runs=1 ;;
    1000000) runs=3 ;;
    100000) runs=5 ;;
    *) runs=20 ;;
  esac
  cd "$board"
  export GAZETRON="$board"
  "$binary" >/dev/null
  if [ "$lines" -le 10000 ]; then
    other_name="/bin/true"
    other="/bin/true"
  else
    other_name="cp twice"
    other="sh -c 'cp NEWS.TXT copy-1; cp NEWS.TXT copy-2'"
  fi
  set -- $(interleaved "$runs" "$binary" "$(floor_command)" "$other")
  peak=$(peak_kib)
  unset GAZETRON
  printf '%9s %8s %10s %10s %8s %14s %6s %9s\n' "$lines" "$(mb "$bytes")" "$(ms "$1")" \
    "$(ms "$2")" "$4" "$(ms "$3") $other_name" "$5" "$peak"
  cd "$scratch"
  rm -rf "$board"
done

web_lines=${GAZETRON_BENCH_WEB_LINES:-1000000}
if [ "$web_lines" -gt 0 ]; then
  echo
  printf '%9s %8s %10s %10s %8s %14s %6s %9s\n' lines "file MB" "web ms" "floor ms" "x floor" \
    "without ms" "x it" "peak KiB"
  board="$scratch/board-web"
  mkdir -p "$board"
  config > "$board/GAZETRON.CFG"
  printf '%s\r\n' "HTMLBULLETIN Y" "UTF8BULLETIN Y" >> "$board/GAZETRON.CFG"
  config > "$board/PLAIN.CFG"
  news "$web_lines" > "$board/NEWS.TXT"
  mkdir -p "$board/without"
  ln -s ../NEWS.TXT "$board/without/NEWS.TXT"
  cp "$board/PLAIN.CFG" "$board/without/GAZETRON.CFG"
  bytes=$(wc -c < "$board/NEWS.TXT")
  cd "$board"
  export GAZETRON="$board"
  "$binary" >/dev/null
  # The run without the web outputs works in a board of its own beside.
  without="sh -c 'cd without && GAZETRON=\"\$PWD\" exec \"$binary\"'"
  set -- $(interleaved 3 "$binary" "$(floor_command)" "$without")
  peak=$(peak_kib)
  unset GAZETRON
  printf '%9s %8s %10s %10s %8s %14s %6s %9s\n' "$web_lines" "$(mb "$bytes")" "$(ms "$1")" \
    "$(ms "$2")" "$4" "$(ms "$3")" "$5" "$peak"
  cd "$scratch"
  rm -rf "$board"
fi

long_line=${GAZETRON_BENCH_LONG_LINE:-50000000}
if [ "$long_line" -gt 0 ]; then
  echo
  printf '%12s %10s %14s\n' "line bytes" "peak KiB" "bound KiB"
  board="$scratch/board-long"
  mkdir -p "$board"
  config | sed 's/^DELENTRY 0/DELENTRY 99999999/' > "$board/GAZETRON.CFG"
  printf '%s\r\n' "HTMLBULLETIN Y" "UTF8BULLETIN Y" >> "$board/GAZETRON.CFG"
  awk -v size="$long_line" 'BEGIN {
    piece = "Upload your best screens: the top three get {01150}extra{0} time. "
    printf "1-Jan-96\r\nOne long line\r\n"
    for (n = 0; n + length(piece) <= size; n += length(piece)) printf "%s", piece
    printf "\r\n---\r\n"
  }' > "$board/NEWS.TXT"
  cd "$board"
  export GAZETRON="$board"
  peak=$(peak_kib)
  unset GAZETRON
  printf '%12s %10s %14s\n' "$long_line" "$peak" "$((16384 + 2 * long_line / 1024))"
  cd "$scratch"
  rm -rf "$board"
fi
echo
echo "targets: 1,000,000 lines at most 2 x the floor program, 900 lines at most"
echo "2 x /bin/true; peak memory at most 16 MiB (16384 KiB) at every size, and"
echo "16 MiB + 2 bytes per byte of the longest line; with the web page and the"
echo "UTF-8 bulletin on, at most 1.6 x the same run without them"
