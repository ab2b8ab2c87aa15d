#!/usr/bin/env bash
# Builds the saved-state fuzzer with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a fixed time, starting from the
# states of a fresh tap and analyzer that it writes itself. Skipped with a
# notice where clang cannot build a libFuzzer target.
# TESSALOOM_FUZZ_SECONDS sets the time (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${TESSALOOM_FUZZ_SECONDS:-60}"
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT

if ! command -v clang++ >/dev/null 2>&1 \
    || ! printf 'extern "C" int LLVMFuzzerTestOneInput (const unsigned char*, unsigned long) { return 0; }\n' \
        | clang++ -x c++ -fsanitize=fuzzer - -o "$probe/probe" >/dev/null 2>&1; then
    echo "Fuzzing skipped: clang with libFuzzer is not available on this machine."
    exit 0
fi

cmake --preset fuzz
cmake --build --preset fuzz --target tessaloom_state_fuzzer

corpus="$probe/corpus"
mkdir -p "$corpus"
TESSALOOM_FUZZ_SEEDS="$corpus" build-fuzz/tests/tessaloom_state_fuzzer \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/ "$corpus"
