#!/usr/bin/env bash
# Makes a release of the commit checked out, from a clean copy of it: the
# Windows installer and a zip of the Windows VST3 bundle (both with the
# licences), the Windows DLL's debugging symbols, the Debian packages of the
# Linux builds (amd64, and arm64 cross-built), the commit's source with a list of the third-party sources'
# versions, and SHA256SUMS, all written into OUTDIR. Every file time is the
# commit's (SOURCE_DATE_EPOCH, which the compilers also take for __DATE__ and
# __TIME__) and every build path, the third-party libraries' included, is
# mapped out of the binaries, so two runs on one commit give the same bytes,
# from any clone and any temporary folder. Nothing is left behind outside
# OUTDIR and the clone's own build-win/ (the Windows libraries, built once).
# Usage: make-release.sh OUTDIR
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:?usage: make-release.sh OUTDIR}")"

if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
    echo "make-release.sh: the working tree has changes that are not committed; a release is made of a commit" >&2
    exit 2
fi

bash "$repo/tools/install-deps.sh"
export SOURCE_DATE_EPOCH="$(git -C "$repo" log -1 --format=%ct)"
# One place for every run, so that the paths the compilers see (mapped out of the binaries
# anyway) and so the compiler cache's entries are the same from run to run.
work="${TMPDIR:-/tmp}/tessaloom-release-$(id -u)"
exec 9> "$work.lock"
flock -n 9 || { echo "make-release.sh: another release is being made in $work" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work" "$work.lock"' EXIT

echo "== a clean copy of $(git -C "$repo" rev-parse --short HEAD)"
mkdir "$work/src"
git -C "$repo" archive HEAD | tar -x -C "$work/src"
deps="$repo/build-win/deps"
prefixMap="-ffile-prefix-map=$work=. -ffile-prefix-map=$deps=windows-deps"

echo "== Linux Release build"
cmake -S "$work/src" -B "$work/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSALOOM_BUILD_BENCHMARKS=OFF -DTESSALOOM_BUILD_TESTS=OFF \
    -DCMAKE_C_FLAGS="$prefixMap" -DCMAKE_CXX_FLAGS="$prefixMap" > /dev/null
cmake --build "$work/linux" --target Tessaloom_VST3 Tessaloom_LV2 tessaloom_cli

echo "== Linux arm64 Release build"
bash "$work/src/tools/install-arm64-deps.sh"
cmake -S "$work/src" -B "$work/arm64" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$work/src/cmake/toolchains/aarch64-linux-gnu.cmake" \
    -DJUCE_DIR="$(dirname "$(ls /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake | head -n 1)")" \
    -DCMAKE_BUILD_TYPE=Release -DTESSALOOM_BUILD_BENCHMARKS=OFF -DTESSALOOM_BUILD_TESTS=OFF \
    -DCMAKE_C_FLAGS="$prefixMap" -DCMAKE_CXX_FLAGS="$prefixMap" > /dev/null
cmake --build "$work/arm64" --target Tessaloom_VST3 Tessaloom_LV2 tessaloom_cli

echo "== Windows x64 Release build"
# The cross build's third-party libraries are the working tree's, built once from Debian's sources.
bash "$work/src/tools/install-windows-deps.sh" "$deps"
cmake -S "$work/src" -B "$work/windows" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$work/src/cmake/toolchains/MinGW-w64-x86_64.cmake" \
    -DTESSALOOM_WINDOWS_DEPS="$deps" \
    -DJUCE_DIR="$(dirname "$(ls /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake | head -n 1)")" \
    -DCMAKE_BUILD_TYPE=Release -DTESSALOOM_BUILD_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$prefixMap" -DCMAKE_CXX_FLAGS="$prefixMap" > /dev/null
cmake --build "$work/windows" --target Tessaloom_VST3

echo "== packages"
mkdir -p "$out"
bash "$work/src/tools/release/package-deb.sh" "$work/linux" "$out"
bash "$work/src/tools/release/package-deb.sh" "$work/arm64" "$out"
bash "$work/src/tools/release/package-windows.sh" "$work/windows" "$out"
source "$work/linux/identity.env"

echo "== the source"
git -C "$repo" archive --format=tar --prefix="tessaloom-$version/" HEAD | gzip -9n > "$out/tessaloom-$version-source.tar.gz"
bash "$work/src/tools/release/collect-licences.sh" "$deps" "$work/licences"
cp "$work/licences/THIRD-PARTY.txt" "$out/tessaloom-$version-third-party.txt"
touch -d "@$SOURCE_DATE_EPOCH" "$out/tessaloom-$version-third-party.txt"

(cd "$out" && sha256sum "tessaloom_${version}_"*.deb "$product-$version-win64-setup.exe" "$product-$version-win64-vst3.zip" \
    "$product-$version-win64.debug" "tessaloom-$version-source.tar.gz" "tessaloom-$version-third-party.txt" > SHA256SUMS)
cat "$out/SHA256SUMS"
