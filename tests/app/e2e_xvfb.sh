#!/usr/bin/env bash
# End to end with the real program under Xvfb and real key events, from a
# copy of the bundled data directory: the splash appears, then the main menu
# over the default cartridge with "Load Rom" highlighted; Escape (SELECT)
# returns to the game, whose picture appears and whose sound reaches SDL's
# disk audio file; Escape opens the menu again (silent while open) and
# returns; START shows the on-screen keypad over the picture; Escape
# there opens the menu; "Exit", confirmed with 'x' (X), ends the program
# with status 0.
#   e2e_xvfb.sh <cvemu> <x11_probe> <data dir> [capture dir]
# With CV_E2E_CARTRIDGE set, that cartridge runs as default.rom; with
# CV_E2E_NEED_SOUND=1 a game that stays silent fails the run instead of
# skipping the sound check. With CV_E2E_CARD_CLOCK (card_clock.c's
# library) the program runs with it preloaded, the game runs 12 s instead
# of 2, and after the Exit CV_E2E_PULSE_CHECK (pulse_check.py, run by
# CV_E2E_PYTHON) checks the pulse cartridge's pulses and their latency in
# what the driver wrote. CV_E2E_KEEP names a directory that gets the audio
# file and the card log, for a look at a failed run.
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
  [ -n "${CV_E2E_KEEP:-}" ] && cp "$work"/audio.raw "$work"/card.log "$CV_E2E_KEEP"/ 2>/dev/null; rm -rf "$work"
}
trap cleanup EXIT
cp -r "$data/." "$work/"
if [ -n "${CV_E2E_CARTRIDGE:-}" ]; then
  cp "$CV_E2E_CARTRIDGE" "$work/default.rom" || exit 1
fi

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

audio="$work/audio.raw"
# In a sanitizer build the exit status also tells of leaks: the X11
# library's own are not ours.
lsan_supp="$(cd "$(dirname "$0")" && pwd)/lsan_x11.supp"
card_log="$work/card.log"
preload=""
game_seconds=2
if [ -n "${CV_E2E_CARD_CLOCK:-}" ]; then
  preload=$CV_E2E_CARD_CLOCK
  game_seconds=12
fi
(cd "$work" && unset CVEMU_SCALE && { [ -z "$preload" ] || export LD_PRELOAD="$preload"; } && DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$audio" SDL_DISKAUDIODELAY=20 CV_CARD_LOG="$card_log" \
  ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  LSAN_OPTIONS="suppressions=$lsan_supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" exec "$cvemu") \
  >"$work/cvemu.log" 2>&1 &
emu_pid=$!

window=""
for _ in $(seq 1 100); do
  window=$(DISPLAY="$display" xdotool search --onlyvisible --name '^cvemu( - .*)?$' 2>/dev/null | head -n 1)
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

# probe_until <tries> <what> <probe arguments...>: polls every 0.1 s.
probe_until() {
  local tries=$1 what=$2
  shift 2
  for _ in $(seq 1 "$tries"); do
    if "$probe" "$display" "$window" "$@" >"$work/probe.log"; then
      cat "$work/probe.log"
      return 0
    fi
    sleep 0.1
  done
  cat "$work/probe.log"
  echo "$what"
  cat "$work/cvemu.log"
  exit 1
}
# A tap shorter than the menus' 150 ms repeat time, then a pause.
key() {
  DISPLAY="$display" xdotool keydown "$1"
  sleep 0.05
  DISPLAY="$display" xdotool keyup "$1"
  sleep 0.3
}
# A key held long enough for the on-screen keypad, which reads the buttons
# only every 150 ms.
long_key() {
  DISPLAY="$display" xdotool keydown "$1"
  sleep 0.3
  DISPLAY="$display" xdotool keyup "$1"
  sleep 0.3
}
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
# Whether the bytes of the file from offset $2 on hold a non-zero one.
sound_after() { tail -c +"$(($2 + 1))" "$1" | tr -d '\000' | head -c 1 | wc -c; }

# The main menu over the first frame, "Load Rom" (entry 7) highlighted.
probe_until 100 "the main menu did not appear" menu 7 $(save menu)
grep -q '^scale: 2$' "$work/probe.log" || { echo "the window is not twice the screen size"; exit 1; }

# SELECT back to the game: its picture, and its sound.
left_menu_at=$(size_of "$audio")
key Escape
probe_until 100 "the emulated picture did not appear" picture $(save picture)
sleep "$game_seconds"
if [ "$(size_of "$audio")" -le "$left_menu_at" ]; then
  echo "no sound reached the audio device after the menu"
  cat "$work/cvemu.log"
  exit 1
fi
if [ "$(sound_after "$audio" "$left_menu_at")" = 1 ]; then
  echo "sound: non-silent samples after the menu ($(($(size_of "$audio") - left_menu_at)) bytes)"
elif [ "${CV_E2E_NEED_SOUND:-0}" = 1 ]; then
  echo "sound: only silence in 2 s after the menu, from a game that plays a tone"
  exit 1
else
  echo "sound: check skipped, the running game made no sound in 2 s (silence only)"
fi

# SELECT in the game opens the menu again, where it was left; the open menu
# holds the sound: only silence reaches the device.
key Escape
probe_until 50 "the main menu did not open again" menu 7 $(save menu_again)
sleep 0.3
in_menu_at=$(size_of "$audio")
sleep 0.5
[ "$(sound_after "$audio" "$in_menu_at")" = 0 ] || { echo "sound while the menu is open"; exit 1; }
key Escape
probe_until 100 "the picture did not come back" picture

long_key Return
probe_until 50 "the keypad did not appear over the picture" keypad $(save keypad)

# SELECT on the keypad hides it and opens the menu.
long_key Escape
probe_until 50 "the main menu did not open from the keypad" menu 7 $(save menu_keypad)

# Down to "Exit" (entry 15), X, and X again to confirm.
for _ in $(seq 1 8); do key Down; done
probe_until 50 "Exit is not highlighted" menu 15 $(save menu_exit)
key x
sleep 0.3
key x
status=""
for _ in $(seq 1 100); do
  if ! kill -0 "$emu_pid" 2>/dev/null; then
    wait "$emu_pid"
    status=$?
    emu_pid=""
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || { echo "cvemu did not end after the confirmed Exit"; cat "$work/cvemu.log"; exit 1; }
[ "$status" = 0 ] || { echo "cvemu ended with status $status after Exit"; cat "$work/cvemu.log"; exit 1; }
echo "splash, menu, game with its picture, menu again, keypad, menu, Exit with status 0"
if [ -n "${CV_E2E_PULSE_CHECK:-}" ]; then
  "${CV_E2E_PYTHON:-python3}" "$CV_E2E_PULSE_CHECK" "$audio" "$card_log" "$left_menu_at" || exit 1
fi
exit 0
