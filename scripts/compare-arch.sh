#!/usr/bin/env bash
# Runs cv-headless of two builds on the same BIOS images and cartridges and
# checks that they agree exactly: the last frame's hash, the 16 KB of video
# memory and the 64 KB address space after every run. Meant for the native
# build against the handheld's (32-bit MIPS) cross build run under an
# emulator, but any two builds will do.
#
#   scripts/compare-arch.sh HOST_BUILD CROSS_BUILD
#
# The inputs come from HOST_BUILD: data/coleco.rom, assets/coleco_pal.rom,
# data/default.rom, assets/carts/*.rom (among them the bank-switched
# bank128, bank1m and banknmi, whose states carry the selected page) and
# data/roms/*.zip. CV_EMULATOR (default
# qemu-mipsel-static; empty for none) starts the cross build's program;
# CV_JOBS (default: the number of processors) runs that many at once.
#
# When both programs list --save-state in their --help, save states are
# compared too: each build saves a state after the first run (one plain, one
# gzip), the two state images must be the same bytes, and each state is
# loaded on both builds and run on; all of those runs, and the states saved
# at their ends, must agree.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 HOST_BUILD CROSS_BUILD" >&2
  exit 2
fi
host_build=$(cd "$1" && pwd)
cross_build=$(cd "$2" && pwd)
emulator=${CV_EMULATOR-qemu-mipsel-static}
jobs=${CV_JOBS:-$(nproc)}

find_headless() {
  local b
  for b in "$1/tools/cv-headless" "$1/cv-headless"; do
    if [ -x "$b" ]; then
      echo "$b"
      return
    fi
  done
  echo "$0: no cv-headless in $1" >&2
  exit 2
}
host_exe=$(find_headless "$host_build")
cross_exe=$(find_headless "$cross_build")
host_cmd=("$host_exe")
cross_cmd=("$cross_exe")
if [ -n "$emulator" ]; then cross_cmd=("$emulator" "$cross_exe"); fi

ntsc_bios=$host_build/data/coleco.rom
pal_bios=$host_build/assets/coleco_pal.rom
carts=$host_build/assets/carts
for f in "$ntsc_bios" "$pal_bios" "$host_build/data/default.rom" "$carts/demo.rom" "$carts/controller.rom" \
  "$carts/banknmi.rom"; do
  if [ ! -f "$f" ]; then
    echo "$0: missing $f (build $host_build first)" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/cv-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Input scripts (cv-headless --input): frame, controller 1 word, controller 2
# word, active low, from that frame on.
cat >"$work/keys.input" <<'EOF'
0 FFFF FFFF
3 BFF5 F7BB
20 FEFF FFFF
40 FDBF FFFA
60 FFFF FFFF
EOF
cat >"$work/stick.input" <<'EOF'
0 FFFF FFFF
30 FEFF FFFF
90 FBFF FFFF
150 BDFF FFFF
220 F7FF FFFF
EOF

# The bundled game: fire starts it, then shooting while sweeping right and
# left, and one press of fire 2.
cat >"$work/play.input" <<'EOF'
0 FFFF FFFF
40 FFBF FFFF
60 FDBF FFFF
92 FFBF FFFF
BA F7BF FFFF
EC FFBF FFFF
114 FDBF FFFF
146 BFFF FFFF
14A FFBF FFFF
1A0 F7BF FFFF
EOF

