#!/usr/bin/env bash
# Makes the release of the commit checked out twice (the same commit, whatever
# is committed meanwhile), from two clones at
# different paths, each with a temporary folder of its own, and checks that
# both give the same SHA256SUMS, and that the system's package source lists
# are as they were.
# Usage: check-reproducible.sh [WORKDIR]
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(realpath -m "${1:-$(mktemp -d)}")"
mkdir -p "$work"
lists() { { find /etc/apt/sources.list /etc/apt/sources.list.d -type f 2> /dev/null || true; } | LC_ALL=C sort | xargs -r md5sum; }
before="$(lists)"
commit="$(git -C "$repo" rev-parse HEAD)"

for run in first second-at-another-path; do
    git clone -q --no-hardlinks "$repo" "$work/$run/tessaloom"
    git -C "$work/$run/tessaloom" checkout -q "$commit"
    mkdir -p "$work/$run/tmp"
    TMPDIR="$work/$run/tmp" bash "$work/$run/tessaloom/tools/make-release.sh" "$work/$run/out" > "$work/$run/log" 2>&1 \
        || { tail -n 30 "$work/$run/log"; exit 1; }
done

diff "$work/first/out/SHA256SUMS" "$work/second-at-another-path/out/SHA256SUMS" || { echo "the two releases differ"; exit 1; }
[ "$before" = "$(lists)" ] || { echo "the release changed the system's package source lists"; exit 1; }
[ -z "$(find "$work"/*/tmp -mindepth 1 2> /dev/null)" ] || { echo "the release left files in its temporary folder"; exit 1; }
cat "$work/first/out/SHA256SUMS"
echo "the same bytes from both clones; the package source lists unchanged; nothing left behind"
