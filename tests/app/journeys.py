#!/usr/bin/env python3
"""What a user does, in the real program under Xvfb with real key events.

    journeys.py <cvemu> <x11_probe> <cv-headless> <data dir>

One run of cvemu from a copy of the bundled data directory, driven through
its menus with xdotool: the main menu at start, saving and loading a slot,
a screenshot, cartridges from roms/ (one inside a .zip) through the file
browser, playing, a setting saved and found in force after a restart, a
comment written in the editor and seen in the browser, a cheat found by the
RAM search and seen holding its byte, and the exit with its confirmation. Every step checks what the window shows (from
captures of the 400x240 screen) or the files the program wrote. Exit status
0 when every step holds, 1 otherwise, 77 when the data directory is not
built.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

CVEMU, PROBE, HEADLESS, DATA = sys.argv[1:5]

# Desktop keys of the handheld's buttons (README, Controls).
UP, DOWN, LEFT, RIGHT = "Up", "Down", "Left", "Right"
A, B, X, Y = "a", "b", "x", "y"
SELECT, START, LTRIG, RTRIG = "Escape", "Return", "l", "r"

# Main menu rows (label y) and colours as the 16-bit screen shows them.
MENU_Y = [15, 25, 45, 55, 65, 85, 105, 115, 135, 145, 155, 165, 175, 195, 205, 225]
LOAD_ROM, SAVE_SLOT, LOAD_SLOT, SCREENSHOT = 7, 3, 2, 0
CYAN = (0, 252, 248)
PINK = (248, 0, 128)
YELLOW = (248, 252, 0)
WHITE = (248, 252, 248)

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(b"\n", 3)
    w, h = (int(v) for v in parts[1].split())
    return w, h, parts[3]


def pixel(img, x, y):
    w, _, px = img
    i = 3 * (y * w + x)
    return px[i], px[i + 1], px[i + 2]


def near(a, b, tol=12):
    return all(abs(p - q) <= tol for p, q in zip(a, b))


def count(img, colour, x0, y0, x1, y1):
    return sum(near(pixel(img, x, y), colour) for y in range(y0, y1) for x in range(x0, x1))


def differing(a, b, x0=0, y0=0, x1=400, y1=240):
    return sum(pixel(a, x, y) != pixel(b, x, y) for y in range(y0, y1) for x in range(x0, x1))


class Session:
    def __init__(self, work):
        self.work = work
        self.display = None
        self.xvfb = None
        self.emu = None
        self.window = None
        self.shot = 0

    def start_x(self):
        fd_r, fd_w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(fd_w), "-screen", "0", "1024x768x24", "-noreset",
             "-nolisten", "tcp"], pass_fds=(fd_w,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(fd_w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(fd_r, 16)
            if not chunk:
                break
            number += chunk
        os.close(fd_r)
        self.display = ":" + number.decode().strip()

    def env(self):
        e = dict(os.environ)
        e.update(DISPLAY=self.display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
                 CVEMU_SCALE="1")
        return e

    def start_emulator(self):
        self.log = open(os.path.join(self.work, "cvemu.log"), "ab")
        self.emu = subprocess.Popen([CVEMU], cwd=self.work, env=self.env(), stdout=self.log,
                                    stderr=self.log)
        self.window = None
        for _ in range(200):
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^cvemu( - .*)?$"],
                               env=self.env(), capture_output=True, text=True)
            if r.stdout.strip():
                self.window = r.stdout.split()[0]
                break
            time.sleep(0.05)
        if self.window:
            subprocess.run(["xdotool", "windowfocus", self.window], env=self.env(),
                           capture_output=True)
        return self.window is not None

    def key(self, name, hold=0.12, after=0.25):
        subprocess.run(["xdotool", "keydown", name], env=self.env())
        time.sleep(hold)
        subprocess.run(["xdotool", "keyup", name], env=self.env())
        time.sleep(after)

    def keys(self, name, times):
        for _ in range(times):
            self.key(name)

    def hold(self, name):
        subprocess.run(["xdotool", "keydown", name], env=self.env())

    def release(self, name):
        subprocess.run(["xdotool", "keyup", name], env=self.env())

    def capture(self, label):
        self.shot += 1
        path = os.path.join(self.work, "capture_%02d_%s.ppm" % (self.shot, label))
        subprocess.run([PROBE, self.display, self.window, "capture", path], env=self.env(),
                       capture_output=True)
        return read_ppm(path)

    def wait_for(self, label, test, seconds=10):
        end = time.time() + seconds
        img = self.capture(label)
        while not test(img) and time.time() < end:
            time.sleep(0.2)
            img = self.capture(label)
        return img, test(img)

    def stop(self):
        if self.emu and self.emu.poll() is None:
            self.emu.kill()
            self.emu.wait()
        if self.xvfb:
            self.xvfb.kill()
            self.xvfb.wait()


def highlighted_row(img):
    """The main menu entry drawn in cyan, or None."""
    rows = [i for i, y in enumerate(MENU_Y) if count(img, CYAN, 50, y, 130, y + 10) > 15]
    return rows[0] if len(rows) == 1 else None


def is_png(path):
    with open(path, "rb") as f:
        return f.read(8) == b"\x89PNG\r\n\x1a\n"


def journey(s):
    work = s.work
    # 1. Start: the main menu over the default cartridge, "Load Rom" lit.
    if not check(s.start_emulator(), "the window opens"):
        return
    menu, ok = s.wait_for("start", lambda i: highlighted_row(i) == LOAD_ROM, 15)
    check(ok, "the main menu appears at start with \"Load Rom\" highlighted")

    # 2. Back to the game (the title screen of the bundled game).
    s.key(SELECT, after=1.0)
    title = s.capture("title")
    check(highlighted_row(title) is None, "SELECT returns to the game")

    # 3. Save to slot 2: UP four times from "Load Rom" to "Save Slot",
    #    RIGHT twice for slot 2, X.
    s.key(SELECT, after=0.8)
    s.keys(UP, 4)
    s.keys(RIGHT, 2)
    empty = s.capture("slot2_empty")
    s.key(X, after=1.6)
    state = os.path.join(work, "save", "sav_default_2.stz")
    thumb = os.path.join(work, "save", "sav_default_2.png")
    check(os.path.isfile(state) and os.path.isfile(thumb), "slot 2 saved (state and thumbnail)")
    menu = s.capture("saved")
    check(count(menu, PINK, 160, 55, 200, 65) > 20, "slot 2 is the selected one, shown \"- used\"")
    check(differing(menu, empty, 220, 125, 356, 229) > 1000,
          "the slot's thumbnail replaces the empty-slot picture")
    s.key(SELECT, after=0.8)

    # 4. Change the game's state: start playing.
    s.key(X, after=1.5)
    playing = s.capture("playing")
    check(differing(playing, title) > 500, "fire starts the game (the picture changes)")

    # 5. Load slot 2: the saved picture again.
    s.key(SELECT, after=0.8)
    s.key(UP)  # "Save Slot" -> "Load Slot"
    s.key(X, after=2.0)
    loaded = s.capture("loaded")
    check(differing(loaded, title) < differing(loaded, playing) // 4,
          "loading slot 2 brings the saved title screen back")

    # 6. Screenshot: entry 0 leaves the menu, the file follows ten frames later.
    s.key(SELECT, after=0.8)
    s.keys(UP, 2)
    s.key(X, after=1.5)
    shot = os.path.join(work, "scr", "screenshot_0.png")
    check(os.path.isfile(shot) and is_png(shot), "scr/screenshot_0.png written")

    # 6b. A setting changed and saved: "Display fps" on, "Save settings",
    #     SELECT applies; the frame-rate text shows over the game.
    s.key(SELECT, after=0.8)
    s.key(LTRIG, after=0.6)  # the settings menu, from anywhere in the main menu
    s.keys(UP, 7)  # its first opening highlights "Load settings" (8): up to "Display fps"
    s.key(RIGHT)
    s.keys(DOWN, 8)  # to "Save settings" (9)
    s.key(X, after=1.6)
    s.key(SELECT, after=0.6)  # applied, back to the main menu
    s.key(SELECT, after=1.2)  # back to the game
    profile = open(os.path.join(work, "set", "default.set")).read()
    check("cv_view_fps=1" in profile, "the setting is saved in set/default.set")
    check(count(s.capture("fps_on"), WHITE, 0, 0, 42, 10) > 20, "the frame rate shows over the game")

    # 7. A cartridge from roms/ through the browser: controller.rom is the
    #    first file after "../".
    s.key(SELECT, after=0.8)
    s.keys(DOWN, 7)
    s.key(X, after=0.8)
    browser = s.capture("browser")
    check(count(browser, CYAN, 0, 0, 400, 240) > 4, "the browser shows its list")
    s.key(DOWN)
    s.key(X, after=2.0)
    game = s.capture("controller")
    check(highlighted_row(game) is None, "controller.rom loaded and running")
    s.hold(RIGHT)
    time.sleep(0.4)
    held = s.capture("right_held")
    s.release(RIGHT)
    time.sleep(0.4)
    check(differing(held, game) > 10, "the game reacts to the d-pad")
    s.hold(X)
    time.sleep(0.4)
    fire = s.capture("fire_held")
    s.release(X)
    time.sleep(0.4)
    check(differing(fire, game) > 10, "the game reacts to the fire button")

    # 7a. The on-screen keypad over the game: START shows it (the first
    #     START of a run shows and hides it at once, so a second one);
    #     LTRIGGER turns to the numbers, UP+LEFT picks the top-left cell and
    #     B its '1', which the controller cartridge shows on its keypad row
    #     while the key is held (about 300 ms).
    box = (220, 25, 370, 175)
    s.key(START, hold=0.3, after=0.3)
    shown = s.capture("keypad")
    if differing(shown, game, *box) < 5000:
        s.key(START, hold=0.3, after=0.3)
        shown = s.capture("keypad")
    check(differing(shown, game, *box) > 5000, "START shows the keypad over the game")
    s.key(LTRIG, hold=0.2, after=0.3)
    keypad_row = (168, 72, 216, 80)  # "KEYPAD  FC" value and its first bits
    reached = False
    # The keypad reads its buttons every 150 ms and holds the key about
    # 300 ms, so a slow build may miss one tap or one capture: try again.
    for attempt in range(3):
        s.hold(UP)
        s.hold(LEFT)
        time.sleep(0.2)
        s.key(B, hold=0.2, after=0.0)
        for _ in range(3):
            if differing(s.capture("keypad_digit"), game, *keypad_row) > 5:
                reached = True
        s.release(LEFT)
        s.release(UP)
        time.sleep(0.4)
        if reached:
            break
    check(reached, "a digit on the keypad reaches the emulated keypad")
    time.sleep(0.5)
    s.key(LTRIG, hold=0.2, after=0.3)  # back to the letters for the editor below
    # SELECT on the keypad hides it and opens the main menu.
    s.key(SELECT, hold=0.3, after=0.8)
    check(highlighted_row(s.capture("keypad_select")) == LOAD_ROM,
          "SELECT on the keypad hides it and opens the main menu")

    # 7b. The game's comment: "New comment" opens the editor; the keypad
    #     types "mn" (the centre cell's A and B), SELECT saves and leaves;
    #     the browser then shows the first line under the list.
    s.key(DOWN)  # "Load Rom" -> "New comment"
    s.key(X, after=0.8)
    s.key(START, hold=0.3, after=0.5)
    s.key(A, hold=0.2, after=0.4)
    s.key(B, hold=0.2, after=0.4)
    s.key(START, hold=0.3, after=0.5)
    s.key(SELECT, after=1.0)
    comment = os.path.join(work, "txt", "controller.txt")
    text = open(comment, "rb").read() if os.path.isfile(comment) else b""
    check(text.startswith(b"mn"), "the comment is saved in txt/controller.txt (%r)" % text[:20])
    s.key(UP)  # "New comment" is now "View comment"; up to "Load Rom"
    s.key(X, after=0.8)
    listing = s.capture("comment_in_browser")
    check(count(listing, YELLOW, 0, 225, 400, 240) > 10,
          "the browser shows the comment's first line for controller.rom")
    s.key(A, after=0.8)  # out of the browser, back in the main menu

    # 8. The cartridge inside sprites.zip: eight rows further down.
    s.key(X, after=0.8)  # the highlight is on "Load Rom"
    s.keys(DOWN, 8)
    s.key(X, after=2.0)
    zipped = s.capture("zip")
    check(highlighted_row(zipped) is None and differing(zipped, game) > 200,
          "the cartridge inside sprites.zip runs")

    # 9. Exit with its confirmation: any other button declines first.
    s.key(SELECT, after=0.8)
    s.keys(DOWN, 8)  # from "Load Rom" (7) to "Exit" (15)
    s.key(X, after=0.5)
    s.key(A, after=0.8)
    check(s.emu.poll() is None, "declining the exit keeps the program running")
    s.key(X, after=0.5)
    s.key(X, after=1.0)
    try:
        status = s.emu.wait(timeout=10)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, "Exit with confirmation ends with status 0 (got %s)" % status)

    # 10. Every file written is complete.
    r = subprocess.run([HEADLESS, "--bios", os.path.join(work, "coleco.rom"), "--cart",
                        os.path.join(work, "default.rom"), "--load-state", state, "--frames",
                        "1"], capture_output=True, text=True)
    check(r.returncode == 0, "the slot's state file loads in cv-headless")
    check(is_png(thumb) and is_png(shot), "the thumbnail and the screenshot are PNG files")
    leftovers = [f for d in ("save", "set", "kbd", "joy", "cht", "txt", "scr")
                 for f in os.listdir(os.path.join(work, d)) if f.endswith(".tmp")]
    check(not leftovers, "no temporary file left behind %s" % leftovers)

    # 11. Restarted, the saved setting is in force from the start.
    if not check(s.start_emulator(), "the program starts again"):
        return
    _, ok = s.wait_for("restart", lambda i: highlighted_row(i) == LOAD_ROM, 15)
    check(ok, "the main menu appears again at start")
    s.key(SELECT, after=1.2)
    check(count(s.capture("fps_after_restart"), WHITE, 0, 0, 42, 10) > 20,
          "after the restart the frame rate shows: the saved setting applies")

    # 12. A cheat found by the RAM search: counter.rom counts presses of
    #     fire 1 in one RAM byte. The cheat menu's first opening takes the
    #     snapshot (count 0); two presses make it 2; "Scan New" 2 finds the
    #     byte (and its mirrors), "Poke Value" 5 and "Add Cheat" hold it
    #     at 5 whatever is pressed.
    s.key(SELECT, after=0.8)
    s.key(X, after=0.8)  # "Load Rom": a new run's browser starts on "../"
    s.keys(DOWN, 2)  # controller.rom, counter.rom
    s.key(X, after=2.0)
    s.key(SELECT, after=0.8)
    s.keys(DOWN, 2)  # "Load Rom" -> "Cheats"
    s.key(X, after=0.8)  # first opening: the snapshot
    s.key(A, after=0.6)  # back to the main menu
    s.key(SELECT, after=0.8)
    s.key(X)
    s.key(X, after=0.6)
    two = s.capture("count_2")
    s.key(SELECT, after=0.8)
    s.key(X, after=0.8)  # "Cheats" again; its highlight is still on "Load cheat" (11)
    s.keys(UP, 11)  # to "Scan Old" (0); the three values start at 03
    s.keys(LEFT, 3)  # 00
    s.key(DOWN)  # "Scan New"
    s.key(LEFT)  # 02
    s.key(DOWN)  # "Poke Value"
    s.keys(RIGHT, 2)  # 05
    s.key(DOWN)  # "Add Cheat"
    s.key(X, after=1.6)
    added = s.capture("cheat_added")
    check(count(added, PINK, 130, 65, 366, 75) > 20 and count(added, CYAN, 50, 45, 120, 55) > 10,
          "Add Cheat fills the first slot")
    s.key(A, after=0.6)
    s.key(SELECT, after=1.0)
    held = s.capture("count_held")
    s.key(X)
    s.key(X, after=0.8)
    still = s.capture("count_still_held")
    digits = (200, 104, 216, 112)  # "PRESSES nn": row 10, columns 16-17
    check(differing(held, two, *digits) > 10, "the cheat changes the count shown")
    check(differing(held, still, *digits) == 0, "the cheat holds it while fire is pressed")
    s.key(SELECT, after=0.8)
    s.keys(UP, 2)  # "Cheats" -> "Load Rom"
    s.keys(DOWN, 8)  # "Load Rom" -> "Exit"
    s.key(X, after=0.5)
    s.key(X, after=1.0)
    try:
        status = s.emu.wait(timeout=10)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, "the second run ends with status 0 too")


def wait_exit(s, what):
    try:
        status = s.emu.wait(timeout=10)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, "%s ends with status 0 (got %s)" % (what, status))


def start_at_menu(s, label):
    if not check(s.start_emulator(), "the program starts (%s)" % label):
        return False
    _, ok = s.wait_for(label, lambda i: highlighted_row(i) == LOAD_ROM, 15)
    return check(ok, "the main menu appears at start (%s)" % label)


def window_title(s):
    r = subprocess.run(["xdotool", "getwindowname", s.window], env=s.env(), capture_output=True,
                       text=True)
    return r.stdout.strip()


def journey_failed_load(s):
    """A file that is no cartridge, chosen in the browser, leaves the running
    game's name, header, title and slots alone."""
    roms = os.path.join(s.work, "roms")
    open(os.path.join(roms, "0empty.rom"), "wb").close()
    with open(os.path.join(roms, "0noise.rom"), "wb") as f:
        f.write(b"\x12" + os.urandom((1 << 20) - 1))
    if not start_at_menu(s, "failed_load"):
        return
    header = (200, 5, 340, 15)
    before = s.capture("header_before")
    check(window_title(s) == "cvemu - default", "the title names the game (%r)" % window_title(s))
    for row in (1, 2):  # 0empty.rom, then 0noise.rom, after "../"
        s.key(X, after=0.8)  # "Load Rom"; the browser keeps its highlight in a run
        s.key(DOWN)
        s.key(X, after=0.3)
        failed = s.capture("load_failed_%d" % row)
        check(count(failed, (248, 0, 0), 130, 110, 240, 120) > 20,
              "\"Can't load file !\" for a file that is no cartridge (%d)" % row)
        time.sleep(1.2)
        after = s.capture("header_after_%d" % row)
        check(differing(before, after, *header) == 0, "the header still names the running game")
    check(window_title(s) == "cvemu - default", "the title still names the running game")
    s.keys(UP, 4)  # "Load Rom" -> "Save Slot" (slot 0 in a new run)
    s.key(X, after=1.6)
    save = os.path.join(s.work, "save")
    check(os.path.isfile(os.path.join(save, "sav_default_0.stz")) and
          not any(f.startswith("sav_0") for f in os.listdir(save)),
          "Save Slot writes the running game's slot, not the failed file's")
    os.remove(os.path.join(roms, "0empty.rom"))
    os.remove(os.path.join(roms, "0noise.rom"))
    s.keys(DOWN, 12)  # "Save Slot" -> "Exit"
    s.key(X, after=0.5)
    s.key(B, after=1.0)  # B confirms, as the prompt says
    wait_exit(s, "the failed-load run")


