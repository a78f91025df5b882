#!/usr/bin/env python3
"""What a user does, in the real program under Xvfb with real key events.

    journeys.py <cvemu> <x11_probe> <cv-headless> <data dir>

One run of cvemu from a copy of the bundled data directory, driven through
its menus with xdotool: the main menu at start, saving and loading a slot,
a screenshot, cartridges from roms/ (one inside a .zip) through the file
browser, playing, a setting saved and found in force after a restart, a
comment written in the editor and seen in the browser, a cheat found by the
RAM search and seen holding its byte, and the exit with its confirmation;
then cvemu started with a cartridge, an archive and a state file, each
starting in its game under its name.
Every step checks what the window shows (from captures of the 400x240
screen) or the files the program wrote, and waits for that screen or file
rather than for a fixed time, so a slow build or a busy machine only makes
the run longer. Exit status
0 when every step holds, 1 otherwise, 77 when the data directory is not
built. With CV_JOURNEYS_KEEP set, the captures are kept (and named on the
output) even when every step holds.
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
STARTED = time.time()

# How long a step waits for the screen or the file it leads to. The steps
# wait for what they expect rather than for fixed times, so a slow build
# (sanitizers, a loaded machine) only takes longer.
WAIT = 20


def check(ok, what):
    print("%s %5.1f s  %s" % ("ok  " if ok else "FAIL", time.time() - STARTED, what), flush=True)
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
    w, _, pa = a
    pb = b[2]
    n = 0
    for y in range(y0, y1):
        i, j = 3 * (y * w + x0), 3 * (y * w + x1)
        if pa[i:j] != pb[i:j]:  # rows that match cost one comparison
            n += sum(pa[k:k + 3] != pb[k:k + 3] for k in range(i, j, 3))
    return n


class Session:
    def __init__(self, work):
        self.work = work
        self.display = None
        self.xvfb = None
        self.emu = None
        self.window = None
        self.shot = 0
        self.ready_at = 0.0
        self.last_key = None
        self.free_at = 0.0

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

    def start_emulator(self, *args):
        self.log = open(os.path.join(self.work, "cvemu.log"), "ab")
        self.emu = subprocess.Popen([CVEMU, *args], cwd=self.work, env=self.env(),
                                    stdout=self.log, stderr=self.log)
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
        self.tap(name, hold)
        time.sleep(after)

    def tap(self, name, hold=0.08):
        """One press and release. The menus take a press of the mask they
        acted on last as held when it comes within 150 ms of that one, and
        they time a press when they read it: a press of the button pressed
        last goes out at least 0.2 s after that one, and 0.16 s after the
        screen last showed the program had acted, so a lagging program
        never reads two taps of one button as one held press."""
        wait = max(self.ready_at if name == self.last_key else 0, self.free_at) - time.time()
        if wait > 0:
            time.sleep(wait)
        # One xdotool for both, so a busy machine cannot stretch the press:
        # a press longer than 150 ms repeats in the browser.
        start = time.time()
        subprocess.run(["xdotool", "keydown", name, "sleep", str(hold), "keyup", name],
                       env=self.env())
        self.last_key = name
        self.ready_at = start + 0.2

    def keypad_press(self, name, label, test, seconds=WAIT, hold=0.3, quiet=False):
        """A press for the on-screen keypads (over the game, in the editor):
        they read the buttons every 150 ms and act on a press only after a
        reading of none, so the button is held 0.3 s and every button stays
        up 0.35 s after it."""
        self.tap(name, hold)
        self.free_at = time.time() + 0.35
        return self.wait_for(label, test, seconds, quiet)

    def press(self, name, label, test, seconds=WAIT, hold=0.08):
        """A tap, then the screen it leads to: (capture, whether it came)."""
        self.tap(name, hold)
        return self.wait_for(label, test, seconds)

    def move(self, name, times=1, label="move", hold=0.08):
        """Taps that each change the screen (a highlight or a value moves):
        every tap waits for its change before the next goes out."""
        ok = True
        before = self.capture(label)
        for _ in range(times):
            after, changed = self.press(name, label, lambda i: differing(i, before) > 0, hold=hold)
            ok = ok and changed
            before = after
        return ok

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

    def wait_for(self, label, test, seconds=WAIT, quiet=False):
        """Captures until test holds or the time is up: (capture, held).
        Once a step has failed, the program is elsewhere than the steps
        expect: the rest only looks briefly, so the run ends soon."""
        if failures:
            seconds = min(seconds, 2)
        end = time.time() + seconds
        img = self.capture(label)
        while not test(img) and time.time() < end:
            time.sleep(0.05)
            img = self.capture(label)
        ok = test(img)
        if ok:
            self.ready_at = max(self.ready_at, time.time() + 0.16)
        elif not quiet:
            print("     (%s: not seen within %g s)" % (label, seconds), flush=True)
        return img, ok

    def settled(self, label, box, seconds=WAIT):
        """Captures until two in a row show the same in box (a still picture
        fully drawn): the last capture."""
        img = self.capture(label)
        end = time.time() + seconds
        while time.time() < end:
            time.sleep(0.05)
            last, img = img, self.capture(label)
            if differing(img, last, *box) == 0:
                break
        return img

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


# Screens kept for later steps: the main menu's header with each game's
# name, the bundled game's title screen.
SEEN = {}
HEADER = (160, 5, 340, 15)  # "Game: <name>", right-aligned at x = 340


def menu_at(row):
    return lambda img: highlighted_row(img) == row


FRAME = (64, 16, 336, 224)  # the emulated picture, unscaled and centred
BLACK = (400, 240, bytes(3 * 400 * 240))  # a black screen


def in_game(img):
    """The emulated picture in its black surround: no menu, no browser."""
    return differing(img, BLACK, 0, 16, 64, 224) == 0


def in_browser(img):
    """The file list, its highlight in cyan left of where the menus' labels start."""
    return not in_game(img) and count(img, CYAN, 0, 0, 48, 240) > 4


