#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a fixed time: the saved-state
# loader from the states of a fresh tap and analyzer, the command line's stem
# readers from a small file of each format, both written by the fuzzers
# themselves. Fails where clang cannot build a libFuzzer target: a fuzzer
# that did not run has found nothing.
# TESSALOOM_FUZZ_SECONDS sets each one's time (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${TESSALOOM_FUZZ_SECONDS:-60}"
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT

if ! command -v clang++ >/dev/null 2>&1 \
    || ! printf 'extern "C" int LLVMFuzzerTestOneInput (const unsigned char*, unsigned long) { return 0; }\n' \
        | clang++ -x c++ -fsanitize=fuzzer - -o "$probe/probe" >/dev/null 2>&1; then
    echo "Cannot fuzz: clang with libFuzzer is not available on this machine (the test script installs clang)." >&2
    exit 1
fi

cmake --preset fuzz
cmake --build --preset fuzz --target tessaloom_state_fuzzer tessaloom_stem_fuzzer

# JUCE puts a console program under a folder of its build type.
stemFuzzer="$(find build-fuzz/tests/tessaloom_stem_fuzzer_artefacts -type f -name tessaloom_stem_fuzzer | head -n 1)"

# What the system's codec libraries lose themselves is theirs (the file says what and why).
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan-suppressions.txt"

# A loaded state may set LINK to a group: the fuzzers' groups are their own, never a session's.
export TESSALOOM_LINK_SCOPE="fz$(( $$ % 10000 ))"

for fuzzer in build-fuzz/tests/tessaloom_state_fuzzer "$stemFuzzer"; do
    corpus="$probe/$(basename "$fuzzer")"
    mkdir -p "$corpus"
    TESSALOOM_FUZZ_SEEDS="$corpus" "$fuzzer" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/ "$corpus"
done
