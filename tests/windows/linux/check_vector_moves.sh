#!/usr/bin/env bash
# The 64-bit DLL's AVX code may meet a stack aligned to 16 bytes only: not one of its 32-byte
# moves may demand alignment, or a spill there faults.
#   check_vector_moves.sh OBJDUMP Marlune.dll
set -uo pipefail
objdump=${1:?usage: check_vector_moves.sh OBJDUMP DLL}
dll=${2:?usage: check_vector_moves.sh OBJDUMP DLL}
[ -f "$dll" ] || { echo "no DLL at $dll: the 64-bit cross build comes first" >&2; exit 1; }
command -v "$objdump" >/dev/null || { echo "$objdump is not installed (binutils-mingw-w64)" >&2; exit 1; }
code=$("$objdump" -d "$dll") || { echo "$objdump cannot read $dll" >&2; exit 1; }
wide=$(grep -c '%ymm' <<<"$code")
aligned=$(grep -E 'vmov(aps|apd|dqa|ntps|ntpd|ntdq)[[:space:]].*%ymm' <<<"$code")
echo "$wide instructions on 32-byte vectors"
[ "$wide" -gt 0 ] || { echo "the DLL has no AVX code at all" >&2; exit 1; }
if [ -n "$aligned" ]; then
    echo "32-byte moves that demand alignment:" >&2
    echo "$aligned" | head -20 >&2
    exit 1
fi
