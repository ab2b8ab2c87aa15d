#!/usr/bin/env bash
# Redraws the README's pictures of the real editors: the demo song through
# four taps and an analyzer in one process, WORST pressed, the top flagged
# band selected, both faces rendered offscreen at 2x into docs/.
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/install-deps.sh
cmake --preset release
cmake --build --preset release --target tessaloom_screenshots
mkdir -p docs
build/tools/screenshots/tessaloom_screenshots docs
