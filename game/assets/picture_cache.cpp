// The run's table of loaded pictures, by file name.
#include "picture_cache.h"

#include <cstring>

#include <WqLib.h>

namespace {

// Every picture file the game names, with room to spare; a name beyond it
// is loaded anew each time, as without the table.
constexpr int MAX_PICTURES = 128;
constexpr int MAX_NAME_SIZE = 64;

struct LoadedPicture {
  char fileName[MAX_NAME_SIZE];
  int graph;
};

LoadedPicture g_pictures[MAX_PICTURES];
int g_pictureCount;

}  // namespace

int LoadPicture(const char* fileName) {
  for (int i = 0; i < g_pictureCount; ++i) {
    if (std::strcmp(g_pictures[i].fileName, fileName) == 0) return g_pictures[i].graph;
  }
  const int graph = LoadGraph(fileName, 0);
  if (g_pictureCount < MAX_PICTURES && std::strlen(fileName) < MAX_NAME_SIZE) {
    LoadedPicture& entry = g_pictures[g_pictureCount++];
    std::strcpy(entry.fileName, fileName);
    entry.graph = graph;
  }
  return graph;
}

void ForgetPictures() { g_pictureCount = 0; }
