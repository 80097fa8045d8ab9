// The optional outputs of the present: the on-screen log drawn over the
// frame, and the frame handed to the layered window in place of the
// ordinary present.
#include "WqLib.h"
#include "core/window/window_system_state.h"
#include "graphics/render_state.h"
#include "graphics/screen/draw_target.h"
#include "graphics/screen/present_screen.h"
#include "graphics/screen/screen_mode.h"
#include "graphics/screen/screen_window_hooks.h"
#include "graphics/screen/vsync_wait.h"

void DrawScreenLogOverlay() {
  if (!ScreenWindow().screenLogEnabled()) return;
  const RECT area = DrawAreaRequest;
  const int mode = static_cast<int>(BlendMode), param = static_cast<int>(BlendParam);
  const std::uint32_t bright = DrawBright;
  SetDrawArea(0, 0, Screen().width, Screen().height);
  SetBlendMode(0, 0);
  SetDrawBrightnessPacked(kDrawBrightWhite);
  ScreenWindow().drawScreenLog();
  SetDrawArea(area.left, area.top, area.right, area.bottom);
  SetBlendMode(mode, param);
  SetDrawBrightnessPacked(bright);
}

bool IsLayeredWindowMode() { return WindowSystem().transparentWindow != 0; }

void PresentThroughLayeredWindow() {
  if (IsVSyncWaitOn()) WaitVerticalBlank();
  const int target = GetDrawTarget();
  if (target != kBackScreen) SelectDrawTarget(kBackScreen);
  BaseImage screen{};
  const RECT whole{0, 0, Screen().width, Screen().height};
  if (LockDrawScreen(&whole, &screen) == 0) {
    ScreenWindow().updateLayeredWindow(&screen, nullptr, 0);
    UnlockDrawScreen();
  }
  if (target != kBackScreen) SelectDrawTarget(target);
}
