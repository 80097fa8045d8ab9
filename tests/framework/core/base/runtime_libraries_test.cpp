/*
 * Checks that StartLibrary resolves every entry point that start-up reads from each runtime
 * library, and that EndLibrary makes each of those lookups return null again. A second test uses
 * the control hooks to report one library and one export as absent. It checks that only those
 * entries stay null while start-up, message pumping and shutdown still succeed. The StartupEntries
 * table drives both loops of the first test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WqLib.h"
#include "core/base/runtime_libraries.h"
#include "platform/control/control.h"
#include "support/framework/startup_test_support.h"

namespace {

// Pairs a library identifier with its file name, which is used only in failure messages, and the
// export names looked up in it.
struct LibraryEntries {
  RuntimeLibrary library;
  const char* fileName;
  std::vector<const char*> names;
};

// Every entry point start-up reads by name, library by library.
const std::vector<LibraryEntries>& StartupEntries() {
  // clang-format off
  static const std::vector<LibraryEntries> entries = {
      {kRuntimeWs2_32,
       "ws2_32.dll",
       {"WSAGetLastError", "WSAStartup", "WSACleanup", "WSAAsyncSelect", "gethostbyaddr", "gethostbyname",
        "gethostname", "ntohs", "htons", "connect", "socket", "send", "sendto", "recvfrom", "accept",
        "closesocket", "shutdown", "listen", "bind", "inet_addr", "recv"}},
      {kRuntimeImm32,
       "Imm32.dll",
       {"ImmGetContext", "ImmReleaseContext", "ImmGetOpenStatus", "ImmGetConversionStatus", "ImmNotifyIME",
        "ImmSetOpenStatus", "ImmGetCandidateListA", "ImmGetCompositionStringA", "ImmSetCompositionStringA"}},
      {kRuntimeWinmm,
       "winmm.dll",
       {"timeSetEvent", "timeKillEvent", "timeBeginPeriod", "timeEndPeriod", "timeGetTime", "timeGetDevCaps",
        "joyGetPosEx", "joyGetDevCapsA", "mciSendCommandA"}},
      {kRuntimeOle32,
       "ole32.dll",
       {"CoCreateInstance", "CoTaskMemAlloc", "CoTaskMemFree", "CoInitialize", "CoFreeUnusedLibraries",
        "CoUninitialize"}},
      {kRuntimeComctl32, "comctl32.dll", {"InitCommonControls"}},
      {kRuntimeDwmapi, "dwmapi.dll", {"DwmEnableComposition"}},
      {kRuntimeUser32, "User32.dll", {"WINNLSEnableIME"}},
  };
  // clang-format on
  return entries;
}

class RuntimeLibrariesTest : public wqtest::LibraryTest {};

TEST_F(RuntimeLibrariesTest, StartFindsEveryEntryPointAndEndForgetsThemAll) {
  ASSERT_EQ(StartLibrary(), 0);
  for (const LibraryEntries& library : StartupEntries()) {
    for (const char* name : library.names) {
      EXPECT_NE(FindRuntimeEntry(library.library, name), nullptr) << library.fileName << " " << name;
    }
  }
  // After EndLibrary, the lookups for the same table must all come back null.
  ASSERT_EQ(EndLibrary(), 0);
  for (const LibraryEntries& library : StartupEntries()) {
    for (const char* name : library.names) {
      EXPECT_EQ(FindRuntimeEntry(library.library, name), nullptr) << library.fileName << " " << name;
    }
  }
}

// A missing library or export leaves a null that its users skip: start-up
// and shutdown still run.
TEST_F(RuntimeLibrariesTest, AMissingLibraryOrExportLeavesNullsAndStartStillWorks) {
  WqControlSetModuleAbsent("dwmapi.dll", true);
  WqControlSetExportAbsent("User32.dll", "WINNLSEnableIME", true);
  // The result is held and asserted only after both hooks are cleared, so a failing assertion
  // cannot leave the module or export marked absent for the tests that follow.
  const int started = StartLibrary();
  WqControlSetModuleAbsent("dwmapi.dll", false);
  WqControlSetExportAbsent("User32.dll", "WINNLSEnableIME", false);
  ASSERT_EQ(started, 0);
  EXPECT_EQ(FindRuntimeEntry(kRuntimeDwmapi, "DwmEnableComposition"), nullptr);
  EXPECT_EQ(FindRuntimeEntry(kRuntimeUser32, "WINNLSEnableIME"), nullptr);
  // Entries of the libraries that are present are still found.
  EXPECT_NE(FindRuntimeEntry(kRuntimeOle32, "CoInitialize"), nullptr);
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_EQ(EndLibrary(), 0);
  // The log must contain Alloc num:0, the allocation dump line that shows no tracked block was
  // left allocated after shutdown.
  EXPECT_NE(ReadLog().find("Alloc num:0"), std::string::npos);
}

}  // namespace
