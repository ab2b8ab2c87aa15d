#!/usr/bin/env bash
# What LV2 hosts learn of the bundle, read by the LV2 reference tools (lilv):
# the one plug-in it holds, under its stable URI, is an analyser by Brightmoss
# with a stereo input and output and a latency port, and names no author page
# or e-mail. Usage: check-lv2-bundle.sh PATH/Tessaloom.lv2 VOCABULARY [BUNDLE...]
# VOCABULARY holds LV2's own vocabulary bundles (core, port groups and the rest, which name the
# classes); each further BUNDLE is put beside ours, as other plug-ins are
# installed beside it on a user's machine.
set -euo pipefail
bundle="$(cd "$1" && pwd)"
vocabulary="$(cd "$2" && pwd)"
shift 2
uri="urn:tessaloom:analyzer"

# A path of the check's own, so that nothing else the machine has installed is read.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tessaloom-lv2-check-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
ln -s "$bundle" "$scratch/$(basename "$bundle")"
for part in "$vocabulary"/*/; do
    [ -f "$part/manifest.ttl" ] && ln -s "${part%/}" "$scratch/$(basename "$part").lv2"
done
for other in "$@"; do
    ln -s "$(cd "$other" && pwd)" "$scratch/$(basename "$other")"
done
export LV2_PATH="$scratch"
status=0
fail() { echo "$bundle: $*"; status=1; }

ours="file://$scratch/$(basename "$bundle")/"
# Every plug-in the bundle declares, whatever else is on the path.
inBundle=()
for listed in $(lv2ls); do
    if lv2info "$listed" | grep -Fq "Bundle:            $ours"; then
        inBundle+=("$listed")
    fi
done
[ "${inBundle[*]}" = "$uri" ] || fail "the bundle holds \"${inBundle[*]}\", not $uri"
if [ $# -gt 0 ] && [ "$(lv2ls | wc -l)" -le "${#inBundle[@]}" ]; then
    fail "no plug-in of the bundles beside it was read ($*)"
fi

info="$(lv2info "$uri")"
echo "$info" | sed -n '1,8p'
grep -Eq "^[[:space:]]+Class:[[:space:]]+Analyser Plugin$" <<< "$info" || fail "is not an analyser"
grep -Eq "^[[:space:]]+Author:[[:space:]]+Brightmoss$" <<< "$info" || fail "is not by Brightmoss"
grep -Eq "^[[:space:]]+Has latency:[[:space:]]+yes, reported by port [0-9]+$" <<< "$info" || fail "reports no latency"

# Each port's types are listed in any order: count the ports, block by block.
for direction in Input Output; do
    count="$(awk -v d="lv2core#${direction}Port" '
        function flush() { if (audio && dir) n++; audio = 0; dir = 0 }
        /^[[:space:]]+Port [0-9]+:/ { flush() }
        /lv2core#AudioPort/ { audio = 1 }
        index($0, d) { dir = 1 }
        END { flush(); print n + 0 }' <<< "$info")"
    [ "$count" = 2 ] || fail "has $count audio ${direction,,} ports, not 2"
done

for side in left right; do
    [ "$(grep -c "port-groups#$side" <<< "$info")" = 2 ] || fail "has no $side channel in and out"
done

if grep -q "foaf:homepage <>\|foaf:mbox <>" "$bundle/dsp.ttl"; then
    fail "names an empty author page or e-mail, which resolves to the bundle's own file"
fi

exit $status
