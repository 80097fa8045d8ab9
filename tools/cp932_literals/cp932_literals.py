#!/usr/bin/env python3
"""Narrow literals in Shift-JIS for a compiler that can only keep them UTF-8.

`list ROOT...` prints the C++ files under the roots whose narrow string or
character literals hold non-ASCII text; `convert IN OUT...` writes a copy of
each IN in which every non-ASCII character of those literals is the octal
escape of its code page 932 bytes (from iconv, as GCC's -fexec-charset takes
them).
Comments, u8, u, U and L literals stay as written, and a #line directive
keeps diagnostics and __FILE__ on the original file. It names the file
relative to the folder the converter runs in (the build folder, where the
compiler runs too), so that a copy's text, and the compiler cache's key,
do not depend on where the checkout lies.
"""
import os
import re
import subprocess
import sys

PREFIXES = {"", "R", "u8", "u", "U", "L", "u8R", "uR", "UR", "LR"}
IDENTIFIER = re.compile(r"[A-Za-z0-9_]*$")
SUFFIXES = (".cpp", ".h")


def literals(text):
    """Yields (prefix, start, end) of every literal: text[start:end] is its
    body between the quotes."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            i = text.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif c in "\"'":
            prefix = IDENTIFIER.search(text, 0, i).group(0)
            if c == "'" and prefix not in PREFIXES:
                i += 1  # a digit separator
                continue
            if prefix.endswith("R") and c == '"' and prefix in PREFIXES:
                open_paren = text.index("(", i)
                closing = ")" + text[i + 1:open_paren] + '"'
                end = text.index(closing, open_paren)
                yield prefix, open_paren + 1, end
                i = end + len(closing)
                continue
            j = i + 1
            while text[j] != c:
                j += 2 if text[j] == "\\" else 1
            yield prefix, i + 1, j
            i = j + 1
        else:
            i += 1


def narrow_non_ascii(text):
    return [(p, s, e) for p, s, e in literals(text)
            if p in ("", "R") and any(ord(ch) > 127 for ch in text[s:e])]


def to_cp932(characters):
    """Code page 932 bytes of each character, converted by iconv at once; a
    newline never occurs inside a double-byte character."""
    joined = "\n".join(characters).encode("utf-8")
    result = subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP932"], input=joined, capture_output=True)
    if result.returncode != 0:
        raise ValueError(result.stderr.decode(errors="replace").strip())
    return dict(zip(characters, result.stdout.split(b"\n")))


def converted_text(source, text, found, codes):
    pieces, last = [], 0
    for _, start, end in found:
        pieces.append(text[last:start])
        pieces.extend("".join(f"\\{b:03o}" for b in codes[ch]) if ord(ch) > 127 else ch
                      for ch in text[start:end])
        last = end
    pieces.append(text[last:])
    return f'#line 1 "{os.path.relpath(source)}"\n' + "".join(pieces)


def convert(pairs):
    """Writes each copy whose text changed, and leaves the others as they
    are, so that only the sources whose copy changed compile again. All the
    characters of all the files go through iconv at once."""
    sources = []
    for source, target in pairs:
        with open(source, encoding="utf-8") as f:
            text = f.read()
        found = narrow_non_ascii(text)
        if any(p == "R" for p, _, _ in found):
            sys.exit(f"{source}: a raw narrow literal holds non-ASCII text; escapes cannot stand in it")
        sources.append((source, target, text, found))
    def characters(*files):
        return sorted({ch for _, _, text, found in files for _, s, e in found for ch in text[s:e] if ord(ch) > 127})

    try:
        codes = to_cp932(characters(*sources))
    except ValueError as error:
        for file in sources:  # names the file that holds what iconv refused
            try:
                to_cp932(characters(file))
            except ValueError as refused:
                sys.exit(f"{file[0]}: {refused}")
        sys.exit(str(error))
    for source, target, text, found in sources:
        copy = converted_text(source, text, found, codes)
        if os.path.exists(target):
            with open(target, encoding="utf-8") as f:
                if f.read() == copy:
                    continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target + ".new", "w", encoding="utf-8") as f:
            f.write(copy)
        os.replace(target + ".new", target)


def list_files(roots):
    for root in roots:
        for folder, _, names in sorted(os.walk(root)):
            for name in sorted(names):
                path = os.path.join(folder, name)
                if not name.endswith(SUFFIXES):
                    continue
                with open(path, "rb") as f:
                    raw = f.read()
                if max(raw, default=0) > 127 and narrow_non_ascii(raw.decode("utf-8")):
                    print(path)


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "list":
        list_files(sys.argv[2:])
    elif len(sys.argv) >= 4 and len(sys.argv) % 2 == 0 and sys.argv[1] == "convert":
        convert(list(zip(sys.argv[2::2], sys.argv[3::2])))
    else:
        sys.exit("usage: cp932_literals.py list ROOT... | convert IN OUT [IN OUT...]")
