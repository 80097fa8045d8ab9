// Copies of the real game on one display: one display however DISPLAY
// spells it and whatever folder the environment gives the lock files, so of
// two copies only one runs; two servers that share a display number are two
// displays; and copies kept apart by lock folders of their own run side by
// side, neither holding up the other.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "game/game_data_tree.h"
#include "game/game_log_checks.h"
#include "game/game_process.h"
#include "game/golden_frames.h"
#include "game/replay_scripts.h"
#include "support/extra_x_display.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace {

using gametest::DataSource;
using gametest::GameDataTree;

constexpr gametest::GoldenFrame kTitle[] = {{10, 40, "the title, cursor on start", 7687561828485529475ull, 1}};
constexpr std::chrono::seconds kStartDeadline{120};
// Long enough for a loaded machine; a copy held up never ends.
constexpr std::chrono::seconds kRunDeadline{300};
constexpr char kSecondInstanceLine[] = "Another copy of this program is already running on this display.";

// The log holds `line` (Shift-JIS, as the tests' literals are).
bool LogHas(const GameDataTree& tree, const char* line) { return tree.ReadLog().find(line) != std::string::npos; }

// The last line of a text that ends in a line feed.
std::string LastLine(const std::string& text) {
  if (text.empty() || text.back() != '\n') return {};
  const std::string lines = text.substr(0, text.size() - 1);
  return lines.substr(lines.rfind('\n') + 1);  // npos + 1: from the start
}

std::string ThisHostName() {
  char name[HOST_NAME_MAX + 1] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

std::string UpperCased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A DISPLAY spelling with "N" standing for the display's number and "HOST"
// for this machine's name.
std::string Spelled(const std::string& pattern, const std::string& number) {
  std::string spelled;
  for (std::size_t at = 0; at < pattern.size();) {
    if (pattern.compare(at, 4, "HOST") == 0) {
      spelled += UpperCased(ThisHostName());
      at += 4;
    } else {
      spelled += pattern[at] == 'N' ? number : std::string(1, pattern[at]);
      ++at;
    }
  }
  return spelled;
}

struct SpellingPair {
  const char* first;
  const char* second;
};

// Pairs started on one display, sharing one lock folder, the second once
// the first has passed its check: the second ends as a second copy does,
// and the first runs on until it is stopped. The display also listens on
// TCP, so that names that reach it over the network count.
TEST(GameDisplayLock, OfTwoCopiesOnOneDisplayOnlyOneRunsWhateverTheSpelling) {
  const wqtest::ExtraXDisplay display({.listening = wqtest::XListening::kAlsoTcp});
  ASSERT_FALSE(display.name().empty()) << "no X server started";
  const std::string number = display.name().substr(1);
  const SpellingPair pairs[] = {
      {":N", "unix:N"},
      {"unix/:N", ":0N"},
      {":0N.0", "localhost:N"},
      {"HOST:N", "[::1]:N"},
      {"127.0.0.1:N", "unix/HOST:N.0"},
  };
  for (const SpellingPair& pair : pairs) {
    const std::string first = Spelled(pair.first, number);
    const std::string second = Spelled(pair.second, number);
    SCOPED_TRACE(first + " then " + second);
    GameDataTree running(DataSource::kPlainFiles);
    GameDataTree refused(DataSource::kPlainFiles);
    const pid_t game = gametest::StartGame(running, {.virtualClock = false, .environment = {"DISPLAY=" + first}});
    ASSERT_GT(game, 0);
    const bool started =
        wqtest::WaitUntil([&] { return LogHas(running, "画面モード変更処理は正常に終了しました"); }, kStartDeadline);

    const pid_t other = gametest::StartGame(
        refused,
        {.virtualClock = false, .environment = {"DISPLAY=" + second, "LC_ALL=C.UTF-8"}, .captureStderr = true});
    const int otherStatus = gametest::WaitForGame(other, kStartDeadline);
    const bool stillRunning = gametest::GameRunning(game);
    kill(game, SIGTERM);
    const int status = gametest::WaitForGame(game);

    ASSERT_TRUE(started) << running.ReadLog();
    const std::string errors = gametest::ReadStderr(refused);
    EXPECT_EQ(otherStatus, 1) << errors;
    EXPECT_EQ(LastLine(errors), kSecondInstanceLine) << errors;
    EXPECT_TRUE(stillRunning) << "the first copy ended before it was stopped";
    EXPECT_EQ(status, 0);
    gametest::ExpectCleanEnd(running.ReadLog());
  }
}

// The copy that runs and the copy that starts second, each with the
// environment given ("NAME" alone: unset) and DISPLAY: true when the second
// ended as a second copy does, false (with what went wrong) otherwise;
// with `bothRun`, when both ran until stopped instead.
testing::AssertionResult SecondCopyEnds(const std::vector<std::string>& first, const std::vector<std::string>& second,
                                        bool bothRun) {
  GameDataTree running(DataSource::kPlainFiles);
  GameDataTree other(DataSource::kPlainFiles);
  const pid_t game = gametest::StartGame(running, {.virtualClock = false, .environment = first});
  if (game <= 0) return testing::AssertionFailure() << "the first copy did not start";
  const bool started =
      wqtest::WaitUntil([&] { return LogHas(running, "画面モード変更処理は正常に終了しました"); }, kStartDeadline);
  std::vector<std::string> secondEnvironment = second;
  secondEnvironment.push_back("LC_ALL=C.UTF-8");
  const pid_t otherGame =
      gametest::StartGame(other, {.virtualClock = false, .environment = secondEnvironment, .captureStderr = true});
  // A second copy refused ends at once, and is not waited for.
  const bool otherStarted =
      bothRun &&
      wqtest::WaitUntil(
          [&] { return LogHas(other, "画面モード変更処理は正常に終了しました") || !gametest::GameRunning(otherGame); },
          kStartDeadline) &&
      gametest::GameRunning(otherGame);
  if (bothRun) kill(otherGame, SIGTERM);
  const int otherStatus = gametest::WaitForGame(otherGame, kStartDeadline);
  const bool stillRunning = gametest::GameRunning(game);
  kill(game, SIGTERM);
  const int status = gametest::WaitForGame(game);
  const std::string errors = gametest::ReadStderr(other);
  if (!started) return testing::AssertionFailure() << "the first copy did not start:\n" << running.ReadLog();
  if (!stillRunning || status != 0) return testing::AssertionFailure() << "the first copy ended " << status;
  if (bothRun && (!otherStarted || otherStatus != 0)) {
    return testing::AssertionFailure() << "the second copy did not run (" << otherStatus << "):\n" << errors;
  }
  if (!bothRun && (otherStatus != 1 || LastLine(errors) != kSecondInstanceLine)) {
    return testing::AssertionFailure() << "the second copy ended " << otherStatus << ":\n" << errors;
  }
  return testing::AssertionSuccess();
}

// Copies whose environments put their lock files in different folders (a
// session's runtime folder, another one, none) still meet on the X server
// they share: the second ends as a second copy does.
TEST(GameDisplayLock, CopiesWhoseRuntimeFoldersDifferSeeEachOther) {
  const wqtest::ExtraXDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no X server started";
  wqtest::TempDir runtime;
  wqtest::TempDir otherRuntime;
  for (const wqtest::TempDir* folder : {&runtime, &otherRuntime}) {
    ASSERT_EQ(chmod(folder->path().c_str(), 0700), 0);
  }
  const std::string withRuntime = "XDG_RUNTIME_DIR=" + runtime.path().string();
  const std::string withOtherRuntime = "XDG_RUNTIME_DIR=" + otherRuntime.path().string();
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {withRuntime, "XDG_RUNTIME_DIR"},
      {"XDG_RUNTIME_DIR", withOtherRuntime},
      {withRuntime, withOtherRuntime},
  };
  for (const auto& [first, second] : pairs) {
    SCOPED_TRACE(first + " then " + second);
    EXPECT_TRUE(SecondCopyEnds({"DISPLAY=" + display.name(), "WQ_LOCK_DIR", first},
                               {"DISPLAY=" + display.name(), "WQ_LOCK_DIR", second}, false));
  }
}

