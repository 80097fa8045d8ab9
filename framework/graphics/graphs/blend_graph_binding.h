// The blend graph handed to the renderer in use, and taken back from it
// when the graph goes.
#pragma once

#include "graphics/graph_record.h"

// On the software screen the kernels get a weight image of the graph's
// picture; on the device its first texture goes to the blend stage (the
// border values with it, so that a change of them alone rebuilds the blend
// state). Null: no blend graph. 0 or -1.
int ApplyBlendGraph(const GraphRecord* record);
// Hands the blend graph to the renderer again, after a rebuild made the
// renderer's copy of it anew (a new device and its textures, or the
// software screen).
void ReapplyBlendGraph();
// A graph about to be deleted stops being the blend graph, so that nothing
// is left pointing into it and the next draws draw as with no blend graph.
void DropBlendGraph(int graph);
