#!/usr/bin/env bash
# Under load: the demo cartridge played with random input through
# cv-headless, twice. Fails unless every frame's hash is the same in both
# runs and the process's peak memory at the end is within a small margin of
# its peak after the first tenth of the run (memory stays flat).
#
#   tools/load_run.sh [FRAMES] [CV_HEADLESS] [DATA_DIR]
#
# FRAMES defaults to 216000 (one hour at 60 frames a second); the program
# and the data directory default to build/tools/cv-headless and build/data.
# The input script is the same for both runs (a fixed seed); LOAD_SEED
# chooses another, LOAD_CART another cartridge than DATA_DIR/default.rom.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-216000}
headless=${2:-$root/build/tools/cv-headless}
data=${3:-$root/build/data}
seed=${LOAD_SEED:-18}
cart=${LOAD_CART:-$data/default.rom}
growth_limit_kb=4096

work=$(mktemp -d /tmp/cv_load_run_XXXXXX)
trap 'rm -rf "$work"' EXIT

# Random controller words held for 1 to 30 frames each: d-pad directions
# (bits 8-11), the two fire buttons (bits 6 and 14) and a keypad key (bits
# 0-3), all active low, now and then nothing pressed.
python3 - "$frames" "$seed" >"$work/input.txt" <<'PY'
import random, sys
frames, seed = int(sys.argv[1]), int(sys.argv[2])
rng = random.Random(seed)
def word():
    if rng.random() < 0.2:
        return 0xFFFF
    w = 0xFFFF
    for bit in (8, 9, 10, 11, 6, 14):
        if rng.random() < 0.3:
            w &= ~(1 << bit)
    if rng.random() < 0.2:
        w = (w & ~0xF) | rng.randrange(16)
    return w
f = 0
while f < frames:
    print("%X %04X %04X" % (f, word(), word()))
    f += rng.randint(1, 30)
PY

run() {
  "$headless" --bios "$data/coleco.rom" --cart "$cart" --frames "$frames" \
    --input "$work/input.txt" --frame-hashes "$work/hashes$1.txt" --memory >"$work/out$1.txt"
  cat "$work/out$1.txt"
}
start=$(date +%s)
run 1
run 2
end=$(date +%s)

status=0
if [ "$(wc -l <"$work/hashes1.txt")" -ne "$frames" ]; then
  echo "load run: $(wc -l <"$work/hashes1.txt") frame hashes, not $frames"
  status=1
fi
if ! cmp -s "$work/hashes1.txt" "$work/hashes2.txt"; then
  first=$(cmp "$work/hashes1.txt" "$work/hashes2.txt" | sed -n 's/.*line \([0-9]*\).*/\1/p')
  echo "load run: the runs differ from frame $((first - 1)) on"
  status=1
fi
read -r early late < <(sed -n 's/^memory: peak \([0-9]*\) KB after frame [0-9]*, peak \([0-9]*\) KB at the end$/\1 \2/p' "$work/out1.txt")
if [ -z "${early:-}" ] || [ -z "${late:-}" ]; then
  echo "load run: no memory figures"
  status=1
elif [ $((late - early)) -gt $growth_limit_kb ]; then
  echo "load run: peak memory grew by $((late - early)) KB (limit $growth_limit_kb KB)"
  status=1
fi
echo "load run: $frames frames twice in $((end - start)) s, every frame hash equal: $([ $status -eq 0 ] && echo yes || echo no), peak memory $early KB after a tenth, $late KB at the end"
exit $status
