// Reaching the X display at the start: the wait a silent display is given
// (WQ_X11_ANSWER_WAIT_MS read strictly), a stop asked while an absent
// display is asked again, and other output written while a silent display
// is awaited.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/process_start.h"
#include "support/child_process.h"
#include "support/silent_x_display.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "user32/window_system.h"
#include "user32/x11_answer_wait.h"

namespace {

constexpr char kErrorFileSwitch[] = "WQ_TEST_ERROR_FILE";
// Display numbers that high are never handed out.
constexpr char kAbsentDisplay[] = ":65000";

TEST(X11DisplayStart, TheAnswerWaitIsWholeMillisecondsFromOneToAnHour) {
  struct Case {
    const char* text;
    std::optional<long long> milliseconds;
  };
  const Case cases[] = {
      {"500", 500},
      {"1", 1},
      {"3600000", 3600000},
      {"0500", 500},
      {"", std::nullopt},
      {"0", std::nullopt},
      {"3600001", std::nullopt},
      {"-1", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"12x", std::nullopt},
      {"500ms", std::nullopt},
      {"5 ", std::nullopt},
      {"99999999999999999", std::nullopt},
      {"184467440737095516160", std::nullopt},  // past 64 bits
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string("\"") + each.text + "\"");
    const auto wait = wqplat::ParseX11AnswerWait(each.text);
    ASSERT_EQ(wait.has_value(), each.milliseconds.has_value());
    if (wait) {
      EXPECT_EQ(wait->count(), *each.milliseconds);
    }
  }
}

// Sends this process's stderr into the file the switch names; false when
// it cannot.
bool ErrorOutputToFile() {
  const char* error_file = std::getenv(kErrorFileSwitch);
  return error_file != nullptr && std::freopen(error_file, "w", stderr) != nullptr;
}

// Run by the test below: the window system started on the display DISPLAY
// names. 0 when it did not start.
WQ_CHILD_PROCESS(StartWithoutDisplay) {
  if (!ErrorOutputToFile()) return 2;
  return wqplat::EnsureWindowSystem() ? 1 : 0;
}

// A value that is no wait is refused in one line, said once although the
// absent display is asked several times; an empty one names no wait, as an
// unset one does, and is not refused.
TEST(X11DisplayStart, AnAnswerWaitThatIsNoneIsRefusedOnceAndAnEmptyOneIsNot) {
  struct Case {
    const char* value;
    const char* refusal;
  };
  const Case cases[] = {
      {"12x",
       "WQ_X11_ANSWER_WAIT_MS=\"12x\" is not a whole number of milliseconds from 1 to 3600000; the default 10 s is "
       "used.\n"},
      {"", ""},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string("\"") + each.value + "\"");
    wqtest::TempDir folder;
    const std::string error_file = (folder.path() / "stderr").string();
    EXPECT_EQ(wqtest::RunChildProcess("StartWithoutDisplay",
                                      {std::string("DISPLAY=") + kAbsentDisplay,
                                       "WAYLAND_DISPLAY=", "WQ_X11_ANSWER_WAIT_MS=" + std::string(each.value),
                                       std::string(kErrorFileSwitch) + "=" + error_file}),
              0);
    EXPECT_EQ(folder.ReadFile("stderr"),
              each.refusal + std::string("No usable display: no X server answers at \"") + kAbsentDisplay + "\".\n");
  }
}

// A stop that comes while a display is awaited ends the wait itself; in
// the pauses between the attempts on a display that is not there, only the
// pause can see it. Where no thread can be had each attempt is made on the
// calling thread, and the pauses are the only places a stop is seen.
void MakeThreadsImpossible() {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // Larger than any address space: no stack of that size can be mapped.
  pthread_attr_setstacksize(&attributes, std::size_t{1} << 52);
  pthread_setattr_default_np(&attributes);
  pthread_attr_destroy(&attributes);
}

// Run by the test below: a display that takes the first attempt, is asked
// to stop the process then, and is gone from then on. 0 when the stop ended
// the process (with its exit code 0) before it gave up on the display.
WQ_CHILD_PROCESS(StopWhileAbsentDisplayIsAskedAgain) {
  if (!ErrorOutputToFile()) return 2;
  WqCloseWindowsOnTerminationSignals();
  auto display = std::make_unique<wqtest::SilentXDisplay>();
  if (display->name().empty()) return 2;
  setenv("DISPLAY", display->name().c_str(), 1);
  // The stop ends the process from inside the start, where nothing could
  // join this thread: it owns the display and ends with the process.
  std::thread([display = std::move(display)]() mutable {
    if (display->TakeClients(wqtest::kWaitDeadline) == 1) kill(getpid(), SIGTERM);
    display.reset();
  }).detach();
  MakeThreadsImpossible();
  return wqplat::EnsureWindowSystem() ? 2 : 1;
}

TEST(X11DisplayStart, AStopWhileAnAbsentDisplayIsAskedAgainEndsTheProcess) {
  wqtest::TempDir folder;
  const std::string error_file = (folder.path() / "stderr").string();
  EXPECT_EQ(wqtest::RunChildProcess("StopWhileAbsentDisplayIsAskedAgain",
                                    {"WAYLAND_DISPLAY=", std::string(kErrorFileSwitch) + "=" + error_file}),
            0);
  EXPECT_EQ(folder.ReadFile("stderr"), "");
}

constexpr char kOtherOutput[] = "a line of another thread\n";

// Run by the test below: a silent display awaited for longer than the test
// runs, and another thread writing to stderr meanwhile, then stopping the
// process.
WQ_CHILD_PROCESS(OtherOutputWhileSilentDisplayIsAwaited) {
  if (!ErrorOutputToFile()) return 2;
  WqCloseWindowsOnTerminationSignals();
  wqtest::SilentXDisplay display;
  if (display.name().empty()) return 2;
  setenv("DISPLAY", display.name().c_str(), 1);
  std::thread writer([&display] {
    if (display.TakeClients(wqtest::kWaitDeadline) != 1) return;
    std::fputs(kOtherOutput, stderr);
    std::fflush(stderr);  // stderr made a file's stream is buffered
    kill(getpid(), SIGTERM);
  });
  writer.detach();
  wqplat::EnsureWindowSystem();
  return 1;  // the stop ends the process before this
}

TEST(X11DisplayStart, OtherOutputWhileASilentDisplayIsAwaitedIsPassedOn) {
  wqtest::TempDir folder;
  const std::string error_file = (folder.path() / "stderr").string();
  EXPECT_EQ(wqtest::WaitForChildProcess(wqtest::StartChildProcess("OtherOutputWhileSilentDisplayIsAwaited",
                                                                  {"WAYLAND_DISPLAY=", "WQ_X11_ANSWER_WAIT_MS=3600000",
                                                                   std::string(kErrorFileSwitch) + "=" + error_file}),
                                        wqtest::kWaitDeadline),
            0);
  EXPECT_EQ(folder.ReadFile("stderr"), kOtherOutput);
}

}  // namespace
