// What the comparison of the two renderers forgives: the differences the
// renderers' rules define, each named with the rule in words, and the list
// of scene families still failing for known faults that are being mended.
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
  std::vector<std::string> rules;   // the names of the differences that apply
};

// The leeway of a scene.
Leeway LeewayOf(const Scene& scene);

// A family of scenes that still fails for a known fault (the item
// number, 0 for a fault no issue names yet); its entry goes when the fix
// lands.
struct StillFailing {
  int item;
  const char* what;
  bool (*matches)(const Scene& scene);
  // Scenes that would end the process are not drawn while listed.
  bool notDrawn = false;
};
const std::vector<StillFailing>& StillFailingFamilies();
// The first family listed for the scene, or null.
const StillFailing* StillFailingFor(const Scene& scene);

}  // namespace wqtest
