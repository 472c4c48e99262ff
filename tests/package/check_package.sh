#!/usr/bin/env bash
# Installs the Debian package on this machine and checks that every plug-in is where its hosts
# look with no plug-in path set, that the command runs from /usr/bin, that the desktop entry is
# where desktops look and valid, that the settings files the plug-ins write when root runs them
# outlive a removal, and that purging leaves none of its files and folders; then that lintian
# finds no error in it, and that the Windows archive holds each plug-in built for its machine.
# Run after the rest of the suite, so that no other test sees the installed files.
#   check_package.sh PACKAGE.deb ARCHIVE.zip
set -uo pipefail
package="${1:?usage: check_package.sh PACKAGE.deb ARCHIVE.zip}"
archive="${2:?usage: check_package.sh PACKAGE.deb ARCHIVE.zip}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
problems=0
fail() { echo "FAIL: $*" >&2; problems=$((problems + 1)); }
check() { if "$@" >/dev/null 2>&1; then echo "ok: $*"; else fail "$*"; fi; }
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

[ -f "$package" ] || { echo "FAIL: no package at $package" >&2; exit 1; }
[ -f "$archive" ] || { echo "FAIL: no archive at $archive" >&2; exit 1; }
if dpkg-query -W -f='${Status}' marlune 2>/dev/null | grep -q "install ok installed"; then
  echo "FAIL: a marlune package is installed already; remove it first" >&2
  exit 1
fi

echo "== lintian"
lintian --fail-on error "$package" || fail "lintian reports errors"

echo "== installing $package"
$sudo dpkg -i "$package" || { echo "FAIL: dpkg -i" >&2; exit 1; }
installed=$(dpkg -L marlune | while read -r f; do [ -f "$f" ] && echo "$f"; done)

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/cache"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
unset LXVST_PATH VST_PATH VST3_PATH LV2_PATH CLAP_PATH
# What follows runs as a user who cannot write where the package installed, as a musician does:
# the plug-ins then play their defaults and write no settings file beside themselves.
if [ "$(id -u)" -eq 0 ]; then
  chmod -R a+rwX "$scratch"
  as_user() { runuser -u nobody -- "$@"; }
else
  as_user() { "$@"; }
fi

echo "== at the default paths"
bash "$here/check_installed_files.sh" /usr || fail "the installed files"
# Ardour 7 searches /usr/lib/lxvst and /usr/lib/vst3 by default; its headless interpreter never
# scans, so its scanners are asked about the files there.
vst_scanner="$(dpkg -L ardour 2>/dev/null | grep -m1 '/ardour-vst-scanner$')"
vst3_scanner="$(dpkg -L ardour 2>/dev/null | grep -m1 '/ardour-vst3-scanner$')"
check as_user env LD_LIBRARY_PATH="$(dirname "$vst_scanner")" timeout -k 5 60 "$vst_scanner" \
  -f /usr/lib/lxvst/Marlune.so
check as_user env LD_LIBRARY_PATH="$(dirname "$vst3_scanner")" timeout -k 5 60 "$vst3_scanner" \
  -f /usr/lib/vst3/Marlune.vst3
