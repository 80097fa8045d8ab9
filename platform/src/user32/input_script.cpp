// Input scripts: reading and checking a script's lines, and applying its
// frames as the keyboard is read.
#include "user32/input_script.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kernel32/system_clock.h"
#include "platform/control/control.h"
#include "platform/user32.h"
#include "user32/frame_number.h"
#include "user32/setting_refusal.h"
#include "user32/shown_text.h"

namespace wqplat {
namespace {

constexpr std::uint64_t kFramesPerSecond = 60;
// Enough of a key name or a path to recognise it in a refusal.
constexpr std::size_t kShownNameCharacters = 40;
constexpr std::size_t kShownPathCharacters = 100;
// Editors may save a script with the UTF-8 byte-order mark, which no one
// sees: it is no part of the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct ScriptFrame {
  std::uint64_t frame;
  std::vector<BYTE> keys;
};

struct RunningScript {
  HWND window;
  std::uint64_t start_us;
  std::vector<ScriptFrame> frames;
  std::size_t next = 0;
  std::vector<BYTE> held;
};

std::mutex script_lock;
std::optional<RunningScript> running;

struct NamedKey {
  const char* name;
  BYTE virtual_key;
};
constexpr NamedKey kNamedKeys[] = {
    {"UP", VK_UP},           {"DOWN", VK_DOWN},   {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT}, {"RETURN", VK_RETURN},
    {"ESCAPE", VK_ESCAPE},   {"SPACE", VK_SPACE}, {"TAB", VK_TAB},       {"BACK", VK_BACK},   {"SHIFT", VK_SHIFT},
    {"CONTROL", VK_CONTROL}, {"MENU", VK_MENU},   {"DELETE", VK_DELETE}, {"HOME", VK_HOME},   {"END", VK_END},
    {"PRIOR", VK_PRIOR},     {"NEXT", VK_NEXT},   {"INSERT", VK_INSERT},
};

// The number lowest..highest after the prefix, written as the key's name is
// (F1, not F01), or -1.
int NumberAfter(const std::string& name, const std::string& prefix, int lowest, int highest) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  const std::string digits = name.substr(prefix.size());
  if (!IsPlainDecimal(digits) || digits.size() > 2 || (digits.size() > 1 && digits[0] == '0')) return -1;
  int number = std::atoi(digits.c_str());
  return number >= lowest && number <= highest ? number : -1;
}

std::optional<BYTE> VirtualKeyOfName(const std::string& name) {
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
    return static_cast<BYTE>(name[0]);
  }
  for (const NamedKey& key : kNamedKeys) {
    if (name == key.name) return key.virtual_key;
  }
  if (int f = NumberAfter(name, "F", 1, 12); f > 0) return static_cast<BYTE>(VK_F1 + f - 1);
  if (int n = NumberAfter(name, "NUMPAD", 0, 9); n >= 0) return static_cast<BYTE>(VK_NUMPAD0 + n);
  return std::nullopt;
}

// The script's frames, or nothing with `error` saying where and why, such
// as: line 3: unknown key name "ENTER".
std::optional<std::vector<ScriptFrame>> ParseScript(std::istream& input, std::string* error) {
  std::vector<ScriptFrame> frames;
  std::string line;
  for (int number = 1; std::getline(input, line); ++number) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    std::string why;
    const std::optional<std::uint64_t> frame = ParseFrameNumber(word, &why);
    if (!frame) {
      *error = where + why;
      return std::nullopt;
    }
    if (!frames.empty() && *frame < frames.back().frame) {
      *error = where + "frame " + std::to_string(*frame) + " comes after frame " + std::to_string(frames.back().frame);
      return std::nullopt;
    }
    ScriptFrame entry{*frame, {}};
    while (words >> word) {
      auto key = VirtualKeyOfName(word);
      if (!key) {
        *error = where + "unknown key name \"" + ShownText(word, kShownNameCharacters) + "\"";
        return std::nullopt;
      }
      entry.keys.push_back(*key);
    }
    frames.push_back(std::move(entry));
  }
  return frames;
}

std::uint64_t ScriptFrameAt(std::uint64_t now_us, std::uint64_t start_us) {
  return (now_us - start_us) * kFramesPerSecond / 1'000'000;
}

bool Holds(const std::vector<BYTE>& keys, BYTE key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

}  // namespace

