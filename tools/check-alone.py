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

  tools/check-alone.py [--all] [--no-pch] [--record | --since-record]
                       [build folder] [ninja options...]    default: build
The sources of the test programs (under tests/) are checked only with
--all: they are two thirds of the price (gtest and the test headers in
each), and CI runs without it; their headers are checked all the same.
With --no-pch the checks leave the precompiled header out, so a file that
leans on one of its headers (<QWidget>, <string>...) without including it
fails (state in alone-nopch.ninja and alone-nopch/). The build folder must
be configured and built (the precompiled headers).

With --record, a whole check that passes on a tree with no change to a
tracked file writes the commit into tools/check-alone.passed. With
--since-record only the checks that the changes since that commit can
touch run: a file changed, or one of the project's files it includes,
directly or not (matched by name, so a name shared by two files counts
for both); a change to a CMakeLists.txt, to cmake/ or to this script, a
record of the other mode, or a commit the clone lacks checks everything.
CI runs it so: the whole check of a cold build costs as much as the build.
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
RECORD = os.path.join(ROOT, "tools", "check-alone.passed")
# A change here may change every check's command.
EVERYTHING = re.compile(r"(^|/)CMakeLists\.txt$|^cmake/|^tools/check-alone\.py$")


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


def git(*args):
    return subprocess.run(["git", "-C", ROOT] + list(args), check=True, capture_output=True, text=True).stdout


def recorded(state, every_source):
    """The commit of the record of this mode, or None (a record without
    the test programs' sources does not serve a check with them)."""
    try:
        with open(RECORD, encoding="utf-8") as f:
            fields = [line.split() for line in f if line.strip() and not line.startswith("#")]
    except FileNotFoundError:
        return None
    serves = {state + "+all"} if every_source else {state, state + "+all"}
    if len(fields) != 1 or len(fields[0]) != 2 or fields[0][1] not in serves:
        return None
    commit = fields[0][0]
    known = subprocess.run(["git", "-C", ROOT, "cat-file", "-e", commit + "^{commit}"], capture_output=True)
    return commit if known.returncode == 0 else None


def changed_since(commit):
    """Paths (from the root) changed since commit, committed or not, and
    the new files; None when a change may touch every check."""
    paths = set(git("diff", "--name-only", "-z", commit).split("\0"))
    paths |= set(git("ls-files", "-z", "--others", "--exclude-standard").split("\0"))
    paths.discard("")
    paths.discard(os.path.relpath(RECORD, ROOT))
    if any(EVERYTHING.search(p) for p in paths):
        return None
    return {os.path.join(ROOT, p) for p in paths}


def touched_by(changed):
    """The files changed and every project file that includes one of them,
    directly or not (an include matched by name)."""
    files = [os.path.join(ROOT, rel) for rel in git("ls-files", "-z", "*.h", "*.cpp").split("\0") if rel]
    files += [p for p in changed if p.endswith((".h", ".cpp")) and os.path.exists(p)]
    users = {}  # name -> the files including it
    for path in set(files):
        for name in included_names(path):
            users.setdefault(name, set()).add(path)
    touched = set(changed)
    todo = list(changed)
    while todo:
        for user in users.get(os.path.basename(todo.pop()), ()):
            if user not in touched:
                touched.add(user)
                todo.append(user)
    return touched


def main():
    args = sys.argv[1:]
    every_source = False
    pch = True
    record = since_record = False
    while args and args[0] in ("--all", "--no-pch", "--record", "--since-record"):
        every_source = every_source or args[0] == "--all"
        pch = pch and args[0] != "--no-pch"
        record = record or args[0] == "--record"
        since_record = since_record or args[0] == "--since-record"
        args = args[1:]
    if record and (since_record or "-n" in args[1:]):
        sys.exit("check-alone: --record needs the whole check run, not --since-record or -n")
    state = "alone" if pch else "alone-nopch"
    build = os.path.abspath(args[0] if args else os.path.join(ROOT, "build"))
    ninja_args = args[1:]
    tests = os.path.join(ROOT, "tests") + os.sep

    def checked_alone(source):
        return every_source or not source.startswith(tests)

    checks = []  # (source, command, its unit, the file it proves)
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
                    checks.append((unit, command, unit, unit))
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
                checks.append((src, command, unit, src))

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
        checks.append((stub, command, unit, path))

    lines = ["# Written by tools/check-alone.py: every file compiled on its own.", "builddir = " + state,
             "rule alone", "  command = $cmd && touch $out", "  depfile = $out.d", "  deps = gcc",
             "  description = Alone $in", ""]
    stamps = []  # (stamp, the file it proves)
    for src, command, unit, proves in checks:
        stamp = os.path.join(state, "stamps",
                             os.path.relpath(src, ROOT).replace("/", "_").replace("..", "") + ".ok")
        stamps.append((stamp, proves))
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
    mode = "" if pch else " (no precompiled header)"
    targets = []
    commit = recorded(state, every_source) if since_record else None
    changed = changed_since(commit) if commit else None
    if changed is not None:
        touched = touched_by(changed)
        targets = [stamp for stamp, proves in stamps if proves in touched]
        print("%d files compiled on their own%s; %d unchanged since %s, which passed them all" %
              (len(targets), mode, len(stamps) - len(targets), commit[:12]))
        if not targets:
            sys.exit(0)
    else:
        if since_record:
            print("no usable record of a whole check (tools/check-alone.passed): every file is checked")
        print("%d files compiled on their own%s" % (len(checks), mode))
    status = subprocess.run(["ninja", "-C", build, "-f", state + ".ninja"] + ninja_args + targets).returncode
    if record and status == 0:
        write_record(state + ("+all" if every_source else ""))
    sys.exit(status)


def write_record(state):
    if git("status", "--porcelain", "--untracked-files=no").strip():
        print("not recorded: the tracked files have changes; commit them and run again")
        return
    commit = git("rev-parse", "HEAD").strip()
    with open(RECORD, "w", encoding="utf-8") as f:
        f.write("# The last commit whose files all compiled on their own (tools/check-alone.py\n"
                "# --record); CI checks only what changed since (--since-record).\n")
        f.write("%s %s\n" % (commit, state))
    print("recorded: %s passed the whole check (%s)" % (commit[:12], os.path.relpath(RECORD, ROOT)))


if __name__ == "__main__":
    main()
