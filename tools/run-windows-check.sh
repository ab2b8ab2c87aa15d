#!/usr/bin/env bash
# Cross-builds the Windows x64 plug-in, the VST3 host test programs and the
# screenshots program with MinGW-w64, checks the DLL's exports and imports,
# and runs under Wine (inside a virtual X display: JUCE's message window needs
# one) the host tests, the editors in a host window at 100 % and at 150 %, and
# a comparison of the faces drawn offscreen under Windows with the Linux ones;
# then its installer, installed, loaded and uninstalled, and its zip, which must
# hold the licences beside the bundle.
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
cmake --build "$root/x64" --target Tessaloom_VST3 tessaloom_vst3_host tessaloom_vst3_editor_host tessaloom_screenshots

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
windowsPath() { local p="$1"; echo "Z:${p//\//\\}"; }
export TESSALOOM_VST3_BUNDLE="$(windowsPath "$bundle")"
host="$(find "$root/x64/tests" -name "tessaloom_vst3_host.exe" | head -n 1)"
xvfb-run -a wine "$host"

# The faces as the Windows build draws them offscreen: the demo song through real taps.
echo "-- the faces drawn offscreen under Windows"
renders="$root/renders"
rm -rf "$renders" && mkdir -p "$renders"
xvfb-run -a -s "-screen 0 1920x1200x24" wine "$(find "$root/x64/tools/screenshots" -name "tessaloom_screenshots.exe" | head -n 1)" "$(windowsPath "$renders")"
for face in panel-analyzer panel-tap; do
    test -s "$renders/$face.png" || { echo "the Windows build drew no $face.png"; exit 1; }
done

# The editors in a host window, at a display of 96 dpi (100 %) and of 144 dpi (150 %; the
# screen is large enough for the analyzer face at that scale),
# each in a Wine prefix of its own so that the setting cannot leak between them.
editorHost="$(find "$root/x64/tests" -name "tessaloom_vst3_editor_host.exe" | head -n 1)"
# The editor tests read the screens' counters where the DLL keeps them: their offsets in it, from
# the symbol table the built DLL keeps (the packaged one is stripped).
dll="$bundle/Contents/x86_64-win/Tessaloom.vst3"
imageBase="$(x86_64-w64-mingw32-objdump -p "$dll" | awk '/^ImageBase/ { print $2 }')"
offsetOf() { printf '%x' $(( 0x$(x86_64-w64-mingw32-nm "$dll" | awk -v s="$1" '$2 == "D" && $3 == s { print $1 }') - 0x$imageBase )); }
export TESSALOOM_SCREEN_COUNTERS="$(offsetOf _ZN3tsl2ui6Screen6paintsE),$(offsetOf _ZN3tsl2ui6Screen6framesE)"
export TESSALOOM_LINUX_RENDERS="$(windowsPath "$PWD/docs")" TESSALOOM_FACE_RENDERS="$(windowsPath "$renders")"
for dpi in 96 144; do
    echo "-- editors in a host window at $dpi dpi"
    export WINEPREFIX="$root/wine-$dpi" TESSALOOM_DISPLAY_SCALE="$(awk "BEGIN { print $dpi / 96 }")"
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f > /dev/null
    wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f > /dev/null
    wineserver -w
    filter="*"
    [ "$dpi" = 96 ] || filter="EditorWindow.*"
    xvfb-run -a -s "-screen 0 2560x1600x24" wine "$editorHost" --gtest_filter="$filter"
done

# The installer of this build, run as a user would run it silently, in a prefix of its own.
echo "-- the installer: installs, the host test program loads what it installed, uninstalls leaving nothing"
packages="$(bash tools/release/package-windows.sh "$root/x64" "$root/packages")"
installer="$(sed -n 1p <<< "$packages")"
zip="$(sed -n 2p <<< "$packages")"
for file in Tessaloom.vst3/Contents/x86_64-win/Tessaloom.vst3 Licences/COPYING.txt Licences/Fonts-OFL-1.1.txt Licences/JUCE.txt \
            Licences/THIRD-PARTY.txt Licences/fftw/COPYING.txt Licences/libjpeg-turbo/LICENSE.md.txt Licences/libpng/LICENSE.txt Licences/zlib/copyright.txt; do
    unzip -l "$zip" | grep -q " $file$" || { echo "the zip does not hold $file"; exit 1; }
done
rm -rf "$root/wine-installer"
bash tools/release/check-windows-installer.sh "$installer" "$host" "$root/wine-installer"
