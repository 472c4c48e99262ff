#!/usr/bin/env bash
# Checks that every file of installed_files.txt is under the prefix given (/usr once the package
# is installed), and that the live player's desktop entry there is one desktop environments take.
#   check_installed_files.sh PREFIX
set -uo pipefail
prefix="${1:?usage: check_installed_files.sh PREFIX}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
problems=0
while read -r file; do
  if [ ! -f "$prefix/$file" ]; then
    echo "FAIL: $prefix/$file is not installed" >&2
    problems=$((problems + 1))
  fi
done <"$here/installed_files.txt"
entry="$prefix/share/applications/marlune-play.desktop"
if [ -f "$entry" ] && ! desktop-file-validate "$entry"; then
  echo "FAIL: desktop-file-validate rejects $entry" >&2
  problems=$((problems + 1))
fi
[ "$problems" -eq 0 ] || exit 1
echo "ok: every file is installed under $prefix, the desktop entry valid"
