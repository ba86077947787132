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

With --record, a run of every check of the mode that passes, on a tree
that is exactly its commit (no changed or new file, none marked
skip-worktree or assume-unchanged), writes into tools/check-alone.passed
the commit and what the checks depend on beyond the tree: the compiler
and its version, the Qt version, the Debian versions of the compiler's
packages and of the system headers' (PACKAGES), the compile flags of every
unit (a hash of what follows the compiler, so with or without ccache or
the build's launcher, with the checkout's and the build folder's paths
left out, so a clone elsewhere matches; and the options they use but the
project's folders, to say which differ), whether they have -Werror (a
record with it serves a build without), and the scripts that configure
CI. It refuses ninja targets, tools and a dry run (-t, -n), and writes
only when afterwards no check is left to run. With --since-record only the
checks that the changes since that commit can touch run: a changed or new
file, and every project file that includes a changed one, directly or not
(an include matched by name, so a name shared by two files counts for
both). Everything is checked when there is no record of the mode (a record
with the test programs' sources serves a check without them), when the
clone lacks its commit, when anything the record names differs (each
difference said, with what the whole check costs against the changes'
share; also appended to the file ORV_PHASE_NOTES names, for CI's summary),
or on a change to a CMakeLists.txt, to cmake/ or to this script. The whole
check of a cold build costs as much as the build: record anew on the
committed tree after landing a change to the build's configuration or the
CI scripts, or a system upgrade (the command is said with each
difference). Paths are compared as real paths, so a checkout reached
through a symbolic link selects the same files.
"""
import functools
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
UNITY = re.compile(r"/Unity/unity_\d+_cxx\.cxx$")
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]', re.M)
RECORD = os.path.join(ROOT, "tools", "check-alone.passed")
# A change here may change every check's command.
EVERYTHING = re.compile(r"(^|/)CMakeLists\.txt$|^cmake/|^tools/check-alone\.py$")
# The scripts that configure CI's build: part of the record.
CI_SCRIPTS = (".ci/run", "tools/build.sh", "tools/test.sh", "tools/install-deps.sh")
HEADERS = (".h", ".hpp", ".hh", ".hxx")
SOURCES = (".cpp", ".cc", ".cxx")
# What a clone ignores: the .gitignore files it holds. This checkout's own
# exclusions (.git/info/exclude, core.excludesFile) hide files the build
# reads here that a clone lacks.
CLONE_IGNORES = ("--exclude-per-directory=.gitignore",)
# How the whole check is recorded, as CI builds (said when CI rides on a
# record that differs).
RECORD_AGAIN = "CI=true bash tools/build.sh && python3 tools/check-alone.py --no-pch --record build -k 0"
# What --record lets ninja do: every check, any number at once.
NINJA_OPTIONS = re.compile(r"^-[jkl]\d*$|^-v$|^--verbose$")


def compile_commands(build):
    """The compile commands of the build: (the unit as its command names
    it, its real path, the command as a list of arguments)."""
    out = subprocess.run(["ninja", "-C", build, "-t", "compdb"], check=True, capture_output=True, text=True).stdout
    entries = []
    for e in json.loads(out):
        if " -c " not in e["command"] or not e["file"].endswith(SOURCES):
            continue
        real = os.path.realpath(os.path.join(e["directory"], e["file"]))
        entries.append((e["file"], real, shlex.split(e["command"])))
    return entries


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


def read(path):
    """A text file's content, or None."""
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return None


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


def configured_compilers(build):
    """The real paths of the compilers the build's CMake cache names."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
            found = re.findall(r"^CMAKE_(?:CXX|C)_COMPILER:[A-Z]+=(.+)$", f.read(), re.M)
    except OSError:
        found = []
    return {os.path.realpath(shutil.which(c) or c) for c in found}


def compiler_at(args, build_forms, compilers):
    """Where the compiler stands in a command: the compiler the CMake cache
    names, else the first argument that is neither a launcher in the build
    folder nor ccache. What comes before it (ccache, the build's launcher
    script) runs the same compile, whether it is there or not."""
    for i, a in enumerate(args):
        if os.path.realpath(shutil.which(a) or a) in compilers:
            return i
    for i, a in enumerate(args):
        if not any(a.startswith(b + os.sep) for b in build_forms) and "ccache" not in os.path.basename(a):
            return i
    return 0


def qt_version(build):
    """The Qt version the build found (its CMake package), or "none"."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
            m = re.search(r"^Qt6Core_DIR:PATH=(.*)$", f.read(), re.M)
        folder = m.group(1) if m else ""
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if "ConfigVersion" in name:
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    v = re.search(r'set\(PACKAGE_VERSION "([^"$]+)"\)', f.read())
                if v:
                    return v.group(1)
    except OSError:
        pass
    return "none"


# The Debian packages whose headers the checks read, beside the
# compiler's own (its version is in the record too): a newer one can make a
# file compile alone, or stop doing so, with no change to the tree.
PACKAGES = ("libc6-dev", "linux-libc-dev", "qt6-base-dev", "libgtest-dev", "libgmock-dev", "libbenchmark-dev",
            "libpq-dev", "libxml2-dev", "libxslt1-dev", "libsqlite3-dev", "libsodium-dev", "libx11-dev")


def package_versions(compilers):
    """name=version of the packages of the compilers, of their C++ library
    and of PACKAGES, as dpkg knows them ("none" without dpkg)."""
    names = set(PACKAGES)
    for c in compilers:
        owner = subprocess.run(["dpkg", "-S", c], capture_output=True, text=True) if shutil.which("dpkg") else None
        if owner and owner.returncode == 0:
            names.add(owner.stdout.split(":")[0].strip())
    if not shutil.which("dpkg-query"):
        return "none"
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Package}=${Version}\\n"] + sorted(names) + ["libstdc++-*-dev"],
                         capture_output=True, text=True).stdout
    return " ".join(sorted(line for line in out.split() if not line.endswith("=")))


