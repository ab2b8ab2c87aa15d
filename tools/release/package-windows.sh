#!/usr/bin/env bash
# Makes the Windows packages of a Windows x64 Release build: the installer
# (NSIS) and a zip of the VST3 bundle for those who install by hand, each with
# the licences beside the bundle, and the DLL's debugging symbols in a file of
# their own (the packaged DLL is stripped, and names that file). File times
# are SOURCE_DATE_EPOCH (default: the last commit's), so the same build gives
# the same files.
# Usage: package-windows.sh BUILD OUTDIR   (prints the packages' paths)
set -euo pipefail
source "$(dirname "$0")/package-arguments.sh"

bundle="$build/plugin/Tessaloom_artefacts/Release/VST3/$product.vst3"
test -f "$bundle/Contents/x86_64-win/$product.vst3" || { echo "package-windows.sh: $bundle is not built" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -R "$bundle" "$work/"

# The shipped DLL without its symbols and debugging sections, which go to a file of their own.
dll="$work/$product.vst3/Contents/x86_64-win/$product.vst3"
symbols="$out/$product-$version-win64.debug"
x86_64-w64-mingw32-objcopy --only-keep-debug "$dll" "$symbols"
x86_64-w64-mingw32-strip --strip-all "$dll"
(cd "$out" && x86_64-w64-mingw32-objcopy --add-gnu-debuglink="$(basename "$symbols")" "$dll")
chmod 0644 "$symbols"
touch -d "@$SOURCE_DATE_EPOCH" "$symbols"

deps="$(sed -n 's/^TESSALOOM_WINDOWS_DEPS:[A-Z]*=//p' "$build/CMakeCache.txt")"
bash "$here/collect-licences.sh" "$deps" "$work/Licences"
find "$work/$product.vst3" "$work/Licences" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# The zip: sorted, without extra attributes, in UTC.
zipFile="$out/$product-$version-win64-vst3.zip"
rm -f "$zipFile"
(cd "$work" && find "$product.vst3" Licences | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$zipFile")

# The installer's lists of what it installs and removes, file by file (folders after their files):
# the bundle, and the licences.
include="$work/bundle.nsh"
lists() {
    local name="$1" from="$2"
    echo "!macro INSTALL_$name target"
    (cd "$from" && find . -type f | LC_ALL=C sort) | while read -r file; do
        folder="$(dirname "${file#./}")"
        [ "$folder" = "." ] && folder="" || folder="\\${folder//\//\\}"
        echo "    SetOutPath \"\${target}$folder\""
        echo "    File \"$from/${file#./}\""
    done
    echo '!macroend'
    echo "!macro REMOVE_$name target"
    (cd "$from" && find . -type f | LC_ALL=C sort) | while read -r file; do
        name="${file#./}"
        echo "    Delete \"\${target}\\${name//\//\\}\""
    done
    (cd "$from" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r folder; do
        name="${folder#./}"
        echo "    RMDir \"\${target}\\${name//\//\\}\""
    done
    echo '    RMDir "${target}"'
    echo '!macroend'
}
{
    lists BUNDLE "$work/$product.vst3"
    lists LICENCES "$work/Licences"
} > "$include"

installer="$out/$product-$version-win64-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 \
    -DPRODUCT="$product" -DCOMPANY="$company" -DVERSION="$version" -DOUTFILE="$installer" \
    -DBUNDLEKB="$(du -sk --apparent-size "$work/$product.vst3" "$work/Licences" | awk '{ s += $1 } END { print s }')" \
    -DLICENCE="$work/Licences/COPYING.txt" -DICON="$here/tessaloom.ico" -DSIDE="$here/installer-side.bmp" \
    -X"!include \"$include\"" "$here/installer.nsi" > /dev/null

echo "$installer"
echo "$zipFile"
echo "$symbols"
