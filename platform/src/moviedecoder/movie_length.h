// The length of a movie whose container only guesses it. MPEG program
// streams stamp some packets alone, and FFmpeg's guess from the stamps it
// finds near the end runs short (0.72 s for a 1 s movie), so the video
// stream's packets are read once, each one a picture.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <string>

namespace wqplat {

// Whether `format` has its length from a guess rather than its headers.
bool LengthIsGuessed(const AVFormatContext& format);

// Where the last picture of the file's best video stream ends, in 100 ns
// units from the file's start, at `frame_rate` pictures a second; 0 when the
// file cannot be read.
int64_t ScanVideoLength(const std::string& path, AVRational frame_rate);

}  // namespace wqplat
