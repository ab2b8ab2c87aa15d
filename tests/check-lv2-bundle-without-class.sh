#!/usr/bin/env bash
# The bundle check must see a bundle that no longer says it is an analyser:
# a copy of the bundle with its class taken out fails it, for that reason.
# Usage: check-lv2-bundle-without-class.sh PATH/Tessaloom.lv2 VOCABULARY
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bundle="$(cd "$1" && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tessaloom-lv2-classless-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

copy="$scratch/$(basename "$bundle")"
mkdir "$copy"
for file in "$bundle"/*; do
    case "$file" in
        *.ttl) sed 's/lv2:AnalyserPlugin , //' "$file" > "$copy/$(basename "$file")" ;;
        *) ln -s "$file" "$copy/$(basename "$file")" ;;
    esac
done
if grep -q AnalyserPlugin "$copy"/*.ttl; then
    echo "the copy still names its class"
    exit 1
fi

if output="$(bash "$here/check-lv2-bundle.sh" "$copy" "$2" 2>&1)"; then
    echo "$output"
    echo "the check passed a bundle without its class"
    exit 1
fi
grep -q "is not an analyser" <<< "$output" || { echo "$output"; echo "the check failed for another reason"; exit 1; }
echo "refused: $(grep "is not an analyser" <<< "$output")"
