// Starting the real game as a person at a terminal does: without a display,
// in a folder too deep, on two displays at once, from a folder other than
// its data folder, and with no data to be found.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "build_paths.h"
#include "game/game_data_tree.h"
#include "game/game_log_checks.h"
#include "game/game_process.h"
#include "game/golden_frames.h"
#include "game/replay_scripts.h"
#include "support/deep_folder.h"
#include "support/extra_x_display.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace {

namespace fs = std::filesystem;

using gametest::DataSource;
using gametest::GameDataTree;

constexpr gametest::GoldenFrame kTitle[] = {{10, 40, "the title, cursor on start", 7687561828485529475ull, 1}};

// However loaded the machine, a start that fails must not take long.
constexpr std::chrono::seconds kFailedStartDeadline{60};

// The lines of a text that equal `line`.
int CountLines(const std::string& text, const std::string& line) {
  int count = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    if (text.substr(start, end - start) == line) ++count;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return count;
}

// Without a display named, on a display that takes only holders of its key
// (the file XAUTHORITY names missing, a folder, or without that key), and
// on a screen the display does not have: one line saying which, and
// nothing of the X libraries.
TEST(GameLaunch, WithoutAUsableDisplayEndsAtOnceWithOneLineSayingWhy) {
  const wqtest::ExtraXDisplay one_screen;
  const wqtest::ExtraXDisplay locked({.access = wqtest::XAccess::kKeyHoldersOnly});
  ASSERT_FALSE(one_screen.name().empty() || locked.name().empty()) << "Xvfb did not start";
  const wqtest::TempDir keys;
  keys.WriteFile("other-key", "");
  const std::string folder = keys.path().string();
  const std::string otherKey = (keys.path() / "other-key").string();
  struct Case {
    std::string display;
    std::string keyFile;
    std::string line;
  };
  const auto refusal = [&](const std::string& keyFile, const std::string& trouble) {
    return "No usable display: the X display \"" + locked.name() +
           "\" refused the connection because this program is not authorised to use it (the server says "
           "\"Authorization required, but no authorization protocol specified\"); its key is looked for in \"" +
           keyFile + "\", the file XAUTHORITY names" + trouble + ".";
  };
  const Case cases[] = {
      {"", "/nonexistent/key", "No usable display: neither DISPLAY nor WAYLAND_DISPLAY is set."},
      {locked.name(), "/nonexistent/key", refusal("/nonexistent/key", ", which does not exist")},
      {locked.name(), folder, refusal(folder, ", which is a folder")},
      {locked.name(), otherKey, refusal(otherKey, "")},
      {one_screen.name() + ".1", "/nonexistent/key",
       "No usable display: the X display \"" + one_screen.name() +
           ".1\" names screen 1, which its server does not have."},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.display + " " + each.keyFile);
    GameDataTree tree(DataSource::kPlainFiles);
    const pid_t game = gametest::StartGame(
        tree, {.environment = {"DISPLAY=" + each.display, "XAUTHORITY=" + each.keyFile, "WAYLAND_DISPLAY="},
               .captureStderr = true});
    ASSERT_GT(game, 0);
    const int status = gametest::WaitForGame(game, kFailedStartDeadline);
    EXPECT_GT(status, 0) << "a run without a display must end with a failure code";
    const std::string errors = gametest::ReadStderr(tree);
    EXPECT_EQ(CountLines(errors, each.line), 1) << errors;
    // The X libraries' own words for a refusal, and the blank line after.
    EXPECT_EQ(CountLines(errors, "Authorization required, but no authorization protocol specified"), 0) << errors;
    EXPECT_EQ(CountLines(errors, ""), 0) << errors;
    EXPECT_NE(tree.ReadLog().find("ウインドウの作成に失敗しました"), std::string::npos);
    gametest::ExpectCleanEnd(tree.ReadLog());
  }
}

// Started in a folder deeper than the framework's start-up directory holds,
// the game ends at once with one line naming the folder, its length and the
// limit in the terms `pwd` shows; the framework has no log folder yet, so
// that line is all it leaves.
TEST(GameLaunch, InAFolderTooDeepEndsWithALineNamingItsLength) {
  GameDataTree tree(DataSource::kPlainFiles);
  const fs::path deep = wqtest::MakeDeepFolder(tree.path(), 300);
  for (const char* data : {"Pict", "Sound"}) fs::create_directory_symlink(tree.path() / data, deep / data);
  const pid_t game = gametest::StartGame(tree, {.ownLockFolder = true,
                                                .environment = {"WQ_EXIT_AT_FIRST_PICTURE=1"},
                                                .workingFolder = deep,
                                                .captureStderr = true});
  ASSERT_GT(game, 0);
  EXPECT_EQ(gametest::WaitForGame(game, std::chrono::seconds(20)), 1);
  const std::string errors = gametest::ReadStderr(tree);
  EXPECT_EQ(CountLines(errors, "The current folder " + deep.string() +
                                   " is 300 bytes long; this program works in folders of at most 253 bytes."),
            1)
      << errors;
  EXPECT_EQ(errors.find("C:"), std::string::npos) << "the Windows form counts two bytes more: " << errors;
  EXPECT_FALSE(fs::exists(deep / "Log.txt"));
}

