#!/usr/bin/env bash
# What LV2 hosts learn of the bundle, read by the LV2 reference tools (lilv):
# the one plug-in it holds, under its stable URI, is an analyser by Brightmoss
# with a stereo input and output and a latency port, and names no author page
# or e-mail. Usage: check-lv2-bundle.sh PATH/Tessaloom.lv2
set -euo pipefail
bundle="$(cd "$1" && pwd)"
uri="urn:tessaloom:analyzer"

# Only this bundle, beside LV2's own specifications (which name the classes).
export LV2_PATH="$(dirname "$bundle"):/usr/lib/lv2"
status=0
fail() { echo "$bundle: $*"; status=1; }

listed="$(lv2ls)"
[ "$listed" = "$uri" ] || fail "lv2ls lists \"$listed\", not $uri"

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
