#!/usr/bin/env bash
# Runs a program of a Windows build under Wine for CTest, in a prefix of the build tree.
#   run_in_wine.sh PREFIX [--arch win32|win64] --create
#       makes the prefix (32-bit unless --arch says otherwise), unless one made by this Wine is
#       there already
#   run_in_wine.sh PREFIX [--arch win32|win64] [--display] [--timeout SECONDS] [--need FILE]...
#       -- PROGRAM [ARG]...
#       runs PROGRAM (with an X server of its own for --display) and exits with its status;
#       PROGRAM writes its status into the file MARLUNE_WINE_STATUS names, or it has failed
# Every run ends the prefix's wineserver, so the next starts afresh and Wine's desktop never
# outlives its X server; the callers take turns on the prefix (CTest's RESOURCE_LOCK).
set -uo pipefail

fail() {
    echo "run_in_wine.sh: $*" >&2
    exit 1
}

[ $# -ge 2 ] || fail "usage: run_in_wine.sh PREFIX [--arch ARCH] --create | [OPTION]... -- PROGRAM [ARG]..."
prefix=$1
shift
arch=win32
if [ "$1" = --arch ]; then
    arch=$2
    shift 2
fi
case $arch in
    win32 | win64) ;;
    *) fail "unknown architecture $arch (win32 or win64)" ;;
esac
export WINEPREFIX=$prefix WINEARCH=$arch WINEDEBUG=-all
# Neither the .NET nor the HTML engine is installed into the prefix, nor asked for.
export WINEDLLOVERRIDES="mscoree,mshtml="
ready=$prefix/.marlune-ready

for tool in wine wineboot wineserver; do
    command -v $tool >/dev/null ||
        fail "$tool is not installed (on Debian: apt-get install wine wine32:i386 wine64)"
done
version=$(wine --version)

if [ "$1" = --create ]; then
    [ -f "$ready" ] && [ "$(cat "$ready")" = "$version" ] && exit 0
    rm -rf "$prefix"
    mkdir -p "$prefix" || fail "cannot create $prefix"
    # Without a display Wine makes the prefix without asking anything.
    env -u DISPLAY timeout -k 10 600 wineboot -i || fail "wineboot -i failed in $prefix"
    # No window manager runs on the tests' X servers: Wine is not to wait for one (two seconds at
    # every window it hides). A crash is told on the console, never in a dialog waiting for a user.
    printf '%s\r\n' REGEDIT4 '' '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' '"Managed"="N"' \
        '' '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' '"ShowCrashDialog"=dword:00000000' \
        >"$prefix/drive_c/marlune-tests.reg" || fail "cannot write into $prefix"
    env -u DISPLAY timeout -k 10 120 wine regedit /S 'C:\marlune-tests.reg' ||
        fail "cannot set up the registry of $prefix"
    timeout -k 10 120 wineserver -w || fail "the wineserver of $prefix did not end"
    echo "$version" >"$ready"
    exit 0
fi

display=0
limit=240
needed=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    case $1 in
        --display) display=1 ;;
        --timeout) limit=$2; shift ;;
        --need) needed+=("$2"); shift ;;
        *) fail "unknown option $1" ;;
    esac
    shift
done
[ $# -ge 2 ] || fail "no program given"
shift

[ -f "$ready" ] || fail "no Wine prefix at $prefix: the windows.wineprefix or windows64.wineprefix test makes it"
for file in "$1" "${needed[@]}"; do
    [ -f "$file" ] || fail "$file is missing: the Windows cross builds come first,
  cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake
  cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
  and cmake --build each (scripts/build.sh does all this; a cross build elsewhere is named to
  the Linux build by -DMARLUNE_WIN32_BUILD=FOLDER or -DMARLUNE_WIN64_BUILD=FOLDER)"
done

# The program writes its status into this file as it ends: a crash never passes for success.
status_file=$(mktemp "${TMPDIR:-/tmp}/marlune-wine-status.XXXXXX") || fail "cannot make a file"
trap 'rm -f "$status_file"' EXIT
export MARLUNE_WINE_STATUS="Z:${status_file//\//\\}"

if [ "$display" = 1 ]; then
    # The wineserver ends inside run_in_xvfb.sh, while Wine's desktop still has its X server.
    timeout -k 10 $((limit + 30)) bash "$(dirname "$0")/../support/run_in_xvfb.sh" bash -c '
        timeout -k 10 "$0" wine "$@"
        status=$?
        wineserver -k 2>/dev/null
        timeout -k 5 30 wineserver -w
        exit $status' "$limit" "$@"
    status=$?
else
    env -u DISPLAY timeout -k 10 "$limit" wine "$@"
    status=$?
fi
wineserver -k 2>/dev/null
timeout -k 5 30 wineserver -w
case $status in
    124 | 137) echo "run_in_wine.sh: stopped $1 after $limit seconds" >&2 ;;
    0) [ "$(tr -d '\r\n' <"$status_file")" = 0 ] || fail "$1 ended without finishing its tests" ;;
esac
exit "$status"
