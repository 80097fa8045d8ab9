// Playing a 640 x 480 Theora movie frame by frame into 32-bit BGRA beside
// libtheora's decoder with libswscale's conversion on the same file, read
// the same way, in alternating blocks of the movie's whole length, so that
// all sides see the same machine load; each block's process CPU time (all
// threads, the decoding thread's included) and wall time are taken per
// frame. Two comparisons:
// - the movie player on its own (its decoding thread stocks frames ahead,
//   the main thread moves the current frame and converts it) against the
//   peer decoding and converting: the same work frame for frame;
// - the public path: a graph loaded from the movie with LoadGraph, started
//   as window activation starts a movie that was playing (no public call
//   starts a fresh movie), and drawn with DrawGraph onto the software
//   screen once per frame of the virtual clock, against the peer that also
//   copies each converted frame onto a screen buffer. The public path does
//   one piece of work more that the peer has no counterpart for: the
//   converted picture is copied into the graph's own image before the graph
//   is drawn; the output says so.
// The player's comparison runs before the library starts, so that the
// library's own threads are not in its process CPU time. After each
// comparison, the CPU that the movie costs while it stands still: the
// player open with its stock full, then the started library with the
// movie graph paused. The movie is made by ffmpeg when the benchmark
// starts; the library needs a display (run under xvfb-run).
extern "C" {
#include <libswscale/swscale.h>
}
#include <ogg/ogg.h>
#include <theora/theora.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "WqLib.h"
#include "core/files/file_access_table.h"
#include "graphics/graph_record.h"
#include "media/movie_record.h"
#include "media/theora_context.h"
#include "platform/control/control.h"
#include "support/block_timing.h"
#include "support/frame_bench.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBlocks = 15;

std::string MakeMovie() {
  std::string file = "/tmp/wq_theora_bench_640x480.ogv";
  const std::string command =
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=s=640x480:r=30:d=4 -pix_fmt yuv420p "
      "-c:v libtheora -q:v 7 -g 60 -f ogg " +
      file;
  if (std::system(command.c_str()) != 0) file.clear();
  return file;
}

void SleepSeconds(double seconds) {
  const timespec span{static_cast<time_t>(seconds), static_cast<long>((seconds - static_cast<time_t>(seconds)) * 1e9)};
  nanosleep(&span, nullptr);
}

// Until the thread has stocked the last frame of the window ahead and
// waits, so that a block's time holds all the decoding it caused.
void WaitUntilStocked(const TheoraContext* context) {
  const int last = static_cast<int>((context->currentFrame + context->stockSize - 1) % context->frameCount);
  auto stocked = [&] {
    for (int i = 0; i < context->stockSize; ++i)
      if (context->stock[i].used && context->stock[i].frame == last) return true;
    return false;
  };
  while (!stocked() || context->threadState != kTheoraStockFull) SleepSeconds(50e-6);
}

// The movie player on the file through the framework's plain file set.
class OurPlayer {
 public:
  explicit OurPlayer(const std::string& path) : files_(GetPlainFileSet()) {
    BuildYuvToRgbTables();
    file_ = files_->open(("C:" + path).c_str(), 0, 1, 0);
    if (file_ != 0) context_ = OpenTheoraMovie(files_, file_, 10);
  }
  ~OurPlayer() {
    if (context_ != nullptr) CloseTheoraMovie(context_);
    if (file_ != 0) files_->close(file_);
  }
  bool Ready() const { return context_ != nullptr; }
  int Frames() const { return static_cast<int>(context_->frameCount); }
  void ShowNextFrame() {
    AdvanceTheoraMovie(context_, 1);
    ConvertTheoraFrame(context_, 1, 0);
  }
  void WaitUntilIdle() const { WaitUntilStocked(context_); }

 private:
  const FileAccessTable* files_;
  FileHandle file_ = 0;
  TheoraContext* context_ = nullptr;
};

