// The mask screen's objects on the Direct3D device: a render-target texture
// for the saved copy of the draw target and a texture holding the mask
// bytes as alpha.
#pragma once

// Makes the two textures when absent (a missing format or a failed
// creation is fatal).
void CreateDeviceMaskObjects(int width, int height);
void ReleaseDeviceMaskObjects();