# Cases: name, BIOS, cartridge, frames, input script ("-": none), "pal" or "-".
cases=()
for c in "$carts"/*.rom; do
  n=$(basename "$c" .rom)
  cases+=("$n $ntsc_bios $c 200 - -")
done
cases+=(
  "default $ntsc_bios $host_build/data/default.rom 301 - -"
  "default_play $ntsc_bios $host_build/data/default.rom 600 $work/play.input -"
  "controller_stick $ntsc_bios $carts/controller.rom 240 $work/stick.input -"
  "demo_pal $pal_bios $carts/demo.rom 250 - pal"
  "controller_keys $ntsc_bios $carts/controller.rom 80 $work/keys.input -"
)
# Every bundled cartridge archive: the archive reader on both sides.
for z in "$host_build"/data/roms/*.zip; do
  [ -f "$z" ] && cases+=("zip_$(basename "$z" .zip) $ntsc_bios $z 150 - -")
done

has_save_state() { "$@" --help 2>/dev/null | grep -q -- "--save-state"; }
states=0
if has_save_state "${host_cmd[@]}" && has_save_state "${cross_cmd[@]}"; then states=1; fi

# run SIDE OUT_PREFIX ARGS...: one cv-headless run; writes OUT_PREFIX.out
# (the hash line), .vram and .ram, or OUT_PREFIX.failed with the output.
run() {
  local side=$1 out=$2
  shift 2
  local -a cmd
  if [ "$side" = host ]; then cmd=("${host_cmd[@]}"); else cmd=("${cross_cmd[@]}"); fi
  local log
  if log=$("${cmd[@]}" "$@" --dump-vram "$out.vram" --dump-ram "$out.ram" 2>&1); then
    printf '%s\n' "$log" | grep '^hash: ' >"$out.out" || true
  else
    printf '%s\n' "$log" >"$out.failed"
  fi
}

# The bytes of a state file, inflated when it is gzip.
state_bytes() {
  if [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' \n')" = 1f8b ]; then gzip -dc <"$1"; else cat "$1"; fi
}

# The state file a run saved (PREFIX.sta plain or PREFIX.stz gzip), if any.
saved_state() {
  local e
  for e in sta stz; do
    if [ -f "$1.$e" ]; then echo "$1.$e"; fi
  done
}

# same A B: the two runs agree (hash, VRAM, RAM; the saved states when given).
same() {
  local a=$1 b=$2 f
  for f in "$a" "$b"; do
    if [ -f "$f.failed" ]; then
      echo "    run failed: $f"
      sed 's/^/      /' "$f.failed"
      return 1
    fi
  done
  cmp -s "$a.out" "$b.out" || {
    echo "    frame hash differs: $(cat "$a.out") / $(cat "$b.out")"
    return 1
  }
  cmp -s "$a.vram" "$b.vram" || {
    echo "    VRAM differs: $(cmp "$a.vram" "$b.vram" | head -1)"
    return 1
  }
  cmp -s "$a.ram" "$b.ram" || {
    echo "    RAM differs: $(cmp "$a.ram" "$b.ram" | head -1)"
    return 1
  }
  local sa sb
  sa=$(saved_state "$a")
  sb=$(saved_state "$b")
  if [ -n "$sa$sb" ]; then
    [ -n "$sa" ] && [ -n "$sb" ] || {
      echo "    a state was not saved: $a / $b"
      return 1
    }
    cmp -s <(state_bytes "$sa") <(state_bytes "$sb") || {
      echo "    saved states differ: $(cmp <(state_bytes "$sa") <(state_bytes "$sb") | head -1)"
      return 1
    }
  fi
}

# One case: both builds run it; with states, each state is loaded on both.
run_case() {
  local name=$1 bios=$2 cart=$3 frames=$4 input=$5 pal=$6
  local d=$work/$name
  mkdir -p "$d"
  local -a args=(--bios "$bios" --cart "$cart" --frames "$frames")
  [ "$input" = - ] || args+=(--input "$input")
  [ "$pal" = - ] || args+=(--pal)
  local -a more=(--bios "$bios" --cart "$cart" --frames 100)
  [ "$pal" = - ] || more+=(--pal)
  local status=0
  {
    echo "$name"
    if [ $states -eq 1 ]; then
      # Plain on one side, gzip on the other: both formats cross over.
      run host "$d/host" "${args[@]}" --save-state "$d/host.sta"
      run cross "$d/cross" "${args[@]}" --save-state "$d/cross.stz"
    else
      run host "$d/host" "${args[@]}"
      run cross "$d/cross" "${args[@]}"
    fi
    if same "$d/host" "$d/cross"; then echo "  same on both"; else status=1; fi
    if [ $states -eq 1 ] && [ $status -eq 0 ]; then
      # Each build goes on from its own state and from the other's.
      run host "$d/host_own" "${more[@]}" --load-state "$d/host.sta" --save-state "$d/host_own.sta"
      run host "$d/host_other" "${more[@]}" --load-state "$d/cross.stz" --save-state "$d/host_other.stz"
      run cross "$d/cross_own" "${more[@]}" --load-state "$d/cross.stz" --save-state "$d/cross_own.sta"
      run cross "$d/cross_other" "${more[@]}" --load-state "$d/host.sta" --save-state "$d/cross_other.stz"
      local r
      for r in host_other cross_own cross_other; do
        if same "$d/host_own" "$d/$r"; then echo "  state: $r same as host_own"; else status=1; fi
      done
    fi
    [ $status -eq 0 ] || echo "  DIFFERENT"
  } >"$d/report" 2>&1
  return $status
}

echo "comparing $host_exe"
echo "     with ${cross_cmd[*]}"
if [ $states -eq 1 ]; then
  echo "save states: compared"
else
  echo "save states: not compared (cv-headless lists no --save-state)"
fi

names=()
running=0
for c in "${cases[@]}"; do
  read -r name bios cart frames input pal <<<"$c"
  names+=("$name")
  (run_case "$name" "$bios" "$cart" "$frames" "$input" "$pal") &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

passed=0
failed=0
for name in "${names[@]}"; do
  report=$work/$name/report
  if [ ! -f "$report" ]; then
    echo "$name"
    echo "  no result"
    failed=$((failed + 1))
    continue
  fi
  cat "$report"
  if grep -q "DIFFERENT" "$report"; then
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done
echo "compare: $passed passed, $failed failed"
[ $failed -eq 0 ]