// Started in a folder just short of that limit, the game goes on without
// its log file, whose path passes the system's: said once, with the length
// and the limit counted as `pwd` counts the folder (the Windows form of the
// path, "C:" and backslashes, being two bytes longer).
TEST(GameLaunch, InAFolderJustShortOfTheLimitSaysOnceThatTheLogFileDoesNotFit) {
  GameDataTree tree(DataSource::kPlainFiles);
  const fs::path deep = wqtest::MakeDeepFolder(tree.path(), 253);
  for (const char* data : {"Pict", "Sound"}) fs::create_directory_symlink(tree.path() / data, deep / data);
  const pid_t game = gametest::StartGame(tree, {.ownLockFolder = true, .workingFolder = deep, .captureStderr = true});
  ASSERT_GT(game, 0);
  // By its sounds, which it loads after its pictures, it has written many
  // lines of its log.
  const std::string soundsRefused = reinterpret_cast<const char*>(u8"音声ファイルのロードに失敗しました");
  const bool loaded = wqtest::WaitUntil(
      [&] { return gametest::ReadStderr(tree).find(soundsRefused) != std::string::npos; }, std::chrono::seconds(120));
  kill(game, SIGKILL);
  gametest::WaitForGame(game);
  ASSERT_TRUE(loaded);
  const std::string errors = gametest::ReadStderr(tree);
  std::string windowsFolder = "C:" + deep.string();
  std::replace(windowsFolder.begin(), windowsFolder.end(), '/', '\\');
  const std::string logLine = reinterpret_cast<const char*>(u8"ログファイルに書き込めません：") + windowsFolder +
                              "\\Log.txt" +
                              reinterpret_cast<const char*>(u8"（パスが長すぎます：261 バイト、上限 257 バイト）");
  EXPECT_EQ(CountLines(errors, logLine), 1) << errors;
  EXPECT_EQ(errors.find("Log.txt"), errors.find(logLine) + logLine.find("Log.txt"))
      << "said more than once: " << errors;
  EXPECT_FALSE(fs::exists(deep / "Log.txt"));
}

// Where no sound device opens, the game runs on without sound, and says so
// once with the system's reason; its log keeps its own lines of the failed
// start, and the one on stderr stays whole around the sound's own line.
TEST(GameLaunch, WithoutASoundDeviceRunsSilentAndSaysSoOnce) {
  GameDataTree tree(DataSource::kPlainFiles);
  const pid_t game =
      gametest::StartGame(tree, {.virtualClock = false,
                                 .ownLockFolder = true,
                                 .environment = {"WQ_EXIT_AT_FIRST_PICTURE=1", "SDL_AUDIODRIVER=no-such-driver"},
                                 .captureStderr = true});
  ASSERT_GT(game, 0);
  EXPECT_EQ(gametest::WaitForGame(game), 0);
  const std::string errors = gametest::ReadStderr(tree);
  EXPECT_EQ(CountLines(errors,
                       "No sound device could be opened (Audio target 'no-such-driver' not available); this "
                       "program runs without sound."),
            1)
      << errors;
  const std::string failedStart =
      reinterpret_cast<const char*>(u8"引き続きインターフェースの初期化処理...  初期化に失敗しました\n");
  const std::size_t found = errors.find(failedStart);
  ASSERT_NE(found, std::string::npos) << errors;
  const std::size_t lineStart = errors.rfind('\n', found) + 1;
  const std::string time = errors.substr(lineStart, found - lineStart);
  EXPECT_TRUE(time.size() >= 2 && time.back() == ':' &&
              std::all_of(time.begin(), time.end() - 1, [](char c) { return c >= '0' && c <= '9'; }))
      << errors;
  const std::string log = tree.ReadLog();
  EXPECT_NE(log.find("初期化に失敗しました"), std::string::npos);
  EXPECT_NE(log.find("エラーコード 88780078"), std::string::npos);
}

