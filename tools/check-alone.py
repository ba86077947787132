#!/usr/bin/env python3
"""Proves that every source and every header compiles on its own, as a
build without unity units (ORV_UNITY=OFF) compiles them, for the price of a
parse: the unity build hides an #include that a file forgets when an
earlier file of its unit made the same include.

Each check is the compile command of the file's unity unit (same compiler,
flags, include folders and precompiled headers) with -fsyntax-only:
  - every source but the first of its unit (the build itself compiles the
    first one alone; with --no-pch the first too where the unit has a
    precompiled header);
  - every header, through a one-line source including it, unless its own
    source includes it first (checked with that source).
The checks are written as a Ninja file in the build folder (alone.ninja,
its state in alone/): a second run redoes only the checks whose files
changed, and ccache keeps their results across build folders.

  tools/check-alone.py [--all] [--no-pch] [build folder] [ninja options...]
                                                           default: build
The sources of the test programs (under tests/) are checked only with
--all: they are two thirds of the price (gtest and the test headers in
each), and CI runs without it; their headers are checked all the same.
With --no-pch the checks leave the precompiled header out, so a file that
leans on one of its headers (<QWidget>, <string>...) without including it
fails (state in alone-nopch.ninja and alone-nopch/). The build folder must
be configured and built (the precompiled headers).
"""
import functools
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
UNITY = re.compile(r"/Unity/unity_\d+_cxx\.cxx$")
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]', re.M)


def compile_commands(build):
    out = subprocess.run(["ninja", "-C", build, "-t", "compdb"], check=True, capture_output=True, text=True).stdout
    return [e for e in json.loads(out) if " -c " in e["command"] and e["file"].endswith((".cxx", ".cpp"))]


def syntax_only(args, unit, source, stamp, pch):
    """The unit's command (a list of arguments) checking source alone: no
    object, a depfile for the stamp; without the precompiled header unless
    pch."""
    out = []
    i = 0
    while i < len(args):
        a = args[i]
        if a in ("-o", "-MT", "-MF"):
            i += 2
            continue
        if not pch and a == "-include" and i + 1 < len(args) and args[i + 1].endswith("cmake_pch.hxx"):
            i += 2
            continue
        if a in ("-c", "-MD") or a == unit or (not pch and a == "-Winvalid-pch"):
            i += 1
            continue
        out.append(a)
        i += 1
    return out + ["-fsyntax-only", "-MD", "-MT", stamp, "-MF", stamp + ".d", source]


def ninja_path(path):
    """A path as a Ninja build line reads it."""
    return path.replace("$", "$$").replace(" ", "$ ").replace(":", "$:")


