#!/usr/bin/env bash
# cmake --install of the build into a scratch root with the package's prefix: the files the
# package holds land where they belong, and nothing else is installed.
#   install_test.sh BUILD_DIR
set -uo pipefail
build="${1:?usage: install_test.sh BUILD_DIR}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
if ! DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null; then
  echo "FAIL: cmake --install" >&2
  exit 1
fi
bash "$here/check_installed_files.sh" "$root/usr" || exit 1
unexpected=$(cd "$root/usr" && find . -type f -printf '%P\n' | sort |
  comm -23 - <(sort "$here/installed_files.txt"))
if [ -n "$unexpected" ]; then
  echo "FAIL: installed besides the package's files: $unexpected" >&2
  exit 1
fi
echo "ok: cmake --install puts the package's files and nothing else"
