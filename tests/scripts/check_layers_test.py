#!/usr/bin/env python3
"""The layer check against small trees: each case plants one include and
says whether the check must refuse it, and which words its report holds;
a room left out of the floor file must be named with where its line goes."""

import os
import re
import sys
import tempfile
import unittest

from script_loader import load_script

check_layers = load_script("check_layers")

# A tree in order: every room includes only rooms ranked at or below its
# own, and kernel32 is the one import user32 declares.
BASE_TREE = {
    "scripts/floors.txt": "# The test tree's rooms, lowest first.\n"
                          "platform/include/platform  0 platform\n"
                          "platform/src/kernel32      0 platform\n"
                          "platform/src/user32        0 platform\n"
                          "platform/src/gdi32         0 platform\n"
                          "platform/src/shell32       0 platform\n"
                          "framework/include          1 framework core\n"
                          "framework/core/base        1 framework core\n"
                          "framework/core/window      1 framework core\n"
                          "framework/sound            2 framework subsystems\n"
                          "framework/graphics         3 framework subsystems\n"
                          "framework/graphics/screen  4 framework subsystems\n"
                          "framework/text             5 framework subsystems\n"
                          "framework/system           6 framework system\n"
                          "game                       7 game\n",
    "platform/CMakeLists.txt": "platform_module(kernel32 LIBS Threads::Threads)\n"
                               "platform_module(user32 IMPORTS kernel32 LIBS SDL2::SDL2)\n"
                               "platform_module(gdi32)\n",
    "platform/include/platform/windows.h": "",
    "platform/src/kernel32/heap.h": "",
    "platform/src/gdi32/font.h": "",
    "platform/src/user32/window.cpp": '#include "kernel32/heap.h"\n#include "platform/windows.h"\n',
    "framework/include/WqLib.h": "",
    "framework/core/base/log_file.h": '#include "platform/windows.h"\n',
    "framework/core/window/main_window.h": '#include "core/base/log_file.h"\n',
    "framework/graphics/graph_record.h": '#include "WqLib.h"\n',
    "framework/graphics/screen/screen_mode.cpp": '#include "graphics/graph_record.h"\n#include "core/window/main_window.h"\n',
    "framework/text/font_system.cpp": '#include "graphics/graph_record.h"\n',
    "framework/system/message_pump.cpp": '#include "graphics/graph_record.h"\n#include "core/base/log_file.h"\n',
    "game/frame_loop.cpp": '#include "WqLib.h"\n',
}

# (what is planted, the file and the include line added to it, whether the
# check refuses it, words its report must hold)
CASES = [
    ("nothing", None, None, False, "in order"),
    ("core includes a subsystem", "framework/core/base/log_file.h", '#include "graphics/graph_record.h"', True,
     '"graphics/graph_record.h", whose room framework/graphics (rank 3, framework subsystems) stands above its own '
     "(rank 1, framework core)"),
    ("a subsystem includes the system floor", "framework/text/font_system.cpp",
     '#include "system/message_pump.cpp"', True, "framework/system (rank 6, framework system) stands above its own"),
    ("the platform includes the framework", "platform/src/user32/window.cpp", '#include "../../../framework/include/WqLib.h"',
     True, "framework/include (rank 1, framework core) stands above its own (rank 0, platform)"),
    ("the framework includes the game", "framework/system/message_pump.cpp", '#include "../../game/frame_loop.cpp"',
     True, "whose room game (rank 7, game) stands above its own"),
    ("a subsystem includes one ranked above it", "framework/sound/sound_buffer.h", '#include "graphics/graph_record.h"',
     True, "framework/graphics (rank 3, framework subsystems) stands above its own (rank 2, framework subsystems)"),
    ("two rooms of one rank include each other", "framework/core/base/log_file.h",
     '#include "core/window/main_window.h"', True, "round a cycle"),
    ("a module uses an undeclared one", "platform/src/user32/window.cpp", '#include "gdi32/font.h"', True,
     "which user32 does not import"),
    ("a module without a platform_module line", "platform/src/shell32/drop.cpp", '#include "kernel32/heap.h"', True,
     "no platform_module() line"),
    ("a public header includes a private one", "platform/include/platform/windows.h", '#include "../../src/kernel32/heap.h"',
     True, "public platform header"),
    ("the game includes the public header", "game/frame_loop.cpp", '#include "WqLib.h"', False, "in order"),
    ("an empty source", "framework/core/base/empty.cpp", "", True, "empty.cpp: an empty file"),
    ("a header without an opening comment", "framework/text/glyphs.h", "#pragma once", True,
     "glyphs.h: does not open with a comment"),
    ("a floor's file named as another floor's", "framework/system/log_file.cpp", "// The system's log.", True,
     'files named "log_file" on two floors: framework core, framework system'),
    ("one name in two rooms of one floor", "framework/text/graph_record.cpp", "// Text records.", False, "in order"),
    ("a source outside the checked areas", "tools/wqa/pack.cpp", "#pragma once", False, "in order"),
]

# Rooms whose line goes from the floor file: a platform module, a room below
# another room's folder, a game folder.
ROOMS_LEFT_OUT = ["platform/src/user32", "framework/graphics/screen", "game"]

# Lines added to the end of the floor file (its 16th line) that the checks
# must refuse to read, and the words of the refusal.
BAD_FLOOR_LINES = [
    ("framework/media 6", "scripts/floors.txt:16: not a line of room, rank and floor"),
    ("framework/media six framework subsystems", "scripts/floors.txt:16: not a line of room, rank and floor"),
    ("framework/text 9 framework system", "scripts/floors.txt:16: framework/text has a line already"),
]


def write_tree(root, planted_file=None, planted_line=None, room_left_out=None):
    # Every source of the tree opens with a comment on its purpose.
    files = {path: "// A file of the test tree.\n" + text if path.endswith(check_layers.SOURCE_SUFFIXES) else text
             for path, text in BASE_TREE.items()}
    files["scripts/floors.txt"] = "".join(line for line in files["scripts/floors.txt"].splitlines(keepends=True)
                                          if line.split()[0] != room_left_out)
    if planted_file:
        files[planted_file] = files.get(planted_file, "") + planted_line + "\n"
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


class CheckLayersTest(unittest.TestCase):
    def test_planted_includes(self):
        for name, planted_file, planted_line, refused, words in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, planted_file, planted_line)
                problems = check_layers.check(root)
                self.assertEqual(bool(problems), refused, problems)
                report = "\n".join(problems) if problems else "floors, rooms and module imports are in order"
                self.assertIn(words, report)

    def test_room_left_out_of_the_floor_file(self):
        for room in ROOMS_LEFT_OUT:
            with self.subTest(room), tempfile.TemporaryDirectory() as root:
                write_tree(root, room_left_out=room)
                self.assertEqual(check_layers.check(root),
                                 ["%s: a room on no floor; it needs a line in scripts/floors.txt" % room])

    def test_floor_file_lines_it_cannot_read(self):
        for line, words in BAD_FLOOR_LINES:
            with self.subTest(line), tempfile.TemporaryDirectory() as root:
                write_tree(root)
                with open(os.path.join(root, "scripts", "floors.txt"), "a", encoding="utf-8") as floor_file:
                    floor_file.write(line + "\n")
                with self.assertRaisesRegex(ValueError, re.escape(words)):
                    check_layers.check(root)

    def test_this_tree_is_in_order(self):
        root = os.path.join(os.path.dirname(check_layers.__file__), "..")
        self.assertEqual(check_layers.check(os.path.abspath(root)), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[1:])
