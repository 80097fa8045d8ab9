// Theora movies in every chroma layout, with and without sound, at a size
// that is not whole blocks, played frame by frame through the player and
// compared byte for byte with the plain conversion model applied to the
// outside decoder's decode of the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/media/theora_fixture.h"
#include "framework/media/yuv_reference.h"
#include "support/temp_dir.h"

namespace {

using wqtest::ChromaLayout;
using wqtest::TheoraTest;

constexpr int kFrames = 15;  // half a second at 30 frames a second, a key frame every 6

bool RunEncoder(const std::string& arguments) {
  const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
  return std::system(command.c_str()) == 0;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Frame `index` of a raw decode made of whole pictures of that size.
wqtest::PlanarPicture FrameOf(const std::vector<std::uint8_t>& raw, int width, int height, ChromaLayout layout,
                              int index) {
  wqtest::PlanarPicture picture(width, height, layout);
  const std::size_t frameBytes = picture.y.size() + 2 * picture.u.size();
  auto at = raw.begin() + static_cast<std::ptrdiff_t>(frameBytes * index);
  for (auto* plane : {&picture.y, &picture.u, &picture.v}) {
    std::copy_n(at, plane->size(), plane->begin());
    at += static_cast<std::ptrdiff_t>(plane->size());
  }
  return picture;
}

// The converted frame's rows against the expected rows of blue, green,
// red and 255, byte for byte.
void ExpectPicture(const BaseImage& image, const std::vector<std::uint8_t>& want) {
  const std::size_t rowBytes = 4 * static_cast<std::size_t>(image.width);
  for (int row = 0; row < image.height; ++row) {
    const auto* got = static_cast<const std::uint8_t*>(image.pixels) + row * image.pitch;
    const auto differs = std::mismatch(got, got + rowBytes, want.begin() + static_cast<std::ptrdiff_t>(rowBytes * row));
    ASSERT_EQ(differs.first, got + rowBytes)
        << "row " << row << " pixel " << (differs.first - got) / 4 << " byte " << (differs.first - got) % 4 << ": "
        << int{*differs.first} << " against " << int{*differs.second};
  }
}

struct MovieCase {
  const char* pixelFormat;
  ChromaLayout layout;
  int width, height;
  const char* sound;  // the Vorbis track's length in seconds, or none
};

std::string Describe(const MovieCase& c) {
  return std::string(c.pixelFormat) + "_" + std::to_string(c.width) + "x" + std::to_string(c.height) + "_sound_" +
         (c.sound ? c.sound : "none");
}

// Half a second of a moving test picture (colour bars, a gradient, a counter),
// with a sine tone when the case has sound; the coded frame is padded to
// whole 16 x 16 blocks, so 101 x 77 puts the picture at offsets in a larger
// frame. The outside decoder's frames, uncropped (the coded frame) and
// cropped (the picture), are compared with each frame the player shows.
TEST_F(TheoraTest, EveryFrameOfEveryLayoutShowsTheOutsideDecodersPictureExactly) {
  const MovieCase cases[] = {
      {"yuv420p", ChromaLayout::k420, 64, 48, "1"},      {"yuv422p", ChromaLayout::k422, 64, 48, "1"},
      {"yuv444p", ChromaLayout::k444, 64, 48, "1"},      {"yuv420p", ChromaLayout::k420, 101, 77, "1"},
      {"yuv422p", ChromaLayout::k422, 101, 77, nullptr}, {"yuv444p", ChromaLayout::k444, 101, 77, nullptr},
      {"yuv420p", ChromaLayout::k420, 64, 48, "0.1"},  // the sound ends long before the picture
  };
  wqtest::TempDir dir;
  for (const MovieCase& c : cases) {
    const std::string name = Describe(c);
    SCOPED_TRACE(name);
    const std::filesystem::path movie = dir.path() / (name + ".ogv");
    const std::filesystem::path coded = dir.path() / (name + ".coded");
    const std::filesystem::path shown = dir.path() / (name + ".shown");
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string sound =
        c.sound ? std::string(" -f lavfi -i sine=frequency=330:duration=") + c.sound + " -c:a libvorbis" : "";
    ASSERT_TRUE(RunEncoder("-f lavfi -i testsrc=s=" + size + ":r=30:d=0.5" + sound + " -pix_fmt " + c.pixelFormat +
                           " -c:v libtheora -q:v 8 -g 6 -f ogg '" + movie.string() + "'"));
    const std::string raw = " -f rawvideo -pix_fmt " + std::string(c.pixelFormat) + " '";
    ASSERT_TRUE(RunEncoder("-apply_cropping 0 -i '" + movie.string() + "' -i '" + movie.string() + "' -map 0:v" + raw +
                           coded.string() + "' -map 1:v" + raw + shown.string() + "'"));
    const std::vector<std::uint8_t> codedFrames = ReadBytes(coded);
    const std::vector<std::uint8_t> shownFrames = ReadBytes(shown);

    ASSERT_NE(Open(movie.string()), nullptr);
    TheoraMovieInfo info{};
    GetTheoraMovieInfo(context_, &info);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    ASSERT_EQ(info.frameCount, kFrames);
    const int codedWidth = static_cast<int>(context_->info.width);
    const int codedHeight = static_cast<int>(context_->info.height);
    const wqtest::PlanarPicture codedSize(codedWidth, codedHeight, c.layout);
    ASSERT_EQ(codedFrames.size(), kFrames * (codedSize.y.size() + 2 * codedSize.u.size()));
    const YuvPictureArea area = TheoraPictureArea(context_);
    const wqtest::PictureRect rect{area.x, area.y, area.width, area.height};
    ASSERT_EQ(rect.width, c.width);
    ASSERT_EQ(rect.height, c.height);

    const BaseImage& image = context_->frameImage;
    for (int frame = 0; frame < kFrames; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      const wqtest::PlanarPicture planes = FrameOf(codedFrames, codedWidth, codedHeight, c.layout, frame);
      // The picture lies in the coded frame where the player takes it from.
      const wqtest::PlanarPicture picture = FrameOf(shownFrames, c.width, c.height, c.layout, frame);
      for (int row = 0; row < c.height; ++row)
        ASSERT_TRUE(std::equal(picture.y.begin() + row * c.width, picture.y.begin() + (row + 1) * c.width,
                               planes.y.begin() + (rect.y + row) * codedWidth + rect.x))
            << "luma row " << row;

      if (frame > 0) AdvanceTheoraMovie(context_, 1);
      const std::vector<std::uint8_t> want = wqtest::ReferenceXrgb(planes, rect);
      // Every kernel the processor has converts the same frame, widest first;
      // frame 0 came converted by the widest.
      const int widest = static_cast<int>(WidestYuvKernel());
      for (int kernel = widest; kernel >= 0; --kernel) {
        SCOPED_TRACE("kernel " + std::to_string(kernel));
        UseYuvKernel(static_cast<YuvKernel>(kernel));
        if (kernel < widest) context_->imageConverted = 0;
        ASSERT_EQ(ConvertTheoraFrame(context_, 1, 0), frame == 0 && kernel == widest ? 0 : 1);
        ASSERT_NO_FATAL_FAILURE(ExpectPicture(image, want));
      }
    }
    Close();
  }
}

// A large movie at high quality: still noise over a moving picture makes
// key frames of about 260 KB, five Ogg pages each, and the page a key frame
// came out of holds only its end. Seeks to the middle (the key frame there
// and a frame after it) show what the outside decoder makes of them.
TEST_F(TheoraTest, SeeksIntoKeyFramesThatSpanPagesShowTheOutsideDecodersFrame) {
  constexpr int kWidth = 640, kHeight = 480, kKeyFrame = 30;
  wqtest::TempDir dir;
  const std::filesystem::path movie = dir.path() / "large.ogv", decoded = dir.path() / "large.yuv";
  ASSERT_TRUE(
      RunEncoder("-f lavfi -i \"testsrc2=s=640x480:r=30:d=2,format=yuv420p,noise=alls=30\" -c:v libtheora "
                 "-q:v 10 -g 30 -keyint_min 30 -f ogg '" +
                 movie.string() + "'"));
  ASSERT_TRUE(RunEncoder("-i '" + movie.string() + "' -f rawvideo -pix_fmt yuv420p '" + decoded.string() + "'"));
  const std::vector<std::uint8_t> frames = ReadBytes(decoded);

  ASSERT_NE(Open(movie.string()), nullptr);
  ASSERT_EQ(context_->frameCount, 2 * kKeyFrame);
  ASSERT_TRUE(context_->keyFrames[kKeyFrame]);
  // The page the key frame came out of continues a packet begun before it.
  int page = 0;
  while (context_->pages[page].firstFrame + context_->pages[page].frameCount <= kKeyFrame) ++page;
  const std::vector<std::uint8_t> bytes = ReadBytes(movie);
  ASSERT_EQ(bytes[static_cast<std::size_t>(context_->pages[page].offset) + 5] & 1, 1) << "not a continued page";

  for (const int frame : {kKeyFrame, kKeyFrame + 15}) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    SeekTheoraMovie(context_, frame);
    ASSERT_EQ(ConvertTheoraFrame(context_, 1, 0), 1);
    const wqtest::PlanarPicture planes = FrameOf(frames, kWidth, kHeight, ChromaLayout::k420, frame);
    ASSERT_NO_FATAL_FAILURE(
        ExpectPicture(context_->frameImage, wqtest::ReferenceXrgb(planes, {0, 0, kWidth, kHeight})));
  }
}

}  // namespace
