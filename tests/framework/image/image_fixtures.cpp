// Runs the fixture script into a folder that lives as long as the process.
#include "image_fixtures.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "build_paths.h"
#include "core/files/stream_memory.h"
#include "support/temp_dir.h"

namespace wqtest {

namespace {

// Streams the whole file into a string as raw bytes; a file that cannot be opened yields an empty
// string.
std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs the script once, then reads manifest.txt as whitespace-separated records of name,
// extension, bytes per pixel, pitch, tolerance and an alpha flag. Each record loads its image file
// and its .expect file: width and height in the first eight bytes, then RGBA pixels. A failing
// script only adds a failure, so the list may come back empty.
std::vector<ImageFixture> MakeFixtures() {
  // Static, so the folder and the files that fixture.path names outlive this call.
  static TempDir folder;
  std::string command = std::string("python3 '") + wqbuild::kImageFixtureScript + "' '" + folder.path().string() + "'";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "fixture script failed: " << command;
  std::vector<ImageFixture> fixtures;
  std::istringstream manifest(ReadWholeFile(folder.path() / "manifest.txt"));
  ImageFixture fixture;
  int alpha = 0;
  // The loop stops at the first record with a missing or non-numeric field.
  while (manifest >> fixture.name >> fixture.extension >> fixture.bytesPerPixel >> fixture.pitch >> fixture.tolerance >>
         alpha) {
    fixture.alphaChecked = alpha != 0;
    fixture.path = (folder.path() / (fixture.name + "." + fixture.extension)).string();
    fixture.bytes = ReadWholeFile(fixture.path);
    std::string expect = ReadWholeFile(folder.path() / (fixture.name + ".expect"));
    std::memcpy(&fixture.width, expect.data(), 4);
    std::memcpy(&fixture.height, expect.data() + 4, 4);
    fixture.rgba.assign(expect.begin() + 8, expect.end());
    fixtures.push_back(fixture);
  }
  return fixtures;
}

}  // namespace

// Built on the first call only, so the script runs at most once per process.
const std::vector<ImageFixture>& AllImageFixtures() {
  static const std::vector<ImageFixture> fixtures = MakeFixtures();
  return fixtures;
}

std::vector<ImageFixture> ImageFixturesOf(const std::string& extension) {
  std::vector<ImageFixture> selected;
  for (const ImageFixture& fixture : AllImageFixtures()) {
    if (fixture.extension == extension) selected.push_back(fixture);
  }
  return selected;
}

// Gives the first fixture with that name. If none matches, it records a failure and returns a
// default fixture that lives for the process, so the reference stays valid.
const ImageFixture& ImageFixtureNamed(const std::string& name) {
  for (const ImageFixture& fixture : AllImageFixtures()) {
    if (fixture.name == name) return fixture;
  }
  static const ImageFixture none{};
  ADD_FAILURE() << "no fixture " << name;
  return none;
}

// Resets *image first so nothing from an earlier read remains. The stream reads from bytes
// directly, so the string must outlive the reader call.
int ReadImageBytes(ImageReader reader, const std::string& bytes, BaseImage* image) {
  StreamSource source{*GetMemoryStreamFunctions(), OpenMemoryStream(bytes.data(), static_cast<LONG>(bytes.size()))};
  *image = BaseImage{};
  int result = reader(&source, image);
  CloseMemoryStream(source.handle);
  return result;
}

// The size is asserted first so the pixel loops run only on a matching image. Colour channels
// start at -1, so one that GetBaseImagePixel leaves unset fails. Alpha starts at 255 and is
// compared only when alphaChecked is set.
void ExpectImagePixels(BaseImage* image, const ImageFixture& fixture) {
  ASSERT_EQ(image->width, fixture.width);
  ASSERT_EQ(image->height, fixture.height);
  for (int y = 0; y < fixture.height; ++y) {
    for (int x = 0; x < fixture.width; ++x) {
      int rgba[4] = {-1, -1, -1, 255};
      ASSERT_EQ(GetBaseImagePixel(image, x, y, &rgba[0], &rgba[1], &rgba[2], &rgba[3]), 0);
      const std::uint8_t* want = &fixture.rgba[(static_cast<std::size_t>(y) * fixture.width + x) * 4];
      for (int c = 0; c < (fixture.alphaChecked ? 4 : 3); ++c) {
        ASSERT_NEAR(rgba[c], want[c], fixture.tolerance) << "channel " << c << " of pixel (" << x << ", " << y << ")";
      }
    }
  }
}

}  // namespace wqtest
