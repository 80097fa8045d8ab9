// What the rest of graphics asks of the render-state setters beyond the
// public ones.
#pragma once

// Hands the blend graph to the renderer again, after a rebuild made the
// renderer's copy of it anew (a new device and its textures, or the
// software screen).
void ReapplyBlendGraph();
