#!/usr/bin/env python3
"""Checks that the program's libraries depend on each other in one direction.

Each library is the folder src/<name> (LAYERS, lowest first). Two checks:
- includes: a file of a library includes headers of its own library or of
  libraries below it only (read from the #include lines under src/);
- calls: every symbol a library needs from another comes from a library
  below it (read from the built static libraries with nm). The processor
  core is the one exception: it calls the bus functions (z80_read,
  z80_read_plain, z80_write, z80_in, z80_out, z80_slice_end), which any program that runs it
  defines; here the machine does.

    check_layers.py <build directory> [<source directory>]

Prints each upward include and call and exits with 1 when there is one.
"""
import glob
import os
import re
import shutil
import subprocess
import sys

LAYERS = ["z80", "machine", "draw", "controls", "audio", "shell", "menus", "app"]
BUS = re.compile(r"^z80_(read|read_plain|write|in|out|slice_end)\(")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def upward_includes(src):
    """The #include lines of src/<lib>/** that name a library above <lib>."""
    found = []
    for lib in LAYERS:
        for path in sorted(glob.glob(os.path.join(src, lib, "**", "*"), recursive=True)):
            if not path.endswith((".cpp", ".h")):
                continue
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m and m.group(1) in LAYERS and LAYERS.index(m.group(1)) > LAYERS.index(lib):
                        found.append(f"{os.path.relpath(path, src)}:{number} includes {line.strip()[8:].strip()}"
                                     f" ({lib} includes from {m.group(1)})")
    return found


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
    src = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    includes = upward_includes(src)
    for line in includes:
        print(line)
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
    print(" -> ".join(LAYERS), ":", "one way" if upward == 0 and not includes
          else f"{len(includes)} upward includes, {upward} upward calls")
    return 1 if upward or includes else 0


if __name__ == "__main__":
    sys.exit(main())
