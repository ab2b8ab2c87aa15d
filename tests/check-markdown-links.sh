#!/usr/bin/env bash
# Fails when a relative link or image in the repository's Markdown files points
# at a file that does not exist (an anchor after # is not checked).
# Usage: check-markdown-links.sh REPOSITORY
set -euo pipefail
repo="$(realpath "${1:?usage: check-markdown-links.sh REPOSITORY}")"
status=0
checked=0

while read -r page; do
    folder="$(dirname "$page")"
    # Every ](target) of a link or an image, one a line.
    while read -r target; do
        target="${target%%#*}"
        target="${target%% *}"
        case "$target" in
            ''|http://*|https://*|mailto:*) continue ;;
        esac
        checked=$((checked + 1))
        if [ ! -e "$folder/$target" ]; then
            echo "${page#$repo/}: $target does not exist"
            status=1
        fi
    done < <(grep -o '](\([^)]*\))' "$page" | sed 's/^](\(.*\))$/\1/')
done < <(git -C "$repo" ls-files --cached --others --exclude-standard '*.md' | sed "s|^|$repo/|")

echo "$checked relative links checked"
exit $status
