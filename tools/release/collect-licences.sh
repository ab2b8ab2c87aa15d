#!/usr/bin/env bash
# Gathers the licences the Windows packages carry beside the plug-in: the
# project's (GPL-3.0-or-later, in full), the embedded typefaces' (the OFL with
# their copyright lines), JUCE's, and those of the libraries linked into the
# DLL from the cross build's third-party prefix, with a list naming each
# version.
# Usage: collect-licences.sh DEPS OUTDIR
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
deps="$(realpath "${1:?usage: collect-licences.sh DEPS OUTDIR}")"
out="$(realpath -m "${2:?usage: collect-licences.sh DEPS OUTDIR}")"
test -f "$deps/share/licences/VERSIONS" || { echo "collect-licences.sh: $deps holds no licences; run install-windows-deps.sh" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
cp /usr/share/common-licenses/GPL-3 "$out/COPYING.txt"
cp "$repo/resources/fonts/LICENSE-Liberation.txt" "$out/Fonts-OFL-1.1.txt"
cp /usr/share/doc/juce-modules-source/copyright "$out/JUCE.txt"

for library in fftw libjpeg-turbo libpng zlib; do
    mkdir -p "$out/$library"
    for file in "$deps/share/licences/$library"/*; do
        cp "$file" "$out/$library/$(basename "$file").txt"
    done
done

{
    echo "Tessaloom is free software under the GNU General Public License, version 3 or"
    echo "(at your option) any later version: COPYING.txt. Its source is published with"
    echo "each release (tessaloom-VERSION-source.tar.gz)."
    echo
    echo "The plug-in also holds, compiled in:"
    echo "  JUCE $(dpkg-query -W -f='${Version}' juce-modules-source) (Debian's juce-modules-source), under the GPL-3: JUCE.txt"
    echo "  Liberation Sans and Liberation Mono 2.1.5, under the SIL Open Font License 1.1: Fonts-OFL-1.1.txt"
    while read -r name version; do
        case "$name" in
            fftw3) echo "  FFTW $version (single precision), under the GPL-2 or later: fftw/" ;;
            libjpeg-turbo) echo "  libjpeg-turbo $version, under the IJG and modified BSD licences: libjpeg-turbo/" ;;
            libpng1.6) echo "  libpng $version, under the libpng licence: libpng/" ;;
            zlib*) echo "  zlib, from Debian's libz-mingw-w64 ${version#* }, under the zlib licence: zlib/" ;;
        esac
    done < "$deps/share/licences/VERSIONS"
    echo
    echo "Each library was built unmodified from Debian 12's source package of that version."
} > "$out/THIRD-PARTY.txt"

find "$out" -type f -exec chmod 0644 {} +
