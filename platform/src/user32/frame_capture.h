// Frames written to disk as they are presented, for replays: the layer reads
// WQ_CAPTURE_FRAMES (presented frame numbers, "1,60,300") and WQ_CAPTURE_DIR
// (the folder, made when missing) from its environment, as an operating
// system would.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace wqplat {

// When a program run begins (program_run.h): reads the settings again and
// counts frames from 1 again. A list naming a frame that is none (negative,
// not decimal digits, past 64 bits, or 0) ends the process with exit code 2
// and one line on stderr saying why, as an input script's frame does.
void RestartFrameCapture();

// Counts one presented frame of a window (numbers start at 1 in each
// program run, over every window of the process) and, when its number is listed, calls read_pixels
// for the frame (0x00RRGGBB rows, top-down) and writes it as
// "frame_<number>.png" with six digits. Pixels are read only for listed
// frames, as reading them back may cost a copy from the GPU.
using FramePixelReader = std::function<void(std::vector<std::uint32_t>* pixels, int* width, int* height)>;
void CountPresentedFrame(const FramePixelReader& read_pixels);

}  // namespace wqplat
