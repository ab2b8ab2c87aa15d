#!/usr/bin/env bash
# What the Windows x64 cross build needs, from Debian's archive only: the
# MinGW-w64 compilers, Wine and Xvfb to run the result, zlib for MinGW, and
# static MinGW builds of libpng, libjpeg and single-precision FFTW made from
# Debian's own source packages (Debian ships none of them for MinGW), with
# their licences and versions in PREFIX/share/licences for the packages.
# Their sources' paths are mapped out of what is built, so the same bytes come
# from any PREFIX. The sources are fetched through an apt configuration of
# this script's own: nothing is added to the system's.
# Usage: install-windows-deps.sh PREFIX
# Does nothing that is already done.
set -euo pipefail
prefix="$(realpath -m "${1:?usage: install-windows-deps.sh PREFIX}")"
toolchain="$(realpath "$(dirname "$0")/../cmake/toolchains/MinGW-w64-x86_64.cmake")"

packages=(mingw-w64 wine wine64 xvfb xauth libz-mingw-w64-dev dpkg-dev cmake ninja-build binutils-mingw-w64-x86-64)
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

licences="$prefix/share/licences"
built=0
if [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/lib/libfftw3f.a" ] && [ -f "$licences/VERSIONS" ]; then
    built=1
fi

if [ ${#missing[@]} -gt 0 ]; then
    $sudo apt-get update -qq
    echo "Installing: ${missing[*]}"
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ $built -eq 1 ]; then
    exit 0
fi

work="$prefix/src"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# Where the compilers see the sources, for what they write into the libraries (assertions' file names).
prefixMap="-ffile-prefix-map=$work=windows-deps"
common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCMAKE_C_FLAGS="$prefixMap")

# apt-get source needs the archive's source lists, which Debian's images leave out: a private
# list of the archive this machine takes its packages from (a mirror too), used for this fetch alone.
apt="$work/apt"
archive="$(apt-cache policy | sed -n 's|^ *[0-9]* \([a-z+]*://[^ ]*\) bookworm/main .*Packages$|\1|p' | head -n 1)"
mkdir -p "$apt/sources" "$apt/lists/partial" "$apt/cache/archives/partial"
printf '%s\n' "Types: deb-src" "URIs: ${archive:-http://deb.debian.org/debian}" "Suites: bookworm" "Components: main" \
    "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" > "$apt/sources/debian-src.sources"
privateApt=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/sources" -o Dir::State::Lists="$apt/lists"
            -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root)
apt-get "${privateApt[@]}" update -qq

# The versions of Debian 12 proper, not of its security updates (whose source
# may have left the mirror).
apt-get "${privateApt[@]}" source -qq --download-only libjpeg-turbo/bookworm libpng1.6/bookworm fftw3/bookworm
rm -rf "$apt"

tar xzf libjpeg-turbo_*.orig.tar.gz
cmake -S libjpeg-turbo-* -B jpeg-build "${common[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
cmake --build jpeg-build --target install
# JUCE reads libjpeg's internals, and includes jpeglib.h inside a namespace
# of its own after windows.h: boolean must be declared there too, not only by
# rpcndr.h at global scope. Both are unsigned char, as the library was built.
cp libjpeg-turbo-*/jpegint.h "$prefix/include/"
sed -i 's|^#ifndef __RPCNDR_H__ .*$|#if 1 /* inside JUCE'"'"'s namespace too */|' "$prefix/include/jconfig.h"

tar xzf libpng1.6_*.orig.tar.gz
cmake -S libpng-* -B png-build "${common[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
cmake --build png-build --target install

# JUCE's FFT has no fast engine of its own under MinGW (no IPP): FFTW serves,
# with SSE2 only, since FFTW's CMake build would compile all of it, not only
# its kernels, for any wider instruction set. Its CMake build knows no
# aligned allocator for MinGW and brings its own.
tar xzf fftw3_*.orig.tar.gz
cmake -S fftw-* -B fftw-build "${common[@]}" -DCMAKE_C_FLAGS="-DWITH_OUR_MALLOC $prefixMap" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DENABLE_FLOAT=ON -DENABLE_SSE=ON -DENABLE_SSE2=ON -DDISABLE_FORTRAN=ON
cmake --build fftw-build --target install

# What the Windows packages must carry of each library: its licence, and which version it is.
rm -rf "$licences"
mkdir -p "$licences/fftw" "$licences/libjpeg-turbo" "$licences/libpng" "$licences/zlib"
cp fftw-*/COPYING fftw-*/COPYRIGHT "$licences/fftw/"
cp libjpeg-turbo-*/LICENSE.md libjpeg-turbo-*/README.ijg "$licences/libjpeg-turbo/"
cp libpng-*/LICENSE "$licences/libpng/"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$licences/zlib/copyright"
{
    for tarball in fftw3_*.orig.tar.gz libjpeg-turbo_*.orig.tar.gz libpng1.6_*.orig.tar.gz; do
        echo "${tarball%.orig.tar.gz}" | sed 's/_/ /'
    done
    dpkg-query -W -f='zlib (libz-mingw-w64) ${Version}\n' libz-mingw-w64-dev
} > "$licences/VERSIONS"

rm -rf "$work"
