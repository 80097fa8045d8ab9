// The layer's replay settings from its environment: an input script started
// on the first window shown (a script that cannot be used ends the program
// with its reason), and chosen presented frames written as PNG into a folder
// made when missing.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/control/control.h"
#include "platform/windows.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/window_test_support.h"

namespace {

using namespace std::string_literals;

TEST(ReplayEnvironment, InputScriptStartsWhenTheFirstWindowIsShown) {
  wqtest::TempDir folder;
  folder.WriteFile("keys.txt", "0 RETURN\n");
  setenv("WQ_INPUT_SCRIPT", (folder.path() / "keys.txt").c_str(), 1);
  WqControlEnableVirtualClock(true);
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create(WS_POPUP, 0, 64, 48);
  EXPECT_EQ(GetKeyState(VK_RETURN) & 0x8000, 0) << "no script before the window is shown";
  ShowWindow(window, SW_SHOW);
  EXPECT_NE(GetKeyState(VK_RETURN) & 0x8000, 0);
  WqControlStopInputScript();
  WqControlEnableVirtualClock(false);
}

constexpr char kErrorFileSwitch[] = "WQ_TEST_ERROR_FILE";
// A size in bytes past which no file of the process grows while it paints:
// a write that fails midway, as on a full disk.
constexpr char kFileSizeLimitSwitch[] = "WQ_TEST_FILE_SIZE_LIMIT";

// Shows the window and paints `area` white, which presents a frame.
void ShowAndPaint(HWND window, RECT area = {0, 0, 8, 8}) {
  ShowWindow(window, SW_SHOW);
  wqtest::DispatchQueued();
  HDC dc = GetDC(window);
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(window, dc);
}

// Run by the tests below in a process of its own, as the replay settings
// are the process's: shows a window and paints it, which starts the input
// script and presents frames. Its error output goes to the named file.
WQ_CHILD_PROCESS(ReplayWindow) {
  const char* error_file = std::getenv(kErrorFileSwitch);
  if (error_file == nullptr || std::freopen(error_file, "w", stderr) == nullptr) return 3;
  const char* size_limit = std::getenv(kFileSizeLimitSwitch);
  rlimit unlimited{};
  getrlimit(RLIMIT_FSIZE, &unlimited);
  if (size_limit != nullptr) {
    // The error output waits in memory until the limit is lifted, and the
    // write past the limit fails rather than ending the process.
    std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limited{static_cast<rlim_t>(std::atoi(size_limit)), unlimited.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create(WS_POPUP, 0, 64, 48);
  ShowAndPaint(window, {8, 4, 24, 12});
  setrlimit(RLIMIT_FSIZE, &unlimited);
  return 0;
}

// ReplayWindow's exit status, its error output in `errors`.
int RunReplayWindow(const wqtest::TempDir& folder, std::vector<std::string> environment, std::string* errors) {
  environment.push_back(std::string(kErrorFileSwitch) + "=" + (folder.path() / "errors.txt").string());
  const int status = wqtest::RunChildProcess("ReplayWindow", environment);
  *errors = folder.ReadFile("errors.txt");
  return status;
}

// What a person reads in a refusal stays within this, whatever the script.
constexpr std::size_t kLongestRefusalLine = 512;

const std::string kByteOrderMark = "\xEF\xBB\xBF";
const std::string kLongWord(100 * 1024, 'A');
const std::string kLongFrame(100 * 1024, '9');

struct UnusableScript {
  const char* name;
  enum Kind { kMissing, kFolder, kText } kind;
  std::string text;
  std::string reason;
};

const UnusableScript kUnusableScripts[] = {
    {"Missing", UnusableScript::kMissing, "", "No such file or directory"},
    {"Folder", UnusableScript::kFolder, "", "Is a directory"},
    {"UnknownKeyName", UnusableScript::kText, "0\n# the dialogue\n5 ENTER\n", "line 3: unknown key name \"ENTER\""},
    {"FunctionKeyWithLeadingZero", UnusableScript::kText, "0 F01\n", "line 1: unknown key name \"F01\""},
    {"NumpadKeyWithLeadingZero", UnusableScript::kText, "0 NUMPAD01\n", "line 1: unknown key name \"NUMPAD01\""},
    {"FrameNotANumber", UnusableScript::kText, "0 RETURN\nfive UP\n", "line 2: \"five\" is not a frame number"},
    {"FrameWithSign", UnusableScript::kText, "+5 RETURN\n", "line 1: \"+5\" is not a frame number"},
    {"FrameInHexadecimal", UnusableScript::kText, "0x10 RETURN\n", "line 1: \"0x10\" is not a frame number"},
    {"FrameNegative", UnusableScript::kText, "0\n-5 RETURN\n", "line 2: frame -5 is negative"},
    {"FramePastTheCount", UnusableScript::kText, "99999999999999999999999 RETURN\n",
     "line 1: frame 99999999999999999999999 is past the last frame, 18446744073709551615"},
    {"FrameGoingBack", UnusableScript::kText, "10 UP\n5\n", "line 2: frame 5 comes after frame 10"},
    // Only the mark at the very start is the file's own; a second one is
    // part of the word, and shown, as it would be invisible.
    {"ByteOrderMarkThenUnknownKey", UnusableScript::kText, kByteOrderMark + "0 ENTER\n",
     "line 1: unknown key name \"ENTER\""},
    {"SecondByteOrderMark", UnusableScript::kText, kByteOrderMark + kByteOrderMark + "120\n",
     "line 1: \"\\xef\\xbb\\xbf120\" is not a frame number"},
    {"BytesAfterANul", UnusableScript::kText, "0 A # saved\0 by a tool\n3 ENTER\n"s,
     "line 2: unknown key name \"ENTER\""},
    {"BinaryWord", UnusableScript::kText, "0 A\n1 B\0\x01\xff\n"s, "line 2: unknown key name \"B\\x00\\x01\\xff\""},
    {"ControlBytes", UnusableScript::kText, "0 A\x1b[2J\x7f\\n\n", "line 1: unknown key name \"A\\x1b[2J\\x7f\\\\n\""},
    {"Utf8KeptInvalidEscaped", UnusableScript::kText, "0 \xe3\x81\x82\xc0\xaf\xed\xa0\x80\xc2\x85\n",
     "line 1: unknown key name \"\xe3\x81\x82\\xc0\\xaf\\xed\\xa0\\x80\\xc2\\x85\""},
    {"LongKeyName", UnusableScript::kText, "0 " + kLongWord + "\n",
     "line 1: unknown key name \"" + kLongWord.substr(0, 40) + "... (102400 bytes)\""},
    {"LongFrame", UnusableScript::kText, kLongFrame + " A\n",
     "line 1: frame " + kLongFrame.substr(0, 40) + "... (102400 bytes) is past the last frame, 18446744073709551615"},
};

// A case is told by its name: its bytes may be 100 KB.
void PrintTo(const UnusableScript& script, std::ostream* out) { *out << script.name; }

class UnusableInputScript : public testing::TestWithParam<UnusableScript> {};

// Nobody would be at the keyboard: the program ends at once, saying why in
// one line, rather than running on without its keys.
TEST_P(UnusableInputScript, EndsTheProgramWithTheReason) {
  wqtest::TempDir folder;
  const std::string path = (folder.path() / "keys.txt").string();
  if (GetParam().kind == UnusableScript::kText) folder.WriteFile("keys.txt", GetParam().text);
  if (GetParam().kind == UnusableScript::kFolder) std::filesystem::create_directory(path);
  std::string errors;
  EXPECT_EQ(RunReplayWindow(folder, {"WQ_INPUT_SCRIPT=" + path, "WQ_CAPTURE_DIR="}, &errors), 2);
  const std::string expected =
      GetParam().kind == UnusableScript::kText
          ? "WQ_INPUT_SCRIPT: " + path + ", " + GetParam().reason + "\n"
          : "WQ_INPUT_SCRIPT: cannot read the script " + path + ": " + GetParam().reason + "\n";
  EXPECT_EQ(errors, expected);
  EXPECT_LE(errors.size(), kLongestRefusalLine);
}

INSTANTIATE_TEST_SUITE_P(Scripts, UnusableInputScript, testing::ValuesIn(kUnusableScripts),
                         [](const testing::TestParamInfo<UnusableScript>& info) { return info.param.name; });

// An editor's byte-order mark at the start is no part of the first line.
TEST(ReplayEnvironment, ScriptsSavedWithAByteOrderMarkAreTaken) {
  for (const std::string& script : {kByteOrderMark + "120 RETURN\n", kByteOrderMark, kByteOrderMark + "\r\n0 A\r\n"}) {
    SCOPED_TRACE(script);
    wqtest::TempDir folder;
    folder.WriteFile("keys.txt", script);
    std::string errors;
    EXPECT_EQ(RunReplayWindow(folder, {"WQ_INPUT_SCRIPT=" + (folder.path() / "keys.txt").string(), "WQ_CAPTURE_DIR="},
                              &errors),
              0);
    EXPECT_EQ(errors, "");
  }
}

// A path from the environment is shown as the words are: escaped and cut.
TEST(ReplayEnvironment, UnreadableScriptWithALongPathIsToldOnOneShortLine) {
  wqtest::TempDir folder;
  const std::string path = (folder.path() / (std::string(300, 'k') + "\n.txt")).string();
  std::string errors;
  EXPECT_EQ(RunReplayWindow(folder, {"WQ_INPUT_SCRIPT=" + path, "WQ_CAPTURE_DIR="}, &errors), 2);
  EXPECT_TRUE(errors.starts_with("WQ_INPUT_SCRIPT: cannot read the script " + path.substr(0, 20))) << errors;
  EXPECT_NE(errors.find("... (" + std::to_string(path.size()) + " bytes): File name too long\n"), std::string::npos)
      << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_LE(errors.size(), kLongestRefusalLine);
}

struct CaptureList {
  const char* name;
  std::string frames;
  int status;
  std::string error_line;
  std::vector<std::string> captured;
};

const CaptureList kCaptureLists[] = {
    {"Empty", "", 0, "", {}},
    {"OneFrame", "1", 0, "", {"frame_000001.png"}},
    {"TheLastFrameCounted", "18446744073709551615,1", 0, "", {"frame_000001.png"}},
    {"Negative", "1,-1", 2, "WQ_CAPTURE_FRAMES: frame -1 is negative\n", {}},
    {"PastTheCount",
     "99999999999999999999999",
     2,
     "WQ_CAPTURE_FRAMES: frame 99999999999999999999999 is past the last frame, 18446744073709551615\n",
     {}},
    {"NotDecimal", "12a", 2, "WQ_CAPTURE_FRAMES: \"12a\" is not a frame number\n", {}},
    {"Word", "abc", 2, "WQ_CAPTURE_FRAMES: \"abc\" is not a frame number\n", {}},
    {"Spaced", "1, 2", 2, "WQ_CAPTURE_FRAMES: \" 2\" is not a frame number\n", {}},
    {"EmptyItem", "1,,2", 2, "WQ_CAPTURE_FRAMES: \"\" is not a frame number\n", {}},
    {"TrailingComma", "1,", 2, "WQ_CAPTURE_FRAMES: \"\" is not a frame number\n", {}},
    {"ControlByte", "1\x1b", 2, "WQ_CAPTURE_FRAMES: \"1\\x1b\" is not a frame number\n", {}},
    {"FrameZero", "0", 2, "WQ_CAPTURE_FRAMES: frame 0 is never presented: frames count from 1\n", {}},
};

void PrintTo(const CaptureList& list, std::ostream* out) { *out << list.name; }

class CaptureFrameList : public testing::TestWithParam<CaptureList> {};

// A frame the list can never get is refused as a script's frame is, before
// anything is made; a list of frames is taken whole.
TEST_P(CaptureFrameList, IsTakenOrRefusedWithItsReason) {
  wqtest::TempDir folder;
  const std::filesystem::path captures = folder.path() / "captures";
  std::string errors;
  EXPECT_EQ(
      RunReplayWindow(
          folder, {"WQ_INPUT_SCRIPT=", "WQ_CAPTURE_FRAMES=" + GetParam().frames, "WQ_CAPTURE_DIR=" + captures.string()},
          &errors),
      GetParam().status);
  EXPECT_EQ(errors, GetParam().error_line);
  std::vector<std::string> captured;
  if (std::filesystem::exists(captures)) {
    for (const auto& entry : std::filesystem::directory_iterator(captures)) captured.push_back(entry.path().filename());
  }
  std::sort(captured.begin(), captured.end());
  EXPECT_EQ(captured, GetParam().captured);
  EXPECT_EQ(std::filesystem::exists(captures), GetParam().status == 0) << "the folder is made only for a list taken";
}

INSTANTIATE_TEST_SUITE_P(Lists, CaptureFrameList, testing::ValuesIn(kCaptureLists),
                         [](const testing::TestParamInfo<CaptureList>& info) { return info.param.name; });

TEST(ReplayEnvironment, CaptureFolderIsMadeWhenMissing) {
  wqtest::TempDir folder;
  const std::filesystem::path captures = folder.path() / "made" / "for" / "frames";
  std::string errors;
  EXPECT_EQ(RunReplayWindow(folder, {"WQ_INPUT_SCRIPT=", "WQ_CAPTURE_FRAMES=1", "WQ_CAPTURE_DIR=" + captures.string()},
                            &errors),
            0);
  EXPECT_TRUE(std::filesystem::exists(captures / "frame_000001.png")) << errors;
}

TEST(ReplayEnvironment, CaptureFolderThatCannotBeMadeIsReported) {
  wqtest::TempDir folder;
  folder.WriteFile("taken", "a file where the folder would go");
  const std::filesystem::path captures = folder.path() / "taken" / "frames";
  std::string errors;
  EXPECT_EQ(RunReplayWindow(folder, {"WQ_INPUT_SCRIPT=", "WQ_CAPTURE_FRAMES=1", "WQ_CAPTURE_DIR=" + captures.string()},
                            &errors),
            0);
  EXPECT_NE(errors.find("WQ_CAPTURE_DIR: cannot create the folder " + captures.string() + ": "), std::string::npos)
      << errors;
}

// A folder that takes no new file, also for root: sysfs makes none.
TEST(ReplayEnvironment, CaptureFolderThatTakesNoFileIsReported) {
  wqtest::TempDir folder;
  std::string errors;
  EXPECT_EQ(RunReplayWindow(folder, {"WQ_INPUT_SCRIPT=", "WQ_CAPTURE_FRAMES=1", "WQ_CAPTURE_DIR=/sys"}, &errors), 0);
  EXPECT_NE(errors.find("WQ_CAPTURE_DIR: cannot write /sys/frame_000001.png: "), std::string::npos) << errors;
}

// The picture is larger than the limit: its write fails midway, and neither
// a partial picture nor its temporary file stays behind.
TEST(ReplayEnvironment, CaptureThatFailsMidwayLeavesNoFile) {
  wqtest::TempDir folder;
  const std::filesystem::path captures = folder.path() / "frames";
  std::string errors;
  EXPECT_EQ(RunReplayWindow(folder,
                            {"WQ_INPUT_SCRIPT=", "WQ_CAPTURE_FRAMES=1", "WQ_CAPTURE_DIR=" + captures.string(),
                             std::string(kFileSizeLimitSwitch) + "=64"},
                            &errors),
            0);
  EXPECT_NE(
      errors.find("WQ_CAPTURE_DIR: cannot write " + (captures / "frame_000001.png").string() + ": File too large\n"),
      std::string::npos)
      << errors;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(captures)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{});
}

// A process that runs a program twice (a test running the game's entry
// again) gets each run's settings: they are read again, and the frames
// counted from 1 again, on the first window shown after the window that
// began the last run is gone. A window shown while it lives changes nothing.
TEST(ReplayEnvironment, EachRunReadsTheSettingsAgain) {
  wqtest::TempDir folder;
  folder.WriteFile("return.txt", "0 RETURN\n");
  folder.WriteFile("space.txt", "0 SPACE\n");
  std::filesystem::create_directories(folder.path() / "first");
  std::filesystem::create_directories(folder.path() / "second");
  WqControlEnableVirtualClock(true);
  wqtest::RecordingWindowClass window_class;
  setenv("WQ_CAPTURE_FRAMES", "1", 1);
  setenv("WQ_CAPTURE_DIR", (folder.path() / "first").c_str(), 1);
  setenv("WQ_INPUT_SCRIPT", (folder.path() / "return.txt").c_str(), 1);
  HWND first = window_class.Create(WS_POPUP, 0, 64, 48);
  ShowAndPaint(first);
  EXPECT_NE(GetKeyState(VK_RETURN) & 0x8000, 0);

  setenv("WQ_CAPTURE_DIR", (folder.path() / "second").c_str(), 1);
  setenv("WQ_INPUT_SCRIPT", (folder.path() / "space.txt").c_str(), 1);
  HWND during_first_run = window_class.Create(WS_POPUP, 0, 64, 48);
  ShowAndPaint(during_first_run);
  EXPECT_EQ(GetKeyState(VK_SPACE) & 0x8000, 0) << "a second window began a run";
  DestroyWindow(during_first_run);
  DestroyWindow(first);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "first" / "frame_000001.png"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "second" / "frame_000001.png"));

