#!/usr/bin/env bash
# The main job: installs what the build needs, builds the Tessaloom VST3 in
# Release and installs it into the user's VST3 folder (~/.vst3 on Linux).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset release
cmake --build --preset release --target Tessaloom_VST3
cmake --install build

echo "Tessaloom.vst3 installed in $(cmake -L -N build | sed -n 's/^TESSALOOM_VST3_INSTALL_DIR:PATH=//p')"
