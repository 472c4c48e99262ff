#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need; only the missing ones.
# Wine runs the 32-bit Windows build's tests, so the i386 architecture is added for it.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  libsmf-dev libsndfile1-dev libsamplerate0-dev libebur128-dev
  libx11-dev libxcb1-dev libxau-dev libpng-dev xvfb xauth xdotool
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64
  clang libclang-rt-14-dev
  ardour sox python3 python3-pil fonts-dejavu-core binutils
  libfftw3-dev valgrind calf-plugins mda-lv2 lv2file
  lv2-dev liblilv-dev lilv-utils sordi
  qtractor jackd2 imagemagick libjack-jackd2-dev
  help2man lintian desktop-file-utils
  libasound2 libfontconfig1 libfreetype6 libpng16-16
  libx11-6 libxext6 libxinerama1 libxrandr2 libxcursor1 libxss1
  libqt6widgets6 libqt6gui6 libqt6core6 librtmidi6 libjack-jackd2-0
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

foreign_added=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
  foreign_added=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ "$foreign_added" -eq 0 ] && exit 0

$sudo apt-get update -qq
[ ${#missing[@]} -eq 0 ] && exit 0
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