def fingerprint(entries, build):
    """What the checks depend on beyond the tree, as the record keeps it:
    key -> value (the compiler, the Qt version, the system packages, a hash
    of every unit's flags without the launchers and without -Werror,
    whether the units have -Werror, the options they use but the project's
    folders, a hash of the CI scripts)."""
    def forms(real_top):
        # The top folder as the commands name it: real, or through a link.
        out = {real_top}
        for raw, real, _ in entries:
            rel = os.path.relpath(real, real_top)
            if os.path.isabs(raw) and not rel.startswith("..") and raw.endswith(os.sep + rel):
                out.add(raw[:-len(rel) - 1])
        return sorted(out, key=len, reverse=True)

    build_forms = forms(build)
    root_forms = forms(ROOT)

    def plain(arg):
        # The build folder first: it may lie inside the checkout.
        for form in build_forms:
            arg = arg.replace(form, "<build>")
        for form in root_forms:
            arg = arg.replace(form, "<root>")
        return arg

    flags = set()
    compilers = set()
    words = set()
    werror = set()
    configured = configured_compilers(build)
    for raw, _, args in entries:
        at = compiler_at(args, build_forms, configured)
        compilers.add(args[at])
        kept = []
        i = at + 1
        has_werror = False
        while i < len(args):
            if args[i] in ("-o", "-MT", "-MF"):
                i += 2
                continue
            if args[i] == "-Werror":
                has_werror = True
            elif args[i] not in ("-c", raw):
                kept.append(plain(args[i]))
            i += 1
        werror.add(has_werror)
        flags.add("\0".join(kept))
        words.update(w for w in kept if "<root>" not in w and "<build>" not in w)
    versions = []
    for c in sorted(compilers):
        path = shutil.which(c) or c
        try:
            out = subprocess.run([path, "--version"], capture_output=True, text=True).stdout
        except OSError:
            out = ""
        versions.append((os.path.realpath(path), out))
    first = versions[0][1].splitlines()[0] if versions and versions[0][1] else "unknown"
    scripts = hashlib.sha256()
    for rel in CI_SCRIPTS:
        try:
            with open(os.path.join(ROOT, rel), "rb") as f:
                scripts.update(rel.encode() + b"\0" + f.read() + b"\0")
        except FileNotFoundError:
            scripts.update(rel.encode() + b"\0-\0")
    return {
        "compiler": digest(repr(versions)) + " " + first,
        "qt": qt_version(build),
        "packages": package_versions({v[0] for v in versions}),
        "flags": digest("\n".join(sorted(flags))),
        "werror": "yes" if werror == {True} else "no" if werror == {False} else "some",
        "options": shlex.join(sorted(words)),
        "scripts": scripts.hexdigest()[:16],
    }


