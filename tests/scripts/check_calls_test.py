#!/usr/bin/env python3
"""The call check against small builds: a few functions compiled into the
object layout of a build tree, one planted call at a time, and whether the
check must refuse it and name it."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

from script_loader import load_script

check_calls = load_script("check_calls")

# One function per room, each calling the one below it: the tree in order.
BASE_BUILD = {
    "framework/core/base/log.cpp": "int CoreLog() { return 1; }\n",
    "framework/sound/play.cpp": "int CoreLog();\nint SoundPlay() { return CoreLog(); }\n",
    "framework/graphics/screen/present.cpp": "int SoundPlay();\nint ScreenPresent() { return SoundPlay(); }\n",
    "framework/text/draw.cpp": "int ScreenPresent();\nint TextDraw() { return ScreenPresent(); }\n",
    "framework/system/pump.cpp": "int TextDraw();\nint SystemPump() { return TextDraw(); }\n",
    "game/main.cpp": "int SystemPump();\nint GameMain() { return SystemPump(); }\n",
}

# (source that gets the planted call, callee, must refuse, words of the report)
CASES = [
    ("framework/core/base/log.cpp", "SystemPump", True, "framework/core/base uses SystemPump(), defined in framework/system"),
    ("framework/sound/play.cpp", "ScreenPresent", True, "framework/sound uses ScreenPresent(), defined in framework/graphics/screen"),
    ("framework/graphics/screen/present.cpp", "TextDraw", True, "framework/graphics/screen uses TextDraw()"),
    ("framework/system/pump.cpp", "GameMain", True, "framework/system uses GameMain(), defined in game"),
    ("framework/system/pump.cpp", "CoreLog", False, None),
    ("game/main.cpp", "ScreenPresent", False, None),
]


def compile_build(root, planted_source=None, callee=None):
    """Compiles the sources into root, which serves as both the source tree
    and the build folder, with the compile commands that name the objects."""
    commands = []
    for source, text in BASE_BUILD.items():
        if source == planted_source:
            text += "int %s();\nint Planted() { return %s(); }\n" % (callee, callee)
        tree, _, relative = source.partition("/")
        object_path = os.path.join(tree, "CMakeFiles", "target.dir", relative + ".o")
        os.makedirs(os.path.dirname(os.path.join(root, object_path)), exist_ok=True)
        subprocess.run(["c++", "-x", "c++", "-c", "-o", os.path.join(root, object_path), "-"], input=text, text=True,
                       check=True)
        commands.append({"directory": root, "command": "c++ -c -o %s %s" % (object_path, source),
                         "file": os.path.join(root, source)})
    with open(os.path.join(root, "compile_commands.json"), "w", encoding="utf-8") as out:
        json.dump(commands, out)


class CheckCallsTest(unittest.TestCase):
    def test_tree_in_order_passes(self):
        with tempfile.TemporaryDirectory() as root:
            compile_build(root)
            self.assertEqual(check_calls.check(root, root), [])

    def test_planted_calls(self):
        for source, callee, refused, words in CASES:
            with self.subTest(source=source, callee=callee), tempfile.TemporaryDirectory() as root:
                compile_build(root, source, callee)
                problems = check_calls.check(root, root)
                self.assertEqual(bool(problems), refused, problems)
                if words:
                    self.assertIn(words, "\n".join(problems))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[1:])
