// The limits a test sets on new secondary buffers.
#pragma once

#include "platform/dsound.h"

namespace wqplat {

// DS_OK, or the error of a buffer the limits refuse.
HRESULT CheckSoundBufferLimits(const D_DSBUFFERDESC& description);

}  // namespace wqplat
