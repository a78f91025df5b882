#!/usr/bin/env bash
# End-to-end start of the real program under Xvfb, from a copy of the
# bundled data directory: the splash must appear, then the emulated picture,
# then START (held, released, held again: the run's first START hides the
# keypad at once) shows the on-screen keypad over it.
#   e2e_xvfb.sh <cvemu> <x11_probe> <data dir> [capture dir]
# Exit status 77 (skipped) when the data directory lacks the ROM images.
set -u
cvemu=$1
probe=$2
data=$3
captures=${4:-}

for f in coleco.rom default.rom splash.png; do
  if [ ! -f "$data/$f" ]; then
    echo "skipped: $data/$f is not built"
    exit 77
  fi
done

work=$(mktemp -d /tmp/cv_e2e_XXXXXX)
xvfb_pid=""
emu_pid=""
cleanup() {
  # The display library turns SIGTERM into a quit event, which the program
  # does not act on (it leaves through its menu): end it outright.
  [ -n "$emu_pid" ] && kill -KILL "$emu_pid" 2>/dev/null && wait "$emu_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$data/." "$work/"

# Xvfb picks a free display number itself and writes it to descriptor 3,
# so tests running side by side never collide.
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 1 100); do
  if [ -s "$work/display" ]; then
    display=":$(head -n 1 "$work/display")"
    xdpyinfo -display "$display" >/dev/null 2>&1 && break
  fi
  sleep 0.1
done
[ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
xdpyinfo -display "$display" >/dev/null 2>&1 || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

(cd "$work" && unset CVEMU_SCALE && DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec "$cvemu") >"$work/cvemu.log" 2>&1 &
emu_pid=$!

window=""
for _ in $(seq 1 100); do
  window=$(DISPLAY="$display" xdotool search --onlyvisible --name '^cvemu$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "no cvemu window"; cat "$work/cvemu.log"; exit 1; }
DISPLAY="$display" xdotool windowfocus "$window" 2>/dev/null || true

save() { [ -n "$captures" ] && echo "$captures/$1.ppm"; }

seen_splash=no
for _ in $(seq 1 60); do
  if "$probe" "$display" "$window" splash "$work/splash.png" $(save splash) >"$work/probe.log"; then
    seen_splash=yes
    break
  fi
  sleep 0.05
done
cat "$work/probe.log"
[ "$seen_splash" = yes ] || { echo "the splash did not appear"; cat "$work/cvemu.log"; exit 1; }

seen_picture=no
for _ in $(seq 1 100); do
  if "$probe" "$display" "$window" picture $(save picture) >"$work/probe.log"; then
    seen_picture=yes
    break
  fi
  sleep 0.1
done
cat "$work/probe.log"
[ "$seen_picture" = yes ] || { echo "the emulated picture did not appear"; cat "$work/cvemu.log"; exit 1; }

grep -q '^scale: 2$' "$work/probe.log" || { echo "the window is not twice the screen size"; exit 1; }
start_key() {
  DISPLAY="$display" xdotool keydown Return
  sleep 0.3
  DISPLAY="$display" xdotool keyup Return
  sleep 0.3
}
start_key
start_key
seen_keypad=no
for _ in $(seq 1 50); do
  if "$probe" "$display" "$window" keypad $(save keypad) >"$work/probe.log"; then
    seen_keypad=yes
    break
  fi
  sleep 0.1
done
cat "$work/probe.log"
[ "$seen_keypad" = yes ] || { echo "the keypad did not appear over the picture"; cat "$work/cvemu.log"; exit 1; }

kill -0 "$emu_pid" 2>/dev/null || { echo "cvemu ended"; cat "$work/cvemu.log"; exit 1; }
echo "splash, then the emulated picture, then the keypad over it"
exit 0
