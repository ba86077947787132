#!/usr/bin/env python3
"""Why the test command (and so CI) compiles into a ccache of its own
checkout, and that its compiles reach no other, on tiny checkouts holding
the project's build scripts (tools/build.sh, cmake/Toolchain.cmake,
cmake/BuildSpeed.cmake) and the real ccache: a developer's checkout whose
source is saved anew while the compiler runs fills the machine's shared
cache, through which a clone of the source as it was gets the object of
the new text. CI's clone, built by the real tools/test.sh where every
setting a developer may have leads to that cache (CCACHE_DIR, the
configuration files, a remote storage), builds from its own text and
leaves the shared cache as it was.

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
project(tiny VERSION 1.0.0.0 LANGUAGES CXX)
include(cmake/Toolchain.cmake)
include(cmake/BuildSpeed.cmake)
add_executable(tiny main.cpp valore.cpp)
enable_testing()
add_test(NAME tiny COMMAND tiny)
"""

MAIN = '#include <cstdio>\n#include "valore.h"\nint main() { std::printf("%d\\n", valore()); }\n'

# The project's scripts the tiny checkouts run; the checks before the build
# (format, includes, packages) do nothing there.
SCRIPTS = ("tools/test.sh", "tools/own-ccache.sh", "tools/build.sh", "tools/check-alone.py", "cmake/Toolchain.cmake",
           "cmake/BuildSpeed.cmake")
IDLE = ("tools/install-deps.sh", "tools/check-format.sh", "tools/check-include-paths.sh",
        "tools/check-include-circles.py", "tools/check-message-box.sh")


def valore(n):
    return "int valore() { return %d; }\n" % n


@unittest.skipUnless(shutil.which("ccache") and shutil.which("cmake") and shutil.which("ninja")
                     and shutil.which("git"), "needs ccache, cmake, ninja and git")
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
        # The machine's shared cache, where a developer's settings lead:
        # the default folder of a home, named by CCACHE_DIR, and a remote
        # storage named by the configuration files and the environment.
        home = os.path.join(self.top, "home")
        self.shared = os.path.join(home, ".cache", "ccache")
        # A list of addresses split at blanks: a folder without one.
        self.remote = tempfile.mkdtemp(prefix="remote-ccache-")
        self.addCleanup(shutil.rmtree, self.remote)
        config = "cache_dir = %s\nremote_storage = file:%s\n" % (self.shared, self.remote)
        for folder in (self.shared, os.path.join(home, ".config", "ccache")):
            os.makedirs(folder)
            with open(os.path.join(folder, "ccache.conf"), "w", encoding="utf-8") as f:
                f.write(config)
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("CCACHE_", "ORV_PHASE_", "XDG_")) and k != "JOBS"}
        self.env.update(HOME=home, CCACHE_DIR=self.shared, CCACHE_CONFIGPATH=os.path.join(self.shared, "ccache.conf"),
                        CCACHE_REMOTE_STORAGE="file:" + self.remote, CCACHE_SECONDARY_STORAGE="file:" + self.remote,
                        CXX=self.compiler, CI="true", JOBS="2")

    def checkout(self, name, n, saved=None):
        folder = os.path.join(self.top, name)
        files = {"CMakeLists.txt": PROJECT, "main.cpp": MAIN, "valore.h": "int valore();\n", "valore.cpp": valore(n),
                 ".gitignore": "/build/\n"}
        if saved is not None:
            files["valore.cpp.saved"] = valore(saved)
        for rel in SCRIPTS:
            with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
                files[rel] = f.read()
        for rel in IDLE:
            files[rel] = ""
        for rel, text in files.items():
            path = os.path.join(folder, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        git = ["git", "-C", folder, "-c", "user.name=t", "-c", "user.email=t@t"]
        subprocess.run(git + ["init", "-q"], check=True)
        subprocess.run(git + ["add", "CMakeLists.txt", "main.cpp", "valore.h", "valore.cpp", ".gitignore", "tools",
                              "cmake"], check=True)
        subprocess.run(git + ["commit", "-q", "-m", "tiny"], check=True)
        return folder

    def run_script(self, folder, script):
        p = subprocess.run(["bash", script], cwd=folder, env=self.env, capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        return int(subprocess.run([os.path.join(folder, "build", "bin", "tiny")], check=True, capture_output=True,
                                  text=True).stdout)

    def snapshot(self):
        """Every file of the shared and the remote cache, with its size and
        times."""
        files = {}
        for top in (self.shared, self.remote):
            for folder, _, names in os.walk(top):
                for name in names:
                    st = os.stat(os.path.join(folder, name))
                    files[os.path.join(folder, name)] = (st.st_size, st.st_mtime_ns)
        return files

    def test_ci_builds_its_own_text_and_reaches_no_other_cache(self):
        # A developer's build, by tools/build.sh alone, on the shared cache.
        self.assertEqual(self.run_script(self.checkout("sviluppo", 1, saved=2), "tools/build.sh"), 2)
        # Through it, a clone of the text as it was gets the object of the
        # text saved elsewhere: the fault the own cache keeps out.
        self.assertEqual(self.run_script(self.checkout("altra copia", 1), "tools/build.sh"), 2)
        before = self.snapshot()
        ci = self.checkout("Orvia CI", 1)
        self.assertEqual(self.run_script(ci, "tools/test.sh"), 1)
        after = self.snapshot()
        self.assertEqual(sorted(p for p in set(before) | set(after) if before.get(p) != after.get(p)), [],
                         "CI's compiles reached the shared cache")
        # Its compiles went through ccache, into its own cache.
        own = dict(self.env, CCACHE_DIR=os.path.join(ci, "build", "ccache"))
        for name in ("CCACHE_CONFIGPATH", "CCACHE_REMOTE_STORAGE", "CCACHE_SECONDARY_STORAGE"):
            own.pop(name)
        stats = subprocess.run(["ccache", "--print-stats"], env=own, check=True, capture_output=True,
                               text=True).stdout
        counts = {k: int(v) for k, v in (line.split("\t") for line in stats.splitlines())}
        self.assertGreaterEqual(counts["local_storage_write"], 2, stats)


if __name__ == "__main__":
    unittest.main()
