// Playing a 640 x 480 Theora movie frame by frame into 32-bit BGRA: the
// movie player (its decoding thread stocks frames ahead, the main thread
// moves the current frame and converts it) beside libtheora's decoder with
// libswscale's conversion on the same file, read the same way. The two
// sides run in alternating blocks of the movie's whole length, so that
// both see the same machine load; each block's process CPU time (all
// threads) and wall time are taken per frame. Then the CPU an open movie
// costs while it stands still with its stock full. The movie is made by
// ffmpeg when the benchmark starts.
extern "C" {
#include <libswscale/swscale.h>
}
#include <ogg/ogg.h>
#include <sys/resource.h>
#include <theora/theora.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <type_traits>
#include <vector>

#include "core/files/file_access_table.h"
#include "media/theora_context.h"
#include "support/block_timing.h"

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
  // Until the thread has stocked the last frame of the window ahead and
  // waits, so that a block's time holds all the decoding it caused.
  void WaitUntilIdle() const {
    const int last = static_cast<int>((context_->currentFrame + context_->stockSize - 1) % context_->frameCount);
    auto stocked = [&] {
      for (int i = 0; i < context_->stockSize; ++i)
        if (context_->stock[i].used && context_->stock[i].frame == last) return true;
      return false;
    };
    while (!stocked() || context_->threadState != kTheoraStockFull) SleepSeconds(50e-6);
  }

 private:
  const FileAccessTable* files_;
  FileHandle file_ = 0;
  TheoraContext* context_ = nullptr;
};

// libtheora's decoder on the file read in 4,096-byte pieces, libswscale
// converting each frame to BGRA; back to the start at the end of the file.
class PeerPlayer {
 public:
  explicit PeerPlayer(const std::string& path) : path_(path), bgra_(static_cast<std::size_t>(kWidth) * kHeight * 4) {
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
  }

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
  std::vector<std::uint8_t> bgra_;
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

template <typename Player>
void RunBlock(Player& player, int frames, wqbench::Samples* samples) {
  wqbench::TimeBlock(
      frames,
      [&] {
        for (int frame = 0; frame < frames; ++frame) player.ShowNextFrame();
        if constexpr (std::is_same_v<Player, OurPlayer>) player.WaitUntilIdle();
      },
      samples);
}

double RusageCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main() {
  const std::string path = MakeMovie();
  OurPlayer ours(path);
  PeerPlayer peer(path);
  if (path.empty() || !ours.Ready() || !peer.Ready()) {
    std::fprintf(stderr, "the movie could not be made or opened\n");
    return 1;
  }
  const int frames = ours.Frames();
  ours.WaitUntilIdle();
  wqbench::Samples ourSamples, peerSamples, warmUp;
  RunBlock(ours, frames, &warmUp);
  RunBlock(peer, frames, &warmUp);
  for (int block = 0; block < kBlocks; ++block) {
    RunBlock(ours, frames, &ourSamples);
    RunBlock(peer, frames, &peerSamples);
  }
  std::printf("%d blocks of %d frames, 640 x 480, decoded and converted to BGRA\n", kBlocks, frames);
  wqbench::PrintBlockComparison("movie player vs libtheora + libswscale", "frame", ourSamples, peerSamples);

  // Standing still with a full stock, the movie's thread waits for a request.
  ours.WaitUntilIdle();
  const double cpu = RusageCpuSeconds(), wall = wqbench::WallSeconds();
  SleepSeconds(2);
  std::printf("open movie standing still: %.3f%% of a core over %.1f s\n",
              100 * (RusageCpuSeconds() - cpu) / (wqbench::WallSeconds() - wall), wqbench::WallSeconds() - wall);
  return 0;
}
