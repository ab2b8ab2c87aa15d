#!/usr/bin/env bash
# Redraws the panel's forty images into resources/, the contact sheet of all
# of them into docs/ and the product's icon and the installer's side picture
# for the Windows installer into tools/release/, with the generator built in
# Release.
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/install-deps.sh
cmake --preset release
cmake --build --preset release --target tessaloom_artwork
mkdir -p resources docs
build/tools/artwork/tessaloom_artwork_artefacts/Release/tessaloom_artwork \
    resources docs/artwork-contact-sheet.png resources/fonts/LiberationSans-Regular.ttf tools/release/tessaloom.ico
