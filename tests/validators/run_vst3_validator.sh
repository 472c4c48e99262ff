#!/usr/bin/env bash
# Steinberg's validator on the VST3 bundle, its whole report kept in the output (each test by
# name, then [Succeeded] or [Failed]). Fails when the validator exits non-zero or its summary
# counts a failed test, or when there is no summary at all.
#   run_vst3_validator.sh VALIDATOR BUNDLE.vst3
# Exits 77 (skipped) when the validator is not there.
set -uo pipefail

usage="usage: run_vst3_validator.sh VALIDATOR BUNDLE.vst3"
validator="${1:?$usage}"
bundle="${2:?$usage}"

if [ ! -x "$validator" ]; then
  echo "SKIPPED: no vst3-validator at $validator (set MARLUNE_VALIDATORS_DIR to the folder that holds it)"
  exit 77
fi
[ -d "$bundle" ] || { echo "no bundle at $bundle" >&2; exit 2; }

report="$(mktemp "${TMPDIR:-/tmp}/marlune-vst3-validator.XXXXXX")" || exit 1
trap 'rm -f "$report"' EXIT
"$validator" -e "$bundle" 2>&1 | tee "$report"
status=${PIPESTATUS[0]}

summary="$(grep -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed' "$report" | tail -n 1)"
failed="$(sed -nE 's/^Result: [0-9]+ tests passed, ([0-9]+) tests failed.*/\1/p' <<<"$summary")"
if [ "$status" -ne 0 ]; then
  echo "FAILED: the validator exited with $status"
  exit 1
fi
if [ -z "$failed" ]; then
  echo "FAILED: the validator printed no summary"
  exit 1
fi
if [ "$failed" -ne 0 ]; then
  echo "FAILED: $summary"
  exit 1
fi
echo "PASSED: $summary"