def digest(text):
    return hashlib.sha256(text.encode()).hexdigest()[:16]


def read_record():
    """The record's fields (key -> value), or None."""
    try:
        with open(RECORD, encoding="utf-8") as f:
            lines = [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]
    except FileNotFoundError:
        return None
    fields = {}
    for line in lines:
        key, _, value = line.partition(" ")
        fields[key] = value.strip()
    return fields


def differences(fields, prints):
    """What of the record does not hold for this build: one line per field
    (empty when it serves). A record proven with -Werror serves a build
    without it (a check that passes with it passes without)."""
    out = []
    for key, value in prints.items():
        was = fields.get(key)
        if was == value or (key == "werror" and was == "yes"):
            continue
        if was is None:
            out.append("the record has no %s (now %s)" % (key, value if len(value) < 80 else value[:77] + "..."))
        elif key == "packages":
            before = dict(p.split("=", 1) for p in was.split() if "=" in p)
            now = dict(p.split("=", 1) for p in value.split() if "=" in p)
            changes = ["%s %s, now %s" % (n, before.get(n, "absent"), now.get(n, "absent"))
                       for n in sorted(set(before) | set(now)) if before.get(n) != now.get(n)]
            out.append("the record's packages differ (%s)" % "; ".join(changes or [was + ", now " + value]))
        elif key == "options":
            before, now = set(shlex.split(was)), set(shlex.split(value))
            said = ["now with " + shlex.join(sorted(now - before))] if now - before else []
            said += ["now without " + shlex.join(sorted(before - now))] if before - now else []
            out.append("the record's options differ (%s)" % "; ".join(said))
        elif key == "werror":
            out.append("the record's werror differs (%s, now %s): its checks were not all proven with -Werror" %
                       (was, value))
        else:
            out.append("the record's %s differs (%s, now %s)" % (key, was, value))
    return out


def recorded(state, every_source, prints):
    """(the commit of the record of this mode if it serves this check, the
    reasons it does not, the recorded commit when this clone has it). A
    record without the test programs' sources does not serve a check with
    them."""
    fields = read_record()
    if not fields or "commit" not in fields:
        return None, ["no record of a whole check (tools/check-alone.passed)"], None
    commit = fields["commit"]
    known = subprocess.run(["git", "-C", ROOT, "cat-file", "-e", commit + "^{commit}"], capture_output=True)
    have = commit if known.returncode == 0 else None
    serves = {state + "+all"} if every_source else {state, state + "+all"}
    if fields.get("mode") not in serves:
        return None, ["the record is of another mode (%s)" % fields.get("mode")], None
    why = differences(fields, prints)
    if not have:
        why.append("the recorded commit %s is not in this clone" % commit[:12])
    return (None if why else commit), why, have


def changed_since(commit):
    """Real paths changed since commit, committed or not, and the new
    files; None when a change may touch every check."""
    paths = set(git("diff", "--name-only", "-z", commit).split("\0"))
    paths |= set(git("ls-files", "-z", "--others", *CLONE_IGNORES).split("\0"))
    paths.discard("")
    paths.discard(os.path.relpath(RECORD, ROOT))
    if any(EVERYTHING.search(p) for p in paths):
        return None
    return {os.path.join(ROOT, p) for p in paths}


def project_files(*extensions):
    """The files of the tree with these extensions, new ones not yet added
    included (CI's clone gets them as such), those that only this
    checkout's own exclusions hide too (the build reads them here)."""
    patterns = ["*" + e for e in extensions]
    listed = git("ls-files", "-z", "--cached", "--others", *CLONE_IGNORES, "--", *patterns).split("\0")
    return sorted({rel for rel in listed if rel})


