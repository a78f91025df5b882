#!/usr/bin/env python3
"""Runs the commands the documents show, so that none of them rots.

    doc_commands.py <source dir> <build dir> [--list]

Reads README.md and docs/*.md. A fenced block whose info string is
`sh run` is runnable: its lines are run one after another by bash in a
scratch copy of the source tree (without its build directories), where
`build` is a link to the given build directory, so a command that builds
finds it built. Blocks written plainly `sh` are shown, not run here; each of
them is run elsewhere (the README's two commands by CI, which runs the test
command and, through the same scripts, everything the run command does).
With --list the runnable blocks are printed, not run.

Exit status 0 when every runnable block ends with status 0, 1 otherwise.
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile


def blocks(path):
    found = []
    lines = open(path, encoding="utf-8").read().splitlines()
    i = 0
    while i < len(lines):
        fence = lines[i].strip()
        if fence.startswith("```"):
            info = fence[3:].strip()
            body = []
            i += 1
            while i < len(lines) and not lines[i].strip().startswith("```"):
                body.append(lines[i])
                i += 1
            if info == "sh run":
                found.append((i - len(body), "\n".join(body)))
        i += 1
    return found


def main():
    source, build = (os.path.abspath(p) for p in sys.argv[1:3])
    docs = [os.path.join(source, "README.md")] + sorted(glob.glob(os.path.join(source, "docs", "*.md")))
    runnable = [(os.path.relpath(d, source), line, body) for d in docs for line, body in blocks(d)]
    if "--list" in sys.argv:
        for name, line, body in runnable:
            print(f"{name}:{line}\n{body}\n")
        return 0
    scratch = tempfile.mkdtemp(prefix="cv_doc_commands_")
    try:
        copy = os.path.join(scratch, "cvemu")
        shutil.copytree(source, copy, symlinks=True,
                        ignore=shutil.ignore_patterns("build*", ".git"))
        os.symlink(build, os.path.join(copy, "build"))
        failed = 0
        for name, line, body in runnable:
            r = subprocess.run(["bash", "-euo", "pipefail", "-c", body], cwd=copy,
                               capture_output=True, text=True)
            status = "ok" if r.returncode == 0 else f"failed ({r.returncode})"
            print(f"{name}:{line}: {status}")
            if r.returncode != 0:
                failed += 1
                print(body)
                print(r.stdout[-4000:])
                print(r.stderr[-4000:])
        print(f"{len(runnable)} runnable blocks, {failed} failed")
        return 1 if failed else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
