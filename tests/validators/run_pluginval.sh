#!/usr/bin/env bash
# One pluginval run at the highest strictness on a VST3 or LV2 bundle, under a home of its own:
# pluginval writes its settings and logs there, and the LV2 bundle under test is the one in that
# home's .lv2, which lilv finds before a copy installed for the system (it sees one bundle per
# URI). The seed is fixed, or "random" for one drawn now; either way it is printed first, so that
# a failure can be run again as it was.
#   run_pluginval.sh PLUGINVAL BUNDLE SEED|random [PLUGINVAL OPTION]...
# Exits 77 (skipped) when pluginval is not there, 2 for no such bundle, else pluginval's status.
set -uo pipefail

usage="usage: run_pluginval.sh PLUGINVAL BUNDLE SEED|random [OPTION]..."
pluginval="${1:?$usage}"
bundle="${2:?$usage}"
seed="${3:?$usage}"
shift 3

if [ ! -x "$pluginval" ]; then
  echo "SKIPPED: no pluginval at $pluginval (set MARLUNE_VALIDATORS_DIR to the folder that holds it)"
  exit 77
fi
[ -d "$bundle" ] || { echo "no bundle at $bundle" >&2; exit 2; }

if [ "$seed" = random ]; then
  seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
fi
echo "pluginval seed: $seed (run again with this seed in place of random to repeat this run)"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/marlune-pluginval.XXXXXX")" || exit 1
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
mkdir -p "$HOME/.lv2" "$XDG_CONFIG_HOME"
under_test="$(cd "$bundle" && pwd)"
if [[ "$under_test" == *.lv2 ]]; then
  ln -s "$under_test" "$HOME/.lv2/$(basename "$under_test")"
  under_test="$HOME/.lv2/$(basename "$under_test")"
  export LV2_PATH="$HOME/.lv2"
fi

"$pluginval" --strictness-level 10 --random-seed "$seed" --output-dir "$scratch/logs" "$@" \
  --validate "$under_test"
status=$?
echo "pluginval exited with $status (seed $seed)"
exit $status
