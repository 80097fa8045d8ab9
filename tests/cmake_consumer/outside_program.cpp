// A program of its own on the library, given a movie with a sound track
// (a Linux path): it loads the movie as a graph and draws it, then loads
// its sound track and plays it to the end, and says on stdout what it got.
// Both go through the movie decoder module, which it has to find.
#include <cstdio>
#include <string>

#include "WqLib.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s MOVIE\n", argv[0]);
    return 2;
  }
  std::string movie = std::string("C:") + argv[1];
  for (char& c : movie)
    if (c == '/') c = '\\';
  ChangeWindowMode(1);
  if (StartLibrary() != 0) return 1;

  // The graph's size is the frame size the decoder found in the stream.
  const int graph = LoadGraph(movie.c_str(), 0);
  int width = 0;
  int height = 0;
  const bool drawn = graph != -1 && GetGraphSize(graph, &width, &height) == 0 && DrawGraph(0, 0, graph, 0) == 0 &&
                     PresentScreen() == 0;
  std::printf("movie graph: %d x %d, %s\n", width, height, drawn ? "drawn" : "not drawn");

  const int sound = LoadSound(movie.c_str(), 1, -1);
  const bool played = sound != -1 && PlaySoundHandle(sound, 0, 1) == 0;  // returns at the sound's end
  std::printf("sound: %s, %d ms\n", played ? "played" : "not played", GetSoundTotalTime(sound));
  EndLibrary();
  return 0;
}
