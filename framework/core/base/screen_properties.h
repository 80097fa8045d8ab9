// What the floors below graphics ask of the screen: its size (the window's
// aspect), its colour depth (memory images made at the screen's depth) and
// its colours (the text input's display colours). Graphics owns the screen;
// the system floor installs graphics' answers at start-up.
#pragma once

#include <cstdint>

struct ScreenQueries {
  int (*size)(int* width, int* height);
  int (*colorBits)();
  std::uint32_t (*color)(int red, int green, int blue);
};

// Until they are installed the answers are those of a screen not yet set:
// 640 x 480 with 16-bit R5G6B5 colours.
void InstallScreenQueries(const ScreenQueries& queries);

void QueryScreenSize(int* width, int* height);
int QueryScreenColorBits();
std::uint32_t QueryScreenColor(int red, int green, int blue);