// A display on the local socket and one over TCP with the same number, on
// this machine (as a forwarded display's port is), but served by two
// servers: two displays, so both copies run, sharing one lock folder.
TEST(GameDisplayLock, TwoServersThatShareADisplayNumberAreTwoDisplays) {
  const wqtest::ExtraXDisplay local;
  ASSERT_FALSE(local.name().empty()) << "no X server started";
  const int number = std::stoi(local.name().substr(1));
  const wqtest::ExtraXDisplay overTcp({.listening = wqtest::XListening::kTcpOnly, .tcpNumber = number});
  ASSERT_FALSE(overTcp.name().empty()) << "no X server started over TCP as display " << number;
  EXPECT_TRUE(SecondCopyEnds({"DISPLAY=" + local.name()}, {"DISPLAY=" + overTcp.name()}, true));
}

// Two copies with lock folders of their own on one display without a
// window manager, the second shown while the first is still starting: each
// shown window takes the display's focus, and nothing would give it back.
// Both still reach their title and end when their keys say so. The first
// is held stopped from the moment its window exists until the second has
// shown its own, so that the second's window always comes in between.
TEST(GameDisplayLock, TwoCopiesWithLockFoldersOfTheirOwnBothReachTheTitle) {
  const wqtest::ExtraXDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no X server started";
  GameDataTree first(DataSource::kPlainFiles);
  GameDataTree second(DataSource::kPlainFiles);
  // Focus moves followed as a person's game follows them.
  const gametest::GameRunSettings settings{
      .inputScript = gametest::QuitAt(60),
      .captureFrames = gametest::CaptureList(kTitle),
      .ownLockFolder = true,
      .environment = {"DISPLAY=" + display.name(), "WQ_WINDOW_SYSTEM_FOCUS=1"},
  };
  const pid_t firstGame = gametest::StartGame(first, settings);
  ASSERT_GT(firstGame, 0);
  const bool firstMade =
      wqtest::WaitUntil([&] { return LogHas(first, "ウインドウの作成に成功しました"); }, kStartDeadline);
  kill(firstGame, SIGSTOP);
  const pid_t secondGame = gametest::StartGame(second, settings);
  // Input starts once the window is shown and brought to the top.
  const bool secondShown =
      wqtest::WaitUntil([&] { return LogHas(second, "DirectInput関係初期化処理"); }, kStartDeadline);
  kill(firstGame, SIGCONT);

  const int firstStatus = gametest::WaitForGame(firstGame, kRunDeadline);
  const int secondStatus = gametest::WaitForGame(secondGame, kRunDeadline);
  EXPECT_TRUE(firstMade && secondShown);
  EXPECT_EQ(firstStatus, 0) << "the first copy did not end";
  EXPECT_EQ(secondStatus, 0) << "the second copy did not end";
  for (const GameDataTree* tree : {&first, &second}) {
    gametest::ExpectCleanEnd(tree->ReadLog());
    gametest::ExpectGoldenFrames(*tree, kTitle);
  }
}

}  // namespace
