#!/usr/bin/env python3
"""Checks that the program's libraries call each other in one direction.

Every symbol a library needs from another must come from a library below it
in LAYERS. The processor core is the one exception: it calls the bus
functions (z80_read, z80_write, z80_in, z80_out, z80_slice_end), which any
program that runs it defines; here the machine does.

    check_layers.py <build directory>

Prints each upward call and exits with 1 when there is one.
"""
import glob
import os
import re
import shutil
import subprocess
import sys

LAYERS = ["z80", "machine", "state", "draw", "controls", "audio", "shell", "ui", "app"]
BUS = re.compile(r"^z80_(read|write|in|out|slice_end)\(")


def symbols(nm, lib, defined):
    args = [nm, "-C", "--defined-only" if defined else "-u", lib]
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    names = set()
    for line in out.splitlines():
        if defined:
            m = re.match(r"[0-9a-fA-F]+ ([TDBR]) (.*)", line)
            if m:
                names.add(m.group(2))
        elif " U " in line:
            names.add(line.split(" U ", 1)[1].strip())
    return names


def main():
    build = sys.argv[1]
    # gcc-nm reads link-time-optimised objects too.
    nm = shutil.which("gcc-nm") or "nm"
    libs = {}
    for path in glob.glob(os.path.join(build, "src", "**", "libcv_*.a"), recursive=True):
        name = os.path.basename(path)[len("libcv_"):-len(".a")]
        if name in LAYERS:
            libs[name] = path
    missing = [n for n in LAYERS if n not in libs]
    if missing:
        print("libraries not built:", " ".join(missing))
        return 1
    defined = {n: symbols(nm, p, True) for n, p in libs.items()}
    upward = 0
    for lower in LAYERS:
        needs = symbols(nm, libs[lower], False)
        for upper in LAYERS[LAYERS.index(lower) + 1:]:
            for sym in sorted(needs & defined[upper]):
                if lower == "z80" and BUS.match(sym):
                    continue
                print(f"{lower} calls up into {upper}: {sym}")
                upward += 1
    print(" -> ".join(LAYERS), ":", "one way" if upward == 0 else f"{upward} upward calls")
    return 1 if upward else 0


if __name__ == "__main__":
    sys.exit(main())
