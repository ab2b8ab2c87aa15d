#!/usr/bin/env bash
# What the Linux arm64 cross build needs, from Debian's archive only: the
# cross compiler, user-mode emulation to run what it builds, and the arm64
# builds of the libraries the plug-ins, the command and the unit tests link.
# Debian's -dev packages are multi-arch: with the arm64 architecture added,
# they install beside the machine's own, replacing none of them (the arm64 C
# and C++ runtimes too, so that what is built runs under emulation as it would
# on an arm64 machine).
# Does nothing that is already done.
set -euo pipefail

native=(crossbuild-essential-arm64 qemu-user)
foreign=(
    libfftw3-dev libfreetype-dev libfontconfig1-dev libasound2-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libgtest-dev libgmock-dev
    libstdc++6
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for p in "${native[@]}"; do
    installed "$p" || missing+=("$p")
done
for p in "${foreign[@]}"; do
    installed "$p:arm64" || missing+=("$p:arm64")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
fi

$sudo apt-get update -qq
echo "Installing: ${missing[*]}"
# A foreign package that would take a native one away is refused, not installed.
$sudo apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}"
