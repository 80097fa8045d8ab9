// The font system's life cycle and its default font: set up at graphics
// start-up, every font deleted at graphics shutdown, all fonts made again
// after a device rebuild, and the default font kept in step with its
// settings.
#pragma once

#include "graphics/screen/font_lifecycle.h"

// Deletes every font and makes the default font again; 0.
int InitFontSystem();
// Makes the default font again when its settings changed; 0.
int RefreshDefaultFont();
