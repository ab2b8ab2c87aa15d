#!/usr/bin/env bash
# The demo report the README shows is the one the command prints, letter for letter.
# Usage: check-readme-demo.sh README TESSALOOM
set -euo pipefail
readme="${1:?usage: check-readme-demo.sh README TESSALOOM}"
command="${2:?usage: check-readme-demo.sh README TESSALOOM}"

# The indented block after the sentence that introduces it, its four spaces taken off.
shown="$(awk '/^It ends by printing the demo.s report:/ { inside = 1; next }
              inside && /^[^ ]/ { exit }
              inside { sub (/^    /, ""); print }' "$readme" | sed -e '/./,$!d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')"
printed="$("$command" --demo)"

if [ "$shown" != "$printed" ]; then
    echo "the README's demo report differs from what tessaloom --demo prints:"
    diff <(echo "$shown") <(echo "$printed") || true
    exit 1
fi

echo "the README shows the demo report the command prints ($(wc -l <<< "$printed") lines)"