def first_include(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        m = INCLUDE.search(f.read())
    return m.group(1) if m else None


@functools.lru_cache(maxsize=None)
def included_names(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return frozenset(os.path.basename(i) for i in INCLUDE.findall(f.read()))


def includes(path, name):
    return name in included_names(path)


def main():
    args = sys.argv[1:]
    every_source = False
    pch = True
    while args and args[0] in ("--all", "--no-pch"):
        every_source = every_source or args[0] == "--all"
        pch = pch and args[0] != "--no-pch"
        args = args[1:]
    state = "alone" if pch else "alone-nopch"
    build = os.path.abspath(args[0] if args else os.path.join(ROOT, "build"))
    ninja_args = args[1:]
    tests = os.path.join(ROOT, "tests") + os.sep

    def checked_alone(source):
        return every_source or not source.startswith(tests)

    checks = []  # (source, command)
    by_dir = {}  # folder of sources -> a command compiling them
    by_source = {}  # source -> the command compiling it
    checked = set()
    for e in compile_commands(build):
        unit = e["file"]
        command = shlex.split(e["command"])
        has_pch = any(a.endswith("cmake_pch.hxx") for a in command)
        if not UNITY.search(unit):
            if unit.startswith(ROOT + os.sep) and not unit.startswith(build + os.sep):
                by_dir.setdefault(os.path.dirname(unit), (command, unit))
                by_source.setdefault(unit, (command, unit))
                if not pch and has_pch and unit not in checked and checked_alone(unit):
                    checked.add(unit)
                    checks.append((unit, command, unit))
            continue
        with open(unit, encoding="utf-8") as f:
            sources = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
        sources = [s for s in sources if not s.startswith(build + os.sep)]
        for k, src in enumerate(sources):
            by_dir.setdefault(os.path.dirname(src), (command, unit))
            by_source.setdefault(src, (command, unit))
            # A source shared by several programs is checked once; the
            # first of a unit is compiled alone by the build (with --no-pch,
            # unless the unit has a precompiled header).
            if (k > 0 or (not pch and has_pch)) and src not in checked and checked_alone(src):
                checked.add(src)
                checks.append((src, command, unit))

    headers = subprocess.run(["git", "-C", ROOT, "ls-files", "-z", "*.h"], check=True, capture_output=True,
                             text=True).stdout.split("\0")
    headers = [h for h in headers if h]
    stubs = os.path.join(build, "alone", "headers")
    os.makedirs(stubs, exist_ok=True)
    unowned = []
    for rel in headers:
        path = os.path.join(ROOT, rel)
        folder, name = os.path.split(path)
        own = os.path.join(folder, os.path.splitext(name)[0] + ".cpp")
        if os.path.exists(own) and first_include(own) == name and folder in by_dir and checked_alone(own):
            continue
        # The command of a source of its folder (or below) that includes it:
        # the folder's programs may differ in their include folders.
        users = sorted(s for s in by_source
                       if (os.path.dirname(s) == folder or s.startswith(folder + os.sep)) and includes(s, name))
        # A shared header (tests/support, bench): the first program using it.
        users = users or sorted(s for s in by_source if includes(s, name))
        if users:
            command, unit = by_source[users[0]]
        elif folder in by_dir:
            command, unit = by_dir[folder]
        else:
            # A folder of headers only: the command of a folder below it.
            below = sorted(d for d in by_dir if d.startswith(folder + os.sep))
            if not below:
                unowned.append(rel)
                continue
            command, unit = by_dir[below[0]]
        stub = os.path.join(stubs, rel.replace("/", "_") + ".cpp")
        # Relative, so the stub reads the same in every clone (ccache).
        text = '#include "%s"\n' % os.path.relpath(path, stubs)
        if not os.path.exists(stub) or open(stub, encoding="utf-8").read() != text:
            with open(stub, "w", encoding="utf-8") as f:
                f.write(text)
        checks.append((stub, command, unit))

    lines = ["# Written by tools/check-alone.py: every file compiled on its own.", "builddir = " + state,
             "rule alone", "  command = $cmd && touch $out", "  depfile = $out.d", "  deps = gcc",
             "  description = Alone $in", ""]
    for src, command, unit in checks:
        stamp = os.path.join(state, "stamps",
                             os.path.relpath(src, ROOT).replace("/", "_").replace("..", "") + ".ok")
        cmd = shlex.join(syntax_only(command, unit, src, stamp, pch))
        lines.append("build %s: alone %s" % (ninja_path(stamp), ninja_path(src)))
        lines.append("  cmd = " + cmd.replace("$", "$$"))
    os.makedirs(os.path.join(build, state, "stamps"), exist_ok=True)
    ninja_file = os.path.join(build, state + ".ninja")
    with open(ninja_file + ".new", "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(ninja_file + ".new", ninja_file)
    for rel in unowned:
        print("not checked (no source of its folder is compiled): " + rel)
    print("%d files compiled on their own%s" % (len(checks), "" if pch else " (no precompiled header)"))
    sys.exit(subprocess.run(["ninja", "-C", build, "-f", state + ".ninja"] + ninja_args).returncode)


if __name__ == "__main__":
    main()
