// Sound decoding and streaming against vorbisfile's own read loop, timed
// in alternating blocks (process CPU, all threads, and wall time).
// 1. A 3-minute Ogg Vorbis file decoded whole through the sound handle path
//    (LoadSoundFromMemory, then the handle deleted) against an ov_read loop
//    over the same image in memory into one block.
// 2. Eight looping stream sounds of that file playing for a few seconds on
//    the silent device (its cursors follow the clock; nothing is mixed):
//    the CPU the process spends keeping them fed, streaming thread
//    included, against the CPU ov_read needs to decode the same amount of
//    sound. Our side plays in real time, so only its CPU compares.
// The Ogg file is made once by sox and oggenc in a private temporary folder.
#include <stdlib.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "WqLib.h"
#include "core/base/charset_state.h"
#include "core/base/runtime_libraries.h"
#include "core/window/window_system_state.h"
#include "platform/control/control.h"
#include "platform/ole32.h"
#include "sound/sound_system.h"
#include "support/block_timing.h"

namespace {

constexpr int kDecodeBlocks = 7;
constexpr int kStreamBlocks = 5;
constexpr int kStreams = 8;
constexpr int kStreamSeconds = 3;

std::string MakeOggImage() {
  std::string folder = (std::filesystem::temp_directory_path() / "wq_sound_stream_bench_XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return std::string();
  const std::string base = folder + "/tone";
  const std::string command = "sox -n -r 44100 -c 2 -b 16 " + base +
                              ".wav synth 180 sine 220 sine 330 vol 0.4"
                              " && oggenc -Q -q 3 -o " +
                              base + ".ogg " + base + ".wav";
  std::string bytes;
  if (std::system(command.c_str()) == 0) {
    std::ifstream file(base + ".ogg", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return bytes;
}

struct MemoryOgg {
  const std::string* bytes;
  std::size_t at;
};

size_t ReadMemory(void* destination, size_t size, size_t count, void* data) {
  auto* ogg = static_cast<MemoryOgg*>(data);
  const std::size_t bytes = std::min(size * count, ogg->bytes->size() - ogg->at);
  std::memcpy(destination, ogg->bytes->data() + ogg->at, bytes);
  ogg->at += bytes;
  return size == 0 ? 0 : bytes / size;
}

int SeekMemory(void* data, ogg_int64_t offset, int whence) {
  auto* ogg = static_cast<MemoryOgg*>(data);
  const std::int64_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? static_cast<std::int64_t>(ogg->at)
                                                 : static_cast<std::int64_t>(ogg->bytes->size());
  const std::int64_t target = base + offset;
  if (target < 0 || target > static_cast<std::int64_t>(ogg->bytes->size())) return -1;
  ogg->at = static_cast<std::size_t>(target);
  return 0;
}

long TellMemory(void* data) { return static_cast<long>(static_cast<MemoryOgg*>(data)->at); }

bool OpenMemoryOgg(MemoryOgg* source, OggVorbis_File* file) {
  return ov_open_callbacks(source, file, nullptr, 0, {ReadMemory, SeekMemory, nullptr, TellMemory}) == 0;
}

// Decodes the whole image into one block, as a load keeps it.
std::size_t DecodeWholeWithOvRead(const std::string& image) {
  MemoryOgg source{&image, 0};
  OggVorbis_File file;
  if (!OpenMemoryOgg(&source, &file)) return 0;
  std::vector<char> pcm(static_cast<std::size_t>(ov_pcm_total(&file, -1)) * 4);
  std::size_t filled = 0;
  int section = 0;
  while (filled < pcm.size()) {
    const long read = ov_read(&file, pcm.data() + filled,
                              static_cast<int>(std::min<std::size_t>(4096, pcm.size() - filled)), 0, 2, 1, &section);
    if (read <= 0) break;
    filled += static_cast<std::size_t>(read);
  }
  ov_clear(&file);
  return filled;
}

// Decodes the next `bytes` of an open stream in 4 KB pieces, starting over
// at its end as a looping stream does.
void DecodeStreamPiece(OggVorbis_File* file, std::size_t bytes) {
  char piece[4096];
  int section = 0;
  while (bytes > 0) {
    const long read =
        ov_read(file, piece, static_cast<int>(std::min<std::size_t>(sizeof piece, bytes)), 0, 2, 1, &section);
    if (read <= 0) {
      ov_raw_seek(file, 0);
      continue;
    }
    bytes -= static_cast<std::size_t>(read);
  }
}

// The sound subsystem on the silent device, started with the streaming
// thread (two processors), and ended again.
class StartedSound {
 public:
  StartedSound() {
    WqControlSetSoundDevice(WqSoundDevice::kSilent);
    SetCharSetClass(1);
    SetLogDisabled(1);
    LoadEarlyRuntimeLibraries();
    CoInitialize(nullptr);
    WindowSystem().logicalProcessors = 2;
    InitializeDirectSound();
  }
  ~StartedSound() {
    TerminateDirectSound();
    CoUninitialize();
    FreeRuntimeLibraries();
  }
};

void CompareWholeDecodes(const std::string& image) {
  wqbench::Samples ours, peer;
  bool loaded = true;
  const auto load = [&] {
    const int handle = LoadSoundFromMemory(image.data(), static_cast<int>(image.size()), 1, -1);
    loaded = loaded && handle != -1;
    DeleteSoundHandle(handle, 0);
  };
  const auto ovRead = [&] { loaded = loaded && DecodeWholeWithOvRead(image) != 0; };
  wqbench::TimeInTurns(1, kDecodeBlocks, load, ovRead, &ours, &peer);
  if (!loaded) std::printf("a decode failed: the times below are not comparable\n");
  std::printf("%d blocks, one 3-minute Ogg Vorbis file decoded whole each\n", kDecodeBlocks);
  wqbench::PrintBlockComparison("LoadSoundFromMemory vs ov_read", "file", ours, peer);
}

// Each unit is one second of sound for every stream.
void CompareStreaming(const std::string& image) {
  SetSoundCreateMode(2);
  int handles[kStreams];
  for (int& handle : handles) handle = LoadSoundFromMemory(image.data(), static_cast<int>(image.size()), 1, -1);
  // Stopped and played again with from-top 0, a stream resumes where it
  // stood: each block decodes only what it plays.
  const auto stream = [&] {
    for (int handle : handles) PlaySoundHandle(handle, 3, 0);
    Sleep(kStreamSeconds * 1000);
    for (int handle : handles) StopSoundHandle(handle);
  };
  MemoryOgg sources[kStreams];
  OggVorbis_File files[kStreams];
  for (int i = 0; i < kStreams; ++i) {
    sources[i] = MemoryOgg{&image, 0};
    if (!OpenMemoryOgg(&sources[i], &files[i])) return;
  }
  const auto ovRead = [&] {
    for (OggVorbis_File& file : files) DecodeStreamPiece(&file, std::size_t{44100} * 4 * kStreamSeconds);
  };
  wqbench::Samples ours, peer;
  wqbench::TimeInTurns(kStreamSeconds, kStreamBlocks, stream, ovRead, &ours, &peer);
  for (OggVorbis_File& file : files) ov_clear(&file);
  for (int handle : handles) DeleteSoundHandle(handle, 0);
  SetSoundCreateMode(0);
  std::printf("\n%d blocks of %d looping streams for %d s each\n", kStreamBlocks, kStreams, kStreamSeconds);
  wqbench::PrintBlockComparison("stream sounds vs ov_read", "sound second", ours, peer);
  std::printf("  (our side plays in real time: its wall time is the sound's length, only CPU compares)\n");
}

}  // namespace

int main() {
  const std::string image = MakeOggImage();
  if (image.empty()) {
    std::fprintf(stderr, "sox or oggenc missing\n");
    return 1;
  }
  StartedSound sound;
  CompareWholeDecodes(image);
  CompareStreaming(image);
  return 0;
}