void ApplyDueInputScript() {
  HWND window;
  std::vector<std::pair<BYTE, bool>> changes;
  {
    std::lock_guard lock(script_lock);
    if (!running) return;
    std::uint64_t frame_now = ScriptFrameAt(NowUs(), running->start_us);
    window = running->window;
    while (running->next < running->frames.size() && running->frames[running->next].frame <= frame_now) {
      const std::vector<BYTE>& keys = running->frames[running->next++].keys;
      for (BYTE key : running->held) {
        if (!Holds(keys, key)) changes.emplace_back(key, false);
      }
      for (BYTE key : keys) {
        if (!Holds(running->held, key)) changes.emplace_back(key, true);
      }
      running->held = keys;
    }
  }
  // Outside the lock: injecting reaches the window's thread, which may read
  // the keyboard in turn.
  for (auto [key, down] : changes) WqControlInjectKey(window, key, down);
}

}  // namespace wqplat

namespace wqplat {
namespace {

// The whole file, or nothing with `reason` saying why. A folder opens but
// cannot be read, so its read fails here rather than passing for an empty
// script.
std::optional<std::string> ReadWholeFile(const char* path, std::string* reason) {
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    *reason = std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(file, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *reason = std::strerror(errno);
      close(file);
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(file);
  return text;
}

// The frames of the script file, or nothing with `error` saying why.
std::optional<std::vector<ScriptFrame>> ReadScriptFile(const char* path, std::string* error) {
  if (path == nullptr) path = "";
  std::string reason;
  std::optional<std::string> text = ReadWholeFile(path, &reason);
  const std::string shown_path = ShownText(path, kShownPathCharacters);
  if (!text) {
    *error = "cannot read the script " + shown_path + ": " + reason;
    return std::nullopt;
  }
  if (text->starts_with(kByteOrderMark)) text->erase(0, kByteOrderMark.size());
  std::istringstream lines(*text);
  auto frames = ParseScript(lines, error);
  if (!frames) *error = shown_path + ", " + *error;
  return frames;
}

void StartScript(HWND window, std::vector<ScriptFrame> frames, std::uint64_t start_us) {
  {
    std::lock_guard lock(script_lock);
    running = RunningScript{window, start_us, std::move(frames), 0, {}};
  }
  ApplyDueInputScript();
}

// Half a frame before the last vertical blank of the 60 Hz grid (blank k at
// ceil(k * 1e6 / 60) us): a program that reads the keyboard just after
// each blank then reads every frame of the script in its middle, so that
// work of varying length before the read (a sound started, a wait for a
// thread) cannot move a read into the next frame of the script.
std::uint64_t FrameCentredStart(std::uint64_t now_us) {
  const std::uint64_t last_blank_index = now_us * kFramesPerSecond / 1'000'000;
  const std::uint64_t last_blank = (last_blank_index * 1'000'000 + kFramesPerSecond - 1) / kFramesPerSecond;
  const std::uint64_t half_frame = 1'000'000 / kFramesPerSecond / 2;
  return last_blank - half_frame;
}

}  // namespace
}  // namespace wqplat

bool WqControlStartInputScript(HWND window, const char* path) {
  std::string error;
  auto frames = wqplat::ReadScriptFile(path, &error);
  if (!frames) return false;
  wqplat::StartScript(window, std::move(*frames), wqplat::NowUs());
  return true;
}

void WqControlStopInputScript() {
  std::lock_guard lock(wqplat::script_lock);
  wqplat::running.reset();
}

std::int64_t WqControlInputScriptFrame() {
  std::lock_guard lock(wqplat::script_lock);
  if (!wqplat::running) return -1;
  const std::uint64_t now = wqplat::VirtualClockEnabled() ? wqplat::PeekVirtualClockUs() : wqplat::NowUs();
  return static_cast<std::int64_t>(wqplat::ScriptFrameAt(now, wqplat::running->start_us));
}

bool WqControlAppendInputScript(const char* lines) {
  std::istringstream text(lines ? lines : "");
  std::string error;
  auto frames = wqplat::ParseScript(text, &error);
  std::lock_guard lock(wqplat::script_lock);
  if (!frames || !wqplat::running) return false;
  std::vector<wqplat::ScriptFrame>& script = wqplat::running->frames;
  if (!frames->empty() && !script.empty() && frames->front().frame < script.back().frame) return false;
  script.insert(script.end(), frames->begin(), frames->end());
  return true;
}

namespace wqplat {

void StartEnvironmentInputScript(HWND window) {
  const char* path = std::getenv("WQ_INPUT_SCRIPT");
  if (path == nullptr || path[0] == '\0') return;
  std::string error;
  auto frames = ReadScriptFile(path, &error);
  // A replay without its keys would run on with nobody at the keyboard:
  // the program ends as for a wrong command line.
  if (!frames) RefuseReplaySetting("WQ_INPUT_SCRIPT", error);
  StartScript(window, std::move(*frames), FrameCentredStart(NowUs()));
}

}  // namespace wqplat
