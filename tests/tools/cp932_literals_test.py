#!/usr/bin/env python3
"""The code-page copies, made as the clang build makes them (from the build
folder, the source named by its full path): a copy compiled with UTF-8
literals holds the bytes that GCC gives the original for code page 932,
backslashes and quotes in literals included; and two checkouts in
different folders get the same copy, whose #line names the original from
the build folder."""

import os
import subprocess
import sys
import tempfile
import unittest

CONVERTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "cp932_literals",
                         "cp932_literals.py")

# Each line prints the bytes of the narrow literals in it; comments and the
# other kinds of literal stay as written.
SOURCE = r"""// Prints the bytes of each narrow literal, one line each: "コメント"
extern "C" int printf(const char*, ...);
static void Show(const char* text) {
  for (; *text; ++text) printf("%02x", static_cast<unsigned char>(*text));
  printf("\n");
}
int main() {
  Show("\"あ\"");
  Show("\\"); Show("い");
  Show("C:\\フォルダ\\ファイル\\");
  Show("\x41う\101え");
  const char quote = '\''; Show("お");
  const char backslash = '\\'; Show("か");
  Show(reinterpret_cast<const char*>(u8"き")); Show("く");  /* "け" */
  return quote + backslash == 0;
}
"""


def convert(root):
    """Converts root/framework/literals.cpp in root/build/asan, as CMake
    runs the converter; the copy's text."""
    build = os.path.join(root, "build", "asan")
    source = os.path.join(root, "framework", "literals.cpp")
    os.makedirs(build)
    os.makedirs(os.path.dirname(source))
    with open(source, "w", encoding="utf-8") as f:
        f.write(SOURCE)
    copy = os.path.join(build, "cp932", "framework", "literals.cpp")
    subprocess.run([sys.executable, CONVERTER, "convert", source, copy], cwd=build, check=True)
    with open(copy, encoding="utf-8") as f:
        return f.read()


class CodePageCopiesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.root = os.path.join(cls.temp.name, "one")
        cls.copy = convert(cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def printed(self, source, *options):
        folder = tempfile.mkdtemp(dir=self.temp.name)
        path = os.path.join(folder, "literals.cpp")
        with open(path, "w", encoding="utf-8") as f:
            f.write(source)
        program = os.path.join(folder, "literals")
        subprocess.run(["g++", *options, path, "-o", program], check=True)
        return subprocess.run([program], capture_output=True, text=True, check=True).stdout

    def test_the_copy_holds_the_code_page_bytes_of_every_literal(self):
        expected = self.printed(SOURCE, "-fexec-charset=CP932")
        self.assertEqual(self.printed(self.copy), expected)
        self.assertNotEqual(self.printed(SOURCE), expected)

    def test_checkouts_in_other_folders_get_the_same_copy(self):
        self.assertEqual(convert(os.path.join(self.temp.name, "elsewhere", "two")), self.copy)
        line, _ = self.copy.split("\n", 1)
        self.assertEqual(line, '#line 1 "../../framework/literals.cpp"')


if __name__ == "__main__":
    unittest.main()
