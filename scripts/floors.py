"""Reads the tree's floor file (scripts/floors.txt), the one list of the
floors and their ranked rooms that the include and call checks hold the
tree to."""

import os
from typing import NamedTuple

FLOOR_FILE = "scripts/floors.txt"

# Every folder below these that holds a source is a room and needs a line in
# the floor file; files elsewhere (tests, tools, benchmarks) are not checked.
CHECKED_AREAS = ("platform/", "framework/", "game/")


class Room(NamedTuple):
    rank: int
    floor: str


def read_floors(root):
    """{room folder relative to root: Room}, from root's floor file."""
    path = os.path.join(root, FLOOR_FILE)
    rooms = {}
    with open(path, encoding="utf-8") as floor_file:
        for number, line in enumerate(floor_file, 1):
            words = line.split("#", 1)[0].split(None, 2)
            if not words:
                continue
            if len(words) < 3 or not words[1].isdigit():
                raise ValueError("%s:%d: not a line of room, rank and floor" % (FLOOR_FILE, number))
            if words[0] in rooms:
                raise ValueError("%s:%d: %s has a line already" % (FLOOR_FILE, number, words[0]))
            rooms[words[0]] = Room(int(words[1]), words[2].strip())
    return rooms


def room_of(rooms, path):
    """The Room of the file at path (relative to the root), or None for a
    file outside the checked areas or in a room without a line."""
    return rooms.get(os.path.dirname(path))


def rooms_without_floor(rooms, paths):
    """A problem line for each folder of the checked areas that holds one of
    paths and has no line in the floor file."""
    folders = {os.path.dirname(path) for path in paths if path.startswith(CHECKED_AREAS)}
    return ["%s: a room on no floor; it needs a line in %s" % (folder, FLOOR_FILE)
            for folder in sorted(folders - rooms.keys())]
