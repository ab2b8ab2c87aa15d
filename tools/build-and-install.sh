#!/usr/bin/env bash
# The main job: installs what the build needs, builds the Tessaloom plug-in
# (VST3, and LV2 on Linux) and the tessaloom command in Release, installs them
# (the plug-in into the user's VST3 folder, ~/.vst3 on Linux, and ~/.lv2; the
# command into ~/.local/bin), then analyses the built-in demo mix with the
# installed command.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset release
cmake --build --preset release --target Tessaloom_VST3 Tessaloom_LV2 tessaloom_cli
cmake --install build

setting() { cmake -L -N build | sed -n "s/^$1:PATH=//p"; }
echo "Tessaloom.vst3 installed in $(setting TESSALOOM_VST3_INSTALL_DIR)"
echo "Tessaloom.lv2 installed in $(setting TESSALOOM_LV2_INSTALL_DIR)"
echo "tessaloom installed in $(setting TESSALOOM_CLI_INSTALL_DIR)"
echo

"$(setting TESSALOOM_CLI_INSTALL_DIR)/tessaloom" --demo
