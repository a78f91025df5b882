#!/bin/sh
# Starts cvemu from the directory this script is in (the program finds its
# BIOS, games and folders there) with the arguments given (cvemu [FILE]:
# the game to start in), and gives the console back afterwards, however the
# program ended: the terminal settings it had, the keyboard in its usual
# mode, the cursor shown. Exits with the program's status.
# A FILE named relative to where this was started stays right after the
# change of directory below: such arguments are made absolute first.
for a in "$@"; do
  shift
  case $a in
    /* | -*) set -- "$@" "$a" ;;
    *) set -- "$@" "${PWD%/}/$a" ;;
  esac
done
cd "$(dirname "$0")" || exit 1
saved=""
if [ -t 0 ]; then
  saved=$(stty -g 2>/dev/null) || saved=""
fi
./cvemu "$@"
status=$?
if [ -n "$saved" ]; then
  stty "$saved" 2>/dev/null
fi
if command -v kbd_mode >/dev/null 2>&1 && [ -t 0 ]; then
  kbd_mode -a 2>/dev/null
fi
if [ -t 1 ]; then
  printf '\033[?25h\033[0m'
fi
exit "$status"
