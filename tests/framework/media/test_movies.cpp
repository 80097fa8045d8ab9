/*
 * Builds the test movies by running ffmpeg through the shell and caches them under
 * media_test_movies in the current directory, so only the first request for a movie pays for
 * encoding. For each movie the code picks a file name and builds an encoder command that writes a
 * process-private file, which is then renamed into place. The frame-number pattern written by the
 * encoder is read back from converted frames by ShownFrameNumber, and WindowsPathOf maps a cached
 * path onto drive C:.
 */
#include "framework/media/test_movies.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace wqtest {

namespace {

// The frame number in the top 24 rows, flat grey below.
const char kPattern[] = "geq=lum='if(lt(Y\\,8)\\,if(bitand(N\\,pow(2\\,floor(X/8)))\\,235\\,16)\\,128)':cb=128:cr=128";

const char* SoundSeconds(TestMovie movie) {
  // The default case covers kToneSound at 3 seconds, the length of the pictures; movies without
  // sound never ask.
  switch (movie) {
    case TestMovie::kWithSound: return "4";
    case TestMovie::kShortSound: return "1";
    default: return "3";
  }
}

// One second of kSolidMovieColor.
std::string SolidSource() {
  char color[16];
  // kSolidMovieColor 0xC87828 prints as "0xC87828", ten bytes with the terminator, within the
  // buffer.
  std::snprintf(color, sizeof(color), "0x%06X", static_cast<unsigned>(kSolidMovieColor));
  return std::string("color=c=") + color + ":s=128x96:r=30:d=1,format=yuv420p";
}

std::string EncoderCommand(TestMovie movie, const std::string& out) {
  const std::string quiet = "ffmpeg -nostdin -hide_banner -loglevel error -y ";
  // A key frame every 30 frames gives key frames 0, 30 and 60 in a 90-frame movie.
  const std::string theora = " -c:v libtheora -q:v 10 -g 30 -keyint_min 30 -page_duration 100000 -f ogg ";
  switch (movie) {
    case TestMovie::kSilent:
      return quiet + "-f lavfi -i \"color=c=gray:s=128x96:r=30:d=3,format=yuv420p," + kPattern + "\"" + theora + out;
    case TestMovie::kWithSound:
    case TestMovie::kShortSound:
    case TestMovie::kToneSound:
      return quiet + "-f lavfi -i \"color=c=gray:s=128x96:r=30:d=3,format=yuv420p," + kPattern +
             "\" -f lavfi -i sine=frequency=440:duration=" + SoundSeconds(movie) + theora + "-c:a libvorbis " + out;
    case TestMovie::kVorbisOnly:
      return quiet + "-f lavfi -i sine=frequency=440:duration=1 -c:a libvorbis -f ogg " + out;
    case TestMovie::kLarge: return quiet + "-f lavfi -i \"testsrc=s=640x480:r=30:d=2,format=yuv420p\"" + theora + out;
    case TestMovie::kMpeg4:
      return quiet + "-f lavfi -i \"color=c=gray:s=128x96:r=30:d=3,format=yuv420p," + kPattern +
             "\" -c:v mpeg4 -q:v 1 -g 30 -f mp4 " + out;
    case TestMovie::kMpeg1:
      return quiet + "-f lavfi -i \"color=c=gray:s=128x96:r=30:d=3,format=yuv420p," + kPattern +
             "\" -c:v mpeg1video -q:v 1 -mbd rd -g 30 -f mpeg " + out;
    case TestMovie::kSolidTheora: return quiet + "-f lavfi -i \"" + SolidSource() + "\"" + theora + out;
    case TestMovie::kSolidMpeg4: return quiet + "-f lavfi -i \"" + SolidSource() + "\" -c:v mpeg4 -q:v 1 -f mp4 " + out;
  }
  // Reached only for a value outside the enumeration.
  return {};
}

const char* FileName(TestMovie movie) {
  switch (movie) {
    case TestMovie::kSilent: return "silent.ogv";
    case TestMovie::kWithSound: return "sound.ogv";
    case TestMovie::kShortSound: return "short_sound.ogv";
    case TestMovie::kToneSound: return "tone_sound.ogv";
    case TestMovie::kVorbisOnly: return "vorbis.ogg";
    case TestMovie::kLarge: return "large.ogv";
    case TestMovie::kMpeg4: return "silent.mp4";
    case TestMovie::kMpeg1: return "silent.mpg";
    case TestMovie::kSolidTheora: return "solid.ogv";
    case TestMovie::kSolidMpeg4: return "solid.mp4";
  }
  return "";
}

}  // namespace

std::string TestMoviePath(TestMovie movie) {
  const std::filesystem::path folder = std::filesystem::absolute("media_test_movies");
  const std::filesystem::path path = folder / FileName(movie);
  // An existing file is reused without checking that it is complete; only a file that was renamed
  // into place after a successful encode gets here.
  if (std::filesystem::exists(path)) return path.string();
  std::filesystem::create_directories(folder);
  // Parallel tests may make the same movie: each writes its own file and
  // renames it into place.
  const std::string partial = path.string() + "." + std::to_string(getpid()) + ".part";
  const std::string command = EncoderCommand(movie, "\"" + partial + "\"");
  // A failed encode returns an empty path and skips the rename.
  if (std::system(command.c_str()) != 0) return {};
  std::filesystem::rename(partial, path);
  return path.string();
}

std::string TestMovieBytes(TestMovie movie) {
  std::ifstream in(TestMoviePath(movie), std::ios::binary);
  std::ostringstream bytes;
  // If the movie could not be made, the file does not open and the result is an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

int ShownFrameNumber(const BaseImage& image) {
  auto green = [&](int x, int y) {
    // X8R8G8B8 pixels sit in memory as blue, green, red, padding, so byte 4x+1 is the green of
    // pixel x.
    return static_cast<const std::uint8_t*>(image.pixels)[static_cast<std::size_t>(y) * image.pitch + 4 * x + 1];
  };
  int number = 0;
  // Samples the middle of each 8-pixel column at row 4: 128 pixels wide gives 16 bits, where green
  // above 200 sets a bit, 50 or below clears it, and anything between (such as 128) gives -1.
  for (int bit = 0; bit < image.width / 8; ++bit) {
    const int value = green(8 * bit + 4, 4);
    if (value > 200) {
      number |= 1 << bit;
    } else if (value > 50) {
      return -1;
    }
  }
  // Every seventh pixel eight rows from the bottom must be within 12 of 130 green.
  for (int x = 0; x < image.width; x += 7)
    if (std::abs(green(x, image.height - 8) - 130) > 12) return -1;
  return number;
}

std::string WindowsPathOf(const std::string& linuxPath) {
  // "/tmp/a.ogv" becomes "C:\tmp\a.ogv".
  std::string path = "C:" + linuxPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

}  // namespace wqtest
