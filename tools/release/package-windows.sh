#!/usr/bin/env bash
# Makes the Windows packages of a Windows x64 Release build: the installer
# (NSIS) and a zip of the VST3 bundle for those who install by hand. File
# times are SOURCE_DATE_EPOCH (default: the last commit's), so the same build
# gives the same files.
# Usage: package-windows.sh BUILD OUTDIR   (prints the packages' paths)
set -euo pipefail
source "$(dirname "$0")/package-arguments.sh"

bundle="$build/plugin/Tessaloom_artefacts/Release/VST3/$product.vst3"
test -f "$bundle/Contents/x86_64-win/$product.vst3" || { echo "package-windows.sh: $bundle is not built" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -R "$bundle" "$work/"
find "$work/$product.vst3" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# The zip: sorted, without extra attributes, in UTC.
zipFile="$out/$product-$version-win64-vst3.zip"
rm -f "$zipFile"
(cd "$work" && find "$product.vst3" | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$zipFile")

# The installer's lists of what it installs and removes, file by file (folders after their files).
include="$work/bundle.nsh"
{
    echo '!macro INSTALL_BUNDLE target'
    (cd "$work/$product.vst3" && find . -type f | LC_ALL=C sort) | while read -r file; do
        folder="$(dirname "${file#./}")"
        [ "$folder" = "." ] && folder="" || folder="\\${folder//\//\\}"
        echo "    SetOutPath \"\${target}$folder\""
        echo "    File \"$work/$product.vst3/${file#./}\""
    done
    echo '!macroend'
    echo '!macro REMOVE_BUNDLE target'
    (cd "$work/$product.vst3" && find . -type f | LC_ALL=C sort) | while read -r file; do
        name="${file#./}"
        echo "    Delete \"\${target}\\${name//\//\\}\""
    done
    (cd "$work/$product.vst3" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r folder; do
        name="${folder#./}"
        echo "    RMDir \"\${target}\\${name//\//\\}\""
    done
    echo '    RMDir "${target}"'
    echo '!macroend'
} > "$include"

installer="$out/$product-$version-win64-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 \
    -DPRODUCT="$product" -DCOMPANY="$company" -DVERSION="$version" -DOUTFILE="$installer" \
    -DBUNDLEKB="$(du -sk --apparent-size "$work/$product.vst3" | cut -f1)" \
    -X"!include \"$include\"" "$here/installer.nsi" > /dev/null

echo "$installer"
echo "$zipFile"
