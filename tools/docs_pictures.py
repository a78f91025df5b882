#!/usr/bin/env python3
"""Makes the README's pictures from the real program's own screen.

    docs_pictures.py <cvemu> <x11_probe> <data dir> <output dir>

Runs cvemu from a copy of the data directory under Xvfb, drives it with
xdotool as a player would and captures its 400x240 screen with x11_probe:
main-menu.png (the menu at start), game.png (the bundled game playing),
keypad.png (the on-screen keypad over it) and browser.png (the file
browser). The pictures are written as PNG files; look at them before
committing them. Exit status 0 when every picture was made, 1 otherwise.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

CVEMU, PROBE, DATA, OUT = sys.argv[1:5]
SELECT, START, DOWN, X = "Escape", "Return", "Down", "x"


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(b"\n", 3)  # P6, size, max value, pixels
    width, height = (int(v) for v in parts[1].split())
    return width, height, parts[3]


def write_png(path, width, height, rgb):
    """A plain 8-bit RGB PNG: the rows filtered with type 0, one IDAT chunk."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    stride = width * 3
    raw = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    work = tempfile.mkdtemp(prefix="cv_pictures_")
    shutil.copytree(DATA, work, dirs_exist_ok=True)
    fd_r, fd_w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(fd_w), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=(fd_w,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(fd_w)
    display = ":" + os.read(fd_r, 16).decode().strip()
    os.close(fd_r)
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
               CVEMU_SCALE="1")
    emu = subprocess.Popen([CVEMU], cwd=work, env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    made = 0
    try:
        window = None
        for _ in range(200):
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^cvemu"],
                               env=env, capture_output=True, text=True)
            if r.stdout.strip():
                window = r.stdout.split()[0]
                break
            time.sleep(0.05)
        if window is None:
            print("the window did not open")
            return 1
        subprocess.run(["xdotool", "windowfocus", window], env=env, capture_output=True)

        def key(name, after):
            subprocess.run(["xdotool", "keydown", name], env=env)
            time.sleep(0.12)
            subprocess.run(["xdotool", "keyup", name], env=env)
            time.sleep(after)

        def capture(name):
            ppm = os.path.join(work, name + ".ppm")
            subprocess.run([PROBE, display, window, "capture", ppm], env=env,
                           capture_output=True)
            return read_ppm(ppm) if os.path.isfile(ppm) else None

        def picture(name, shot=None):
            nonlocal made
            shot = shot or capture(name)
            if shot:
                write_png(os.path.join(OUT, name + ".png"), *shot)
                made += 1
                print("wrote", os.path.join(OUT, name + ".png"))

        def keypad_shown(shot):
            # The keypad's box at (220, 25) is drawn in the skin's light
            # colours; the game there is mostly black.
            width, _, rgb = shot
            bright = 0
            for y in range(40, 160):
                row = rgb[(y * width + 230) * 3:(y * width + 360) * 3]
                bright += sum(1 for i in range(0, len(row), 3) if sum(row[i:i + 3]) > 300)
            return bright > 2000

        time.sleep(3.0)  # the splash, then the main menu
        picture("main-menu")
        key(SELECT, 1.0)  # to the game's title screen
        key(X, 2.5)  # fire starts playing
        picture("game")
        key(START, 1.0)  # the on-screen keypad
        shot = capture("keypad")
        if shot and not keypad_shown(shot):
            key(START, 1.0)  # a build whose first START shows and hides it at once
            shot = capture("keypad")
        picture("keypad", shot)
        key(START, 0.6)
        key(SELECT, 0.8)  # the menu again: "Load Rom" opens the browser
        key(X, 1.0)
        key(DOWN, 0.4)
        picture("browser")
    finally:
        emu.kill()
        emu.wait()
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0 if made == 4 else 1


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    sys.exit(main())
