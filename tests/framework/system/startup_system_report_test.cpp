// The start-up's system report: the names of Windows versions, the
// processor's features and its speed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "WqLib.h"
#include "support/framework/cycle_rate_reference.h"
#include "support/framework/log_capture.h"
#include "system/system_report.h"

namespace {

// One row of the version table: the fields MakeVersion copies into an OSVERSIONINFOA, the name
// DescribeWindowsVersion must return, and the code it must write.
struct VersionCase {
  DWORD platform;
  DWORD major;
  DWORD minor;
  const char* servicePack;
  const char* name;
  int code;
};

// Starts from a zeroed struct with its size field set, so only the platform, the version numbers
// and the service-pack string differ between cases.
OSVERSIONINFOA MakeVersion(const VersionCase& c) {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  version.dwPlatformId = c.platform;
  version.dwMajorVersion = c.major;
  version.dwMinorVersion = c.minor;
  std::strcpy(version.szCSDVersion, c.servicePack);
  return version;
}

TEST(StartupSystemReportTest, NamesEachKnownWindowsVersionWithItsCode) {
  // Major 4 minor 0 appears twice: a service-pack string of " C" gives "95OSR2" and an empty one
  // gives plain "95", both with code 1. The NT codes in this table run from 0x104 to 0x109.
  const VersionCase cases[] = {
      {VER_PLATFORM_WIN32s, 3, 10, "", "3.1", 0},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 0, " C", "95OSR2", 1},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 0, "", "95", 1},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 10, " A", "98SE", 2},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 90, "", "Me", 3},
      {VER_PLATFORM_WIN32_NT, 3, 51, "", "NT 3.51", 0x104},
      {VER_PLATFORM_WIN32_NT, 4, 0, "", "4.0", 0x105},
      {VER_PLATFORM_WIN32_NT, 5, 0, "", "2000", 0x106},
      {VER_PLATFORM_WIN32_NT, 5, 1, "Service Pack 3", "XP", 0x107},
      {VER_PLATFORM_WIN32_NT, 6, 0, "", "Vista", 0x108},
      {VER_PLATFORM_WIN32_NT, 6, 1, "Service Pack 1", "7", 0x109},
  };
  for (const VersionCase& c : cases) {
    // -5 matches no expected code, so a call that never writes the code fails the comparison.
    int code = -5;
    EXPECT_EQ(std::string(DescribeWindowsVersion(MakeVersion(c), &code)), c.name);
    EXPECT_EQ(code, c.code) << c.name;
  }
}

TEST(StartupSystemReportTest, LaterVersionsGetNoNameAndKeepThePreviousCode) {
  for (const VersionCase& c :
       {VersionCase{VER_PLATFORM_WIN32_NT, 6, 2, "", "", 0}, VersionCase{VER_PLATFORM_WIN32_NT, 10, 0, "", "", 0}}) {
    // Preset to the code for "7". NT 6.2 and 10.0 must return an empty name and leave this value
    // untouched.
    int code = 0x109;
    EXPECT_STREQ(DescribeWindowsVersion(MakeVersion(c), &code), "");
    EXPECT_EQ(code, 0x109);
  }
}

TEST(StartupSystemReportTest, MmxIsAvailableOnceTheReportHasRun) {
  // The flag reads 0 until ReportSystemInfo runs. This test checks that ordering.
  EXPECT_EQ(IsMmxAvailable(), 0);
  EXPECT_EQ(ReportSystemInfo(), 0);
  EXPECT_EQ(IsMmxAvailable(), 1);  // every x86-64 processor has MMX
}

#if defined(__x86_64__) || defined(__i386__)
// The LogCapture base supplies LogText, the log written during the test.
class SystemReportLogTest : public wqtest::LogCapture {};

// The speed the report gives is the counter's calibrated rate in
// gigahertz: near the rate over the performance counter.
TEST_F(SystemReportLogTest, TheCpuSpeedIsTheCountersRateInGigahertz) {
  WqControlEnableVirtualClock(false);  // the counter runs in real time
  ASSERT_EQ(ReportSystemInfo(), 0);
  // An independent measurement of the counter's rate, divided by 1e9 so it has the same unit as
  // the logged number.
  const double reference = wqtest::ReferenceCyclesPerSecond() / 1e9;
  const std::string log = LogText();
  const std::string label = "ＣＰＵ動作速度：大体";
  const std::size_t at = log.find(label);
  ASSERT_NE(at, std::string::npos) << log;
  // find returns a byte offset and label.size() is a byte count, so strtod starts on the first
  // character after the label.
  const double reported = std::strtod(log.c_str() + at + label.size(), nullptr);
  // The tolerance is 25%: with a 3.0 GHz reference, any reading from 2.25 to 3.75 passes.
  EXPECT_NEAR(reported, reference, 0.25 * reference);
}
#endif

}  // namespace
