#!/usr/bin/env python3
"""scripts/check-includes over a small tree of its own: each form of an include that names a folder above
the including file's fails, whatever form the compiler reads it in (a macro, a comment, a line continued),
each form that names its own folder or one below passes; read by GCC and by Clang alike."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "scripts", "check-includes")
README = "# ui/qt\n\n## The order of the folders\n\n```\nwindows\nlook\n```\n"

# (what, the line in ui/qt/look/a.hpp, whether the check fails)
ROWS = [
    ("quoted from the top", '#include "ui/qt/windows/x.hpp"', True),
    ("angled from the top", "#include <ui/qt/windows/x.hpp>", True),
    ("quoted, relative to the file", '#include "../windows/x.hpp"', True),
    ("quoted, relative, a file beside it", '#include "b.hpp"', False),
    ("quoted, with a dot folder", '#include "ui/qt/./windows/x.hpp"', True),
    ("quoted, through another folder", '#include "ui/qt/look/../windows/x.hpp"', True),
    ("angled, through another folder", "#include <ui/qt/look/../windows/x.hpp>", True),
    ("spaced out", '  #  include   "../windows/x.hpp"', True),
    ("its own folder from the top", '#include "ui/qt/look/b.hpp"', False),
    ("its own folder, angled", "#include <ui/qt/look/b.hpp>", False),
    ("its own folder, relative through the one above", '#include "../windows/../look/b.hpp"', False),
    ("outside ui/qt", '#include "base/x.hpp"', False),
    ("a library's", "#include <vector>", False),
    ("relative, out of ui/qt", '#include "../../../base/x.hpp"', False),
    ("a file outside every folder", '#include "../loose.hpp"', True),
    ("a comment between the word and the name", '#include /* the windows */ "../windows/x.hpp"', True),
    ("a comment before the word", '# /* here */ include "../windows/x.hpp"', True),
    ("a line continued", '#include \\\n    "../windows/x.hpp"', True),
    ("the word itself continued", '#inc\\\nlude "../windows/x.hpp"', True),
    ("a macro", '#define WINDOWS "../windows/x.hpp"\n#include WINDOWS', True),
    ("a macro from the top, angled", "#define WINDOWS <ui/qt/windows/x.hpp>\n#include WINDOWS", True),
    ("a macro naming its own folder", '#define LOOK "b.hpp"\n#include LOOK', False),
    ("commented out", '// #include "../windows/x.hpp"', False),
    ("left out by the preprocessor", '#if 0\n#include "../windows/x.hpp"\n#endif', False),
    ("a header the build makes", '#include "a.moc"\n#include "../windows/x.hpp"', True),
]

# Each C++ compiler the check reads with (scripts/setup installs both).
COMPILERS = ["g++", "clang++"]


def tree(root, line):
    def write(path, text):
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    write("ui/qt/README.md", README)
    write("ui/qt/CMakeLists.txt", "")
    write("ui/qt/windows/x.hpp", '#pragma once\n#include "ui/qt/look/b.hpp"\n')
    write("ui/qt/look/b.hpp", "#pragma once\n")
    write("ui/qt/look/a.hpp", "#pragma once\n" + line + "\n")
    write("base/x.hpp", "#pragma once\n")
    if "loose" in line:
        write("ui/qt/loose.hpp", "#pragma once\n")


def check(root, compiler):
    return subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True,
                          env={**os.environ, "CXX": compiler})


class CheckIncludes(unittest.TestCase):
    def test_the_machine_has_both_compilers(self):
        for compiler in COMPILERS:
            self.assertIsNotNone(shutil.which(compiler), compiler)

    def test_each_form_of_an_include(self):
        for compiler in COMPILERS:
            for what, line, fails in ROWS:
                with self.subTest(what, compiler=compiler), tempfile.TemporaryDirectory() as root:
                    tree(root, line)
                    run = check(root, compiler)
                    self.assertEqual(run.returncode != 0, fails, f"{line}: {run.stderr}")
                    self.assertNotIn("could not read", run.stderr)
                    if fails:
                        # The line the include ends on: the file opens there.
                        self.assertIn(f"ui/qt/look/a.hpp:{1 + line.count(chr(10)) + 1}", run.stderr)

    def test_pieces_that_include_each_other_in_any_form(self):
        for compiler in COMPILERS:
            with self.subTest(compiler=compiler), tempfile.TemporaryDirectory() as root:
                tree(root, '#include "b.hpp"')
                with open(os.path.join(root, "ui/qt/look/b.hpp"), "a", encoding="utf-8") as f:
                    f.write("#include <ui/qt/look/./a.hpp>\n")
                run = check(root, compiler)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn("look/a -> look/b", run.stderr)


if __name__ == "__main__":
    unittest.main()
