#!/bin/sh
# Host instructions per emulated frame, counted by callgrind: the difference
# between a run of 2N and of N frames divided by N, so start-up is not
# counted; also the share of the line renderers (render_line_*, per pixel of
# the 256 x 192 picture) and of the sprites.
# Usage: bench_frames.sh <cv-headless> <bios> <cart> [N] [input script]
set -eu
headless=$1
bios=$2
cart=$3
n=${4:-10}
input=${5:-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {
  set -- --bios "$bios" --cart "$cart" --frames "$1"
  if [ -n "$input" ]; then set -- "$@" --input "$input"; fi
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$headless" "$@" >/dev/null 2>"$out/log"
  total=$(sed -n 's/^summary: //p' "$out/cg")
  # Self cost of the renderer's functions (names as the symbols show them).
  callgrind_annotate --threshold=100 "$out/cg" >"$out/annotated" 2>/dev/null
  lines=$(awk '/render_line_/ { gsub(",", "", $1); s += $1 } END { print s + 0 }' "$out/annotated")
  sprites=$(awk '/render_sprites|sprites_over_row|draw_line|spans_collide|list_lines/ { gsub(",", "", $1); s += $1 } END { print s + 0 }' "$out/annotated")
  echo "$total $lines $sprites"
}
first=$(run "$n")
second=$(run $((2 * n)))
echo "$first $second" | awk -v n="$n" -v cart="$(basename "$cart")" '{
  frame = ($4 - $1) / n; lines = ($5 - $2) / n; sprites = ($6 - $3) / n
  printf "%s: %d host instructions per frame; line renderer %d (%.2f per pixel), sprites %d\n",
    cart, frame, lines, lines / (256 * 192), sprites }'
