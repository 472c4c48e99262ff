#!/usr/bin/env bash
# Draws the README's sonograms with sox: the demo's spoken phrase, and the demo as the plug-in
# renders it (its chords vocoded by that phrase), both over 0 to 11 kHz on one time scale.
#   bash docs/make_sonograms.sh     (after a build; needs sox with PNG support)
set -euo pipefail
cd "$(dirname "$0")/.."
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

./build/marlune render --tail 0 -o "$scratch/vocoded.wav" >/dev/null
draw() {  # input, title, output
  sox "$1" -n rate 22050 remix - spectrogram -x 720 -y 200 -z 90 -t "$2" -c "" -o "$3"
}
draw resources/demo-voice.wav "The voice: demo-voice.wav" docs/sonogram-voice.png
draw "$scratch/vocoded.wav" "The demo: demo-chords.mid on program 1 \"Analog\", vocoded by the voice" \
  docs/sonogram-vocoded.png
