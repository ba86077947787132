#!/usr/bin/env python3
"""What .ci/run gives its clone, on a tiny checkout of its own whose
tools/test.sh builds with ninja (the clone keeps its build folder between
runs, as CI's does) a file from a new file not yet added to git.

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


if __name__ == "__main__":
    unittest.main()
