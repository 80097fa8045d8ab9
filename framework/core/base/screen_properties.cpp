// The screen queries' hooks and their answer before graphics installs its
// own.
#include "core/base/screen_properties.h"

namespace {

constinit int g_recordedWidth = 640;
constinit int g_recordedHeight = 480;

int RecordedScreenSize(int* width, int* height) {
  if (width) *width = g_recordedWidth;
  if (height) *height = g_recordedHeight;
  return 0;
}

constinit ScreenQueryHooks g_hooks{RecordedScreenSize};

}  // namespace

void InstallScreenQueryHooks(const ScreenQueryHooks& hooks) { g_hooks = hooks; }

const ScreenQueryHooks& ScreenQueries() { return g_hooks; }

void RecordScreenSize(int width, int height) {
  g_recordedWidth = width;
  g_recordedHeight = height;
}