  HWND second_run = window_class.Create(WS_POPUP, 0, 64, 48);
  ShowAndPaint(second_run);
  EXPECT_NE(GetKeyState(VK_SPACE) & 0x8000, 0);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "second" / "frame_000001.png"));
}

// The picture's pixels as 0x00RRGGBB, or nothing when it is not a PNG.
std::vector<std::uint32_t> ReadPng(const std::filesystem::path& file, int* width, int* height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  image.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> pixels(image.width * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFFu;
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return pixels;
}

TEST(ReplayEnvironment, ListedFramesAreWrittenAsTheyWerePresented) {
  wqtest::TempDir folder;
  setenv("WQ_CAPTURE_FRAMES", "1,2,3,4,5,6,7,8,9,10,11,12,400", 1);
  setenv("WQ_CAPTURE_DIR", folder.path().c_str(), 1);
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create(WS_POPUP, 0, 64, 48);
  ShowAndPaint(window, {8, 4, 24, 12});

  // The newest frame written is what the window shows now.
  std::filesystem::path newest;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (newest.empty() || entry.path().filename() > newest.filename()) newest = entry.path();
  }
  ASSERT_FALSE(newest.empty()) << "no frame written";
  EXPECT_NE(newest.filename(), "frame_000400.png");
  int width = 0;
  int height = 0;
  const std::vector<std::uint32_t> written = ReadPng(newest, &width, &height);
  std::vector<std::uint32_t> shown;
  int shownWidth = 0;
  int shownHeight = 0;
  ASSERT_TRUE(WqControlReadWindowPixels(window, &shown, &shownWidth, &shownHeight));
  EXPECT_EQ(width, shownWidth);
  EXPECT_EQ(height, shownHeight);
  EXPECT_EQ(written, shown);
  EXPECT_EQ(written[static_cast<std::size_t>(5) * 64 + 9], 0x00FFFFFFu);
}

}  // namespace
