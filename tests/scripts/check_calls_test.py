#!/usr/bin/env python3
"""The call check against small builds: a few functions compiled into the
object layout of a build tree, one planted call at a time, and whether the
check must refuse it and name it; a room left out of the floor file must be
named with where its line goes."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from script_loader import load_script

check_calls = load_script("check_calls")

# The rooms of the build, lowest first; sound and the graphics room share a
# floor but not a rank.
FLOOR_FILE = """# The test build's rooms, lowest first.
platform/src/kernel32       0 platform
framework/core/base         1 framework core
framework/sound             2 framework subsystems
framework/graphics/screen   3 framework subsystems
framework/text              4 framework subsystems
framework/system            5 framework system
game                        6 game
"""

# One function per room, each calling the one below it: the tree in order.
# The tool stands outside the checked areas.
BASE_BUILD = {
    "platform/src/kernel32/heap.cpp": "int KernelHeap() { return 0; }\n",
    "framework/core/base/log.cpp": "int KernelHeap();\nint CoreLog() { return KernelHeap(); }\n",
    "framework/sound/play.cpp": "int CoreLog();\nint SoundPlay() { return CoreLog(); }\n",
    "framework/graphics/screen/present.cpp": "int SoundPlay();\nint ScreenPresent() { return SoundPlay(); }\n",
    "framework/text/draw.cpp": "int ScreenPresent();\nint TextDraw() { return ScreenPresent(); }\n",
    "framework/system/pump.cpp": "int TextDraw();\nint SystemPump() { return TextDraw(); }\n",
    "game/main.cpp": "int SystemPump();\nint GameMain() { return SystemPump(); }\n",
    "tools/wqa/pack.cpp": "int ToolPack() { return 0; }\n",
}

# (source that gets the planted call, callee, must refuse, words of the report)
CASES = [
    ("framework/core/base/log.cpp", "SystemPump", True, "framework/core/base uses SystemPump(), defined in framework/system"),
    ("framework/sound/play.cpp", "ScreenPresent", True, "framework/sound uses ScreenPresent(), defined in framework/graphics/screen"),
    ("framework/graphics/screen/present.cpp", "TextDraw", True, "framework/graphics/screen uses TextDraw()"),
    ("framework/system/pump.cpp", "GameMain", True, "framework/system uses GameMain(), defined in game"),
    ("platform/src/kernel32/heap.cpp", "CoreLog", True,
     "platform/src/kernel32 uses CoreLog(), defined in framework/core/base"),
    ("framework/system/pump.cpp", "CoreLog", False, None),
    ("game/main.cpp", "ScreenPresent", False, None),
    ("tools/wqa/pack.cpp", "GameMain", False, None),
]

# Rooms whose line goes from the floor file: a platform module, a room below
# another room's folder, a game folder.
ROOMS_LEFT_OUT = ["platform/src/kernel32", "framework/graphics/screen", "game"]


def object_of(source):
    """Where the build keeps the object of source, relative to its folder."""
    tree, _, relative = source.partition("/")
    return os.path.join(tree, "CMakeFiles", "target.dir", relative + ".o")


def compile_source(text, object_path):
    os.makedirs(os.path.dirname(object_path), exist_ok=True)
    subprocess.run(["c++", "-x", "c++", "-c", "-o", object_path, "-"], input=text, text=True, check=True)


def make_build(root, base_objects, planted_source=None, callee=None, room_left_out=None):
    """Fills root, which serves as both the source tree and the build folder:
    the base build's objects, the planted source compiled again with its
    call, the compile commands that name the objects, and the floor file
    without the line of room_left_out."""
    shutil.copytree(base_objects, root, dirs_exist_ok=True)
    if planted_source:
        text = BASE_BUILD[planted_source] + "int %s();\nint Planted() { return %s(); }\n" % (callee, callee)
        compile_source(text, os.path.join(root, object_of(planted_source)))
    commands = [{"directory": root, "command": "c++ -c -o %s %s" % (object_of(source), source),
                 "file": os.path.join(root, source)} for source in BASE_BUILD]
    with open(os.path.join(root, "compile_commands.json"), "w", encoding="utf-8") as out:
        json.dump(commands, out)
    os.makedirs(os.path.join(root, "scripts"))
    with open(os.path.join(root, "scripts", "floors.txt"), "w", encoding="utf-8") as out:
        out.writelines(line for line in FLOOR_FILE.splitlines(keepends=True) if line.split()[0] != room_left_out)


class CheckCallsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The base objects are compiled once; each case copies them.
        cls.base_objects = tempfile.TemporaryDirectory()
        for source, text in BASE_BUILD.items():
            compile_source(text, os.path.join(cls.base_objects.name, object_of(source)))

    @classmethod
    def tearDownClass(cls):
        cls.base_objects.cleanup()

    def test_tree_in_order_passes(self):
        with tempfile.TemporaryDirectory() as root:
            make_build(root, self.base_objects.name)
            self.assertEqual(check_calls.check(root, root), [])

    def test_planted_calls(self):
        for source, callee, refused, words in CASES:
            with self.subTest(source=source, callee=callee), tempfile.TemporaryDirectory() as root:
                make_build(root, self.base_objects.name, source, callee)
                problems = check_calls.check(root, root)
                self.assertEqual(bool(problems), refused, problems)
                if words:
                    self.assertIn(words, "\n".join(problems))

    def test_room_left_out_of_the_floor_file(self):
        for room in ROOMS_LEFT_OUT:
            with self.subTest(room), tempfile.TemporaryDirectory() as root:
                make_build(root, self.base_objects.name, room_left_out=room)
                self.assertEqual(check_calls.check(root, root),
                                 ["%s: a room on no floor; it needs a line in scripts/floors.txt" % room])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[1:])
