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
    """The checkout in top/"Orvia CI", its build folder configured through
    the path given (the real one, or one through a symbolic link)."""

    def __init__(self, top):
        self.top = top
        self.real = os.path.join(top, "Orvia CI")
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

    def configure(self, through=None, flags="-std=c++17"):
        """build/build.ninja and the unity unit, naming the checkout by the
        path through (default: the real one), as CMake run there would."""
        root = through or self.real
        build = os.path.join(self.real, "build")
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
                """) % (self.compiler, ninja_escape(unit_named), root, flags))

    def run(self, *args, cwd=None):
        """Runs the checkout's script as CI does, from cwd (default: the
        checkout's real path): the exit status, the output, and the files
        checked (by name, or by path from the checkout for a source)."""
        cwd = cwd or self.real
        env = dict(os.environ, PWD=cwd)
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
            ("a new header included by a source",
             {"lib/F.hpp": "#pragma once\n", "lib/D.cpp": '#include "F.hpp"\nint fd() { return 0; }\n'},
             {"lib/D.cpp"}),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                for rel, text in files.items():
                    self.tree.write(rel, text)
                status, out, checked = self.tree.run("--since-record", "build")
                self.assertEqual((status, checked), (0, expected), out)
                self.tree.git("checkout", "-q", "--", ".")
                self.tree.git("clean", "-q", "-f", "lib")
        # Committed changes count as well as uncommitted ones.
        self.tree.write("lib/E.h", "#pragma once\nint e(int);\n")
        self.tree.commit("E")
        status, out, checked = self.tree.run("--since-record", "build")
        self.assertEqual((status, checked), (0, {"E.h"}), out)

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
        self.tree.recorded()
        cases = [
            ("flags", lambda: self.tree.configure(flags="-std=c++17 -DORV_WERROR=1")),
            ("compiler", lambda: self.tree.version("c++ 2.0")),
            ("scripts", lambda: self.tree.write("tools/build.sh", "cmake -S . -B build -DX=1\n")),
        ]
        for what, change in cases:
            with self.subTest(what):
                change()
                status, out, checked = self.tree.run("--since-record", "build")
                self.assertEqual((status, checked), (0, WHOLE), out)
                self.assertIn("the record's %s differs" % what, out)
                self.tree.configure()
                self.tree.version("c++ 1.0")
                self.tree.git("checkout", "-q", "--", ".")
        # A record of another mode, or none at all (the checks whose files
        # are as they were in the last run pass by their stamps).
        other = self.tree.record().replace("mode alone-nopch", "mode alone")
        self.tree.write("tools/check-alone.passed", other)
        status, out, _ = self.tree.run("--since-record", "build")
        self.assertIn("the record is of another mode (alone): every file is checked\n4 files compiled", out)
        os.remove(os.path.join(self.tree.real, "tools", "check-alone.passed"))
        status, out, _ = self.tree.run("--since-record", "build")
        self.assertIn("no record of a whole check (tools/check-alone.passed): every file is checked\n4 files", out)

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
        # A tree with changes: no record.
        self.tree.write("lib/E.h", FILES["lib/E.h"])
        status, out, _ = self.tree.run("--record", "build", "-j", "2")
        self.assertIn("not recorded", out)
        self.assertFalse(os.path.exists(path), out)
        self.tree.commit("mended")
        status, out, _ = self.tree.run("--record", "build", "-j2", "-k", "0")
        self.assertEqual(status, 0, out)
        fields = dict(line.split(" ", 1) for line in self.tree.record().splitlines() if not line.startswith("#"))
        self.assertEqual(fields["commit"], self.tree.git("rev-parse", "HEAD").strip())
        self.assertEqual(fields["mode"], "alone-nopch")
        self.assertEqual(sorted(fields), ["commit", "compiler", "flags", "mode", "qt", "scripts"])
        self.assertIn("c++ 1.0", fields["compiler"])


if __name__ == "__main__":
    unittest.main()
