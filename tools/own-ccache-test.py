#!/usr/bin/env python3
"""Why the test command (and so CI) compiles into a ccache of its own
checkout, on two tiny CMake projects built through the project's launcher
(cmake/BuildSpeed.cmake) and the real ccache: a developer's checkout whose
source is saved anew while the compiler runs, and CI's clone with the
source as it was. Through the cache the machine's checkouts share, the
clone's program is built from the other checkout's new text; through the
cache tools/own-ccache.sh gives it, from its own.

  python3 tools/own-ccache-test.py [unittest options]    (CTest: tools.own_ccache)
"""
import os
import shutil
import subprocess
import tempfile
import unittest

TOOLS = os.path.dirname(os.path.realpath(__file__))
ROOT = os.path.dirname(TOOLS)

# A compiler during whose run the source is saved anew: compiling (not
# preprocessing) a source with a .saved beside it, the file first takes the
# .saved text, as an editor saving after ccache hashed the source.
COMPILER = """#!/bin/sh
src= pre=
for a in "$@"; do
  [ "$a" = -E ] && pre=1
  case $a in *.cpp) src=$a ;; esac
done
if [ -z "$pre" ] && [ -n "$src" ] && [ -f "$src.saved" ]; then
  cat "$src.saved" > "$src" && rm "$src.saved"
fi
exec c++ "$@"
"""

PROJECT = """cmake_minimum_required(VERSION 3.25)
project(tiny CXX)
set(CMAKE_CXX_COMPILER_LAUNCHER ccache)
include("%s/cmake/BuildSpeed.cmake")
add_executable(tiny main.cpp valore.cpp)
"""

MAIN = '#include <cstdio>\nint valore();\nint main() { std::printf("%d\\n", valore()); }\n'


def valore(n):
    return "int valore() { return %d; }\n" % n


@unittest.skipUnless(shutil.which("ccache") and shutil.which("cmake") and shutil.which("ninja"),
                     "needs ccache, cmake and ninja")
class OwnCcacheTest(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="own ccache ")
        self.addCleanup(shutil.rmtree, self.top)
        bindir = os.path.join(self.top, "bin")
        os.makedirs(bindir)
        # Named g++, so ccache takes it for GCC, as the build's compiler.
        self.compiler = os.path.join(bindir, "g++")
        with open(self.compiler, "w", encoding="utf-8") as f:
            f.write(COMPILER)
        os.chmod(self.compiler, 0o755)
        self.shared = os.path.join(self.top, "shared cache")

    def checkout(self, name, n, saved=None):
        folder = os.path.join(self.top, name)
        os.makedirs(folder)
        files = {"CMakeLists.txt": PROJECT % ROOT, "main.cpp": MAIN, "valore.cpp": valore(n)}
        if saved is not None:
            files["valore.cpp.saved"] = valore(saved)
        for rel, text in files.items():
            with open(os.path.join(folder, rel), "w", encoding="utf-8") as f:
                f.write(text)
        return folder

    def build(self, folder, env):
        """Builds the checkout in folder/build with env as the test command
        runs; the number its program prints."""
        env = dict(env)
        for name in ("CCACHE_DISABLE", "CCACHE_RECACHE", "CCACHE_READONLY", "CCACHE_NAMESPACE", "CCACHE_BASEDIR"):
            env.pop(name, None)
        build = os.path.join(folder, "build")
        subprocess.run(["cmake", "-S", folder, "-B", build, "-G", "Ninja", "-DCMAKE_CXX_COMPILER=" + self.compiler],
                       env=env, check=True, capture_output=True)
        subprocess.run(["ninja", "-C", build], env=env, check=True, capture_output=True)
        return int(subprocess.run([os.path.join(build, "tiny")], check=True, capture_output=True,
                                  text=True).stdout)

    def own_cache_env(self, folder):
        """The environment tools/own-ccache.sh gives a test command started
        in folder, over one naming the shared cache."""
        out = subprocess.run(["bash", "-c", '. "$1" && printf %s "$CCACHE_DIR"', "-",
                              os.path.join(TOOLS, "own-ccache.sh")], cwd=folder,
                             env=dict(os.environ, CCACHE_DIR=self.shared), check=True, capture_output=True,
                             text=True).stdout
        return dict(os.environ, CCACHE_DIR=out)

    def test_a_source_saved_while_compiled_elsewhere_never_reaches_ci(self):
        shared = dict(os.environ, CCACHE_DIR=self.shared)
        elsewhere = self.checkout("sviluppo", 1, saved=2)
        self.assertEqual(self.build(elsewhere, shared), 2)
        # Through the shared cache, a clone of the text as it was gets the
        # object of the text saved elsewhere: the fault the own cache
        # keeps out.
        self.assertEqual(self.build(self.checkout("altra copia", 1), shared), 2)
        ci = self.checkout("Orvia CI", 1)
        env = self.own_cache_env(ci)
        self.assertEqual(self.build(ci, env), 1)
        self.assertEqual(env["CCACHE_DIR"], os.path.join(ci, "build", "ccache"))
        # The clone's cache serves its own next build.
        shutil.rmtree(os.path.join(ci, "build", "CMakeFiles"))
        os.remove(os.path.join(ci, "build", "tiny"))
        self.assertEqual(self.build(ci, env), 1)
        stats = subprocess.run(["ccache", "--print-stats"], env=env, check=True, capture_output=True,
                               text=True).stdout
        hits = {k: int(v) for k, v in (line.split("\t") for line in stats.splitlines()) if k.endswith("_hit")}
        self.assertEqual(hits.get("direct_cache_hit", 0), 2, stats)

    def test_the_test_command_compiles_into_its_own_cache(self):
        with open(os.path.join(TOOLS, "test.sh"), encoding="utf-8") as f:
            lines = [line.strip() for line in f]
        self.assertLess(lines.index(". tools/own-ccache.sh"), lines.index("bash tools/build.sh"))


if __name__ == "__main__":
    unittest.main()
