// Which function fills each hook of the lower floors.
#include "system/floor_hooks.h"

#include "WqLib.h"
#include "core/base/fatal_exit.h"
#include "core/base/screen_properties.h"
#include "core/window/message_pump.h"
#include "graphics/screen/font_lifecycle.h"
#include "graphics/screen/screen_window_hooks.h"
#include "media/conversion/graph_sound_decoder.h"
#include "sound/sound_decoder.h"
#include "system/layered_presentation.h"
#include "system/library_startup.h"
#include "system/message_loop.h"
#include "system/window_mode.h"
#include "text/font_system.h"

void InstallFloorHooks() {
  InstallFatalExitHooks({TerminateLibrary});
  InstallMessagePumpHooks({ProcessMessagesAndFrameWork, WaitUntilActive});
  InstallScreenQueries({GetScreenSize, GetScreenColorBits, MakeColor});
  InstallScreenWindowHooks({SetWindowStyleForMode, GetScreenLogFlag, DrawScreenLog, UpdateLayeredWindowImage});
  InstallFontLifecycle({StartFontSystem, EndFontSystem, SetDefaultFontSize, GetDefaultFontSettings,
                        ReleaseFontCacheGraphs, RebuildAllFonts});
  InstallDirectShowConversion(ConvertThroughFilterGraph);
}