def wait_until(test, seconds=WAIT):
    """Polls test (files the program writes) until it holds or the time is up."""
    end = time.time() + seconds
    while not test() and time.time() < end:
        time.sleep(0.05)
    return test()


def exit_status(s):
    try:
        return s.emu.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        return None


def journey(s):
    work = s.work
    # 1. Start: the main menu over the default cartridge, "Load Rom" lit.
    if not check(s.start_emulator(), "the window opens"):
        return
    start, ok = s.wait_for("start", menu_at(LOAD_ROM))
    SEEN["default header"] = start
    check(ok, "the main menu appears at start with \"Load Rom\" highlighted")

    # 2. Back to the game: the title screen of the bundled game, its logo drawn.
    def title_shown(img):
        return in_game(img) and differing(img, BLACK, 64, 30, 336, 80) > 1500
    title, ok = s.press(SELECT, "title", title_shown)
    SEEN["title"] = title
    check(ok, "SELECT returns to the game")

    # 3. Save to slot 2: UP four times from "Load Rom" to "Save Slot",
    #    RIGHT twice for slot 2, X.
    s.press(SELECT, "menu", menu_at(LOAD_ROM))
    s.move(UP, 4)
    s.move(RIGHT, 2)
    empty, _ = s.wait_for("slot2_empty", menu_at(SAVE_SLOT))
    state = os.path.join(work, "save", "sav_default_2.stz")
    thumb = os.path.join(work, "save", "sav_default_2.png")
    menu, _ = s.press(X, "saved", lambda i: os.path.isfile(state) and os.path.isfile(thumb)
                      and count(i, PINK, 160, 55, 200, 65) > 20)
    check(os.path.isfile(state) and os.path.isfile(thumb), "slot 2 saved (state and thumbnail)")
    check(count(menu, PINK, 160, 55, 200, 65) > 20, "slot 2 is the selected one, shown \"- used\"")
    check(differing(menu, empty, 220, 125, 356, 229) > 1000,
          "the slot's thumbnail replaces the empty-slot picture")
    s.press(SELECT, "game", in_game)

    # 4. Change the game's state: start playing.
    playing, ok = s.press(X, "playing", lambda i: in_game(i) and differing(i, title) > 500)
    check(ok, "fire starts the game (the picture changes)")

    # 5. Load slot 2: the saved picture again.
    s.press(SELECT, "menu", menu_at(SAVE_SLOT))
    s.press(UP, "menu", menu_at(LOAD_SLOT))  # "Save Slot" -> "Load Slot"
    _, ok = s.press(X, "loaded", lambda i: in_game(i) and
                    differing(i, title) < differing(i, playing) // 4)
    check(ok, "loading slot 2 brings the saved title screen back")

    # 6. Screenshot: entry 0 leaves the menu, the file follows ten frames later.
    s.press(SELECT, "menu", menu_at(LOAD_SLOT))
    s.move(UP, 2)
    s.press(X, "game", in_game)
    shot = os.path.join(work, "scr", "screenshot_0.png")
    check(wait_until(lambda: os.path.isfile(shot)) and is_png(shot), "scr/screenshot_0.png written")

    # 6b. A setting changed and saved: "Display fps" on, "Save settings",
    #     SELECT applies; the frame-rate text shows over the game.
    s.press(SELECT, "menu", menu_at(SCREENSHOT))
    main_menu = s.capture("menu")
    # The settings menu, from anywhere in the main menu.
    s.press(LTRIG, "settings", lambda i: differing(i, main_menu) > 0)
    s.move(UP, 7)  # its first opening highlights "Load settings" (8): up to "Display fps"
    s.move(RIGHT)
    s.move(DOWN, 8)  # to "Save settings" (9)
    profile_path = os.path.join(work, "set", "default.set")

    def profile():
        return open(profile_path).read() if os.path.isfile(profile_path) else ""
    s.tap(X)
    wait_until(lambda: "cv_view_fps=1" in profile())
    s.press(SELECT, "menu", menu_at(SCREENSHOT))  # applied, back to the main menu
    check("cv_view_fps=1" in profile(), "the setting is saved in set/default.set")
    _, ok = s.press(SELECT, "fps_on", lambda i: count(i, WHITE, 0, 0, 42, 10) > 20)
    check(ok, "the frame rate shows over the game")

    # 7. A cartridge from roms/ through the browser: controller.rom is the
    #    first file after "../".
    s.press(SELECT, "menu", menu_at(SCREENSHOT))
    s.move(DOWN, 7)
    _, ok = s.press(X, "browser", in_browser)
    check(ok, "the browser shows its list")
    s.move(DOWN)
    # The controller cartridge's blue screen fills the picture.
    _, ok = s.press(X, "controller", lambda i: in_game(i) and differing(i, BLACK, *FRAME) > 40000)
    check(ok, "controller.rom loaded and running")
    game = s.settled("controller", FRAME)
    s.hold(RIGHT)
    _, ok = s.wait_for("right_held", lambda i: differing(i, game, *FRAME) > 10, 3)
    s.release(RIGHT)
    s.wait_for("right_released", lambda i: differing(i, game, *FRAME) == 0, 3)
    check(ok, "the game reacts to the d-pad")
    s.hold(X)
    _, ok = s.wait_for("fire_held", lambda i: differing(i, game, *FRAME) > 10, 3)
    s.release(X)
    s.wait_for("fire_released", lambda i: differing(i, game, *FRAME) == 0, 3)
    check(ok, "the game reacts to the fire button")

    # 7a. The on-screen keypad over the game: START shows it (the first
    #     START of a run shows and hides it at once, so a second one);
    #     LTRIGGER turns to the numbers, UP+LEFT picks the top-left cell and
    #     B its '1', which the controller cartridge shows on its keypad row
    #     while the key is held (about 300 ms).
    box = (220, 25, 370, 175)
    cells = (220, 25, 336, 175)  # the part over the picture, which is redrawn every frame

    def keypad_shown(img):
        return differing(img, game, *box) > 5000
    shown, ok = s.keypad_press(START, "keypad", keypad_shown, 1, quiet=True)
    if not ok:
        shown, ok = s.keypad_press(START, "keypad", keypad_shown)
    check(ok, "START shows the keypad over the game")
    letters = shown
    numbers, _ = s.keypad_press(LTRIG, "numbers", lambda i: differing(i, letters, *box) > 2000)
    keypad_row = (168, 72, 216, 80)  # "KEYPAD  FC" value and its first bits
    reached = False
    # The keypad reads its buttons every 150 ms and holds the key about
    # 300 ms, so a slow build may miss one tap or one capture: try again.
    for attempt in range(3):
        s.hold(UP)
        s.hold(LEFT)
        s.wait_for("cell", lambda i: differing(i, numbers, *cells) > 0, 2)
        _, reached = s.keypad_press(B, "keypad_digit",
                                    lambda i: differing(i, game, *keypad_row) > 5, 2, hold=0.2)
        s.release(LEFT)
        s.release(UP)
        # The key released and the cell back in the centre: the keypad has
        # read no button since, so it takes the next press.
        s.wait_for("digit_released", lambda i: differing(i, numbers, *keypad_row) == 0 and
                   differing(i, numbers, *cells) == 0, 3)
        if reached:
            break
    check(reached, "a digit on the keypad reaches the emulated keypad")
    # Back to the letters for the editor below.
    s.keypad_press(LTRIG, "letters", lambda i: differing(i, letters, *cells) == 0)
    # SELECT on the keypad hides it and opens the main menu.
    SEEN["controller header"], ok = s.keypad_press(SELECT, "keypad_select", menu_at(LOAD_ROM))
    check(ok, "SELECT on the keypad hides it and opens the main menu")

    # 7b. The game's comment: "New comment" opens the editor; the keypad
    #     types "mn" (the centre cell's A and B), SELECT saves and leaves;
    #     the browser then shows the first line under the list.
    s.press(DOWN, "menu", menu_at(LOAD_ROM + 1))  # "Load Rom" -> "New comment"
    editor = s.press(X, "editor", lambda i: highlighted_row(i) is None)[0]
    for name in (START, A, B, START):  # the keypad, 'm', 'n', the keypad hidden
        editor = s.keypad_press(name, "editor", lambda i: differing(i, editor) > 0)[0]
    comment = os.path.join(work, "txt", "controller.txt")
    s.press(SELECT, "menu", menu_at(LOAD_ROM + 1))
    wait_until(lambda: os.path.isfile(comment))
    text = open(comment, "rb").read() if os.path.isfile(comment) else b""
    check(text.startswith(b"mn"), "the comment is saved in txt/controller.txt (%r)" % text[:20])
    s.press(UP, "menu", menu_at(LOAD_ROM))  # "New comment" is now "View comment"
    _, ok = s.press(X, "comment_in_browser", lambda i: in_browser(i) and
                    count(i, YELLOW, 0, 225, 400, 240) > 10)
    check(ok, "the browser shows the comment's first line for controller.rom")
    s.press(A, "menu", menu_at(LOAD_ROM))  # out of the browser, back in the main menu

    # 8. The cartridge inside sprites.zip: eight rows further down.
    s.press(X, "browser", in_browser)  # the highlight is on "Load Rom"
    s.move(DOWN, 8)
    _, ok = s.press(X, "zip", lambda i: in_game(i) and differing(i, game, *FRAME) > 200)
    check(ok, "the cartridge inside sprites.zip runs")

    # 9. Exit with its confirmation: any other button declines first.
    SEEN["sprites header"], _ = s.press(SELECT, "menu", menu_at(LOAD_ROM))
    s.move(DOWN, 8)  # from "Load Rom" (7) to "Exit" (15)
    s.move(X)  # the confirmation
    s.move(A)  # declined: the confirmation goes
    check(s.emu.poll() is None, "declining the exit keeps the program running")
    s.move(X)
    s.tap(X)
    status = exit_status(s)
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
    _, ok = s.wait_for("restart", menu_at(LOAD_ROM))
    check(ok, "the main menu appears again at start")
    _, ok = s.press(SELECT, "fps_after_restart", lambda i: in_game(i) and
                    count(i, WHITE, 0, 0, 42, 10) > 20)
    check(ok, "after the restart the frame rate shows: the saved setting applies")

    # 12. A cheat found by the RAM search: counter.rom counts presses of
    #     fire 1 in one RAM byte. The cheat menu's first opening takes the
    #     snapshot (count 0); two presses make it 2; "Scan New" 2 finds the
    #     byte (and its mirrors), "Poke Value" 5 and "Add Cheat" hold it
    #     at 5 whatever is pressed.
    digits = (200, 104, 216, 112)  # "PRESSES nn": row 10, columns 16-17
    s.press(SELECT, "menu", menu_at(LOAD_ROM))
    s.press(X, "browser", in_browser)  # "Load Rom": a new run's browser starts on "../"
    s.move(DOWN, 2)  # controller.rom, counter.rom
    s.press(X, "counter", in_game)
    s.press(SELECT, "menu", menu_at(LOAD_ROM))
    s.move(DOWN, 2)  # "Load Rom" -> "Cheats"
    s.move(X)  # first opening: the snapshot
    s.press(A, "menu", menu_at(LOAD_ROM + 2))  # back to the main menu
    zero, _ = s.press(SELECT, "count_0", in_game)
    one, _ = s.press(X, "count_1", lambda i: differing(i, zero, *digits) > 0)
    two, _ = s.press(X, "count_2", lambda i: differing(i, one, *digits) > 0)
    s.press(SELECT, "menu", menu_at(LOAD_ROM + 2))
    s.move(X)  # "Cheats" again; its highlight is still on "Load cheat" (11)
    s.move(UP, 11)  # to "Scan Old" (0); the three values start at 03
    s.move(LEFT, 3)  # 00
    s.move(DOWN)  # "Scan New"
    s.move(LEFT)  # 02
    s.move(DOWN)  # "Poke Value"
    s.move(RIGHT, 2)  # 05
    s.move(DOWN)  # "Add Cheat"
    added, ok = s.press(X, "cheat_added", lambda i: count(i, PINK, 130, 65, 366, 75) > 20 and
                        count(i, CYAN, 50, 45, 120, 55) > 10)
    check(ok, "Add Cheat fills the first slot")
    s.press(A, "menu", menu_at(LOAD_ROM + 2))
    held, ok = s.press(SELECT, "count_held", lambda i: in_game(i) and
                       differing(i, two, *digits) > 10)
    check(ok, "the cheat changes the count shown")
    # Nothing to wait for: the count must stay as it is while fire is pressed.
    s.key(X)
    s.key(X, after=0.8)
    still = s.capture("count_still_held")
    check(differing(held, still, *digits) == 0, "the cheat holds it while fire is pressed")
    s.press(SELECT, "menu", menu_at(LOAD_ROM + 2))
    s.move(UP, 2)  # "Cheats" -> "Load Rom"
    s.move(DOWN, 8)  # "Load Rom" -> "Exit"
    s.move(X)
    s.tap(X)
    status = exit_status(s)
    check(status == 0, "the second run ends with status 0 too")


def command_line_journey(s):
    """13. Started with a file, the program starts in that game, under its
    name: a cartridge by a path relative to the start directory, an archive
    and a state by absolute paths. SELECT shows the header of the menu as
    the browser's load of that file left it."""
    work = s.work
    state = os.path.join(work, "save", "sav_default_2.stz")
    starts = [
        (("roms/controller.rom",), "controller",
         lambda i: in_game(i) and differing(i, BLACK, *FRAME) > 40000),
        ((os.path.join(work, "roms", "sprites.zip"),), "sprites", in_game),
        ((state,), "default", lambda i: in_game(i) and
         differing(i, SEEN["title"]) < differing(i, BLACK) // 4),
    ]
    for args, name, shown in starts:
        if name + " header" not in SEEN or not check(s.start_emulator(*args),
                                                     "cvemu %s opens its window" % args[0]):
            check(False, "cvemu %s: an earlier step did not reach its screen" % args[0])
            continue
        _, ok = s.wait_for(name, lambda i: shown(i) and highlighted_row(i) is None)
        check(ok, "cvemu %s starts in the game, not in the main menu" % args[0])
        menu, _ = s.press(SELECT, "menu", menu_at(LOAD_ROM))
        check(differing(menu, SEEN[name + " header"], *HEADER) == 0,
              "cvemu %s runs under the name %s" % (args[0], name))
        s.emu.kill()
        s.emu.wait()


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


def journey_replay(s):
    """A replay recorded in the real program (RTRIGGER + UP twice) plays back
    in cv-headless with every hash it stored equal; a rewind held and let go
    leaves the program playing on."""
    replay = os.path.join(s.work, "replay", "default_0.cvr")
    if not start_at_menu(s, "replay"):
        return
    s.key(SELECT, after=1.0)
    # A hotkey acts at most once a second: start, play a little, stop.
    s.hold(RTRIG)
    s.key(UP, after=0.3)
    s.release(RTRIG)
    time.sleep(0.5)
    s.key(X, after=0.6)
    s.key(RIGHT, hold=0.5, after=0.3)
    s.key(LEFT, hold=0.4, after=0.6)
    s.hold(RTRIG)
    s.key(UP, after=0.3)
    s.release(RTRIG)
    time.sleep(0.5)
    check(os.path.isfile(replay), "RTRIGGER + UP twice records replay/default_0.cvr")
    s.hold(RTRIG)
    s.hold(DOWN)
    time.sleep(1.0)
    s.release(DOWN)
    s.release(RTRIG)
    time.sleep(0.5)
    check(s.emu.poll() is None, "the program plays on after a rewind")
    s.key(SELECT, after=0.8)
    s.keys(DOWN, 8)  # "Load Rom" -> "Exit"
    s.key(X, after=0.5)
    s.key(X, after=1.0)
    wait_exit(s, "the replay journey's run")
    if os.path.isfile(replay):
        r = subprocess.run([HEADLESS, "--bios", os.path.join(s.work, "coleco.rom"), "--cart",
                            os.path.join(s.work, "default.rom"), "--replay", replay],
                           capture_output=True, text=True)
        summary = [l for l in r.stdout.splitlines() if l.startswith("replay:")]
        check(r.returncode == 0 and "all equal" in r.stdout,
              "cv-headless plays the replay with every hash equal (%s%s)" %
              (" ".join(summary), r.stderr.strip()))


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
        command_line_journey(s)
        journey_failed_load(s)
        journey_screenshot_numbers(s)
        journey_editor_closed(s)
        journey_replay(s)
    finally:
        s.stop()
        if failures or os.environ.get("CV_JOURNEYS_KEEP"):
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
