// The connection to the X display cut while a window and its GL context are
// made: whichever request the making waits on, the GL library's own
// included (it talks to the display past Xlib), the program meets the loss
// as at any other call on the display: the calls return, the window hears
// its close, one line of ours says so, and the process ends on its own.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// After GoogleTest, whose headers Xlib's macros (None, Bool) would break.
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process_start.h"
#include "platform/windows.h"
#include "support/child_process.h"
#include "support/extra_x_display.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/window_test_support.h"
#include "support/x_connection_cutter.h"
#include "user32/window_presenter.h"
#include "user32/window_system.h"

namespace {

using RequestKind = wqtest::XConnectionCutter::RequestKind;

constexpr char kErrorFileSwitch[] = "WQ_TEST_ERROR_FILE";
// The kind of request to cut at, "major minor extension" (see
// RequestKind); absent: the kinds the making sends are written, one such
// line each, to the file kKindsFileSwitch names.
constexpr char kCutAtSwitch[] = "WQ_TEST_CUT_AT";
constexpr char kKindsFileSwitch[] = "WQ_TEST_KINDS_FILE";
// Which making the cut or the record covers: "window", or "context" (the
// window made before).
constexpr char kPhaseSwitch[] = "WQ_TEST_PHASE";

std::string KindLine(const RequestKind& kind) {
  return std::to_string(kind.major) + " " + std::to_string(kind.minor) + " " + kind.extension;
}

// The kinds of KindLine's lines, each once.
std::vector<RequestKind> ReadKinds(const std::string& text) {
  std::vector<RequestKind> kinds;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    RequestKind kind{};
    if (!(fields >> kind.major >> kind.minor)) continue;
    fields.get();
    std::getline(fields, kind.extension);
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  }
  return kinds;
}

// Makes a window able to host the 3D device, and its GL context, through a
// go-between to the display of DISPLAY, once the window system has started
// on it; the cut or the record starts before the phase the switch names.
// 0 when, cut at the request the switch names, every call returned, the
// window heard its close and the process's exit code says the display was
// lost; or, recording, when the window and context were made.
WQ_CHILD_PROCESS(MakeWindowAndContext) {
  const char* error_file = std::getenv(kErrorFileSwitch);
  const char* phase = std::getenv(kPhaseSwitch);
  if (error_file == nullptr || phase == nullptr || std::freopen(error_file, "w", stderr) == nullptr) return 2;
  const char* display = std::getenv("DISPLAY");
  wqtest::XConnectionCutter cutter(display != nullptr ? display : "");
  if (cutter.display().empty()) return 2;
  setenv("DISPLAY", cutter.display().c_str(), 1);
  if (!wqplat::EnsureWindowSystem()) return 2;
  const char* cut_at = std::getenv(kCutAtSwitch);
  const auto arm = [&] {
    // A round trip on the program's connection (the pointer is asked of
    // the display): what it sent before has passed the go-between.
    SDL_GetGlobalMouseState(nullptr, nullptr);
    if (cut_at != nullptr) {
      cutter.CutAtRequest(ReadKinds(cut_at).at(0));
    } else {
      cutter.RecordRequests();
    }
  };
  const bool context_phase = std::string(phase) == "context";
  if (!context_phase) arm();
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create();
  const auto presenter = wqplat::FindWindowPresenter(window);
  if (context_phase) {
    if (presenter == nullptr) return 2;
    arm();
  }
  const bool attached = presenter != nullptr && presenter->AttachGl();
  if (cut_at == nullptr) {
    std::ofstream kinds(std::getenv(kKindsFileSwitch));
    for (const RequestKind& sent : cutter.RecordedRequests()) kinds << KindLine(sent) << "\n";
    return attached && kinds.good() ? 0 : 3;
  }
  if (window == nullptr) return 4;
  MSG message;
  if (!wqtest::WaitUntil([&] { return PeekMessageA(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) != FALSE; })) {
    return 5;
  }
  return WqProcessExitCode(0) == 1 ? 0 : 6;
}