ls "$XDG_CACHE_HOME"/ardour7/vst/*.v2i >/dev/null 2>&1 || fail "Ardour's VST2 scanner cached nothing"
ls "$XDG_CACHE_HOME"/ardour7/vst/*.v3i >/dev/null 2>&1 || fail "Ardour's VST3 scanner cached nothing"
# lilv searches /usr/lib/lv2 when LV2_PATH is unset.
if as_user timeout -k 5 60 lv2ls | grep -qx "urn:marlune:instrument"; then echo "ok: lv2ls lists the bundle"
else fail "lv2ls does not list urn:marlune:instrument"; fi
# Qtractor's scanner reads the CLAP file where Qtractor looks for it.
# From the scratch folder: the user may not read the checkout, a private folder of its own maybe.
cp "$here/../qtractor/scan_with_qtractor.sh" "$scratch/" && chmod a+r "$scratch/scan_with_qtractor.sh"
check as_user bash "$scratch/scan_with_qtractor.sh" /usr/lib/clap/Marlune.clap CLAP
if (cd "$scratch" && as_user timeout -k 5 60 /usr/bin/marlune info) | grep -q "^name *Marlune$"; then
  echo "ok: /usr/bin/marlune info reads the installed plug-in"
else fail "/usr/bin/marlune info does not read the installed plug-in"; fi
check as_user timeout -k 5 120 /usr/bin/marlune render -o "$scratch/demo.wav"
check man -w marlune
written=$(find /usr/lib/lxvst /usr/lib/vst3/Marlune.vst3 /usr/lib/clap /usr/lib/lv2/Marlune.lv2 \
  -name '*.ini' 2>/dev/null)
[ -z "$written" ] && echo "ok: no settings file was written beside the installed plug-ins" ||
  fail "settings files written where the package installed: $written"

echo "== run by root"
# Each format run as a host run by root runs it: every module writes its settings file beside
# itself, which only purging takes away again.
as_root() {
  $sudo env HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_CACHE_HOME="$XDG_CACHE_HOME" "$@"
}
uri="urn:marlune:instrument"
check as_root timeout -k 5 60 /usr/bin/marlune info
check as_root env LD_LIBRARY_PATH="$(dirname "$vst3_scanner")" timeout -k 5 60 "$vst3_scanner" \
  -f /usr/lib/vst3/Marlune.vst3
check as_root bash "$scratch/scan_with_qtractor.sh" /usr/lib/clap/Marlune.clap CLAP
check as_root timeout -k 5 60 lv2file -i "$scratch/demo.wav" -o "$scratch/lv2.wav" \
  -c 1:modulator_left -c 2:modulator_right "$uri"
check as_root timeout -k 5 60 bash "$here/../support/run_in_xvfb.sh" \
  python3 "$here/open_lv2_editor.py" /usr/lib/lv2/Marlune.lv2/MarluneUI.so "$uri"
settings="/usr/lib/lxvst/Marlune.ini /usr/lib/clap/Marlune.ini
  /usr/lib/vst3/Marlune.vst3/Contents/x86_64-linux/Marlune.ini /usr/lib/lv2/Marlune.lv2/Marlune.ini
  /usr/lib/lv2/Marlune.lv2/MarluneUI.ini"
for f in $settings; do
  [ -f "$f" ] && echo "ok: run by root, a plug-in wrote $f" || fail "no $f after the runs by root"
done
folders=$(dpkg -L marlune | while read -r f; do [ "$f" != /. ] && [ -d "$f" ] && echo "$f"; done)
# Another plug-in's bundle beside ours, with its settings, which purging must leave.
neighbour=/usr/lib/vst3/MarluneCheckNeighbour.vst3
foreign=$neighbour/Contents/x86_64-linux/MarluneCheckNeighbour.ini
$sudo mkdir -p "$(dirname "$foreign")" && $sudo touch "$foreign"

echo "== removing, then purging"
$sudo dpkg --remove marlune || fail "dpkg --remove"
kept=""
for f in $settings; do [ -f "$f" ] || kept="$kept $f"; done
[ -z "$kept" ] && echo "ok: removing keeps the settings files" || fail "removing took:$kept"
$sudo dpkg --purge marlune || fail "dpkg --purge"
[ -f "$foreign" ] && echo "ok: purging leaves another plug-in's $foreign" ||
  fail "purging took $foreign"
$sudo rm -r "$neighbour"
dpkg-query -S /usr/lib/vst3 >/dev/null 2>&1 || $sudo rmdir --ignore-fail-on-non-empty /usr/lib/vst3
left=""
for f in $installed $settings /usr/lib/lxvst /usr/lib/vst3/Marlune.vst3 /usr/lib/clap \
    /usr/lib/lv2/Marlune.lv2; do
  [ -e "$f" ] && left="$left $f"
done
# Of the package's folders only those stay that another package holds too (/usr/lib, ...).
for f in $folders; do
  [ -e "$f" ] && ! dpkg-query -S "$f" >/dev/null 2>&1 && left="$left $f"
done
[ -z "$left" ] && echo "ok: purging left none of the package's files and folders" ||
  fail "left behind:$left"

echo "== the Windows archive"
python3 "$here/check_windows_archive.py" "$archive" || fail "the Windows archive"

[ "$problems" -eq 0 ] || { echo "$problems problems" >&2; exit 1; }
echo "PASS: the package installs where hosts look, runs, and leaves nothing behind"
