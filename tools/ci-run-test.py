#!/usr/bin/env python3
"""What .ci/run gives its clone, on a tiny checkout of its own whose
tools/test.sh builds with ninja (the clone keeps its build folder between
runs, as CI's does) a file from a new file not yet added to git; and the
account of CPU time that the real tools/test.sh writes for it when a
phase fails, on a tiny checkout whose steps are stand-ins.

  python3 tools/ci-run-test.py [unittest options]    (CTest: tools.ci_run)
"""
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))

FILES = {
    ".gitignore": "/build/\n/build-*/\n/.ninja_*\n",
    "build.ninja": "rule copy\n  command = cp $in $out\nbuild build/valore: copy valore.txt\n",
    "tools/test.sh": 'cd "$(dirname "$0")/.." && ninja -f build.ninja\n',
}


@unittest.skipUnless(shutil.which("ninja"), "needs ninja")
class CiRunTest(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="ci run ")
        self.addCleanup(shutil.rmtree, self.top)
        files = dict(FILES)
        with open(os.path.join(ROOT, ".ci", "run"), encoding="utf-8") as f:
            files[".ci/run"] = f.read()
        for rel, text in files.items():
            self.write(rel, text)
        git = ["git", "-C", self.top, "-c", "user.name=t", "-c", "user.email=t@t"]
        subprocess.run(git + ["init", "-q"], check=True)
        subprocess.run(git + ["add", "-A"], check=True)
        subprocess.run(git + ["commit", "-q", "-m", "tree"], check=True)

    def write(self, rel, text, mtime=None):
        path = os.path.join(self.top, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        if mtime is not None:
            os.utime(path, (mtime, mtime))

    def ci(self):
        """Runs .ci/run; what the clone's build made."""
        env = {k: v for k, v in os.environ.items() if not k.startswith("ORV_PHASE_")}
        subprocess.run(["bash", ".ci/run"], cwd=self.top, env=env, check=True, capture_output=True)
        with open(os.path.join(self.top, "build-ci", "Orvia CI", "build", "valore"), encoding="utf-8") as f:
            return f.read()

    def test_a_new_file_put_back_with_an_older_time_is_built_again(self):
        self.write("valore.txt", "Città 2\n")
        self.assertEqual(self.ci(), "Città 2\n")
        # The earlier text put back as it was saved then (a copy kept with
        # its time, an editor's backup): older than what the clone built.
        self.write("valore.txt", "Città 1\n", mtime=946684800)
        self.assertEqual(self.ci(), "Città 1\n")


class AccountTest(unittest.TestCase):
    """The real tools/test.sh with stand-in steps: the build writes a CTest
    file of one test."""

    STEPS = ("tools/install-deps.sh", "tools/check-format.sh", "tools/check-include-paths.sh",
             "tools/check-include-circles.py", "tools/check-message-box.sh", "tools/build.sh",
             "tools/check-alone.py")

    def run_test_command(self, failing):
        top = tempfile.mkdtemp(prefix="ci account ")
        self.addCleanup(shutil.rmtree, top)
        for rel in ("tools/test.sh", "tools/own-ccache.sh"):
            os.makedirs(os.path.join(top, "tools"), exist_ok=True)
            shutil.copy(os.path.join(ROOT, rel), os.path.join(top, rel))
        for rel in self.STEPS:
            with open(os.path.join(top, rel), "w", encoding="utf-8") as f:
                f.write("import sys\n" if rel.endswith(".py") else "")
                if rel == "tools/build.sh":
                    f.write("mkdir -p build && echo 'add_test(prova %s)' > build/CTestTestfile.cmake\n" %
                            ("false" if failing == "tests" else "true"))
                if rel == failing:
                    f.write("sys.exit(3)\n" if rel.endswith(".py") else "exit 3\n")
        times = os.path.join(top, "times")
        env = {k: v for k, v in os.environ.items() if not k.startswith("ORV_PHASE_")}
        env["ORV_PHASE_TIMES"] = times
        p = subprocess.run(["bash", "tools/test.sh"], cwd=top, env=env, capture_output=True, text=True)
        with open(times, encoding="utf-8") as f:
            return p.returncode, [line.rsplit(" ", 1)[0] for line in f.read().splitlines()]

    def test_a_failing_phase_is_in_the_account(self):
        cases = [
            (None, 0, ["install", "checks", "build", "files alone", "tests"]),
            ("tools/check-include-paths.sh", 3, ["install", "checks"]),
            ("tools/build.sh", 3, ["install", "checks", "build"]),
            ("tools/check-alone.py", 3, ["install", "checks", "build", "files alone"]),
            ("tests", 8, ["install", "checks", "build", "files alone", "tests"]),
        ]
        for failing, status, phases in cases:
            with self.subTest(failing):
                self.assertEqual(self.run_test_command(failing), (status, phases))


if __name__ == "__main__":
    unittest.main()
