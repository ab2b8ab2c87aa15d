#!/usr/bin/env bash
# Cross-builds the Linux arm64 plug-ins, the tessaloom command, the unit suite
# and the VST3 host test program, and runs them under user-mode emulation
# (qemu-aarch64): the unit suite but the parts that spawn programs; the
# command-line tests of this machine's suite against the arm64 command; the
# demo's report, JSON and pictures of the two builds compared; the arm64 VST3
# plug-in loaded by the arm64 host program, its audio passed through bit for
# bit; and the arm64 Debian package, checked as the amd64 one is.
# Needs the Release build of this machine (build/) for its test program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-arm64-deps.sh

root="$PWD/build-arm64"
cmake -S . -B "$root" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/aarch64-linux-gnu.cmake" \
    -DJUCE_DIR="$(dirname "$(ls /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake | head -n 1)")" \
    -DCMAKE_BUILD_TYPE=Release \
    -DTESSALOOM_BUILD_BENCHMARKS=OFF \
    -DTESSALOOM_WARNINGS_AS_ERRORS=ON
cmake --build "$root" --target Tessaloom_VST3 Tessaloom_LV2 tessaloom_cli tessaloom_tests tessaloom_vst3_host

command="$root/tools/cli/tessaloom_cli_artefacts/Release/tessaloom"
bundle="$root/plugin/Tessaloom_artefacts/Release/VST3/Tessaloom.vst3"
host="$(find "$root/tests/tessaloom_vst3_host_artefacts" -type f -name tessaloom_vst3_host | head -n 1)"
readelf -h "$command" | grep -q "Machine: *AArch64" || { echo "$command is not an arm64 program"; exit 1; }

echo "-- the unit suite on arm64 (its lanes against the plain paths among it), under emulation"
# The tests that start a program of the build's (the command, the link peer, the artwork generator)
# leave out: an emulated program cannot start another arm64 one. The command-line tests run below,
# from this machine's suite, against the arm64 command.
# Split into as many shards as there are cores, each in an emulator of its own.
shards="$(nproc)"
pids=()
for ((shard = 0; shard < shards; ++shard)); do
    TESSALOOM_EMULATED=1 GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$shard" xvfb-run -a qemu-aarch64 "$root/tests/tessaloom_tests" --gtest_brief=1 \
        --gtest_filter="-CommandLine.*:AnotherBuild.*:LinkGroup.TapsInAnotherProcess*:LinkGroup.RandomBytesFromAnotherProcess*:LinkGroup.KilledProcesses*:PanelArtwork.Generator*" \
        > "$root/suite-$shard.log" 2>&1 &
    pids+=($!)
done
failed=0
for ((shard = 0; shard < shards; ++shard)); do
    wait "${pids[$shard]}" || { cat "$root/suite-$shard.log"; failed=1; }
done
[ "$failed" -eq 0 ]
tail -q -n 1 "$root"/suite-*.log

echo "-- the command-line tests against the arm64 command, and its demo against this machine's"
wrapper="$root/tessaloom-under-emulation"
printf '#!/bin/sh\nexec qemu-aarch64 %s "$@"\n' "$command" > "$wrapper"
chmod +x "$wrapper"
TESSALOOM_COMMAND="$wrapper" build/tests/tessaloom_tests --gtest_brief=1 --gtest_filter="CommandLine.*:AnotherBuild.*"

echo "-- the arm64 host program loads the arm64 VST3 plug-in, which passes audio through bit for bit"
TESSALOOM_VST3_BUNDLE="$bundle" qemu-aarch64 "$host" --gtest_brief=1 \
    --gtest_filter="Vst3Host.ScanFindsExactlyOneTessaloomByBrightmoss:Grid/PassThrough.OutputIsItsInputBitForBit/VST3_48000Hz_512_*"

echo "-- the arm64 Debian package: installed into a private root, used under emulation, removed; lintian"
package="$(bash tools/release/package-deb.sh "$root" "$root/packages" | tail -n 1)"
case "$package" in *_arm64.deb) ;; *) echo "not an arm64 package: $package"; exit 1 ;; esac
bash tools/release/check-deb.sh "$package" "$host"
