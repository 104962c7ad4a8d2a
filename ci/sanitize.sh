#!/usr/bin/env bash
# The whole test suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer. Any finding aborts its test (the build stops
# on the first error, leaks included), so ctest fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${GAZETRON_ASAN_BUILD:-$top/build-asan}
jobs=${GAZETRON_JOBS:-4}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAZETRON_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$jobs"
cd "$build"
ctest --output-on-failure --no-tests=error -j"$jobs"
