// The main thread's side of a Theora movie: moving the current frame
// (the decoding thread follows it) and reading the movie's facts.
#include <algorithm>

#include "media/theora_context.h"

void PauseTheoraDecoding(TheoraContext* c) {
  c->pauseTicket = c->pauseTicket == INT32_MAX ? 1 : c->pauseTicket + 1;
  c->pauseRequest = c->pauseTicket;
  SetEvent(c->wake);
  while (c->pauseAck != c->pauseTicket || c->threadState != kTheoraPaused) Sleep(0);
}

void ResumeTheoraDecoding(TheoraContext* c) {
  c->pauseRequest = 0;
  SetEvent(c->wake);
}

int SeekTheoraMovie(TheoraContext* c, int frame) {
  if (frame == c->currentFrame) return 0;
  c->imageConverted = 0;
  c->surfaceConverted = 0;
  PauseTheoraDecoding(c);
  // The last frame at most: a frame past it has no page to seek from.
  frame = static_cast<int>(std::clamp<std::int64_t>(frame, 0, c->frameCount - 1));
  c->currentFrame = frame;
  c->seekTarget = frame;
  c->seekRequest = 1;
  ResumeTheoraDecoding(c);
  return 0;
}

int AdvanceTheoraMovie(TheoraContext* c, int frames) {
  if (frames < 1) return 0;
  c->currentFrame = static_cast<int>((c->currentFrame + static_cast<std::int64_t>(frames)) % c->frameCount);
  c->imageConverted = 0;
  c->surfaceConverted = 0;
  SetEvent(c->wake);  // the frames behind the new current one make room
  return 0;
}

int GetTheoraMovieInfo(const TheoraContext* c, TheoraMovieInfo* info) {
  info->frameRate = static_cast<double>(c->info.fps_numerator) / static_cast<double>(c->info.fps_denominator);
  info->frameCount = static_cast<int>(c->frameCount);
  info->width = static_cast<int>(c->info.frame_width);
  info->height = static_cast<int>(c->info.frame_height);
  return 0;
}

// The legacy header names the coded frame width and height, and the shown
// picture frame_width and frame_height, its offsets counted from the top.
YuvPictureArea TheoraPictureArea(const TheoraContext* c) {
  return {static_cast<std::int32_t>(c->info.offset_x), static_cast<std::int32_t>(c->info.offset_y),
          static_cast<std::int32_t>(c->info.frame_width), static_cast<std::int32_t>(c->info.frame_height)};
}

int GetTheoraCurrentFrame(const TheoraContext* c) { return c->currentFrame; }