def journey_screenshot_numbers(s):
    """Two more runs each take a screenshot: they go on after the newest one
    in scr/ instead of replacing it."""
    scr = os.path.join(s.work, "scr")

    def shots():
        return sorted(f for f in os.listdir(scr) if f.startswith("screenshot_"))

    for run in range(2):
        before = {f: open(os.path.join(scr, f), "rb").read() for f in shots()}
        if not start_at_menu(s, "screenshot_run_%d" % run):
            return
        s.keys(UP, 7)  # "Load Rom" -> "Save Screenshot"
        s.key(X, after=1.5)
        added = [f for f in shots() if f not in before]
        expected = "screenshot_%d.png" % len(before)
        check(added == [expected], "run %d writes %s (new: %s)" % (run, expected, added))
        check(all(open(os.path.join(scr, f), "rb").read() == b for f, b in before.items()),
              "the earlier screenshots are left as they were")
        s.key(SELECT, after=0.8)
        s.keys(DOWN, 15)  # "Save Screenshot" -> "Exit"
        s.key(X, after=0.5)
        s.key(X, after=1.0)
        wait_exit(s, "screenshot run %d" % run)


def journey_editor_closed(s):
    """Text typed in the comment editor is saved when the program is asked to
    end (the window closed, SIGTERM) while the editor is open."""
    comment = os.path.join(s.work, "txt", "default.txt")
    if os.path.isfile(comment):
        os.remove(comment)
    if not start_at_menu(s, "editor_closed"):
        return
    s.key(DOWN)  # "Load Rom" -> "New comment"
    s.key(X, after=0.8)
    s.key(START, hold=0.3, after=0.5)
    s.key(A, hold=0.2, after=0.4)
    s.key(B, hold=0.2, after=0.4)
    s.emu.terminate()  # as the window manager's close ends up: a quit event
    wait_exit(s, "the run ended in the editor")
    text = open(comment, "rb").read() if os.path.isfile(comment) else b""
    check(text.startswith(b"mn"), "the typed comment is saved on the way out (%r)" % text[:20])


def main():
    for f in ("coleco.rom", "default.rom", "roms/controller.rom", "roms/sprites.zip"):
        if not os.path.isfile(os.path.join(DATA, f)):
            print("skipped: %s is not built" % f)
            return 77
    work = tempfile.mkdtemp(prefix="cv_journey_")
    shutil.copytree(DATA, work, dirs_exist_ok=True)
    s = Session(work)
    try:
        s.start_x()
        journey(s)
        journey_failed_load(s)
        journey_screenshot_numbers(s)
        journey_editor_closed(s)
    finally:
        s.stop()
        if failures:
            log = os.path.join(work, "cvemu.log")
            if os.path.isfile(log):
                print(open(log, errors="replace").read())
            print("captures kept in", work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("%d step(s) failed" % len(failures) if failures else "every step holds")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
