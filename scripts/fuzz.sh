#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz and runs each on its committed seeds (fuzz/corpus/)
# and past findings (fuzz/regressions/), all in parallel: 5 seconds each by default (the test
# command's run), or --minutes N for the long run. New inputs go to a scratch corpus under the
# work folder, never to the committed ones. Exits non-zero when any target finds a crash, a leak,
# an out-of-memory or a timeout, or the build fails.
# Needs clang and libclang-rt-14-dev (scripts/install-deps.sh installs them).
#
#   scripts/fuzz.sh [--seconds N | --minutes N] [--jobs N] [--work DIR] [--no-build] [TARGET...]
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
all_targets=(chunk_fuzz midi_fuzz settings_fuzz audio_input_fuzz preset_file_fuzz midi_file_fuzz
  clap_state_fuzz vst3_state_fuzz)

seconds=5
long=0
jobs=""
work=""
do_build=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --minutes) seconds=$(( $2 * 60 )); long=1; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --no-build) do_build=0; shift ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
# The short run is one process a target; the long one fills the machine.
if [ -z "$jobs" ]; then
  if [ "$long" -eq 1 ]; then jobs=$(nproc); else jobs=${#targets[@]}; fi
fi
[ "$jobs" -lt ${#targets[@]} ] && jobs=${#targets[@]}
work="${work:-$build/runs}"

if [ "$do_build" -eq 1 ]; then
  echo "fuzz.sh: building the fuzz targets in build-fuzz"
  mkdir -p "$build"
  if ! { CXX="${CXX:-clang++}" cmake -S "$root" -B "$build" -DMARLUNE_FUZZ=ON \
           -DCMAKE_BUILD_TYPE=Release >"$build/fuzz-configure.log" 2>&1 &&
         cmake --build "$build" --target fuzz -j "$(nproc)" >"$build/fuzz-build.log" 2>&1; }; then
    echo "fuzz.sh: the build failed; see $build/fuzz-configure.log and $build/fuzz-build.log" >&2
    tail -n 30 "$build/fuzz-configure.log" "$build/fuzz-build.log" 2>/dev/null >&2
    exit 1
  fi
fi

# Workers per target: an even share, the remainder to the first (slowest) targets.
share=$(( jobs / ${#targets[@]} ))
extra=$(( jobs % ${#targets[@]} ))

# The targets' scratch files go to one folder for the run, in memory where the machine has it,
# removed at the end: a crashed worker leaves its files behind.
tmp_root=/dev/shm
[ -d "$tmp_root" ] && [ -w "$tmp_root" ] || tmp_root="$work"
mkdir -p "$work"
export TMPDIR="$(mktemp -d "$tmp_root/marlune-fuzz.XXXXXX")"
trap 'rm -rf "$TMPDIR"' EXIT

start=$(date +%s)
pids=()
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if [ ! -x "$build/$t" ] || [ ! -d "$root/fuzz/corpus/$t" ]; then
    echo "fuzz.sh: no target or corpus for $t" >&2
    exit 2
  fi
  n=$share
  [ "$i" -lt "$extra" ] && n=$(( n + 1 ))
  seeds=("$root/fuzz/corpus/$t")
  [ -d "$root/fuzz/regressions/$t" ] && seeds+=("$root/fuzz/regressions/$t")
  dir="$work/$t"
  rm -rf "$dir/logs" "$dir/artifacts"
  mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/logs"
  for w in $(seq 1 "$n"); do
    # Workers share the scratch corpus: libFuzzer reloads it, so each gains what the others find.
    # The outer timeout only backs up libFuzzer's own limits.
    ( cd "$dir" && timeout --kill-after=30 $(( seconds + 300 )) "$build/$t" \
        -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$dir/artifacts/" "$dir/corpus" "${seeds[@]}" \
        >"$dir/logs/worker-$w.log" 2>&1
      echo $? >"$dir/logs/worker-$w.rc" ) &
    pids+=($!)
  done
done
echo "fuzz.sh: ${#targets[@]} targets, $jobs processes, ${seconds} s each; scratch corpora in $work"
wait "${pids[@]}"

# Per target: executions summed over workers; coverage and corpus the best any worker reached.
status=0
for t in "${targets[@]}"; do
  dir="$work/$t"
  execs=0; cov=0; ft=0; corp=0; found=""
  for log in "$dir"/logs/worker-*.log; do
    rc=$(cat "${log%.log}.rc" 2>/dev/null || echo 1)
    e=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    execs=$(( execs + ${e:-0} ))
    last=$(grep -E '^#[0-9]+.*cov: [0-9]+' "$log" | tail -n 1)
    c=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last"); f=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    k=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$last")
    [ "${c:-0}" -gt "$cov" ] && cov=$c
    [ "${f:-0}" -gt "$ft" ] && ft=$f
    [ "${k:-0}" -gt "$corp" ] && corp=$k
    if [ "$rc" -ne 0 ]; then
      kind=$(grep -oE 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)[^(]*' "$log" | head -n 1)
      # The target's own word on which property broke, when it says one.
      said=$(grep -m 1 -E "^$t: " "$log" | cut -c 1-160)
      found="${found:+$found; }${kind:-exit status $rc}${said:+ — $said} ($(basename "$log"))"
    fi
  done
  artifacts=$(find "$dir/artifacts" -type f | sort)
  new=$(find "$dir/corpus" -type f | wc -l)
  line=$(printf '%-18s %10d execs  cov %5d  ft %6d  corpus %5d (%d new in scratch)' \
    "$t" "$execs" "$cov" "$ft" "$corp" "$new")
  if [ -n "$found" ] || [ -n "$artifacts" ]; then
    status=1
    echo "FAIL $line"
    echo "     found: ${found:-see artifacts}"
    for a in $artifacts; do echo "     reproducer: $a  (rerun: $build/$t $a)"; done
  else
    echo "ok   $line"
  fi
done
echo "fuzz.sh: $(( $(date +%s) - start )) s of fuzzing; $( [ $status -eq 0 ] && echo 'no findings' || echo 'FINDINGS above')"
exit $status
