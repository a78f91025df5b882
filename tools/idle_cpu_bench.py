#!/usr/bin/env python3
"""Processor time the program takes while it waits, in a real window.

    idle_cpu_bench.py <cvemu> <data dir> [seconds]

Starts cvemu under Xvfb from a copy of the data directory and, for each of
four screens - the main menu, the file browser, the comment editor and the
bundled game at a speed limit of 60 - reads the processor time the process
used over the given span (10 s by default) from /proc/<pid>/stat. Prints
one line per screen: the share of one core. Needs Xvfb and xdotool.

A benchmark, not a test: the figures depend on the machine.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

CVEMU, DATA = (os.path.abspath(p) for p in sys.argv[1:3])
SPAN = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
TICK = os.sysconf("SC_CLK_TCK")


def start_x():
    fd_r, fd_w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(fd_w), "-screen", "0", "1024x768x24",
                             "-noreset", "-nolisten", "tcp"], pass_fds=(fd_w,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(fd_w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(fd_r, 16)
        if not chunk:
            break
        number += chunk
    os.close(fd_r)
    return xvfb, ":" + number.decode().strip()


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


def main():
    work = tempfile.mkdtemp(prefix="cv_idle_")
    shutil.copytree(DATA, work, dirs_exist_ok=True)
    xvfb, display = start_x()
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
               CVEMU_SCALE="1")
    emu = subprocess.Popen([CVEMU], cwd=work, env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)

    def key(name):
        subprocess.run(["xdotool", "keydown", name], env=env)
        time.sleep(0.12)
        subprocess.run(["xdotool", "keyup", name], env=env)
        time.sleep(0.5)

    def measure(what):
        time.sleep(1.0)  # let the screen settle
        before = cpu_seconds(emu.pid)
        time.sleep(SPAN)
        used = cpu_seconds(emu.pid) - before
        print("%-28s %5.1f %% of one core" % (what, 100.0 * used / SPAN), flush=True)

    try:
        for _ in range(200):
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^cvemu"],
                               env=env, capture_output=True, text=True)
            if r.stdout.strip():
                subprocess.run(["xdotool", "windowfocus", r.stdout.split()[0]], env=env,
                               capture_output=True)
                break
            time.sleep(0.05)
        time.sleep(1.0)
        measure("main menu")
        key("b")  # "Load Rom", lit at the first opening: the file browser
        measure("file browser")
        key("a")  # back to the main menu
        key("Down")  # "Comments"
        key("b")
        measure("comment editor")
        key("Escape")  # leave the editor
        key("l")  # the settings menu, "Load settings" lit
        for _ in range(6):
            key("Up")  # "Speed limiter"
        for _ in range(10):
            key("Right")  # 50 -> 60
        key("Escape")  # applied, back to the main menu
        key("a")  # back to the game
        measure("bundled game, limit 60")
    finally:
        emu.kill()
        emu.wait()
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
