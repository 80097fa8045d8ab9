// Which function fills each hook of the lower floors.
#include "system/floor_hooks.h"

#include "WqLib.h"
#include "core/base/fatal_exit.h"
#include "core/base/log_file.h"
#include "core/base/screen_properties.h"
#include "core/window/message_pump.h"
#include "graphics/screen/device_rebuild.h"
#include "graphics/screen/font_lifecycle.h"
#include "graphics/screen/screen_window_hooks.h"
#include "media/conversion/graph_sound_decoder.h"
#include "platform/kernel32.h"
#include "sound/graph_conversion_hooks.h"
#include "system/layered_presentation.h"
#include "system/library_startup.h"
#include "system/message_loop.h"
#include "system/window_mode.h"
#include "text/font_system.h"

// Only registers functions and returns nothing. Each Install call fills the hooks one lower floor
// calls back through, so it must run before those floors use them.
void InstallFloorHooks() {
  InstallFatalExitHooks({TerminateLibrary});
  WqInstallAbruptEndHooks({EndUnfinishedLogLine});
  InstallMessagePumpHooks({ProcessWindowMessages, WaitWhileInactive});
  InstallScreenQueryHooks({GetScreenSize});
  // The layered-window update goes into the screen hooks, so the screen floor presents through
  // UpdateLayeredWindowImage by hook rather than directly.
  InstallScreenWindowHooks({SetWindowStyleForMode, GetScreenLogFlag, DrawScreenLog, UpdateLayeredWindowImage});
  InstallFontLifecycleHooks({StartFontSystem, EndFontSystem, SetDefaultFontSize, GetDefaultFontSettings,
                             ReleaseFontCacheGraphs, RebuildAllFonts});
  InstallGraphConversionHooks({ConvertThroughFilterGraph});
  SetRestoreGraphCallback(nullptr);  // restoring graphs from their files
}
