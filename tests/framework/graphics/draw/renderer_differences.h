// What the comparison of the two renderers forgives: the differences the
// renderers' rules define, each named with the rule in words.
#pragma once

#include <string>
#include <vector>

#include "framework/graphics/draw/renderer_scenes.h"

namespace wqtest {

// How one scene is compared.
struct Leeway {
  bool compared = true;             // false: the renderers may differ anywhere
  int reach = 1;                    // how far a pixel may lie from its match on the other renderer
  int tolerance = 0;                // per channel
  bool ignoreCircleEdges = false;   // the circle's axis points and end rows
  bool ignoreQuadDiagonal = false;  // the edge the two software triangles share
  bool outlineMayDiffer = false;    // a pixel one renderer leaves untouched
  int edgeCoverTolerance = 0;       // added to the tolerance where text's edge lies
  bool ignoreTextLayers = false;    // pixels a glyph covers in part over its edge
  std::vector<std::string> rules;   // the names of the differences that apply
};

// The leeway of a scene on a screen of the colour bits (32 or 16).
Leeway LeewayOf(const Scene& scene, int colourBits);

}  // namespace wqtest
