#!/usr/bin/env python3
"""Lists the sources that check_naming has to look at, each with the key of
what its verdict depends on: `naming_sources.py COMPILE_COMMANDS` prints
"key path" per line.

A source's verdict depends on its own text, on its compile command, on
every header and .clang-tidy it may read (all those of the platform, the
framework and the game, taken together) and on clang-tidy itself; the key is
a digest of all of them, with the checkout's folder left out of the command,
so that a clone elsewhere finds what another clone passed.
"""
import hashlib
import json
import os
import shlex
import subprocess
import sys

FLOORS = ("platform", "framework", "game")
# Compiled for code page 932, which clang does not take as an execution
# character set: its check that literals are in that code page fails there.
LEFT_OUT = {"framework/core/base/charset_state.cpp"}
SHARED_SUFFIXES = (".h", ".hpp", ".inc", ".clang-tidy")


def digest(*parts):
    hasher = hashlib.sha256()
    for part in parts:
        hasher.update(part if isinstance(part, bytes) else part.encode())
        hasher.update(b"\0")
    return hasher.hexdigest()


def shared_inputs(root):
    """One digest of every header and .clang-tidy of the floors, and of the
    clang-tidy that reads them."""
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True).stdout
    parts = [version]
    for floor in FLOORS:
        for folder, folders, names in os.walk(os.path.join(root, floor)):
            folders.sort()
            for name in sorted(names):
                if name.endswith(SHARED_SUFFIXES):
                    path = os.path.join(folder, name)
                    with open(path, "rb") as f:
                        parts += [os.path.relpath(path, root), f.read()]
    return digest(*parts)


def main():
    root = os.getcwd()
    shared = shared_inputs(root)
    commands = {}
    for entry in json.load(open(sys.argv[1])):
        path = os.path.relpath(entry["file"], root)
        if path.split("/")[0] not in FLOORS or path in LEFT_OUT:
            continue
        command = entry.get("command") or shlex.join(entry["arguments"])
        commands.setdefault(path, []).append(command.replace(entry["directory"], "<build>").replace(root, "<source>"))
    for path in sorted(commands):
        with open(path, "rb") as f:
            print(digest(shared, *sorted(commands[path]), f.read()), path)


if __name__ == "__main__":
    main()
