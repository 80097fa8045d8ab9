#!/usr/bin/env python3
"""Lists the sources that check_naming has to look at, each with the key of
what its verdict depends on: `naming_sources.py COMPILE_COMMANDS` prints
"key path" per line.

A source's verdict depends on clang-tidy itself, on the source's compile
command, on every file its compile reads (the source, the headers and .inl
files it includes, generated ones too) and on the .clang-tidy files above
them, which the check reads for each file an identifier is declared in. The
key is a digest of all of them, so a change to any included file checks
again every source that includes it.

The files a compile reads are the compiler's own list: the build's
dependency log, where the object is newer than everything the log names
for it; otherwise (not built yet, or edited since: an edit may include
something new) the preprocessor's. Files of the checkout and of the build
are named relative to them, so that a clone elsewhere finds what another
clone passed.
"""
import functools
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

FLOORS = ("platform", "framework", "game")
# Compiled for code page 932, which clang does not take as an execution
# character set: its check that literals are in that code page fails there.
LEFT_OUT = {"framework/core/base/charset_state.cpp"}


def digest(*parts):
    hasher = hashlib.sha256()
    for part in parts:
        hasher.update(part if isinstance(part, bytes) else part.encode())
        hasher.update(b"\0")
    return hasher.hexdigest()


# A header is read by hundreds of compiles: it is looked at once.
modified = functools.lru_cache(maxsize=None)(lambda path: os.stat(path).st_mtime_ns)


@functools.lru_cache(maxsize=None)
def file_digest(path):
    with open(path, "rb") as f:
        return digest(f.read())


@functools.lru_cache(maxsize=None)
def clang_tidy_version():
    return subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True).stdout


def object_of(arguments):
    return arguments[arguments.index("-o") + 1]


def logged_dependencies(build, objects):
    """What the build's dependency log lists for each object whose list is
    current: ninja holds it valid and nothing it names is newer than the
    object. Other objects are left out."""
    try:
        log = subprocess.run(["ninja", "-C", build, "-t", "deps", *objects], capture_output=True, text=True,
                             check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}
    listed, current = {}, None
    for line in log.splitlines():
        if line.startswith(" "):
            if current is not None:
                listed[current].append(os.path.normpath(os.path.join(build, line.strip())))
        elif line.endswith("(VALID)"):
            current = line.split(": #deps ")[0]
            listed[current] = []
        else:
            current = None

    def current_list(target, files):
        try:
            built = os.stat(os.path.join(build, target)).st_mtime_ns
            return all(modified(file) <= built for file in files)
        except FileNotFoundError:
            return False

    return {target: files for target, files in listed.items() if current_list(target, files)}


def preprocessed_dependencies(directory, arguments):
    """The files a compile reads, as the preprocessor lists them."""
    at = arguments.index("-o")
    command = arguments[:at] + arguments[at + 2:] + ["-M"]
    result = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"naming_sources: listing what {arguments[-1]} includes failed:\n{result.stderr}")
    rule = result.stdout.replace("\\\n", " ").split(":", 1)[1]
    return [os.path.normpath(os.path.join(directory, name.replace("\\ ", " ")))
            for name in re.findall(r"(?:\\ |\S)+", rule)]


class ReadFiles:
    """What a file a compile reads puts in a key: its name, the same in every
    checkout (relative to the build or the checkout where it lies in one of
    them, absolute otherwise), its text, and the same of the .clang-tidy
    files above it up to the checkout's root."""

    def __init__(self, root, build):
        self.root = os.path.realpath(root)
        self.bases = ((os.path.realpath(build), "<build>"), (self.root, "<source>"))

    def name(self, real):
        for base, mark in self.bases:
            if real.startswith(base + os.sep):
                return mark + "/" + os.path.relpath(real, base)
        return real

    @functools.lru_cache(maxsize=None)
    def configs_above(self, folder):
        if folder != self.root and not folder.startswith(self.root + os.sep):
            return ()
        here = os.path.join(folder, ".clang-tidy")
        found = (here,) if os.path.exists(here) else ()
        return found if folder == self.root else found + self.configs_above(os.path.dirname(folder))

    @functools.lru_cache(maxsize=None)
    def parts(self, path):
        """(name, digest) of the file and of the configs above it."""
        real = os.path.realpath(path)
        return tuple((self.name(file), file_digest(file)) for file in (real, *self.configs_above(os.path.dirname(real))))


def source_keys(root, compile_commands):
    """(key, path) of every source of the floors, path relative to root."""
    with open(compile_commands) as f:
        compiles = json.load(f)
    entries = {}
    for entry in compiles:
        path = os.path.relpath(entry["file"], root)
        if path.split("/")[0] not in FLOORS or path in LEFT_OUT:
            continue
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        entries.setdefault(path, []).append((entry["directory"], arguments))
    build = os.path.dirname(os.path.abspath(compile_commands))
    logged = logged_dependencies(build, [object_of(a) for listed in entries.values() for _, a in listed])

    def dependencies(directory, arguments):
        files = logged.get(object_of(arguments))
        return files if files is not None else preprocessed_dependencies(directory, arguments)

    with ThreadPoolExecutor(os.cpu_count()) as pool:
        read = {path: [pool.submit(dependencies, d, a) for d, a in listed] for path, listed in entries.items()}
    read_files = ReadFiles(root, build)
    keys = []
    for path in sorted(entries):
        commands = sorted(shlex.join(a).replace(d, "<build>").replace(root, "<source>") for d, a in entries[path])
        files = {os.path.join(root, path)}.union(*(job.result() for job in read[path]))
        contents = sorted({part for file in files for part in read_files.parts(file)})
        keys.append((digest(clang_tidy_version(), *commands, *(text for part in contents for text in part)), path))
    return keys


def main():
    for key, path in source_keys(os.getcwd(), sys.argv[1]):
        print(key, path)


if __name__ == "__main__":
    main()
