// Presented frames written as PNG files into the capture folder, each whole
// or not at all.
#include "user32/frame_capture.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/control/control.h"
#include "user32/frame_number.h"
#include "user32/setting_refusal.h"

namespace wqplat {
namespace {

struct CaptureSettings {
  std::set<std::uint64_t> frames;
  std::string folder;
};

struct CaptureState {
  CaptureSettings settings;
  std::mutex lock;
  std::uint64_t presented = 0;
};

CaptureState& State() {
  static CaptureState state;
  return state;
}

// The frames of a list "1,60,300" (empty: none). A replay that asks for a
// frame it can never get would end without it and without a word: such a
// list ends the process with its reason, as an input script's frames do.
std::set<std::uint64_t> ListedFrames(std::string_view list) {
  std::set<std::uint64_t> frames;
  if (list.empty()) return frames;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    std::string why;
    const std::optional<std::uint64_t> frame = ParseFrameNumber(list.substr(start, end - start), &why);
    if (!frame) RefuseReplaySetting("WQ_CAPTURE_FRAMES", why);
    if (*frame == 0) RefuseReplaySetting("WQ_CAPTURE_FRAMES", "frame 0 is never presented: frames count from 1");
    frames.insert(*frame);
    if (end == list.size()) return frames;
    start = end + 1;
  }
}

CaptureSettings ReadSettings() {
  CaptureSettings settings;
  const char* frames = std::getenv("WQ_CAPTURE_FRAMES");
  const char* folder = std::getenv("WQ_CAPTURE_DIR");
  if (frames == nullptr) return settings;
  std::set<std::uint64_t> listed = ListedFrames(frames);
  if (folder == nullptr || folder[0] == '\0') return settings;
  // As "mkdir -p" would: a replay names where its frames go, not what is there.
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure) {
    std::fprintf(stderr, "WQ_CAPTURE_DIR: cannot create the folder %s: %s\n", folder, failure.message().c_str());
    return settings;
  }
  settings.folder = folder;
  settings.frames = std::move(listed);
  return settings;
}

// libpng's default handler would print the error; the caller reports it.
[[noreturn]] void FailPngWrite(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Writes the picture as a PNG file; false with errno saying why.
bool WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPngWrite, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  int failure = 0;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // 0x00RRGGBB words are the bytes B, G, R, 0 in memory.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_set_bgr(png);
    for (int row = 0; row < height; ++row) {
      const std::uint32_t* line = pixels.data() + static_cast<std::size_t>(row) * width;
      png_write_row(png, reinterpret_cast<png_const_bytep>(line));
    }
    png_write_end(png, nullptr);
    written = true;
  } else {
    failure = errno;
  }
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) return false;
  errno = failure;
  return written;
}

// Writes the picture to `path` whole or not at all: it is written under a
// temporary name beside it and takes its name once complete, so that a
// write that fails midway (a full disk) leaves no partial file. False with
// errno saying why.
bool WritePngWhole(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height) {
  const std::string temporary = path + ".part";
  if (WritePng(temporary, pixels, width, height) && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  const int failure = errno;
  std::remove(temporary.c_str());
  errno = failure;
  return false;
}

}  // namespace

void RestartFrameCapture() {
  CaptureSettings settings = ReadSettings();
  CaptureState& state = State();
  std::lock_guard lock(state.lock);
  state.settings = std::move(settings);
  state.presented = 0;
}

void CountPresentedFrame(const FramePixelReader& read_pixels) {
  CaptureState& state = State();
  std::uint64_t number;
  {
    std::lock_guard lock(state.lock);
    number = ++state.presented;
    if (state.settings.frames.count(number) == 0) return;
  }
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  read_pixels(&pixels, &width, &height);
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(number));
  const std::string path = state.settings.folder + "/" + name;
  if (!WritePngWhole(path, pixels, width, height)) {
    std::fprintf(stderr, "WQ_CAPTURE_DIR: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  }
}

}  // namespace wqplat

std::uint64_t WqControlPresentedFrameCount() {
  wqplat::CaptureState& state = wqplat::State();
  std::lock_guard lock(state.lock);
  return state.presented;
}
