#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test: the
# whole suite in Release, the threading tests again under ThreadSanitizer, the
# unit suite and the editor's host-window tests under AddressSanitizer with
# UndefinedBehaviorSanitizer, the saved-state loader and the command line's
# stem readers under libFuzzer for a minute each, the Linux arm64 build,
# cross-compiled and tested under user-mode emulation, then the Windows x64
# build, cross-compiled and loaded by a VST3 host under Wine. The Debian
# packages and the Windows installer of those builds are installed, used and
# removed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

echo "== Release build and test suite =="
cmake --preset release
cmake --build --preset release
ctest --preset release -j "$(nproc)"

echo "== The Debian package of that build: installed into a private root, used, removed; lintian =="
package="$(bash tools/release/package-deb.sh build build/packages | tail -n 1)"
bash tools/release/check-deb.sh "$package" "$(find build/tests/tessaloom_vst3_host_artefacts -type f -name tessaloom_vst3_host | head -n 1)"

echo "== Linux arm64: cross build, the unit suite and the command under emulation, its VST3 host test, its Debian package =="
bash tools/run-arm64-check.sh

echo "== The unit suite again in one process, shuffled, twice: no test leans on another's leftovers =="
build/tests/tessaloom_tests --gtest_shuffle --gtest_repeat=2 --gtest_brief=1

echo "== ThreadSanitizer: registry, ring buffer, role and link switching, audio path and transform planner =="
cmake --preset tsan
cmake --build --preset tsan --target tessaloom_tests
ctest --preset tsan

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the whole unit suite, damaged saved states included, and the editor in a host window =="
cmake --preset asan
cmake --build --preset asan --target tessaloom_tests tessaloom_vst3_editor_host
ctest --preset asan -j "$(nproc)"

echo "== libFuzzer: the saved-state loader and the stem readers, for a fixed time each =="
bash tools/run-fuzzer.sh

echo "== Windows x64: MinGW cross build, DLL checks, VST3 host tests under Wine =="
bash tools/run-windows-check.sh
