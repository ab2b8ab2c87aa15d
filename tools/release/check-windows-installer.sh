#!/usr/bin/env bash
# Runs the Windows installer silently in a Wine prefix of its own, checks that
# the bundle landed in the common VST3 folder, stripped, the licences beside
# the uninstaller and the uninstaller in the list of programs with its icon,
# loads the installed bundle with the VST3 host test program (one instance
# passing audio through bit for bit), runs the uninstaller silently and checks
# that the prefix's program folders and the list of programs are as they were
# before.
# Usage: check-windows-installer.sh INSTALLER HOST_TEST_PROGRAM PREFIX
set -euo pipefail
installer="$(realpath "${1:?usage: check-windows-installer.sh INSTALLER HOST_TEST_PROGRAM PREFIX}")"
host="$(realpath "${2:?usage: check-windows-installer.sh INSTALLER HOST_TEST_PROGRAM PREFIX}")"
export WINEPREFIX="$(realpath -m "${3:?usage: check-windows-installer.sh INSTALLER HOST_TEST_PROGRAM PREFIX}")"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
windowsPath() { local p="$1"; echo "Z:${p//\//\\}"; }

wineboot --init > /dev/null 2>&1
wineserver -w
drive="$WINEPREFIX/drive_c"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaloom'
snapshot() { (cd "$drive" && find "Program Files" "Program Files (x86)" 2> /dev/null | LC_ALL=C sort); }
before="$(snapshot)"

echo "-- installs silently"
wine "$(windowsPath "$installer")" /S
wineserver -w
bundle="$drive/Program Files/Common Files/VST3/Tessaloom.vst3"
uninstaller="$drive/Program Files/Brightmoss/Tessaloom/Uninstall.exe"
test -f "$bundle/Contents/x86_64-win/Tessaloom.vst3" || { echo "the bundle is not in the common VST3 folder"; exit 1; }
test -f "$uninstaller" || { echo "no uninstaller"; exit 1; }
wine reg query "$key" /v DisplayVersion 2> /dev/null | tr -d '\r' | grep -q "REG_SZ" || { echo "no entry in the list of programs"; exit 1; }
wine reg query "$key" /v DisplayIcon 2> /dev/null | tr -d '\r' | grep -q 'Uninstall.exe",0' || { echo "the entry in the list of programs has no icon"; exit 1; }

echo "-- the licences are installed beside the uninstaller, and the DLL carries no debugging sections"
licences="$drive/Program Files/Brightmoss/Tessaloom/Licences"
for file in COPYING.txt Fonts-OFL-1.1.txt JUCE.txt THIRD-PARTY.txt fftw/COPYING.txt libjpeg-turbo/LICENSE.md.txt libpng/LICENSE.txt zlib/copyright.txt; do
    test -s "$licences/$file" || { echo "the installer did not install Licences/$file"; exit 1; }
done
grep -q "GNU GENERAL PUBLIC LICENSE" "$licences/COPYING.txt" && grep -q "Reserved Font Name Liberation" "$licences/Fonts-OFL-1.1.txt" \
    || { echo "the licence texts are not whole"; exit 1; }
if x86_64-w64-mingw32-objdump -h "$bundle/Contents/x86_64-win/Tessaloom.vst3" | grep -q '\.debug_'; then
    echo "the installed DLL carries debugging sections"
    exit 1
fi

echo "-- the host test program loads the installed bundle and it passes audio through"
TESSALOOM_VST3_BUNDLE='C:\Program Files\Common Files\VST3\Tessaloom.vst3' xvfb-run -a wine "$host" --gtest_brief=1 \
    --gtest_filter="Vst3Host.ScanFindsExactlyOneTessaloomByBrightmoss:Grid/PassThrough.OutputIsItsInputBitForBit/VST3_44100Hz_512_stereo_tap"

echo "-- uninstalls silently, leaving what was there before"
wine 'C:\Program Files\Brightmoss\Tessaloom\Uninstall.exe' /S
wineserver -w
# The uninstaller runs from a copy of itself, which ends after the call returns.
for _ in $(seq 1 50); do
    [ -e "$uninstaller" ] || break
    sleep 0.2
done
after="$(snapshot)"
if [ "$before" != "$after" ]; then
    echo "the uninstaller left or removed:"
    diff <(echo "$before") <(echo "$after") || true
    exit 1
fi
if wine reg query "$key" > /dev/null 2>&1; then
    echo "the entry in the list of programs is still there"
    exit 1
fi
