// vorbisfile's ov_read replaced in the test executable: the framework's
// decoders reach it through this definition, which forwards to the real
// one and, while lies are asked for, turns the lowest bit of the first byte
// a thread other than the asking one reads.
#include "lying_ogg_reads.h"

#include <dlfcn.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<bool> g_lying{false};
// Written before the lies start, and so before any thread they reach.
std::thread::id g_truthfulThread;
thread_local bool t_lied = false;

}  // namespace

extern "C" long ov_read(OggVorbis_File* file, char* buffer, int length, int bigEndian, int word, int sgned,
                        int* bitstream) {
  using RealRead = long (*)(OggVorbis_File*, char*, int, int, int, int, int*);
  static const auto realRead = reinterpret_cast<RealRead>(dlsym(RTLD_NEXT, "ov_read"));
  const long read = realRead(file, buffer, length, bigEndian, word, sgned, bitstream);
  if (read > 0 && g_lying && !t_lied && std::this_thread::get_id() != g_truthfulThread) {
    buffer[0] ^= 1;
    t_lied = true;
  }
  return read;
}

namespace wqtest {

LyingOggReads::LyingOggReads() {
  g_truthfulThread = std::this_thread::get_id();
  g_lying = true;
}

LyingOggReads::~LyingOggReads() { g_lying = false; }

}  // namespace wqtest
