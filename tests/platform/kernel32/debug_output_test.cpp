// The debugger output on stderr: the pieces of a line gathered and written
// whole, a bare line feed at each end, the terminal's character set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/windows.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

constexpr char kErrorFileSwitch[] = "WQ_TEST_ERROR_FILE";
constexpr char kEndSwitch[] = "WQ_TEST_END_WITH_EXIT_PROCESS";

// Plain ASCII reads the same in every character set a terminal may use.
TEST(DebugOutputTest, WritesEachLineWholeWhenItEnds) {
  testing::internal::CaptureStderr();
  OutputDebugStringA("12:");
  OutputDebugStringA("\tcheck... ");
  std::fputs("written meanwhile\n", stderr);
  OutputDebugStringA("done\r\n");
  OutputDebugStringA("13:\r\n\r\n14:two\nlines\n");
  OutputDebugStringA(nullptr);
  OutputDebugStringA("");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "written meanwhile\n12:\tcheck... done\n13:\n\n14:two\nlines\n");
}

// Run by the test below: Shift-JIS text, the last line left without its
// end; the process ends by returning, or by ExitProcess when asked.
WQ_CHILD_PROCESS(DebugOutputWriter) {
  const char* error_file = std::getenv(kErrorFileSwitch);
  if (error_file == nullptr || std::freopen(error_file, "w", stderr) == nullptr) return 2;
  OutputDebugStringA("表示\r\n");
  OutputDebugStringA("表");
  if (std::getenv(kEndSwitch) != nullptr) ExitProcess(0);
  return 0;
}

// The character set comes from LC_ALL, else LC_CTYPE, else LANG; a locale
// that is not installed still names its set; without one, UTF-8.
TEST(DebugOutputTest, SpeaksTheLocalesCharacterSetAndEndsTheLastLine) {
  const std::string utf8 = reinterpret_cast<const char*>(u8"表示\n表\n");
  const std::string eucJp = "\xC9\xBD\xBC\xA8\n\xC9\xBD\n";
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool exit_process;
    std::string expected;
  };
  const Case cases[] = {
      {"C.UTF-8", "", "", false, utf8},
      {"", "", "", false, utf8},
      {"C", "", "", true, utf8},
      {"ja_JP.EUC-JP", "C.UTF-8", "", false, eucJp},
      {"", "ja_JP.EUC-JP@tradition", "C.UTF-8", true, eucJp},
      {"", "", "ja_JP.eucJP", false, eucJp},
      {"", "", "xx_XX.NO-SUCH-SET", false, utf8},
      {"", "", "en_GB.ISO-8859-1", false, "??\n?\n"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string(each.lc_all) + " / " + each.lc_ctype + " / " + each.lang);
    wqtest::TempDir folder;
    std::vector<std::string> environment{std::string("LC_ALL=") + each.lc_all, std::string("LC_CTYPE=") + each.lc_ctype,
                                         std::string("LANG=") + each.lang,
                                         std::string(kErrorFileSwitch) + "=" + (folder.path() / "stderr").string()};
    if (each.exit_process) environment.push_back(std::string(kEndSwitch) + "=1");
    EXPECT_EQ(wqtest::RunChildProcess("DebugOutputWriter", environment), 0);
    EXPECT_EQ(folder.ReadFile("stderr"), each.expected);
  }
}

}  // namespace
