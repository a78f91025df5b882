#!/usr/bin/env bash
# The processor budget on the handheld: MIPS instructions per emulated frame,
# counted exactly under qemu's user-mode emulator with our counting plugin
# (tools/mips_budget/insn_count.c), for the bundled game (played through an
# input script), the benchmark cartridges (one per screen mode, each with
# 32 moving sprites; tests/machine/carts_bench), every test cartridge, and
# the main menu's redraw.
#   scripts/mips-budget.sh CROSS_BUILD
# CROSS_BUILD is a built mipsel build (scripts/test-mips.sh makes one).
# A frame's count is the instructions between two frame ends of
# cv-headless (the processor, the video chip's rendering of the frame, the
# sound chips' registers; no presentation on the screen and no sound
# mixing), over frames FIRST+1..LAST of one run (defaults 240 and 480, after
# the BIOS start-up). The menu's redraw is counted in cvemu itself, from the
# entry of its second drawing (the first also loads the menu's pictures) to
# the presentation, and the presentation to the writing of the shot
# (CVEMU_MENU_SHOT), with SDL's dummy video driver.
# The device: 336 MHz, 60 frames a second: 5.6 M cycles a frame. Goal: the
# emulation of one frame under 1.5 M instructions. Counts are instructions,
# not cycles: cache misses, stalls and multiply/divide latency on the
# device come on top.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 1 ]; then
  echo "usage: $0 CROSS_BUILD" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
first=${CV_BUDGET_FIRST:-240}
last=${CV_BUDGET_LAST:-480}
bash "$here/scripts/install-deps.sh" --budget
plugin_dir=${CV_QEMU_PLUGIN_DIR:-/opt/cvemu-qemu-plugin}
work=$(mktemp -d /tmp/cv_budget_XXXXXX)
trap 'rm -rf "$work"' EXIT
plugin=$work/insn_count.so
gcc -O2 -Wall -shared -fPIC -I"$plugin_dir" -o "$plugin" "$here/tools/mips_budget/insn_count.c"

address_of() {  # symbol in program $1 matching pattern $2, as hex
  mipsel-linux-gnu-nm "$1" | awk -v p="$2" '!f && $3 ~ p { print $1; f = 1 }' | sed 's/^0*//'
}

headless=$build/tools/cv-headless
frame_mark=$(address_of "$headless" '^_ZN12_GLOBAL__N_111frame_inputEv$')
[ -n "$frame_mark" ] || { echo "no frame_input in $headless" >&2; exit 1; }

printf '%-22s %8s %10s %10s %9s %9s\n' "cartridge" "frames" "mean" "max" "of 1.5M" "of 5.6M"
# One cartridge: frames FIRST+1..LAST, mean and largest count.
count_cart() {
  local name=$1 cart=$2
  shift 2
  qemu-mipsel -plugin "$plugin,marks=$frame_mark" -d plugin -D "$work/log" \
    "$headless" --bios "$build/data/coleco.rom" --cart "$cart" --frames "$last" "$@" >/dev/null
  awk -v first="$first" -v name="$name" '
    $1 == "mark:" { n++; c[n] = $3 }
    END {
      # Mark k is the end of frame k (the first frame is 1).
      for (k = first + 1; k <= n; k++) {
        d = c[k] - c[k - 1]; sum += d; if (d > max) max = d; m++
      }
      if (m == 0) { print name ": no frames counted" > "/dev/stderr"; exit 1 }
      mean = sum / m
      printf "%-22s %8d %9.3fM %9.3fM %8.0f%% %8.0f%%\n", name, m, mean / 1e6, max / 1e6,
        100 * max / 1.5e6, 100 * max / 5.6e6
    }' "$work/log"
}

count_cart "bundled game (played)" "$build/data/default.rom" --input "$here/tools/mips_budget/game_play.txt"
for cart in "$build"/assets/carts/bench/bench_*.rom; do
  count_cart "$(basename "$cart" .rom)" "$cart"
done
for cart in "$build"/assets/carts/*.rom; do
  count_cart "$(basename "$cart" .rom)" "$cart"
done

# The main menu: draw, present, written shot.
cvemu=$build/cvemu
draw=$(address_of "$cvemu" '^_Z14draw_main_menuv$')
present=$(address_of "$cvemu" '^_Z14present_screenv$')
shot=$(address_of "$cvemu" '^_Z14write_png_fromP11SDL_SurfacePKc$')
mkdir "$work/data"
cp -r "$build/data/." "$work/data/"
(cd "$work/data" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy CVEMU_MENU_SHOT="$work/menu.png" \
  qemu-mipsel -plugin "$plugin,marks=$draw:$present:$shot" -d plugin -D "$work/menu.log" "$cvemu")
awk -v draw="$draw" -v present="$present" -v shot="$shot" '
  $1 == "mark:" && $2 == draw { d++; if (d == 2) start = $3 }
  $1 == "mark:" && $2 == present && start && !p { p = $3 }
  $1 == "mark:" && $2 == shot && p && !s { s = $3 }
  END {
    if (!s) { print "main menu: marks not reached" > "/dev/stderr"; exit 1 }
    printf "main menu redraw: %.3fM instructions (drawing %.3fM, presentation %.3fM with the dummy driver)\n",
      (s - start) / 1e6, (p - start) / 1e6, (s - p) / 1e6
  }' "$work/menu.log"
