#!/bin/sh
# Fuzzes one target: run.sh <target> <seconds> [libFuzzer options]. The corpus grows from run to run
# in build/fuzz/<target>, and an input that fails is left beside it.
set -eu
cd "$(dirname "$0")/../.."
export FUZZ_TARGET="${1:?usage: run.sh <target> <seconds>}" FUZZ_SEEDS="build/fuzz/$1/corpus"
seconds=${2:?usage: run.sh <target> <seconds>}
shift 2

tools/packages.sh build fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p "$FUZZ_SEEDS"
exec tests/isolate.sh build/fuzz/tests/fuzzer "$FUZZ_SEEDS" -max_total_time="$seconds" -timeout=20 \
    -malloc_limit_mb=512 -close_fd_mask=3 -artifact_prefix="build/fuzz/$FUZZ_TARGET/" "$@"