// One game per display, sharing one lock folder: the second-instance check
// covers one display, so neither refuses the other. The first still runs
// when the second has passed its check.
TEST(GameLaunch, RunsOnTwoDisplaysAtOnce) {
  wqtest::ExtraXDisplay extra;
  ASSERT_FALSE(extra.name().empty()) << "no second X server started";
  GameDataTree first(DataSource::kPlainFiles);
  GameDataTree second(DataSource::kPlainFiles);
  const pid_t running = gametest::StartGame(
      first, {.inputScript = gametest::QuitAt(900), .captureFrames = gametest::CaptureList(kTitle)});
  ASSERT_GT(running, 0);
  ASSERT_TRUE(
      wqtest::WaitUntil([&] { return first.ReadLog().find("ウインドウの作成に成功しました") != std::string::npos; },
                        std::chrono::seconds(120)));

  const pid_t other = gametest::StartGame(second, {.inputScript = gametest::QuitAt(60),
                                                   .captureFrames = gametest::CaptureList(kTitle),
                                                   .environment = {"DISPLAY=" + extra.name()}});
  ASSERT_GT(other, 0);
  const bool passed =
      wqtest::WaitUntil([&] { return second.ReadLog().find("二重起動はされていませんでした") != std::string::npos; },
                        std::chrono::seconds(120));
  EXPECT_TRUE(gametest::GameRunning(running)) << "the first game ended before the second had started";
  EXPECT_TRUE(passed) << second.ReadLog();
  EXPECT_EQ(gametest::WaitForGame(other), 0);
  gametest::ExpectCleanEnd(second.ReadLog());
  gametest::ExpectGoldenFrames(second, kTitle);

  EXPECT_EQ(gametest::WaitForGame(running), 0);
  gametest::ExpectCleanEnd(first.ReadLog());
  gametest::ExpectGoldenFrames(first, kTitle);
}

// The process is stopped by a signal and not yet continued.
bool Stopped(pid_t process) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(process), &info, WSTOPPED | WNOHANG | WNOWAIT) == 0 && info.si_pid == process;
}

// The last line of a text that ends in a line feed.
std::string LastLine(const std::string& text) {
  if (text.empty() || text.back() != '\n') return {};
  const std::string lines = text.substr(0, text.size() - 1);
  return lines.substr(lines.rfind('\n') + 1);  // npos + 1: from the start
}

// How often `part` occurs in a text.
int CountOccurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Five copies started at once in one folder on one display: exactly one
// runs, and the others end as a second instance does, leaving the log to the
// one that runs. Each copy is stopped as soon as it exists, and all are
// continued together.
TEST(GameLaunch, OfFiveCopiesStartedAtOnceExactlyOneRuns) {
  constexpr int kCopies = 5;
  GameDataTree shared(DataSource::kPlainFiles);
  std::vector<std::unique_ptr<GameDataTree>> stderrPlaces;
  std::vector<pid_t> copies;
  // A copy left stopped or running by a failed assertion is ended.
  struct EndLeftovers {
    const std::vector<pid_t>& copies;
    ~EndLeftovers() {
      for (pid_t copy : copies) {
        if (gametest::GameRunning(copy)) kill(copy, SIGKILL);
      }
    }
  } endLeftovers{copies};
  for (int i = 0; i < kCopies; ++i) {
    stderrPlaces.push_back(std::make_unique<GameDataTree>(DataSource::kArchives));
    // stderr in UTF-8, whatever the locale the tests run in.
    const pid_t copy = gametest::StartGame(*stderrPlaces.back(), {.virtualClock = false,
                                                                  .environment = {"LC_ALL=C.UTF-8"},
                                                                  .workingFolder = shared.path(),
                                                                  .captureStderr = true});
    ASSERT_GT(copy, 0);
    kill(copy, SIGSTOP);
    copies.push_back(copy);
  }
  ASSERT_TRUE(wqtest::WaitUntil([&] { return std::all_of(copies.begin(), copies.end(), Stopped); }));
  for (pid_t copy : copies) kill(copy, SIGCONT);

  // Settled: each copy has ended or has finished its start-up (the game's
  // screen mode set); a copy closed while it still starts fails its start.
  const std::string started = reinterpret_cast<const char*>(u8"画面モード変更処理は正常に終了しました");
  auto settled = [&](int i) {
    return !gametest::GameRunning(copies[i]) ||
           gametest::ReadStderr(*stderrPlaces[i]).find(started) != std::string::npos;
  };
  const bool allSettled = wqtest::WaitUntil(
      [&] {
        for (int i = 0; i < kCopies; ++i) {
          if (!settled(i)) return false;
        }
        return true;
      },
      std::chrono::seconds(120));
  std::vector<int> running;
  for (int i = 0; i < kCopies; ++i) {
    if (gametest::GameRunning(copies[i])) running.push_back(i);
  }
  for (int i : running) kill(copies[i], SIGTERM);
  EXPECT_TRUE(allSettled);
  ASSERT_EQ(running.size(), 1u);

  for (int i = 0; i < kCopies; ++i) {
    SCOPED_TRACE(i);
    const int status = gametest::WaitForGame(copies[i]);
    const std::string errors = gametest::ReadStderr(*stderrPlaces[i]);
    if (i == running[0]) {
      EXPECT_EQ(status, 0) << errors;
    } else {
      EXPECT_EQ(status, 1) << errors;
      EXPECT_EQ(LastLine(errors), "Another copy of this program is already running on this display.") << errors;
    }
  }
  const std::string log = shared.ReadLog();
  EXPECT_EQ(CountOccurrences(log, "システムの情報を出力します"), 1) << "more than one copy wrote the log";
  EXPECT_EQ(log.find("二重起動されています"), std::string::npos);
  gametest::ExpectCleanEnd(log);
}

