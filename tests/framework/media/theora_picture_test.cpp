// Theora movies in every chroma layout and at a size that is not whole
// blocks, converted by the player and compared with the outside decoder's
// decode of the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "theora_fixture.h"

namespace {

using wqtest::TheoraTest;

// Four flat quadrants (red, blue / yellow, green), so that a pixel given
// another place's chroma shows another colour.
std::string QuadrantSource(int width, int height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  return "-f lavfi -i \"color=c=red:s=" + size +
         ":r=30:d=0.2,format=yuv444p,"
         "drawbox=x=iw/2:y=0:w=iw/2:h=ih/2:color=blue:t=fill,"
         "drawbox=x=0:y=ih/2:w=iw/2:h=ih/2:color=yellow:t=fill,"
         "drawbox=x=iw/2:y=ih/2:w=iw/2:h=ih/2:color=green:t=fill\"";
}

bool RunEncoder(const std::string& arguments) {
  const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
  return std::system(command.c_str()) == 0;
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The outside decoder's planes, in the movie's own layout, give each
// pixel's expected colour by the conversion formula, with the chroma
// sample that covers the pixel in that layout.
TEST_F(TheoraTest, EveryLayoutAndPictureSizeShowsThePictureTheOutsideDecoderDecodes) {
  const struct {
    const char* pixelFormat;
    int width, height;
    int columnsPerChroma, rowsPerChroma;
  } cases[] = {
      {"yuv420p", 64, 48, 2, 2},  {"yuv422p", 64, 48, 2, 1},
      {"yuv444p", 64, 48, 1, 1},  {"yuv420p", 101, 77, 2, 2},  // coded as 112 x 80
      {"yuv422p", 101, 77, 2, 1}, {"yuv444p", 101, 77, 1, 1},
  };
  wqtest::TempDir dir;
  for (const auto& c : cases) {
    const std::string name = std::string(c.pixelFormat) + "_" + std::to_string(c.width);
    SCOPED_TRACE(name);
    const std::filesystem::path movie = dir.path() / (name + ".ogv");
    const std::filesystem::path reference = dir.path() / (name + ".yuv");
    ASSERT_TRUE(RunEncoder(QuadrantSource(c.width, c.height) + " -pix_fmt " + c.pixelFormat +
                           " -c:v libtheora -q:v 10 -f ogg '" + movie.string() + "'"));
    ASSERT_TRUE(RunEncoder("-i '" + movie.string() + "' -frames:v 1 -f rawvideo -pix_fmt " + c.pixelFormat + " '" +
                           reference.string() + "'"));
    const std::vector<unsigned char> planes = ReadBytes(reference);
    const int uvWidth = (c.width + c.columnsPerChroma - 1) / c.columnsPerChroma;
    const int uvHeight = (c.height + c.rowsPerChroma - 1) / c.rowsPerChroma;
    const std::size_t lumaBytes = static_cast<std::size_t>(c.width) * c.height;
    const std::size_t chromaBytes = static_cast<std::size_t>(uvWidth) * uvHeight;
    ASSERT_EQ(planes.size(), lumaBytes + 2 * chromaBytes);

    ASSERT_NE(Open(movie.string()), nullptr);
    TheoraMovieInfo info{};
    GetTheoraMovieInfo(context_, &info);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    const BaseImage& image = context_->frameImage;
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    int mismatches = 0;
    for (int row = 0; row < c.height; ++row) {
      for (int column = 0; column < c.width; ++column) {
        const std::size_t chroma =
            static_cast<std::size_t>(row / c.rowsPerChroma) * uvWidth + column / c.columnsPerChroma;
        const double y = (planes[static_cast<std::size_t>(row) * c.width + column] - 16) * 1.164;
        const double u = planes[lumaBytes + chroma] - 128;
        const double v = planes[lumaBytes + chromaBytes + chroma] - 128;
        auto channel = [](double value) { return std::clamp(static_cast<int>(value), 0, 255); };
        const int want[3] = {channel(y + 2.018 * u), channel(y - 0.391 * u - 0.813 * v), channel(y + 1.596 * v)};
        const auto* got = static_cast<const unsigned char*>(image.pixels) + row * image.pitch + 4 * column;
        for (int i = 0; i < 3; ++i) {
          if (std::abs(got[i] - want[i]) > 1 && ++mismatches <= 5) {
            ADD_FAILURE() << "column " << column << " row " << row << " byte " << i << ": " << int{got[i]}
                          << " against " << want[i];
          }
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
    Close();
  }
}

}  // namespace
