# What both packaging scripts start from, sourced with their arguments BUILD OUTDIR:
# here, repo, build and out; the build's product, company and version; and
# SOURCE_DATE_EPOCH (default: the last commit's), which every file time is.
here="$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
usage="usage: $(basename "${BASH_SOURCE[1]}") BUILD OUTDIR"
build="$(realpath "${1:?$usage}")"
out="$(realpath -m "${2:?$usage}")"
mkdir -p "$out"
source "$build/identity.env"
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$repo" log -1 --format=%ct)}"
