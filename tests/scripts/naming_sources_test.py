#!/usr/bin/env python3
"""The naming check's kept passes, against a small tree built with ninja: a
source's key changes with each file its compile reads (its own text, a
header, an .inl, a header the build generates, the .clang-tidy above them),
whether the build has run since or not, and with nothing else, nor with the
folder the checkout lies in; and a name out of style planted in an .inl of
a source the check has passed is found."""

import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from script_loader import SCRIPTS, load_script

naming_sources = load_script("naming_sources.py")

TREE = {
    "framework/.clang-tidy": "Checks: '-*,readability-identifier-naming'\n"
                             "WarningsAsErrors: '*'\n"
                             "HeaderFilterRegex: '/framework/'\n"
                             "CheckOptions:\n"
                             "  - { key: readability-identifier-naming.FunctionCase, value: CamelCase }\n",
    "framework/widget.cpp": '#include "widget.h"\n#include "widget.inl"\n#include "generated.h"\n\n'
                            "int WidgetSum() { return kWidgetBase + WidgetStep() + kGenerated; }\n",
    "framework/widget.h": "inline constexpr int kWidgetBase = 1;\n",
    "framework/widget.inl": "inline int WidgetStep() { return 2; }\n",
    "framework/later.h": "inline constexpr int kLater = 3;\n",
    "framework/unrelated.h": "inline constexpr int kUnrelated = 4;\n",
    "build/gen/generated.h": "inline constexpr int kGenerated = 5;\n",
    "build/build.ninja": "rule cxx\n"
                         "  command = c++ -I../framework -Igen -c $in -o $out -MD -MF $out.d\n"
                         "  depfile = $out.d\n"
                         "  deps = gcc\n"
                         "build framework/widget.o: cxx ../framework/widget.cpp\n",
}
SOURCE = "framework/widget.cpp"

# (what is edited, the file, the text appended to it, whether the source's
# key changes)
EDITS = [
    ("the source's own text", SOURCE, "// Summed once.\n", True),
    ("a header it includes", "framework/widget.h", "inline constexpr int kWidgetTop = 9;\n", True),
    ("an .inl it includes", "framework/widget.inl", "inline int WidgetStepTwice() { return 4; }\n", True),
    ("a header the build generates", "build/gen/generated.h", "inline constexpr int kMore = 6;\n", True),
    ("the .clang-tidy above it", "framework/.clang-tidy",
     "  - { key: readability-identifier-naming.ClassCase, value: CamelCase }\n", True),
    ("a header it does not include", "framework/unrelated.h", "inline constexpr int kMore = 6;\n", False),
]


def append(root, path, text):
    with open(os.path.join(root, path), "a") as f:
        f.write(text)


class NamingKeysTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.base = os.path.join(os.path.realpath(cls.temp.name), "base")
        for path, text in TREE.items():
            os.makedirs(os.path.dirname(os.path.join(cls.base, path)), exist_ok=True)
            append(cls.base, path, text)
        subprocess.run(["ninja", "-C", os.path.join(cls.base, "build")], check=True, capture_output=True)
        # Every input older than the object, and the object older than any
        # edit to come, however coarse the file system's clock.
        now = time.time()
        for folder, _, names in os.walk(cls.base):
            for name in names:
                os.utime(os.path.join(folder, name), (now - 10, now - 10))
        os.utime(os.path.join(cls.base, "build/framework/widget.o"), (now - 5, now - 5))

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def checkout(self, folder):
        """A copy of the built tree in its own folder, with compile commands
        naming that folder as CMake's do."""
        root = os.path.join(os.path.realpath(self.temp.name), folder)
        shutil.copytree(self.base, root, symlinks=True)
        command = f"c++ -I{root}/framework -I{root}/build/gen -o framework/widget.o -c {root}/{SOURCE}"
        with open(os.path.join(root, "build/compile_commands.json"), "w") as f:
            json.dump([{"directory": f"{root}/build", "command": command, "file": f"{root}/{SOURCE}"}], f)
        return root

    def key(self, root):
        [(key, path)] = naming_sources.source_keys(root, os.path.join(root, "build/compile_commands.json"))
        self.assertEqual(path, SOURCE)
        return key

    def test_each_file_read_changes_the_key_and_nothing_else(self):
        before = self.key(self.checkout("unedited"))
        for rebuilt in (False, True):
            for number, (what, path, text, changes) in enumerate(EDITS):
                with self.subTest(what=what, rebuilt=rebuilt):
                    root = self.checkout(f"edit{number}_{'rebuilt' if rebuilt else 'unbuilt'}")
                    append(root, path, text)
                    if rebuilt:
                        subprocess.run(["ninja", "-C", os.path.join(root, "build")], check=True, capture_output=True)
                    self.assertEqual(self.key(root) != before, changes)

    def test_a_header_included_since_the_build_changes_the_key(self):
        included = self.checkout("included")
        append(included, SOURCE, '#include "later.h"\n')
        edited = self.checkout("included_and_edited")
        append(edited, SOURCE, '#include "later.h"\n')
        append(edited, "framework/later.h", "inline constexpr int kLaterStill = 7;\n")
        self.assertNotEqual(self.key(included), self.key(edited))

    def test_a_checkout_in_another_folder_has_the_same_key(self):
        self.assertEqual(self.key(self.checkout("one")), self.key(self.checkout("elsewhere/a_longer_folder_name")))

    def test_a_name_out_of_style_in_an_inl_is_found_after_a_pass(self):
        root = self.checkout("checked")
        os.makedirs(os.path.join(root, "scripts"))
        for script in ("check_naming", "naming_sources.py"):
            shutil.copy2(os.path.join(SCRIPTS, script), os.path.join(root, "scripts"))
        # The passes are kept in the test's own cache, whether ccache names it or not.
        environment = dict(os.environ, CCACHE_DIR=os.path.join(root, "cache"), XDG_CACHE_HOME=root)

        def check():
            return subprocess.run(["scripts/check_naming", "build"], cwd=root, env=environment,
                                  capture_output=True, text=True)

        self.assertEqual(check().returncode, 0)
        self.assertIn("passed before as it is", check().stdout)
        append(root, "framework/widget.inl", "inline int widgetStepTwice() { return 4; }\n")
        found = check()
        self.assertEqual(found.returncode, 1, found.stdout)
        self.assertIn("widgetStepTwice", found.stdout)


if __name__ == "__main__":
    unittest.main()
