#!/usr/bin/env bash
# Installs the Debian package into a private root (dpkg --root: nothing of the
# machine's own is touched, no root needed), checks what users run from it (the
# command's demo, its manual page, the LV2 plug-in as lv2ls lists it, the VST3
# plug-in loaded by the host test program), removes it and checks that none of
# its files is left; then lintian, which must report no error.
# A package of another architecture (arm64) is used under user-mode emulation,
# with the host test program of its own build.
# Usage: check-deb.sh PACKAGE HOST_TEST_PROGRAM
set -euo pipefail
package="$(realpath "${1:?usage: check-deb.sh PACKAGE HOST_TEST_PROGRAM}")"
host="$(realpath "${2:?usage: check-deb.sh PACKAGE HOST_TEST_PROGRAM}")"

arch="$(dpkg-deb --field "$package" Architecture)"
case "$arch" in
    amd64) bundleArch=x86_64-linux ;;
    arm64) bundleArch=aarch64-linux ;;
    *) echo "check-deb.sh: no check for $arch packages"; exit 1 ;;
esac
run=()
[ "$arch" = "$(dpkg --print-architecture)" ] || run=(qemu-aarch64)

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The libraries it depends on are the machine's, not the private root's.
dpkgRoot=(dpkg --root="$root" --force-depends --force-not-root --force-bad-path --log=/dev/null)

echo "-- installs"
[ ${#run[@]} -eq 0 ] || "${dpkgRoot[@]}" --add-architecture "$arch"
"${dpkgRoot[@]}" --install "$package" > "$root/dpkg.log" 2>&1 || { cat "$root/dpkg.log"; exit 1; }
for file in usr/bin/tessaloom usr/lib/vst3/Tessaloom.vst3/Contents/$bundleArch/Tessaloom.so usr/lib/lv2/Tessaloom.lv2/manifest.ttl \
            usr/share/man/man1/tessaloom.1.gz usr/share/doc/tessaloom/copyright; do
    test -f "$root/$file" || { echo "the package did not install /$file"; exit 1; }
done

echo "-- it depends on the X libraries the editor loads, and recommends those it uses when there"
control="$(dpkg-deb --field "$package" Depends Recommends)"
for library in libx11-6 libxext6; do
    grep -q "^Depends:.*\b$library\b" <<< "$control" || { echo "Depends does not name $library: $control"; exit 1; }
done
grep -q "^Recommends: libxcursor1, libxinerama1, libxrandr2, libxss1$" <<< "$control" || { echo "Recommends: $control"; exit 1; }

echo "-- every stanza of its copyright file names files that exist in the source"
copyright="$root/usr/share/doc/tessaloom/copyright"
repo="$(cd "$(dirname "$0")/../.." && pwd)"
while read -r pattern; do
    compgen -G "$repo/$pattern" > /dev/null || { echo "the copyright file names $pattern, which the source does not hold"; exit 1; }
done < <(sed -n 's/^Files: //p' "$copyright" | tr ' ' '\n' | grep -v '^$')

echo "-- the command runs its demo"
"${run[@]}" "$root/usr/bin/tessaloom" --demo > "$root/demo.txt"
grep -q "^Tessaloom analysis of 4 stems, 30.0 s at 48000 Hz" "$root/demo.txt" || { cat "$root/demo.txt"; exit 1; }

echo "-- the manual page renders"
MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/tessaloom.1.gz" > "$root/man.txt" 2> "$root/man-warnings.txt"
if [ -s "$root/man-warnings.txt" ]; then
    echo "the manual page has warnings:"
    cat "$root/man-warnings.txt"
    exit 1
fi
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" AUTHOR "REPORTING BUGS" COPYRIGHT; do
    grep -q "^$heading" "$root/man.txt" || { echo "the manual page has no $heading"; exit 1; }
done
# Every option the command's help prints has an entry of its own.
while read -r option; do
    grep -qE "^ +${option}( |,|$)" "$root/man.txt" || { echo "the manual page does not describe $option"; exit 1; }
done < <("${run[@]}" "$root/usr/bin/tessaloom" --help | grep -oE '^  --?[a-z-]*' | tr -d ' ' | sort -u)

echo "-- lv2ls lists the installed plug-in"
# LV2's own vocabulary from the copy JUCE carries, as the build's bundle check reads it.
vocabulary="${JUCE_MODULES_DIR:-/usr/share/juce/modules}/juce_audio_processors/format_types/LV2_SDK/lv2/lv2"
mkdir "$root/lv2path"
ln -s "$root/usr/lib/lv2/Tessaloom.lv2" "$root/lv2path/Tessaloom.lv2"
for part in "$vocabulary"/*/; do
    [ -f "$part/manifest.ttl" ] && ln -s "${part%/}" "$root/lv2path/$(basename "$part").lv2"
done
LV2_PATH="$root/lv2path" lv2ls | grep -qx "urn:tessaloom:analyzer" || { echo "lv2ls does not list urn:tessaloom:analyzer"; exit 1; }

echo "-- the host test program loads the installed VST3 and it passes audio through"
TESSALOOM_VST3_BUNDLE="$root/usr/lib/vst3/Tessaloom.vst3" "${run[@]}" "$host" --gtest_brief=1 \
    --gtest_filter="Vst3Host.ScanFindsExactlyOneTessaloomByBrightmoss:Grid/PassThrough.OutputIsItsInputBitForBit/VST3_44100Hz_512_stereo_tap"

echo "-- removal leaves none of its files"
listed="$(dpkg-deb --contents "$package" | awk '{ print $NF }' | sed 's|^\./||')"
"${dpkgRoot[@]}" --purge tessaloom > "$root/dpkg.log" 2>&1 || { cat "$root/dpkg.log"; exit 1; }
left=0
while read -r path; do
    if [ -n "$path" ] && [ -f "$root/$path" ]; then
        echo "left behind: /$path"
        left=1
    fi
done <<< "$listed"
[ "$(find "$root/usr" -mindepth 1 2> /dev/null | wc -l)" -eq 0 ] || { find "$root/usr"; left=1; }
[ "$left" -eq 0 ]

echo "-- lintian: no errors (what it says besides is listed)"
lintian --fail-on error --display-level ">=warning" "$package" 2>&1 | grep -v "running with root privileges is not recommended" || true
lintian --fail-on error "$package" > /dev/null 2>&1 || { echo "lintian reports errors"; exit 1; }