def touched_by(changed):
    """The files changed and every project file that includes one of them,
    directly or not (an include matched by name)."""
    files = [os.path.join(ROOT, rel) for rel in project_files(*HEADERS, *SOURCES)]
    files += [p for p in changed if p.endswith(HEADERS + SOURCES) and os.path.exists(p)]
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
    if "-h" in args or "--help" in args:
        print(__doc__.strip())
        sys.exit(0)
    every_source = False
    pch = True
    record = since_record = False
    while args and args[0] in ("--all", "--no-pch", "--record", "--since-record"):
        every_source = every_source or args[0] == "--all"
        pch = pch and args[0] != "--no-pch"
        record = record or args[0] == "--record"
        since_record = since_record or args[0] == "--since-record"
        args = args[1:]
    state = "alone" if pch else "alone-nopch"
    build = os.path.realpath(args[0] if args else os.path.join(ROOT, "build"))
    ninja_args = args[1:]
    if record:
        values = iter(ninja_args)
        for a in values:
            if not NINJA_OPTIONS.match(a):
                sys.exit("check-alone: --record runs every check: no --since-record, no ninja target, tool or "
                         "dry run (%s); only -j, -k, -l, -v" % a)
            if a in ("-j", "-k", "-l"):
                next(values, None)
        if since_record:
            sys.exit("check-alone: --record needs the whole check run, not --since-record")
        why = not_a_commit()
        if why:
            sys.exit("check-alone: --record needs a tree that is exactly its commit: " + why)
    tests = os.path.join(ROOT, "tests") + os.sep

    def checked_alone(source):
        return every_source or not source.startswith(tests)

    def project(path):
        return path.startswith(ROOT + os.sep) and not path.startswith(build + os.sep)

    entries = compile_commands(build)
    checks = []  # (source, command, its unit as the command names it, the file it proves)
    by_dir = {}  # folder of sources -> a command compiling them
    by_source = {}  # source -> the command compiling it
    checked = set()
    for raw, unit, command in entries:
        has_pch = any(a.endswith("cmake_pch.hxx") for a in command)
        if not UNITY.search(unit):
            if project(unit):
                by_dir.setdefault(os.path.dirname(unit), (command, raw))
                by_source.setdefault(unit, (command, raw))
                if not pch and has_pch and unit not in checked and checked_alone(unit):
                    checked.add(unit)
                    checks.append((unit, command, raw, unit))
            continue
        with open(unit, encoding="utf-8") as f:
            sources = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
        sources = [os.path.realpath(os.path.join(os.path.dirname(unit), s)) for s in sources]
        sources = [s for s in sources if project(s)]
        for k, src in enumerate(sources):
            by_dir.setdefault(os.path.dirname(src), (command, raw))
            by_source.setdefault(src, (command, raw))
            # A source shared by several programs is checked once; the
            # first of a unit is compiled alone by the build (with --no-pch,
            # unless the unit has a precompiled header).
            if (k > 0 or (not pch and has_pch)) and src not in checked and checked_alone(src):
                checked.add(src)
                checks.append((src, command, raw, src))

    stubs = os.path.join(build, "alone", "headers")
    os.makedirs(stubs, exist_ok=True)
    unowned = []
    for rel in project_files(*HEADERS):
        path = os.path.join(ROOT, rel)
        folder, name = os.path.split(path)
        stem = os.path.splitext(name)[0]
        owns = [os.path.join(folder, stem + e) for e in SOURCES]
        owns = [o for o in owns if os.path.exists(o) and first_include(o) == name and checked_alone(o)]
        if owns and folder in by_dir:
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
        if read(stub) != text:
            with open(stub, "w", encoding="utf-8") as f:
                f.write(text)
        checks.append((stub, command, unit, path))

    lines = ["# Written by tools/check-alone.py: every file compiled on its own.", "builddir = " + state,
             "rule alone", "  command = $cmd && touch $out", "  depfile = $out.d", "  deps = gcc",
             "  description = Alone $in", ""]
    stamps = []  # (stamp, the file it proves)
    for src, command, unit, proves in checks:
        where = os.path.relpath(src, build) if src.startswith(build + os.sep) else os.path.relpath(src, ROOT)
        stamp = os.path.join(state, "stamps", where.replace("/", "_") + ".ok")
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
    prints = fingerprint(entries, build)
    # A stamp stands for a check passed with the compiler, Qt and scripts
    # of its time: made under others, every check runs again.
    seen = os.path.join(build, state, "fingerprint")
    now = "".join("%s %s\n" % kv for kv in prints.items())
    if read(seen) != now:
        shutil.rmtree(os.path.join(build, state, "stamps"))
        os.makedirs(os.path.join(build, state, "stamps"))
        with open(seen, "w", encoding="utf-8") as f:
            f.write(now)
    commit, why, have = recorded(state, every_source, prints) if since_record else (None, [], None)
    changed = changed_since(commit) if commit else None
    if commit and changed is None:
        why.append("the build's configuration (a CMakeLists.txt, cmake/) or this script changed since %s" %
                   commit[:12])
    if why:
        # What the difference costs: every check, against those the
        # changes since the recorded commit would have taken.
        print("\n".join(why) + ": every file is checked")
        would = changed_since(have) if have else None
        if would is not None:
            would = touched_by(would)
            cost = "%d files instead of %d" % (len(stamps), sum(1 for _, proves in stamps if proves in would))
        elif have:
            cost = "%d files, as the changes since %s to the build's configuration take anyway" % (len(stamps),
                                                                                                  have[:12])
        else:
            cost = "%d files" % len(stamps)
        print("  the whole check: %s; record it anew on the committed tree: %s" % (cost, RECORD_AGAIN))
        note = os.environ.get("ORV_PHASE_NOTES")
        if note:
            with open(note, "a", encoding="utf-8") as f:
                f.write("files alone: %s: every file is checked (%s); record anew: %s\n" %
                        ("; ".join(why), cost, RECORD_AGAIN))
    if changed is not None:
        touched = touched_by(changed)
        targets = [stamp for stamp, proves in stamps if proves in touched]
        print("%d files compiled on their own%s; %d unchanged since %s, which passed them all" %
              (len(targets), mode, len(stamps) - len(targets), commit[:12]))
        if not targets:
            sys.exit(0)
    else:
        print("%d files compiled on their own%s" % (len(checks), mode))
    status = subprocess.run(["ninja", "-C", build, "-f", state + ".ninja"] + ninja_args + targets).returncode
    if record and status == 0:
        left = subprocess.run(["ninja", "-C", build, "-f", state + ".ninja", "-n"], capture_output=True,
                              text=True).stdout
        if "no work to do" not in left:
            print("not recorded: checks are left to run")
            sys.exit(1)
        if not write_record(state + ("+all" if every_source else ""), prints):
            sys.exit(1)
    sys.exit(status)


