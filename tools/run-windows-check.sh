#!/usr/bin/env bash
# Cross-builds the Windows x64 plug-in and the VST3 host test program with
# MinGW-w64, checks the DLL's exports and imports, and runs the host tests
# under Wine (inside a virtual X display: JUCE's message window needs one).
set -euo pipefail
cd "$(dirname "$0")/.."

root="$PWD/build-win"
bash tools/install-windows-deps.sh "$root/deps"

cmake -S . -B "$root/x64" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/MinGW-w64-x86_64.cmake" \
    -DTESSALOOM_WINDOWS_DEPS="$root/deps" \
    -DJUCE_DIR="$(dirname "$(ls /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake | head -n 1)")" \
    -DCMAKE_BUILD_TYPE=Release \
    -DTESSALOOM_BUILD_BENCHMARKS=OFF \
    -DTESSALOOM_WARNINGS_AS_ERRORS=ON
cmake --build "$root/x64" --target Tessaloom_VST3 tessaloom_vst3_host

bundle="$root/x64/plugin/Tessaloom_artefacts/Release/VST3/Tessaloom.vst3"
echo "-- exports and imports"
bash tests/check-windows-dll.sh "$bundle/Contents/x86_64-win/Tessaloom.vst3"
# The check must reject a DLL that needs the MinGW runtime DLLs, as one linked without -static does.
x86_64-w64-mingw32-g++-posix -shared -O2 -o "$root/runtime-fixture.dll" tests/fixtures/RuntimeDllFixture.cpp
if bash tests/check-windows-dll.sh "$root/runtime-fixture.dll" > /dev/null; then
    echo "the DLL check accepted a DLL that imports MinGW's runtime"
    exit 1
fi

# Without IPP, JUCE's FFT would fall back to its own engine, some 35 times slower than FFTW.
if ! grep -aq "fftw-3" "$bundle/Contents/x86_64-win/Tessaloom.vst3"; then
    echo "the DLL does not carry FFTW"
    exit 1
fi

echo "-- VST3 host tests under Wine"
export WINEPREFIX="$root/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export TESSALOOM_VST3_BUNDLE="Z:${bundle//\//\\}"
host="$(find "$root/x64/tests" -name "tessaloom_vst3_host.exe" | head -n 1)"
xvfb-run -a wine "$host"
