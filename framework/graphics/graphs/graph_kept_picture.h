// The picture a graph without a file keeps, so that its pixels come back
// after the device is rebuilt.
#pragma once

#include "graphics/graph_record.h"

// A kept picture made before the graph takes the new pixels and handed to
// its image information only once the graph has them, so that a graph
// changes wholly or not at all.
struct KeptPicture {
  BaseImage* image;
  BaseImage* alpha;
};

// Keeps copies of the whole picture (and its alpha image) as the image
// information's kept picture, replacing any kept before; 0 or -1.
int KeepWholePicture(GraphImageInfo* info, BaseImage* image, BaseImage* alpha);
// The image information's kept picture as it will be once the graph shows
// `image`: the picture put in at the graph's place, into a copy of the one
// kept (a cleared one when there is none); a graph that is its whole image
// replaces it. 0, or -1 with nothing made.
int MakeKeptGraphPicture(const GraphRecord* record, BaseImage* image, BaseImage* alpha, KeptPicture* made);
// Replaces the image information's kept picture by `made`.
void TakeKeptPicture(GraphImageInfo* info, KeptPicture made);
void FreeKeptPicture(KeptPicture* picture);
void FreeKeptPicture(GraphImageInfo* info);
