// The screen queries' forwarding and their answers before graphics installs
// its own.
#include "core/base/screen_properties.h"

namespace {

int UnsetScreenSize(int* width, int* height) {
  if (width) *width = 640;
  if (height) *height = 480;
  return 0;
}

int UnsetScreenColorBits() { return 16; }

std::uint32_t Rgb565(int red, int green, int blue) {
  return static_cast<std::uint32_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | ((blue & 0xF8) >> 3));
}

constinit ScreenQueries g_queries{UnsetScreenSize, UnsetScreenColorBits, Rgb565};

}  // namespace

void InstallScreenQueries(const ScreenQueries& queries) { g_queries = queries; }

void QueryScreenSize(int* width, int* height) { g_queries.size(width, height); }

int QueryScreenColorBits() { return g_queries.colorBits(); }

std::uint32_t QueryScreenColor(int red, int green, int blue) { return g_queries.color(red, green, blue); }
