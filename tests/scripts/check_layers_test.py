#!/usr/bin/env python3
"""The layer check against small trees: each case plants one include and
says whether the check must refuse it, and which words its report holds."""

import os
import sys
import tempfile
import unittest

from script_loader import load_script

check_layers = load_script("check_layers")

# A tree in order: every floor includes only below itself, and kernel32 is
# the one import user32 declares.
BASE_TREE = {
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
     "a floor above the framework core"),
    ("a subsystem includes the system floor", "framework/text/font_system.cpp",
     '#include "system/message_pump.cpp"', True, "a floor above the framework subsystems"),
    ("the platform includes the framework", "platform/src/user32/window.cpp", '#include "../../../framework/include/WqLib.h"',
     True, "a floor above the platform"),
    ("the framework includes the game", "framework/system/message_pump.cpp", '#include "../../game/frame_loop.cpp"',
     True, "a floor above the framework system"),
    ("two rooms include each other", "framework/graphics/graph_record.h", '#include "graphics/screen/screen_mode.cpp"',
     True, "round a cycle"),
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
]


def write_tree(root, planted_file, planted_line):
    # Every file of the tree opens with a comment on its purpose.
    files = {path: text if path.endswith("CMakeLists.txt") else "// A file of the test tree.\n" + text
             for path, text in BASE_TREE.items()}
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

    def test_this_tree_is_in_order(self):
        root = os.path.join(os.path.dirname(check_layers.__file__), "..")
        self.assertEqual(check_layers.check(os.path.abspath(root)), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[1:])
