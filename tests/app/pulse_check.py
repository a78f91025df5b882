#!/usr/bin/env python3
"""One-frame pulses through the real program's sound, from what the disk
audio driver wrote and when (card_clock.c's log).

    pulse_check.py <audio file> <card log> <byte where the game resumed>

The pulse cartridge switches a tone on and off at every frame start. From
the byte where the game resumed to the fade when the menu opened again:
 - every pulse is 735 samples long within the steering's 0.5 % (the
   program's frames make 44100 x 59736 / 3579545 = 735.9 samples each,
   steered), consecutive pulses differ by at most one sample, and they
   start two frames apart (a lost or doubled one breaks that);
 - the latency from the write that starts a pulse to its first sample
   leaving for the card is at most 50 ms, and once the steering has
   settled (5 s) steady: 90 % of the pulse edges within half a frame
   (8 ms; a quiet machine gives about 2.5, the host's scheduling under a
   loaded test run a few more; a latency that drifts spreads far wider).

Latency. A sample plays when the card takes it: the buffer holding it is
written at a logged time, and the card plays it over the buffer's time, so
sample j of a buffer plays j / 44100 s after its write. The write that
starts a pulse comes first in its frame (the frame interrupt), and a frame
is run at once when the pacing's sleep before it ends, so the write's time
is that sleep's end. Which frame a pulse edge belongs to: after a menu the
output starts, at the first buffer that finds the ring at its target fill,
from the newest 1280 samples, so the frame that ends 1280 samples after
the first sound is the last one the main thread had finished when that
buffer was written; each pulse edge after it starts the next frame, and
each frame is shown once. A frame's samples go into the ring just before
it starts to be shown; when the buffer was written during a frame's run
(between its sleep's end and its showing) which of the two frames it saw
is not known, and the latency is measured both ways and the larger taken.
"""
import struct
import sys

RATE = 44100
RING_TARGET = 1280
NOMINAL = 44100 * 59736 / 3579545  # samples per frame before steering
STEER_LIMIT = 0.005
REST = 200  # samples below a quarter of the level between pulses
SKIP = 3  # pulses at the output's start, which its fade-in may cut
EDGE_DELAY = 24  # samples from a frame's start to its edge, at most
SETTLE_SECONDS = 5  # the steering's settling after the output starts
HELD_US = 25000  # a frame shown, or a buffer written, this long after the one before was held up
STEADY_MS = 8  # the settled latency's 5-95 % spread, at most


def read_samples(path):
    data = open(path, "rb").read()
    n = len(data) // 4
    pairs = struct.unpack("<%dh" % (2 * n), data[: 4 * n])
    left, right = pairs[0::2], pairs[1::2]
    if left != right:
        sys.exit("left and right differ")
    return left


