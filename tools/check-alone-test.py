#!/usr/bin/env python3
"""What tools/check-alone.py checks, on a tiny tree of its own: a git
checkout (its path holds a space, as CI's clone does) with a build folder
whose build.ninja compiles one unity unit, the compile database the script
reads. The compiler is a wrapper of c++ whose --version the tests change.

  python3 tools/check-alone-test.py [unittest options]    (CTest: tools.check_alone)
"""
import os
import re
import shutil
import subprocess
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.realpath(__file__)), "check-alone.py")

FILES = {
    # A.h is checked with its own source, the first of the unit (which the
    # build compiles alone); B.hpp and E.h through a one-line source.
    "lib/A.h": '#pragma once\n#include "B.hpp"\ninline int a() { return b(); }\n',
    "lib/B.hpp": "#pragma once\ninline int b() { return 1; }\n",
    "lib/E.h": "#pragma once\nint e();\n",
    "lib/A.cpp": '#include "A.h"\nint fa() { return a(); }\n',
    "lib/C.cpp": '#include "B.hpp"\nint fc() { return b(); }\n',
    "lib/D.cpp": "int fd() { return 0; }\n",
    "tools/build.sh": "cmake -S . -B build\n",
    ".gitignore": "/build/\n",
}
UNIT = ["lib/A.cpp", "lib/C.cpp", "lib/D.cpp"]
# What the whole check proves, by the file each check compiles.
WHOLE = {"lib/C.cpp", "lib/D.cpp", "B.hpp", "E.h"}


def ninja_escape(path):
    return path.replace("$", "$$").replace(" ", "$ ").replace(":", "$:")


