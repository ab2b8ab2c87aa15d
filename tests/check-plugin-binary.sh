#!/usr/bin/env bash
# Fails when a shared library has symbols that neither it nor the libraries it
# links define, or when it exports anything but the entry points given (by
# default the VST3 module's).
# Usage: check-plugin-binary.sh FILE [ENTRY_POINT...]
set -euo pipefail
binary="$1"
shift
entryPoints=("$@")
[ ${#entryPoints[@]} -gt 0 ] || entryPoints=(GetPluginFactory ModuleEntry ModuleExit)

[ -f "$binary" ] || { echo "no such file: $binary"; exit 1; }

undefined=$(LC_ALL=C ldd -r "$binary" 2>&1 | grep -E 'undefined symbol|not found' || true)
if [ -n "$undefined" ]; then
    echo "unresolved in $binary:"
    echo "$undefined"
    exit 1
fi

# nm's whole output first: with pipefail, grep -q closing the pipe early
# would make a found symbol look missing.
exported=$(nm -D --defined-only "$binary" | awk '{ print $NF }' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${entryPoints[@]}" | LC_ALL=C sort)
if [ "$exported" != "$wanted" ]; then
    echo "$binary exports other than ${entryPoints[*]}:"
    diff <(echo "$wanted") <(echo "$exported") || true
    exit 1
fi

echo "$binary: every symbol resolves; exports ${entryPoints[*]} and nothing else"
