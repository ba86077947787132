#!/usr/bin/env python3
"""What tools/check-include-circles.py lets be and what it refuses, on a
tiny tree of its own with one known circle: the known circle as it is
passes; a new circle beside it, a unit grown into it, or the circle gone
or shrunk fail.

  python3 tools/check-include-circles-test.py    (CTest: tools.include_circles)
"""
import contextlib
import importlib.util
import io
import os
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.realpath(__file__)), "check-include-circles.py")


def load():
    spec = importlib.util.spec_from_file_location("check_include_circles", SCRIPT)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class IncludeCirclesTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory(prefix="orv-circles-")
        self.root = self.temp.name
        self.check = load()
        self.check.ROOT = self.root
        self.check.KNOWN_CIRCLES = [{"app/data/A", "app/data/B"}]
        # A <-> B, the known circle; C uses A, outside it.
        self.write("app/data/A.h", '#pragma once\n#include "B.h"\n')
        self.write("app/data/B.h", "#pragma once\n")
        self.write("app/data/B.cpp", '#include "B.h"\n#include "A.h"\n')
        self.write("app/data/C.h", '#pragma once\n#include "A.h"\n')
        self.write("libs/util/U.h", "#pragma once\n")

    def tearDown(self):
        self.temp.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def run_check(self, *folders):
        err = io.StringIO()
        cwd = os.getcwd()
        try:
            with contextlib.redirect_stderr(err):
                status = self.check.main(list(folders))
        finally:
            os.chdir(cwd)
        return status, err.getvalue()

    def test_the_known_circle_as_it_is_passes(self):
        self.assertEqual(self.run_check(), (0, ""))
        self.assertEqual(self.run_check("app/data"), (0, ""))

    def test_a_new_grown_shrunk_or_gone_circle_fails(self):
        cases = [
            ("new, beside the known one", {"app/data/D.h": '#include "E.h"\n', "app/data/E.h": '#include "D.h"\n'},
             "app/data: include circle of 2 (new): D, E"),
            ("new, in another folder", {"libs/util/V.h": '#include "U.h"\n', "libs/util/U.h": '#include "V.h"\n'},
             "libs/util: include circle of 2 (new): U, V"),
            ("grown by a unit", {"app/data/B.cpp": '#include "B.h"\n#include "C.h"\n'},
             "app/data: include circle of 3 (a known circle grown): A, B, C"),
            ("gone", {"app/data/B.cpp": '#include "B.h"\n'},
             "app/data: the known circle app/data/A, app/data/B is gone"),
        ]
        for name, files, said in cases:
            with self.subTest(name):
                before = {}
                for rel, text in files.items():
                    path = os.path.join(self.root, rel)
                    before[rel] = None
                    if os.path.exists(path):
                        with open(path, encoding="utf-8") as f:
                            before[rel] = f.read()
                    self.write(rel, text)
                status, err = self.run_check()
                self.assertEqual(status, 1, err)
                self.assertIn(said, err)
                for rel, text in before.items():
                    if text is None:
                        os.remove(os.path.join(self.root, rel))
                    else:
                        self.write(rel, text)
        # Shrunk: a known circle of three that lost a unit.
        self.check.KNOWN_CIRCLES = [{"app/data/A", "app/data/B", "app/data/C"}]
        status, err = self.run_check()
        self.assertEqual(status, 1, err)
        self.assertIn("app/data: include circle of 2 (a known circle shrunk", err)
        self.assertNotIn("is gone", err)


if __name__ == "__main__":
    unittest.main()