class Tree:
    """The checkout in top/name (a new one, or a clone of another tree's
    with that tree's compiler), its build folder configured through the path
    given (the real one, or one through a symbolic link)."""

    def __init__(self, top, name="Orvia CI", origin=None):
        self.top = top
        self.real = os.path.join(top, name)
        if origin:
            os.makedirs(top, exist_ok=True)
            subprocess.run(["git", "clone", "-q", origin.real, self.real], check=True)
            self.compiler = origin.compiler
            return
        os.makedirs(os.path.join(self.real, "tools"))
        shutil.copy(SCRIPT, os.path.join(self.real, "tools", "check-alone.py"))
        for rel, text in FILES.items():
            self.write(rel, text)
        self.compiler = os.path.join(top, "bin", "c++")
        os.makedirs(os.path.dirname(self.compiler))
        self.version("c++ 1.0")
        self.git("init", "-q")
        self.commit("tree")

    def version(self, text):
        with open(self.compiler, "w", encoding="utf-8") as f:
            f.write('#!/bin/sh\n[ "$1" = --version ] && { echo "%s"; exit 0; }\nexec c++ "$@"\n' % text)
        os.chmod(self.compiler, 0o755)

    def write(self, rel, text):
        path = os.path.join(self.real, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def git(self, *args):
        return subprocess.run(["git", "-C", self.real, "-c", "user.name=t", "-c", "user.email=t@t"] + list(args),
                              check=True, capture_output=True, text=True).stdout

    def commit(self, message):
        self.git("add", "-A")
        self.git("commit", "-q", "--allow-empty", "-m", message)

    def configure(self, through=None, flags="-std=c++17", launcher=None):
        """build/build.ninja and the unity unit, naming the checkout by the
        path through (default: the real one), as CMake run there would;
        the compiler behind a launcher: "script" (one in the build folder,
        as the build's ccache launcher) or "ccache" (a program of that
        name), or none."""
        root = through or self.real
        build = os.path.join(self.real, "build")
        compiler = self.compiler
        if launcher in ("script", "ccache"):
            path = os.path.join(build, "tools", "ccache-pch") if launcher == "script" else os.path.join(
                self.top, "launcher", "ccache")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write('#!/bin/sh\nexec "$@"\n')
            os.chmod(path, 0o755)
            named = os.path.join(root, "build", "tools", "ccache-pch") if launcher == "script" else path
            compiler = "'%s' %s" % (named, self.compiler)
        if launcher == "env":
            # Any other program: the compiler is the one CMake's cache names.
            compiler = "/usr/bin/env " + self.compiler
        os.makedirs(build, exist_ok=True)
        with open(os.path.join(build, "CMakeCache.txt"), "w", encoding="utf-8") as f:
            f.write("CMAKE_CXX_COMPILER:FILEPATH=%s\n" % self.compiler)
        unit = os.path.join(build, "lib", "CMakeFiles", "lib.dir", "Unity", "unity_0_cxx.cxx")
        os.makedirs(os.path.dirname(unit), exist_ok=True)
        with open(unit, "w", encoding="utf-8") as f:
            f.write("".join('#include "%s/%s"\n' % (root, rel) for rel in UNIT))
        unit_named = os.path.join(root, "build", os.path.relpath(unit, build))
        with open(os.path.join(build, "build.ninja"), "w", encoding="utf-8") as f:
            f.write(textwrap.dedent("""\
                rule cxx
                  command = %s $flags -MD -MT $out -MF $out.d -o $out -c $in
                build lib/unity_0.o: cxx %s
                  flags = '-I%s/lib' %s
                """) % (compiler, ninja_escape(unit_named), root, flags))

    def run(self, *args, cwd=None):
        """Runs the checkout's script as CI does, from cwd (default: the
        checkout's real path): the exit status, the output, and the files
        checked (by name, or by path from the checkout for a source)."""
        cwd = cwd or self.real
        env = dict(os.environ, PWD=cwd)
        # The tiny tree's checks stay out of the summary of the CI run
        # that runs this test.
        env.pop("ORV_PHASE_NOTES", None)
        env.pop("ORV_PHASE_TIMES", None)
        p = subprocess.run(["python3", "tools/check-alone.py", "--no-pch"] + list(args), cwd=cwd, env=env,
                           capture_output=True, text=True)
        out = p.stdout + p.stderr
        checked = set()
        for name in re.findall(r"^\[\d+/\d+\] Alone (.*)$", out, re.M):
            name = name.strip("'")
            m = re.search(r"headers/lib_(.*)\.cpp$", name)
            checked.add(m.group(1) if m else os.path.relpath(os.path.realpath(name), self.real))
        return p.returncode, out, checked

    def record(self):
        with open(os.path.join(self.real, "tools", "check-alone.passed"), encoding="utf-8") as f:
            return f.read()

    def recorded(self):
        """A whole check recorded on the committed tree."""
        status, out, _ = self.run("--record", "build", "-k", "0")
        assert status == 0 and "recorded:" in out, out
        self.commit("record")


class CheckAloneTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory(prefix="orv-alone-")
        self.tree = Tree(self.temp.name)
        self.tree.configure()

    def tearDown(self):
        self.temp.cleanup()

    def test_whole_check_takes_every_header_extension(self):
        status, out, checked = self.tree.run("build")
        self.assertEqual(status, 0, out)
        self.assertEqual(checked, WHOLE)
        self.assertIn("4 files compiled on their own", out)
        # A header that does not compile alone fails the check.
        self.tree.write("lib/B.hpp", "#pragma once\ninline std::size_t b() { return 1; }\n")
        status, out, _ = self.tree.run("build", "-k", "0")
        self.assertNotEqual(status, 0, out)
        self.assertRegex(out, r"FAILED: .*lib_B\.hpp")

    def test_since_record_takes_what_the_changes_touch(self):
        self.tree.recorded()
        status, out, checked = self.tree.run("--since-record", "build")
        self.assertEqual((status, checked), (0, set()), out)
        self.assertIn("0 files compiled on their own (no precompiled header); 4 unchanged since", out)
        cases = [
            ("a changed source", {"lib/D.cpp": "int fd() { return 2; }\n"}, {"lib/D.cpp"}),
            # The header and every file including it, directly or not: C.cpp;
            # A.h, proved with A.cpp, which the build compiles.
            ("a changed header", {"lib/B.hpp": "#pragma once\ninline int b() { return 2; }\n"}, {"B.hpp", "lib/C.cpp"}),
            # A new header, not yet added to git (CI's clone gets it so), is
            # checked alone as well.
            ("a new header included by a source",
             {"lib/F.hpp": "#pragma once\n", "lib/D.cpp": '#include "F.hpp"\nint fd() { return 0; }\n'},
             {"lib/D.cpp", "F.hpp"}),
            ("a new header alone", {"lib/G.h": "#pragma once\nint g();\n"}, {"G.h"}),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                for rel, text in files.items():
                    self.tree.write(rel, text)
                status, out, checked = self.tree.run("--since-record", "build")
                self.assertEqual((status, checked), (0, expected), out)
                self.tree.git("checkout", "-q", "--", ".")
                self.tree.git("clean", "-q", "-f", "lib")
        # A new header that does not compile alone fails the check.
        self.tree.write("lib/G.h", "#pragma once\nstd::string g();\n")
        status, out, checked = self.tree.run("--since-record", "build", "-k", "0")
        self.assertNotEqual(status, 0, out)
        self.assertRegex(out, r"FAILED: .*lib_G\.h")
        os.remove(os.path.join(self.tree.real, "lib", "G.h"))
        # Committed changes count as well as uncommitted ones.
        self.tree.write("lib/E.h", "#pragma once\nint e(int);\n")
        self.tree.commit("E")
        status, out, checked = self.tree.run("--since-record", "build")
        self.assertEqual((status, checked), (0, {"E.h"}), out)

    def test_a_header_only_this_checkout_excludes_is_checked_and_refused_by_the_record(self):
        # .git/info/exclude is this checkout's own: a clone has the header
        # not, so it is checked here, and the tree is not its commit.
        with open(os.path.join(self.tree.real, ".git", "info", "exclude"), "a", encoding="utf-8") as f:
            f.write("lib/Nascosto.h\n")
        self.tree.write("lib/Nascosto.h", "#pragma once\nstd::string nascosto();\n")
        status, out, checked = self.tree.run("build", "-k", "0")
        self.assertNotEqual(status, 0, out)
        self.assertIn("Nascosto.h", checked)
        self.assertRegex(out, r"FAILED: .*lib_Nascosto\.h")
        status, out, _ = self.tree.run("--record", "build", "-k", "0")
        self.assertNotEqual(status, 0, out)
        self.assertIn("--record needs a tree that is exactly its commit: changed or new files (lib/Nascosto.h)", out)
        self.assertFalse(os.path.exists(os.path.join(self.tree.real, "tools", "check-alone.passed")), out)
        # Once it compiles alone it still keeps the record away.
        self.tree.write("lib/Nascosto.h", "#pragma once\nint nascosto();\n")
        status, out, checked = self.tree.run("--record", "build")
        self.assertNotEqual(status, 0, out)
        self.assertIn("lib/Nascosto.h", out)

    def test_help_says_how_to_run_it(self):
        for option in ("--help", "-h"):
            with self.subTest(option):
                p = subprocess.run(["python3", "tools/check-alone.py", option], cwd=self.tree.real,
                                   capture_output=True, text=True)
                self.assertEqual((p.returncode, p.stderr), (0, ""))
                self.assertIn("tools/check-alone.py [--all] [--no-pch] [--record | --since-record]", p.stdout)

    def test_a_checkout_reached_through_a_link_selects_the_same_files(self):
        link = os.path.join(self.temp.name, "link")
        os.symlink(self.temp.name, link)
        through = os.path.join(link, "Orvia CI")
        self.tree.configure(through=through)
        status, out, checked = self.tree.run("build", cwd=through)
        self.assertEqual((status, checked), (0, WHOLE), out)
        self.tree.recorded()
        self.tree.write("lib/D.cpp", "int fd() { return 3; }\n")
        status, out, checked = self.tree.run("--since-record", "build", cwd=through)
        self.assertEqual((status, checked), (0, {"lib/D.cpp"}), out)
        # The record made through the real path serves the link, and back.
        self.tree.configure()
        status, out, checked = self.tree.run("--since-record", "build")
        self.assertEqual((status, checked), (0, {"lib/D.cpp"}), out)

    def test_what_the_record_does_not_see_in_the_tree_checks_everything(self):
        # As the test command (and so CI) runs it.
        with open(os.path.join(os.path.dirname(SCRIPT), "test.sh"), encoding="utf-8") as f:
            line = next(line for line in f if "python3 tools/check-alone.py " in line)
        words = line.split()
        options = [w for w in words[words.index("tools/check-alone.py") + 1:] if w.startswith("--") and w != "--no-pch"]
        self.tree.recorded()
        self.tree.write("lib/D.cpp", "int fd() { return 2; }\n")
        cases = [
            ("the record's flags differ", lambda: self.tree.configure(flags="-std=c++17 -DORV_WERROR=1")),
            ("the record's compiler differs", lambda: self.tree.version("c++ 2.0")),
            ("the record's scripts differ", lambda: self.tree.write("tools/build.sh", "cmake -S . -B build -DX=1\n")),
            ("the build's configuration (a CMakeLists.txt, cmake/) or this script changed since",
             lambda: self.tree.write("CMakeLists.txt", "project(p)\n")),
        ]
        for said, change in cases:
            with self.subTest(said):
                change()
                status, out, checked = self.tree.run(*options, "build")
                self.assertEqual((status, checked), (0, WHOLE), out)
                self.assertIn(said, out)
                self.assertIn("record it anew on the committed tree: CI=true bash tools/build.sh && "
                              "python3 tools/check-alone.py --no-pch --record build -k 0", out)
                self.tree.configure()
                self.tree.version("c++ 1.0")
                self.tree.git("checkout", "-q", "--", "tools")
                if os.path.exists(os.path.join(self.tree.real, "CMakeLists.txt")):
                    os.remove(os.path.join(self.tree.real, "CMakeLists.txt"))
        # A record of another mode, or none at all (the checks whose files
        # are as they were in the last run pass by their stamps).
        other = self.tree.record().replace("mode alone-nopch", "mode alone")
        self.tree.write("tools/check-alone.passed", other)
        status, out, _ = self.tree.run(*options, "build")
        self.assertIn("the record is of another mode (alone): every file is checked\n  the whole check: 4 files;", out)
        os.remove(os.path.join(self.tree.real, "tools", "check-alone.passed"))
        status, out, _ = self.tree.run(*options, "build")
        self.assertIn("no record of a whole check (tools/check-alone.passed): every file is checked\n"
                      "  the whole check: 4 files;", out)

    def test_the_record_says_what_differs_and_what_it_costs(self):
        self.tree.recorded()
        self.tree.write("lib/D.cpp", "int fd() { return 2; }\n")
        # A build folder configured otherwise: the options it adds.
        self.tree.configure(flags="-std=c++17 -DORV_PROVA=1")
        status, out, checked = self.tree.run("--since-record", "build")
        self.assertEqual((status, checked), (0, WHOLE), out)
        self.assertIn("the record's options differ (now with -DORV_PROVA=1)", out)
        self.assertIn("every file is checked\n  the whole check: 4 files instead of 1;", out)
        self.tree.configure()
        # A system package of another version than the record's.
        record = self.tree.record()
        m = re.search(r"^packages .*\blibc6-dev=(\S+)", record, re.M)
        if not m:
            self.skipTest("no dpkg here")
        self.tree.write("tools/check-alone.passed", record.replace("libc6-dev=" + m.group(1), "libc6-dev=1.0"))
        status, out, checked = self.tree.run("--since-record", "build")
        self.assertEqual((status, checked), (0, WHOLE), out)
        self.assertIn("the record's packages differ (libc6-dev 1.0, now %s): every file is checked" % m.group(1), out)

    def test_a_clone_elsewhere_rides_on_the_record_whatever_launches_its_compiler(self):
        # Recorded as CI configures (-Werror), in a checkout whose path holds
        # a space; a clone in another folder, as a developer configures it.
        self.tree.configure(flags="-std=c++17 -Werror", launcher="script")
        self.tree.recorded()
        other = Tree(os.path.join(self.temp.name, "altrove"), "orvia", origin=self.tree)
        for launcher in (None, "script", "ccache", "env"):
            for flags in ("-std=c++17 -Werror", "-std=c++17"):
                with self.subTest(launcher=launcher, flags=flags):
                    other.configure(flags=flags, launcher=launcher)
                    status, out, checked = other.run("--since-record", "build")
                    self.assertEqual((status, checked), (0, set()), out)
                    self.assertIn("0 files compiled on their own (no precompiled header); 4 unchanged since", out)
        # A record without -Werror does not serve a build with it.
        other.configure()
        status, out, _ = other.run("--record", "build")
        self.assertEqual(status, 0, out)
        self.tree.configure(flags="-std=c++17 -Werror")
        shutil.copy(os.path.join(other.real, "tools", "check-alone.passed"),
                    os.path.join(self.tree.real, "tools", "check-alone.passed"))
        status, out, checked = self.tree.run("--since-record", "build")
        self.assertEqual((status, checked), (0, WHOLE), out)
        self.assertIn("the record's werror differs (no, now yes)", out)

    def test_a_record_is_written_only_after_every_check_passed(self):
        path = os.path.join(self.tree.real, "tools", "check-alone.passed")
        for args in (["-t", "targets"], ["-n"], ["B.hpp"], ["-C", "build"]):
            with self.subTest(args):
                status, out, _ = self.tree.run("--record", "build", *args)
                self.assertNotEqual(status, 0, out)
                self.assertFalse(os.path.exists(path), out)
        # A check that fails: no record.
        self.tree.write("lib/E.h", "#pragma once\nstd::string e();\n")
        self.tree.commit("broken")
        status, out, _ = self.tree.run("--record", "build", "-k", "0")
        self.assertNotEqual(status, 0, out)
        self.assertFalse(os.path.exists(path), out)
        # A tree that is not exactly its commit: no record.
        self.tree.write("lib/E.h", FILES["lib/E.h"])
        self.tree.commit("mended")
        hidden = ("lib/E.h", "#pragma once\nint e(long);\n")
        cases = [
            ("a changed file", lambda: self.tree.write("lib/D.cpp", "int fd() { return 4; }\n"), "changed or new"),
            ("a new file", lambda: self.tree.write("lib/nuovo.txt", "Città\n"), "changed or new"),
            ("skip-worktree", lambda: (self.tree.git("update-index", "--skip-worktree", "lib/E.h"),
                                       self.tree.write(*hidden)), "skip-worktree"),
            ("assume-unchanged", lambda: (self.tree.git("update-index", "--assume-unchanged", "lib/E.h"),
                                          self.tree.write(*hidden)), "assume-unchanged"),
        ]
        for name, change, said in cases:
            with self.subTest(name):
                change()
                status, out, _ = self.tree.run("--record", "build", "-j", "2")
                self.assertNotEqual(status, 0, out)
                self.assertIn("--record needs a tree that is exactly its commit", out)
                self.assertIn(said, out)
                self.assertFalse(os.path.exists(path), out)
                self.tree.git("update-index", "--no-skip-worktree", "lib/E.h")
                self.tree.git("update-index", "--no-assume-unchanged", "lib/E.h")
                self.tree.git("checkout", "-q", "--", ".")
                self.tree.git("clean", "-q", "-f", "lib")
        status, out, _ = self.tree.run("--record", "build", "-j2", "-k", "0")
        self.assertEqual(status, 0, out)
        fields = dict(line.split(" ", 1) for line in self.tree.record().splitlines() if not line.startswith("#"))
        self.assertEqual(fields["commit"], self.tree.git("rev-parse", "HEAD").strip())
        self.assertEqual(fields["mode"], "alone-nopch")
        self.assertEqual(sorted(fields),
                         ["commit", "compiler", "flags", "mode", "options", "packages", "qt", "scripts", "werror"])
        self.assertIn("c++ 1.0", fields["compiler"])


if __name__ == "__main__":
    unittest.main()
