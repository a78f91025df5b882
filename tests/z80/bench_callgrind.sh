#!/bin/sh
# Host instructions per emulated Z80 instruction for the benchmark workload,
# counted by callgrind: the difference between a run of 2N and of N slices,
# divided by the difference in emulated instructions, so start-up is not
# counted. Usage: bench_callgrind.sh <path to z80_bench> [N]
set -eu
bench=$1
n=${2:-100000}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
ir() {
  valgrind --tool=callgrind --callgrind-out-file="$out/cg.$1" "$bench" --run "$1" 2>"$out/log.$1"
  sed -n 's/^summary: //p' "$out/cg.$1"
}
n2=$((2 * n))
ir1=$(ir "$n")
ir2=$(ir "$n2")
c1=$("$bench" --count "$n")
c2=$("$bench" --count "$n2")
echo "slices $n: $ir1 host instructions, $c1 Z80 instructions"
echo "slices $n2: $ir2 host instructions, $c2 Z80 instructions"
awk -v a="$ir1" -v b="$ir2" -v c="$c1" -v d="$c2" \
  'BEGIN { printf "host instructions per Z80 instruction: %.1f\n", (b - a) / (d - c) }'
