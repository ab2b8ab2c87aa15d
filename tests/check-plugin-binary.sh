#!/usr/bin/env bash
# Fails when a shared library has symbols that neither it nor the libraries it
# links define, or when it does not export the VST3 module entry point.
set -euo pipefail
binary="$1"

[ -f "$binary" ] || { echo "no such file: $binary"; exit 1; }

undefined=$(LC_ALL=C ldd -r "$binary" 2>&1 | grep -E 'undefined symbol|not found' || true)
if [ -n "$undefined" ]; then
    echo "unresolved in $binary:"
    echo "$undefined"
    exit 1
fi

# nm's whole output first: with pipefail, grep -q closing the pipe early
# would make a found symbol look missing.
exported=$(nm -D --defined-only "$binary")
if ! grep -qw GetPluginFactory <<< "$exported"; then
    echo "$binary does not export GetPluginFactory"
    exit 1
fi

echo "$binary: every symbol resolves; GetPluginFactory exported"
