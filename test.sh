#!/usr/bin/env bash
# The one test command: installs what is missing, checks the style, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

stage() { printf '\n== %s (%ss)\n' "$1" $SECONDS; }
build() { cmake --preset "$1" >/dev/null && cmake --build --preset "$@"; }

tools/packages.sh build play test
jobs=$(nproc)

stage "Format"
find src tools tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run --Werror

stage "Optimised and Windows builds"
build native
build windows

stage "Tests, optimised"
ctest --preset native -j "$jobs"

stage "Benchmarks, each once"
build/native/vantorel-bench --benchmark_min_time=0 2>build/native/bench.log

stage "The Windows program, played under Wine"
tests/system/windows.sh

stage "The window's logic against a live engine thread, under the thread sanitizer"
build threads --target threads_tests
ctest --preset threads -R '^threads\.'

stage "Tests under the address and undefined-behaviour sanitizers"
build sanitize
ctest --preset sanitize -j "$jobs"

stage "clang-tidy"
find src tools -name '*.cpp' -not -path '*/windows/*' |
    xargs -P "$jobs" -n 1 clang-tidy -p build/native --quiet 2>&1 | sed '/warnings\? generated/d'

stage "All passed"
