# Sourced by the Ardour tests, which define fail, limited and explain_status, and set here (this
# folder) and scratch (a private folder whose home, config and cache are Ardour's).
#   identify PLUGIN   sets kind (LXVST, VST3 or LV2), id (how Ardour names it) and binary
#   install PLUGIN    links it into $scratch/vst, vst3 or lv2 (LXVST_PATH, VST3_PATH, LV2_PATH)
#                     and has Ardour's scanner read a VST or VST3 one
shopt -s nullglob  # a glob that matches nothing is no file

identify() {
  id=Marlune binary="$1"
  if [[ "$1" == *.lv2 ]]; then
    kind=LV2 id=urn:marlune:instrument
    [ -f "$1/manifest.ttl" ] || fail "no LV2 bundle at $1"
  elif [[ "$1" == *.vst3 ]]; then
    kind=VST3 binary="$1/Contents/x86_64-linux/$(basename "$1" .vst3).so"
    [ -f "$binary" ] || fail "no VST3 bundle at $1"
  else
    kind=LXVST
    [ -f "$1" ] || fail "no plug-in at $1"
  fi
}

# An LV2 bundle goes beside the LV2 vocabularies the system installs (no scan needed); a VST or
# VST3 one is scanned as Ardour scans a new plug-in, its cache made newer than the binary.
install() {
  identify "$1"
  local folder=vst scanner_name=ardour-vst-scanner cache_kind=v2i
  [ "$kind" = LV2 ] && folder=lv2
  [ "$kind" = VST3 ] && folder=vst3 scanner_name=ardour-vst3-scanner cache_kind=v3i
  local link="$scratch/$folder/$(basename "$1")"
  [ -e "$link" ] && return 0
  ln -s "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" "$link" || fail "cannot link $1 into $scratch/$folder"
  [ "$kind" = LV2 ] && return 0

  # shellcheck source=find_scanner.sh
  source "$here/find_scanner.sh"
  echo "== scanning $(basename "$1") with $(basename "$scanner")"
  local log="$scratch/scan-$folder.log"
  LD_LIBRARY_PATH="$(dirname "$scanner")" limited 60 "$scanner" -f "$link" >"$log" 2>&1 </dev/null
  local status=$?
  [ "$status" -eq 0 ] || { cat "$log"; fail "the scanner $(explain_status "$status")"; }
  local caches=("$scratch"/cache/ardour*/vst/*."$cache_kind")
  [ ${#caches[@]} -eq 1 ] || { cat "$log"; fail "the scanner wrote ${#caches[@]} cache files, expected one"; }
  # Ardour ignores a cache that is not strictly newer than the plug-in (and its link).
  local newest link_time
  newest=$(stat -L -c %Y "$binary")
  link_time=$(stat -c %Y "$link")
  [ "$link_time" -gt "$newest" ] && newest=$link_time
  touch -d "@$((newest + 1))" "${caches[0]}" || fail "cannot touch the scan cache"
}
