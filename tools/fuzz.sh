#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each one for a given
# number of seconds, starting from its committed seed corpus.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS defaults to 15; the targets default to all of them (cartridge,
# state, config, cheats, png, text, input_script, editor, replay_file,
# command_line). The seeds in
# tests/fuzz/corpus/<target>/ are only read; what the fuzzer finds goes to
# build-fuzz/corpus/<target>/, and an input that crashes a target is kept
# in build-fuzz/artifacts/<target>/ and named on the output. The script
# fails when any target crashes, leaks, times out or runs out of memory.
# The targets run side by side, as many at a time as there are processors
# (each fuzzer uses one), so each still gets its whole time of one.
# FUZZ_BUILD chooses another build directory; FUZZ_JOBS the build's
# parallel jobs and FUZZ_PARALLEL the targets run at a time (both default
# to the number of processors); CV_SKIP_INSTALL=1 skips the install.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-15}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(cartridge state config cheats png text input_script editor replay_file command_line)
fi
build=${FUZZ_BUILD:-$root/build-fuzz}
[ "${CV_SKIP_INSTALL:-0}" = 1 ] || bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCV_FUZZ=ON -DCV_TESTS=OFF -DCV_BENCHMARKS=OFF -DCV_LTO=OFF >/dev/null
programs=()
for t in "${targets[@]}"; do programs+=("fuzz_$t"); done
cmake --build "$build" --parallel "${FUZZ_JOBS:-$(nproc)}" --target "${programs[@]}"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One target for its time; its output goes to build-fuzz/fuzz_<target>.log
# and its status to fuzz_<target>.status.
fuzz_one() {
  local t=$1 status=0
  local seeds=$root/tests/fuzz/corpus/$t work=$build/corpus/$t artifacts=$build/artifacts/$t
  mkdir -p "$work" "$artifacts"
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$seeds" \
    >"$build/fuzz_$t.log" 2>&1 || status=$?
  echo "$status" >"$build/fuzz_$t.status"
}

parallel=${FUZZ_PARALLEL:-$(nproc)}
echo "== ${#targets[@]} targets for ${seconds}s each, $parallel at a time"
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  rm -f "$build/fuzz_$t.status"
  fuzz_one "$t" &
  running=$((running + 1))
done
wait
failed=()
for t in "${targets[@]}"; do
  echo "== fuzz_$t"
  if [ "$(cat "$build/fuzz_$t.status" 2>/dev/null || echo missing)" != 0 ]; then
    tail -n 60 "$build/fuzz_$t.log"
    failed+=("$t")
  else
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)" "$build/fuzz_$t.log" || true
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing failed: ${failed[*]} (inputs in $build/artifacts/)"
  exit 1
fi
echo "every fuzz target ran ${seconds}s without a fault"
