#!/usr/bin/env bash
# Debian's LV2 tools on the built bundle: lv2ls finds it, lv2info describes it, and
# sord_validate finds no error in its descriptions against the schemas that lv2-dev ships.
#   check_tools.sh BUNDLE
set -uo pipefail

bundle="${1:?usage: check_tools.sh BUNDLE}"
uri="urn:marlune:instrument"
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in lv2ls lv2info sord_validate; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "'$tool' is not installed (Debian packages lilv-utils, sordi)"
done
[ -f "$bundle/manifest.ttl" ] || fail "no bundle at $bundle"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The bundle on the search path, with the LV2 vocabularies that lv2-dev installs.
ln -s "$(cd "$bundle" && pwd)" "$scratch/Marlune.lv2"
export LV2_PATH="$scratch:/usr/lib/lv2"

lv2ls >"$scratch/ls.txt" 2>&1 || { cat "$scratch/ls.txt"; fail "lv2ls failed"; }
grep -qx "$uri" "$scratch/ls.txt" || { cat "$scratch/ls.txt"; fail "lv2ls does not list $uri"; }
echo "ok: lv2ls lists $uri"

lv2info "$uri" >"$scratch/info.txt" 2>&1 || { cat "$scratch/info.txt"; fail "lv2info failed"; }
for wanted in "Name: *Marlune" "Class: *Instrument Plugin" "http://lv2plug.in/ns/extensions/ui#X11UI" \
    "Extension Data: *http://lv2plug.in/ns/ext/state#interface" "Symbol: *Intensity" \
    "Symbol: *events" "Analog" "DeepChorus" "Has latency: *yes, reported by port 73" \
    '0.4 = "Tri"' "Symbol: *sidechain_left" "Symbol: *sidechain_right" "Symbol: *voice_lamp"; do
  grep -q "$wanted" "$scratch/info.txt" || { cat "$scratch/info.txt"; fail "lv2info shows no '$wanted'"; }
done
ports=$(grep -c "^	Port [0-9]*:" "$scratch/info.txt")
[ "$ports" -eq 77 ] || fail "lv2info shows $ports ports, expected 77"
echo "ok: lv2info describes the instrument, its window, its 77 ports, its latency and its presets"

mapfile -t schemas < <(dpkg -L lv2-dev | grep '^/usr/lib/lv2/.*\.ttl$')
[ ${#schemas[@]} -gt 0 ] || fail "lv2-dev ships no schemas in /usr/lib/lv2"
sord_validate "${schemas[@]}" "$bundle"/*.ttl >"$scratch/validate.txt" 2>&1
status=$?
tail -n 1 "$scratch/validate.txt"
{ [ "$status" -eq 0 ] && grep -q "^Found 0 errors" "$scratch/validate.txt"; } ||
  { cat "$scratch/validate.txt"; fail "sord_validate finds errors in the bundle"; }
echo "PASS: the LV2 tools find, describe and validate the bundle"