def read_log(path):
    buffers, sleeps, flips = [], [], []
    at = 0
    for line in open(path):
        f = line.split()
        if f[0] == "a":
            buffers.append((int(f[1]), at, int(f[2]) // 4))
            at += int(f[2]) // 4
        elif f[0] == "d":
            sleeps.append(int(f[1]))
        elif f[0] == "f":
            flips.append(int(f[1]))
    return buffers, sleeps, flips


def find_pulses(s, start, end, level):
    out = []
    quiet, last_loud, in_pulse = REST, 0, False
    for i in range(start, end):
        a = abs(s[i])
        if a > level / 2:
            if not in_pulse and quiet >= REST:
                out.append([i, 0])
                in_pulse = True
            last_loud = i
            quiet = 0
        elif a < level / 4:
            quiet += 1
            if quiet == REST and in_pulse:
                out[-1][1] = last_loud + 1 - out[-1][0]
                in_pulse = False
    if in_pulse:
        out.pop()
    return out


def play_time_us(buffers, sample):
    lo, hi = 0, len(buffers) - 1
    while lo < hi:
        mid = (lo + hi + 1) // 2
        if buffers[mid][1] <= sample:
            lo = mid
        else:
            hi = mid - 1
    t, first, _ = buffers[lo]
    return t + (sample - first) * 1e6 / RATE


def main():
    audio, log, resumed_byte = sys.argv[1], sys.argv[2], int(sys.argv[3])
    s = read_samples(audio)
    buffers, sleeps, flips = read_log(log)
    if buffers[-1][1] + buffers[-1][2] != len(s):
        sys.exit("the log's buffers (%d samples) are not the file (%d)" %
                 (buffers[-1][1] + buffers[-1][2], len(s)))
    begin = resumed_byte // 4
    first = next((i for i in range(begin, len(s)) if s[i] != 0), None)
    if first is None:
        sys.exit("no sound after the game resumed")
    end = next((i for i in range(first, len(s) - RING_TARGET)
                if all(v == 0 for v in s[i:i + RING_TARGET])), len(s))
    level = max(abs(v) for v in s[first:end])
    found = find_pulses(s, first, end, level)
    p = found[SKIP:-1]  # and the last, faded out as the menu opened
    print("pulses: %d from sample %d to %d, level %d" % (len(p), first, end, level))
    lengths = [x[1] for x in p]
    print("lengths: %d-%d" % (min(lengths), max(lengths)) if p else "lengths: none")
    faults = []
    # A frame shown long after the one before: the host held the program
    # up (a busy machine), and the frame pacing starts its schedule anew
    # from the late frame; the ring then runs low or dry, and the sound
    # around it and the latency for a while after are not judged. So too a
    # buffer written long after the one before: the audio thread was held
    # up, and the card's clock then takes the buffers it missed at once,
    # faster than the frames fill the ring.
    game = (play_time_us(buffers, first), play_time_us(buffers, end))
    writes = [t for t, _, _ in buffers]
    held = sorted((a, b) for times in (flips, writes) for a, b in zip(times, times[1:])
                  if b - a > HELD_US and game[0] <= a and b <= game[1])
    def near_hold(t, before, after):
        return any(a - before <= t <= b + after for a, b in held)
    judged = [not near_hold(play_time_us(buffers, at), 20000, 150000) for at, _ in p]
    if sum(judged) < 40:
        faults.append("only %d pulses to judge" % sum(judged))
    if held:
        print("held up %d times (%s ms); %d pulses not judged" %
              (len(held), " ".join("%.0f" % ((b - a) / 1000) for a, b in held),
               len(p) - sum(judged)))
    for i, (at, length) in enumerate(p):
        if not judged[i]:
            continue
        if abs(length - NOMINAL) > NOMINAL * STEER_LIMIT + 1:
            faults.append("pulse %d: %d samples" % (i, length))
        if i > 0 and judged[i - 1]:
            gap = at - p[i - 1][0]
            if abs(gap - 2 * NOMINAL) > 2 * (NOMINAL * STEER_LIMIT + 1):
                faults.append("pulse %d starts %d samples after the one before: lost or moved" %
                              (i, gap))
            if abs(length - p[i - 1][1]) > 1:
                faults.append("pulses %d and %d: %d and %d samples" %
                              (i - 1, i, p[i - 1][1], length))

    # Latency. The output starts at the first sample of a buffer, 1280
    # samples before a frame's end; a frame's end lies just before the edge
    # its successor starts with (the write comes first in the frame, and
    # the band-limited step is centred 8 samples on). The first sound may
    # come later than the start, when the start fell into a rest.
    edges = sorted([x[0] for x in found] + [x[0] + x[1] for x in found[:-1]])
    starts = [(t, at) for t, at, n in buffers
              if first - RING_TARGET < at <= first and
              any(0 <= e - (at + RING_TARGET) <= EDGE_DELAY for e in edges)]
    if len(starts) != 1:
        faults.append("where the output started is not known (%d candidates)" % len(starts))
        starts = [(buffers[0][0], first)]
    start_us, start_at = starts[0]  # the time the buffer was written
    ended = [f for f in flips if f <= start_us]
    frames = [f for f in flips if f > start_us]
    wakes = []  # the sleep end before each frame shown after the start
    prev = ended[-1] if ended else 0
    for f in frames:
        w = [d for d in sleeps if prev <= d <= f]
        wakes.append(w[-1] if w else prev)
        prev = f
    inside = bool(frames) and wakes[0] <= start_us
    # Each pulse edge after the anchor frame's end starts the next frame.
    anchor_end = start_at + RING_TARGET
    edges = [e for e in edges if e >= anchor_end - NOMINAL / 2]
    results = []
    for shift in ([0, 1] if inside else [0]):
        lat = []
        for k, e in enumerate(edges):
            frame = k + shift  # index into the frames shown after the start
            if frame >= len(wakes):
                break
            # None: within a few seconds after the program was held up
            held_before = near_hold(wakes[frame], 0, SETTLE_SECONDS * 1000000)
            lat.append(None if held_before else (play_time_us(buffers, e) - wakes[frame]) / 1000)
        results.append(lat)
    lat = max(results, key=lambda l: max([x for x in l if x is not None], default=0))
    if not [x for x in lat if x is not None]:
        faults.append("no latency measured")
    else:
        # After a start the ring holds up to a frame more than it settles
        # at, which the steering takes back within a few seconds; the
        # settled latency is then steady but for the frames whose sleep
        # ended late or early (the host's scheduling).
        settle = int(SETTLE_SECONDS * 60)
        settled = sorted(x for x in lat[settle:] if x is not None)
        lat = [x for x in lat if x is not None]
        print("latency from write to card: %.1f-%.1f ms over %d pulse edges%s" %
              (min(lat), max(lat), len(lat),
               " (the start fell inside a frame's run: the larger of two readings)"
               if inside else ""))
        print("first second: %s ms" % " ".join("%.1f" % x for x in lat[:60:6]))
        if max(lat) > 50:
            faults.append("latency up to %.1f ms" % max(lat))
        if len(settled) < 120:
            faults.append("too short a run to see the latency settle")
        else:
            lo, mid, hi = (settled[int(len(settled) * q)] for q in (0.05, 0.5, 0.95))
            print("after %d s: median %.1f ms, 5-95 %% %.1f-%.1f ms, all %.1f-%.1f ms" %
                  (SETTLE_SECONDS, mid, lo, hi, settled[0], settled[-1]))
            if hi - lo > STEADY_MS:
                faults.append("latency not steady: 5-95 %% %.1f-%.1f ms" % (lo, hi))
    for f in faults:
        print(f)
    if faults:
        # For a look at a failure: the host's longest pauses in the game.
        for name, times in (("frames shown", flips), ("buffers written", writes)):
            gaps = sorted(((b - a, a) for a, b in zip(times, times[1:])
                           if game[0] <= a and b <= game[1]), reverse=True)[:3]
            print("longest gaps between %s: %s" % (name, ", ".join(
                "%.1f ms at %.2f s" % (g / 1000, (a - game[0]) / 1e6) for g, a in gaps)))
    sys.exit(1 if faults else 0)


main()
