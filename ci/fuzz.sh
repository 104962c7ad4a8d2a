#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a fixed time
# (GAZETRON_FUZZ_SECONDS, 30 by default) from its seed corpus. A crash, a
# sanitizer report, a broken property, a leak or an input that runs longer
# than the timeout is a finding: the script fails and names the saved input.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${GAZETRON_FUZZ_BUILD:-$top/build-fuzz}
seconds=${GAZETRON_FUZZ_SECONDS:-30}
jobs=${GAZETRON_JOBS:-4}
targets=(fuzz_colour_markup fuzz_entry_date fuzz_settings fuzz_preview fuzz_run fuzz_encoding
         fuzz_html_bulletin)

if ! command -v clang++ >/dev/null; then
  echo "ci/fuzz.sh: clang++ not found; skipped" >&2
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "ci/fuzz.sh: clang++ cannot link libFuzzer (libclang-rt-14-dev missing?); skipped" >&2
  exit 0
fi

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DGAZETRON_FUZZ=ON -DGAZETRON_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz -j"$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
# The whole-run target makes a directory tree per input and the rewrite
# syncs to disk: in memory that costs far less.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# New inputs go to a scratch corpus in the build tree; the checked-in seeds
# are only read.
failed=()
for target in "${targets[@]}"; do
  work=$build/fuzz-ci/$target
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192
           -print_final_stats=1 -artifact_prefix="$work/artifacts/")
  if [ -f "$top/fuzz/$target.dict" ]; then options+=(-dict="$top/fuzz/$target.dict"); fi
  echo "== $target: ${seconds}s"
  if "$build/fuzz/$target" "${options[@]}" "$work/corpus" "$top/fuzz/corpus/$target" \
      >"$work/log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$work/log" || true
  else
    failed+=("$target")
    tail -n 40 "$work/log"
    echo "$target: finding saved in $work/artifacts/" >&2
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "ci/fuzz.sh: findings in ${failed[*]}" >&2
  exit 1
fi