// A lock folder the game cannot use (here a file) is refused with one line
// naming it, and the game runs on as the only copy: it reaches its title and
// its log keeps the check's own line.
TEST(GameLaunch, WithAnUnusableLockFolderRunsAsTheOnlyCopyAndSaysWhy) {
  GameDataTree tree(DataSource::kPlainFiles);
  const fs::path notAFolder = tree.path() / "locks";
  std::ofstream(notAFolder) << "not a folder";
  const int status = gametest::RunGame(tree, {.inputScript = gametest::QuitAt(60),
                                              .captureFrames = gametest::CaptureList(kTitle),
                                              .environment = {"WQ_LOCK_DIR=" + notAFolder.string(), "LC_ALL=C.UTF-8"},
                                              .captureStderr = true});
  const std::string errors = gametest::ReadStderr(tree);
  EXPECT_EQ(status, 0) << errors;
  EXPECT_EQ(CountOccurrences(errors, "Lock folder: " + notAFolder.string() + " is not a folder;"), 1) << errors;
  EXPECT_NE(tree.ReadLog().find("ソフトの二重起動検査... 二重起動はされていませんでした"), std::string::npos);
  gametest::ExpectCleanEnd(tree.ReadLog());
  gametest::ExpectGoldenFrames(tree, kTitle);
}

// A copy of the game laid out as the build lays it out (the executable in
// game/, its data in data/ beside it), started from a folder of its own.
class GameFromElsewhere : public testing::Test {
 protected:
  GameFromElsewhere() {
    fs::create_directories(root_.path() / "game");
    fs::create_directories(elsewhere());
    fs::copy_file(wqbuild::kGameExecutablePath, executable());
  }
  fs::path executable() const { return root_.path() / "game" / "game"; }
  fs::path dataBesideExecutable() const { return root_.path() / "data"; }
  fs::path elsewhere() const { return root_.path() / "elsewhere"; }

 private:
  wqtest::TempDir root_;
};

TEST_F(GameFromElsewhere, FindsItsDataBesideTheExecutable) {
  GameDataTree tree(DataSource::kArchives);
  fs::create_directory_symlink(tree.path(), dataBesideExecutable());
  EXPECT_EQ(gametest::RunGame(tree, {.inputScript = gametest::QuitAt(60),
                                     .captureFrames = gametest::CaptureList(kTitle),
                                     .workingFolder = elsewhere(),
                                     .executable = executable()}),
            0);
  gametest::ExpectCleanEnd(tree.ReadLog());
  gametest::ExpectGoldenFrames(tree, kTitle);
}

TEST_F(GameFromElsewhere, WithoutDataSaysWhereItLooked) {
  GameDataTree tree(DataSource::kPlainFiles);  // only a place for its stderr
  const pid_t game =
      gametest::StartGame(tree, {.workingFolder = elsewhere(), .executable = executable(), .captureStderr = true});
  EXPECT_EQ(gametest::WaitForGame(game, kFailedStartDeadline), 1);
  EXPECT_EQ(gametest::ReadStderr(tree), "game: no game data (Pict or Pict.WQA) in the working folder " +
                                            elsewhere().string() + " nor in " + dataBesideExecutable().string() + "\n");
  EXPECT_EQ(tree.ReadLog(), "");
}

}  // namespace
