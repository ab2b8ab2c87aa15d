#!/usr/bin/env bash
# Makes the Debian package of a Linux Release build (amd64, or an arm64 cross
# build): the VST3 and LV2 bundles,
# the tessaloom command and its manual page, with dependencies computed from
# the binaries and those the editor loads at run time. File times are SOURCE_DATE_EPOCH (default: the last commit's),
# so the same build gives the same package.
# Usage: package-deb.sh BUILD OUTDIR   (prints the package's path)
set -euo pipefail
source "$(dirname "$0")/package-arguments.sh"

artefacts="$build/plugin/Tessaloom_artefacts/Release"
command="$(find "$build/tools/cli" -type f -name tessaloom -perm -u+x | head -n 1)"
for part in "$artefacts/VST3/$product.vst3" "$artefacts/LV2/$product.lv2" "$command"; do
    test -e "$part" || { echo "package-deb.sh: $part is not built" >&2; exit 1; }
done

# The architecture the build made, and the tools that read its binaries.
case "$(readelf -h "$command" | sed -n 's/^ *Machine: *//p')" in
    AArch64) arch=arm64 strip=aarch64-linux-gnu-strip ;;
    *X86-64) arch=amd64 strip=strip ;;
    *) echo "package-deb.sh: $command is of no architecture this script packages" >&2; exit 1 ;;
esac

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/tessaloom"
doc="$root/usr/share/doc/tessaloom"
install -d "$root/DEBIAN" "$root/usr/bin" "$root/usr/lib/vst3" "$root/usr/lib/lv2" "$root/usr/share/man/man1" "$doc"
cp -R "$artefacts/VST3/$product.vst3" "$root/usr/lib/vst3/"
cp -R "$artefacts/LV2/$product.lv2" "$root/usr/lib/lv2/"
install -m 0755 "$command" "$root/usr/bin/tessaloom"

# Debian's layout: binaries stripped, files 0644 and folders 0755.
find "$root/usr" -type d -exec chmod 0755 {} +
find "$root/usr" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/tessaloom"
binaries=("$root/usr/bin/tessaloom" $(find "$root/usr/lib" -type f -name '*.so'))
"$strip" --strip-unneeded --remove-section=.comment --remove-section=.note "${binaries[@]}"

# The manual page, with this release's version and date.
sed -e "s|@VERSION@|$version|" -e "s|@DATE@|$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)|" "$here/tessaloom.1" \
    | gzip -9n > "$root/usr/share/man/man1/tessaloom.1.gz"

# The licences: the project's, and the embedded fonts' licence in full.
{
    cat "$here/copyright"
    printf '\nLicense: OFL-1.1\n'
    sed -n '/^SIL OPEN FONT LICENSE/,$p' "$repo/resources/fonts/LICENSE-Liberation.txt" | sed -e 's/^$/./' -e 's/^/ /'
} > "$doc/copyright"
# The changelog: this version's entries of CHANGELOG.md, in Debian's form.
entries="$(awk -v heading="## $version" '$0 == heading { found = 1; next } found && /^## / { exit } found' "$repo/CHANGELOG.md" \
           | sed -n -e 's/^- /  * /p;t' -e 's/^  \([^ ]\)/    \1/p')"
[ -n "$entries" ] || { echo "package-deb.sh: CHANGELOG.md has no entries for $version" >&2; exit 1; }
printf 'tessaloom (%s) unstable; urgency=medium\n\n%s\n\n -- %s <releases@tessaloom.invalid>  %s\n' \
    "$version" "$entries" "$company" "$(date -u -R -d "@$SOURCE_DATE_EPOCH")" | gzip -9n > "$doc/changelog.gz"
chmod 0644 "$doc/copyright" "$doc/changelog.gz" "$root/usr/share/man/man1/tessaloom.1.gz"

# Dependencies from the libraries the binaries link, and those JUCE's editor loads at run time: X11
# and its extensions, without which no window opens, and those it uses when they are there.
mkdir -p "$work/debian"
printf 'Source: tessaloom\n\nPackage: tessaloom\nArchitecture: any\n' > "$work/debian/control"
depends="$(cd "$work" && dpkg-architecture -a "$arch" -c dpkg-shlibdeps -O "${binaries[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p'), libx11-6, libxext6"
recommends="libxcursor1, libxinerama1, libxrandr2, libxss1"
cat > "$root/DEBIAN/control" <<CONTROL
Package: tessaloom
Version: $version
Architecture: $arch
Maintainer: $company <releases@tessaloom.invalid>
Installed-Size: $(du -sk --apparent-size "$root/usr" | cut -f1)
Depends: $depends
Recommends: $recommends
Section: sound
Priority: optional
Homepage: https://tessaloom.invalid/
Description: multi-track masking analyzer (VST3 and LV2 plug-in)
 Tessaloom shows where the tracks of a mix cover each other up. The same
 plug-in sits on every track: each tap passes its audio through untouched,
 and the one instance switched to analyzer measures every track in
 fractional-octave bands, ranks the worst clashes and words advice.
 .
 This package holds the VST3 and LV2 plug-ins and the tessaloom command,
 which runs the same analysis over a mix's stems on disk.
CONTROL
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
package="$out/tessaloom_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$package" > /dev/null
echo "$package"