def not_a_commit():
    """Why the tree is not exactly its commit (changed or new files, files
    git is told not to look at), or None. The record itself may differ."""
    record = os.path.relpath(RECORD, ROOT)
    status = [line for line in git("status", "--porcelain", "--untracked-files=all").splitlines()
              if line[3:] != record]
    # Sources, headers and build files that git status leaves out: hidden
    # by this checkout's own exclusions, not by a .gitignore of the tree.
    status += ["?? " + rel for rel in git("ls-files", "-z", "--others", *CLONE_IGNORES).split("\0")
               if (rel.endswith(HEADERS + SOURCES) or EVERYTHING.search(rel)) and "?? " + rel not in status]
    if status:
        return "changed or new files (%s%s)" % (", ".join(line[3:] for line in status[:3]),
                                                ", ..." if len(status) > 3 else "")
    # git ls-files -v: S for skip-worktree, a lower-case tag for
    # assume-unchanged; git status does not look at them.
    hidden = [line[2:] for line in git("ls-files", "-v").splitlines() if line[:1] == "S" or line[:1].islower()]
    if hidden:
        return "files git is told not to look at (skip-worktree, assume-unchanged: %s%s)" % (
            ", ".join(hidden[:3]), ", ..." if len(hidden) > 3 else "")
    return None


def write_record(state, prints):
    why = not_a_commit()
    if why:
        print("not recorded: the tree is not exactly its commit: %s; commit or remove them and run again" % why)
        return False
    commit = git("rev-parse", "HEAD").strip()
    with open(RECORD, "w", encoding="utf-8") as f:
        f.write("# The last commit whose files all compiled on their own (tools/check-alone.py\n"
                "# --record), with what the checks depended on beyond the tree; CI checks\n"
                "# only what changed since (--since-record), everything when one differs.\n")
        f.write("commit %s\nmode %s\n" % (commit, state))
        for key, value in prints.items():
            f.write("%s %s\n" % (key, value))
    print("recorded: %s passed the whole check (%s)" % (commit[:12], os.path.relpath(RECORD, ROOT)))
    return True


if __name__ == "__main__":
    main()