// The movie as a user plays it: a graph of the started library on the
// software screen, drawn once per frame of the virtual clock.
class PublicMovie {
 public:
  explicit PublicMovie(const std::string& path) {
    SetLogDisabled(1);
    static wqbench::ScratchFolder folder("wq_theora_decode_bench");
    SetUseHardwareRenderer(0);
    SetWaitVSync(0);
    WqControlEnableVirtualClock(true);
    if (StartLibrary() != 0 || SelectDrawTarget(-2) != 0 || SetScreenMode(kWidth, kHeight, 32, 60) != 0) return;
    started_ = true;
    graph_ = LoadGraph(("C:" + path).c_str(), 0);
    if (graph_ < 0) return;
    movie_ = FindGraphRecord(graph_)->movie;
    MovieRecord* record = GetMovieRecord(movie_);
    if (record == nullptr || !record->theora) return;
    context_ = record->theoraContext;
    TheoraMovieInfo info{};
    GetTheoraMovieInfo(context_, &info);
    frameUs_ = 1e6 / info.frameRate;
    // Marked as playing and looping, then started the way activation
    // starts it; half a frame on, so that each frame's time falls inside it.
    record->playType = 2;
    record->playing = 1;
    ResumeAllMovies();
    advancedUs_ = static_cast<std::uint64_t>(frameUs_ / 2);
    WqControlAdvanceVirtualClock(advancedUs_);
  }
  ~PublicMovie() {
    if (graph_ >= 0) DeleteGraph(graph_);
    if (started_) EndLibrary();
    WqControlEnableVirtualClock(false);
  }
  bool Ready() const { return context_ != nullptr; }
  void ShowNextFrame() {
    ++frames_;
    const auto due = static_cast<std::uint64_t>(frameUs_ * (static_cast<double>(frames_) + 0.5));
    WqControlAdvanceVirtualClock(due - advancedUs_);
    advancedUs_ = due;
    DrawGraph(0, 0, graph_, 0);
  }
  void WaitUntilIdle() const { WaitUntilStocked(context_); }
  void Pause() const { PauseMovie(movie_, 0); }
  // Whether the clock moved the movie on by exactly the frames drawn.
  bool ShowedEveryFrame() const { return GetTheoraCurrentFrame(context_) == frames_ % context_->frameCount; }

 private:
  bool started_ = false;
  int graph_ = -1;
  int movie_ = -1;
  TheoraContext* context_ = nullptr;
  double frameUs_ = 0;
  std::int64_t frames_ = 0;
  std::uint64_t advancedUs_ = 0;
};

// libtheora's decoder on the file read in 4,096-byte pieces, libswscale
// converting each frame to BGRA; back to the start at the end of the file.
class PeerPlayer {
 public:
  PeerPlayer(const std::string& path, bool drawsToScreen)
      : path_(path),
        drawsToScreen_(drawsToScreen),
        bgra_(static_cast<std::size_t>(kWidth) * kHeight * 4),
        screen_(bgra_.size()) {
    scaler_ = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR,
                             nullptr, nullptr, nullptr);
    ready_ = scaler_ != nullptr && Start();
  }
  ~PeerPlayer() {
    Clear();
    sws_freeContext(scaler_);
  }
  bool Ready() const { return ready_; }
  void ShowNextFrame() {
    yuv_buffer picture{};
    if (!Decode(&picture)) {
      Start();
      Decode(&picture);
    }
    const std::uint8_t* planes[3] = {picture.y, picture.u, picture.v};
    const int strides[3] = {picture.y_stride, picture.uv_stride, picture.uv_stride};
    std::uint8_t* out[1] = {bgra_.data()};
    const int outStride[1] = {kWidth * 4};
    sws_scale(scaler_, planes, strides, 0, kHeight, out, outStride);
    if (drawsToScreen_) std::memcpy(screen_.data(), bgra_.data(), bgra_.size());
  }
  void WaitUntilIdle() const {}

 private:
  bool Start() {
    Clear();
    file_ = std::fopen(path_.c_str(), "rb");
    if (file_ == nullptr) return false;
    ogg_sync_init(&sync_);
    theora_info_init(&info_);
    theora_comment_init(&comment_);
    for (int headers = 0; headers < 3; ++headers)
      if (!NextPacket() || theora_decode_header(&info_, &comment_, &packet_) != 0) return false;
    return theora_decode_init(&decoder_, &info_) == 0;
  }
  bool Decode(yuv_buffer* picture) {
    if (!NextPacket()) return false;
    theora_decode_packetin(&decoder_, &packet_);
    return theora_decode_YUVout(&decoder_, picture) == 0;
  }
  bool NextPacket() {
    for (;;) {
      if (streamReady_ && ogg_stream_packetout(&stream_, &packet_) > 0) return true;
      if (ogg_sync_pageout(&sync_, &page_) > 0) {
        if (!streamReady_) {
          ogg_stream_init(&stream_, ogg_page_serialno(&page_));
          streamReady_ = true;
        }
        ogg_stream_pagein(&stream_, &page_);
        continue;
      }
      const std::size_t read = std::fread(ogg_sync_buffer(&sync_, 4096), 1, 4096, file_);
      if (read == 0) return false;
      ogg_sync_wrote(&sync_, static_cast<long>(read));
    }
  }
  void Clear() {
    if (file_ == nullptr) return;
    if (streamReady_) ogg_stream_clear(&stream_);
    theora_clear(&decoder_);
    theora_comment_clear(&comment_);
    theora_info_clear(&info_);
    ogg_sync_clear(&sync_);
    std::fclose(file_);
    file_ = nullptr;
    streamReady_ = false;
  }

  std::string path_;
  bool drawsToScreen_;
  std::vector<std::uint8_t> bgra_;
  std::vector<std::uint8_t> screen_;
  SwsContext* scaler_ = nullptr;
  bool ready_ = false;
  std::FILE* file_ = nullptr;
  bool streamReady_ = false;
  ogg_sync_state sync_{};
  ogg_stream_state stream_{};
  ogg_page page_{};
  ogg_packet packet_{};
  theora_info info_{};
  theora_comment comment_{};
  theora_state decoder_{};
};

