// A program of one's own whose last words in the log begin a line that
// waits for its rest ("saving the settings... "), after its run of the
// library: however it ends the run itself, returning from main, or calling
// EndLibrary and ending the process there and then, Log.txt ends in those
// words and a line end. Run in helper processes, which end as programs do.
#include <gtest/gtest.h>

#include <string>

#include "WqLib.h"
#include "platform/kernel32.h"
#include "support/child_process.h"
#include "support/framework/startup_test_support.h"

namespace {

constexpr char kLastWords[] = "saving the settings... ";

// What the program does before its end: only the public interface.
int RunThenSaveTheSettings() {
  wqtest::StartLikeTheTest();
  if (StartLibrary() != 0) return 1;
  EndLibrary();
  LogWrite(kLastWords);
  return 0;
}

WQ_CHILD_PROCESS(SavesTheSettingsAndReturns) { return RunThenSaveTheSettings(); }

WQ_CHILD_PROCESS(SavesTheSettingsAndEndsTheLibrary) {
  const int result = RunThenSaveTheSettings();
  EndLibrary();
  // Nothing runs after EndLibrary: no handler of the program's exit.
  ExitProcess(static_cast<UINT>(result));
}

class ProgramEndTest : public wqtest::LibraryTest, public testing::WithParamInterface<const char*> {};

TEST_P(ProgramEndTest, TheLogEndsInTheLastWordsAndALineEnd) {
  EXPECT_EQ(RunLibraryChild(GetParam()), 0);
  const std::string log = ReadLog();
  EXPECT_TRUE(log.ends_with(std::string(kLastWords) + "\r\n")) << log;
}

INSTANTIATE_TEST_SUITE_P(Endings, ProgramEndTest,
                         testing::Values("SavesTheSettingsAndReturns", "SavesTheSettingsAndEndsTheLibrary"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