// Names the display's extensions by their major numbers, for the messages.
std::map<int, std::string> ExtensionNames(const std::string& display_name) {
  std::map<int, std::string> names;
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return names;
  int count = 0;
  char** extensions = XListExtensions(display, &count);
  for (int index = 0; index < count; ++index) {
    int major = 0;
    int first_event = 0;
    int first_error = 0;
    if (XQueryExtension(display, extensions[index], &major, &first_event, &first_error)) {
      names[major] = extensions[index];
    }
  }
  XFreeExtensionList(extensions);
  XCloseDisplay(display);
  return names;
}

std::string KindName(const RequestKind& kind, const std::map<int, std::string>& extensions) {
  if (!kind.extension.empty()) return "QueryExtension " + kind.extension;
  if (kind.minor == wqtest::XConnectionCutter::kAnyMinor) return "core request " + std::to_string(kind.major);
  const auto extension = extensions.find(kind.major);
  return (extension != extensions.end() ? extension->second : std::to_string(kind.major)) + " request " +
         std::to_string(kind.minor);
}

pid_t StartMaking(const std::string& display, const char* phase, const std::string& error_file,
                  const std::string& switch_entry) {
  return wqtest::StartChildProcess("MakeWindowAndContext",
                                   {std::string(kErrorFileSwitch) + "=" + error_file,
                                    std::string(kPhaseSwitch) + "=" + phase, switch_entry, "DISPLAY=" + display});
}

// The child's waits are its own; the deadline is for one that hangs.
int WaitForMaking(pid_t child) { return child > 0 ? wqtest::WaitForChildProcess(child, std::chrono::seconds(60)) : -1; }

// Records the kinds of request the phase sends, then cuts at each in turn,
// a few processes at a time.
void ExpectLossMetAtEveryKind(const char* phase) {
  wqtest::ExtraXDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no Xvfb";
  wqtest::TempDir folder;
  const std::string kinds_entry = std::string(kKindsFileSwitch) + "=" + (folder.path() / "kinds").string();
  ASSERT_EQ(WaitForMaking(StartMaking(display.name(), phase, (folder.path() / "stderr").string(), kinds_entry)), 0)
      << folder.ReadFile("stderr");
  const std::vector<RequestKind> kinds = ReadKinds(folder.ReadFile("kinds"));
  const std::map<int, std::string> extensions = ExtensionNames(display.name());
  std::vector<std::string> names;
  for (const RequestKind& kind : kinds) names.push_back(KindName(kind, extensions));
  // The GL library's own requests are among them.
  ASSERT_THAT(names, testing::Contains(testing::StartsWith("GLX request ")));

  constexpr std::size_t kAtOnce = 4;
  for (std::size_t first = 0; first < kinds.size(); first += kAtOnce) {
    std::vector<pid_t> children;
    for (std::size_t index = first; index < std::min(first + kAtOnce, kinds.size()); ++index) {
      const std::string error_file = (folder.path() / ("stderr" + std::to_string(index))).string();
      children.push_back(
          StartMaking(display.name(), phase, error_file, std::string(kCutAtSwitch) + "=" + KindLine(kinds[index])));
    }
    for (std::size_t index = first; index < first + children.size(); ++index) {
      EXPECT_EQ(WaitForMaking(children[index - first]), 0) << "cut at " << names[index];
      EXPECT_THAT(folder.ReadFile("stderr" + std::to_string(index)),
                  testing::MatchesRegex("The connection to the X display \":[0-9]+\" was lost\\.\n"))
          << "cut at " << names[index];
    }
  }
}

// The first GL window also has SDL load the GL library, which asks the
// display about its extensions and configurations.
TEST(WindowMakingConnectionCut, WhileTheWindowIsMade) { ExpectLossMetAtEveryKind("window"); }

TEST(WindowMakingConnectionCut, WhileItsGlContextIsMade) { ExpectLossMetAtEveryKind("context"); }

}  // namespace