// Shows `frames` frames and waits for the player's threads to settle.
template <typename Player>
auto FramesOf(Player& player, int frames) {
  return [&player, frames] {
    for (int frame = 0; frame < frames; ++frame) player.ShowNextFrame();
    player.WaitUntilIdle();
  };
}

// Alternating blocks of `ours` and `peer`, after one block of each to warm up.
template <typename Ours, typename Peer>
void Compare(const char* what, Ours& ours, Peer& peer, int frames) {
  wqbench::Samples ourSamples, peerSamples;
  wqbench::TimeInTurns(frames, kBlocks, FramesOf(ours, frames), FramesOf(peer, frames), &ourSamples, &peerSamples);
  wqbench::PrintBlockComparison(what, "frame", ourSamples, peerSamples);
}

// The process CPU over two seconds of standing still, in % of a core.
void PrintStandingStill(const char* what) {
  const double cpu = wqbench::ProcessCpuSeconds(), wall = wqbench::WallSeconds();
  SleepSeconds(2);
  std::printf("%s: %.3f%% of a core over %.1f s\n", what,
              100 * (wqbench::ProcessCpuSeconds() - cpu) / (wqbench::WallSeconds() - wall),
              wqbench::WallSeconds() - wall);
}

}  // namespace

int main() {
  const std::string path = MakeMovie();
  if (path.empty()) {
    std::fprintf(stderr, "the movie could not be made\n");
    return 1;
  }
  PeerPlayer peer(path, false), drawingPeer(path, true);
  int frames = 0;
  {
    // The player alone, before the library starts threads of its own.
    OurPlayer ours(path);
    if (!ours.Ready() || !peer.Ready() || !drawingPeer.Ready()) {
      std::fprintf(stderr, "the movie could not be opened\n");
      return 1;
    }
    frames = ours.Frames();
    ours.WaitUntilIdle();
    std::printf("%d blocks of %d frames, 640 x 480, decoded and converted to BGRA\n", kBlocks, frames);
    Compare("movie player vs libtheora + libswscale", ours, peer, frames);
    // Standing still with a full stock, the movie's thread waits for a request.
    ours.WaitUntilIdle();
    PrintStandingStill("open movie standing still");
  }
  PublicMovie movie(path);
  if (!movie.Ready()) {
    std::fprintf(stderr, "the library did not start or the movie graph did not load\n");
    return 1;
  }
  movie.WaitUntilIdle();
  Compare("LoadGraph + DrawGraph vs the same + copy to screen", movie, drawingPeer, frames);
  std::printf("  (the public path also copies each converted frame into the graph's image)\n");
  if (!movie.ShowedEveryFrame()) std::printf("  the public path did not show the frames one by one: not comparable\n");
  movie.Pause();
  movie.WaitUntilIdle();
  PrintStandingStill("started library with a paused movie graph");
  return 0;
}
