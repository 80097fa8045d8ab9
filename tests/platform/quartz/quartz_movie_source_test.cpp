// The platform's movie source in a filter graph: the frames it delivers,
// whole and exact, and seeking through the graph.
#include <gtest/gtest.h>

#include <algorithm>

#include "quartz_media_files.h"
#include "quartz_test_filters.h"

namespace {

using wqtest::CreateGraph;
using wqtest::Query;
using wqtest::TestSink;

constexpr int kWidth = 66;  // rows of 198 bytes, padded to 200
constexpr int kHeight = 48;
constexpr int kPitch = 200;
constexpr int kFrames = 10;
constexpr LONGLONG kDuration = 4'000'000;  // ten frames at 25 a second

// Red over blue, so row order shows.
std::string MakeMovie(const wqtest::MediaFolder& folder, const char* name, const char* codec) {
  return folder.Make(
      std::string("-f lavfi -i color=c=red:size=") + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
          ":rate=25,drawbox=x=0:y=24:w=66:h=24:color=blue:t=fill -frames:v 10 -pix_fmt yuv420p -c:v " + codec,
      name);
}

int FilterCount(D_IGraphBuilder* graph) {
  D_IEnumFilters* filters = nullptr;
  graph->EnumFilters(&filters);
  int count = 0;
  D_IBaseFilter* filter = nullptr;
  while (filters->Next(1, &filter, nullptr) == S_OK) {
    ++count;
    filter->Release();
  }
  filters->Release();
  return count;
}

// A graph with the test's renderer, ready to render a movie into it.
struct MovieGraph {
  MovieGraph() : graph(CreateGraph()), sink(new TestSink(wqtest::Rgb24Video)) {
    graph->AddFilter(sink, u"MovieRenderer");
    control = Query<D_IMediaControl>(graph, D_IID_IMediaControl);
    seeking = Query<D_IMediaSeeking>(graph, D_IID_IMediaSeeking);
    events = Query<D_IMediaEvent>(graph, D_IID_IMediaEvent);
  }
  ~MovieGraph() {
    events->Release();
    seeking->Release();
    control->Release();
    EXPECT_EQ(graph->Release(), 0u);
    EXPECT_EQ(sink->Release(), 0u);
    CoUninitialize();
  }
  LONG RunToCompletion() {
    EXPECT_EQ(control->Run(), S_OK);
    LONG code = 0;
    EXPECT_EQ(events->WaitForCompletion(20'000, &code), S_OK);
    return code;
  }

  D_IGraphBuilder* graph;
  TestSink* sink;
  D_IMediaControl* control;
  D_IMediaSeeking* seeking;
  D_IMediaEvent* events;
};

TEST(QuartzMovieSource, RenderFileDeliversBottomUpRgb24FramesToTheRendererInTheGraph) {
  wqtest::MediaFolder folder;
  for (const auto& [name, codec] : {std::pair{"movie.mp4", "mpeg4"}, std::pair{"movie.webm", "libvpx"}}) {
    SCOPED_TRACE(name);
    MovieGraph movie;
    ASSERT_EQ(movie.graph->RenderFile(wqtest::WindowsPath(MakeMovie(folder, name, codec)).c_str(), nullptr), S_OK);
    EXPECT_EQ(FilterCount(movie.graph), 2);  // the source and the test's renderer
    const auto* info = reinterpret_cast<const D_VIDEOINFOHEADER*>(movie.sink->connected.pbFormat);
    EXPECT_EQ(info->bmiHeader.biWidth, kWidth);
    EXPECT_EQ(info->bmiHeader.biHeight, kHeight);
    EXPECT_EQ(info->bmiHeader.biBitCount, 24);

    LONGLONG duration = 0;
    EXPECT_EQ(movie.seeking->GetDuration(&duration), S_OK);
    EXPECT_NEAR(duration, kDuration, 400'000);
    EXPECT_EQ(movie.RunToCompletion(), D_EC_COMPLETE);

    const auto frames = movie.sink->Received();
    ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(frames[0].start, 0);
    EXPECT_EQ(frames[1].start, 400'000);
    for (const auto& frame : frames) ASSERT_EQ(frame.bytes.size(), static_cast<size_t>(kPitch * kHeight));
    // Bytes are blue, green, red; the first row in the buffer is the bottom one.
    const auto& bytes = frames[0].bytes;
    const size_t top = static_cast<size_t>(kPitch) * (kHeight - 1) + 3 * 10;
    EXPECT_GT(bytes[top + 2], 200);
    EXPECT_LT(bytes[top + 0], 60);
    EXPECT_GT(bytes[3 * 10 + 0], 200);
    EXPECT_LT(bytes[3 * 10 + 2], 60);
  }
}

// Pausing the graph cues it, as a graph is cued before it runs: the pause
// completes once the renderer holds the first frame, which it renders
// first when the graph runs.
TEST(QuartzMovieSource, PausingTheGraphCuesTheFirstFrameAtTheRenderer) {
  wqtest::MediaFolder folder;
  MovieGraph movie;
  ASSERT_EQ(movie.graph->RenderFile(wqtest::WindowsPath(MakeMovie(folder, "movie.mp4", "mpeg4")).c_str(), nullptr),
            S_OK);
  EXPECT_EQ(movie.control->Pause(), S_FALSE) << "the renderer waits for its first frame";
  D_OAFilterState state = D_State_Stopped;
  EXPECT_EQ(movie.control->GetState(20'000, &state), S_OK);
  EXPECT_EQ(state, D_State_Paused);
  EXPECT_EQ(movie.sink->ReceivedCount(), 0u) << "held while paused, not rendered";
  EXPECT_EQ(movie.RunToCompletion(), D_EC_COMPLETE);
  const auto frames = movie.sink->Received();
  ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames));
  EXPECT_EQ(frames[0].start, 0);
}

// The scaler writes 8 pixels at a time; widths that are not a multiple of
// 8 must still arrive whole, up to the last column.
TEST(QuartzMovieSource, EveryColumnOfAnyWidthArrives) {
  wqtest::MediaFolder folder;
  constexpr int kRows = 16;
  for (const int width : {66, 100, 102, 854}) {
    SCOPED_TRACE(width);
    const std::string size = std::to_string(width) + "x" + std::to_string(kRows);
    const std::string path =
        folder.Make("-f lavfi -i color=c=red:size=" + size + ":rate=25,drawbox=x=0:y=8:w=" + std::to_string(width) +
                        ":h=8:color=blue:t=fill -frames:v 1 -pix_fmt yuv420p -c:v mpeg4 -q:v 2",
                    "movie" + std::to_string(width) + ".mp4");
    MovieGraph movie;
    ASSERT_EQ(movie.graph->RenderFile(wqtest::WindowsPath(path).c_str(), nullptr), S_OK);
    EXPECT_EQ(movie.RunToCompletion(), D_EC_COMPLETE);
    const auto frames = movie.sink->Received();
    ASSERT_EQ(frames.size(), 1u);
    const size_t pitch = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    ASSERT_EQ(frames[0].bytes.size(), pitch * kRows);
    // Bottom-up: the blue half comes first in the buffer.
    for (int row = 0; row < kRows; ++row) {
      const bool blue = row < kRows / 2;
      for (int column = 0; column < width; ++column) {
        const unsigned char* pixel = &frames[0].bytes[pitch * row + 3 * column];
        ASSERT_GT(pixel[blue ? 0 : 2], 200) << "row " << row << " column " << column;
        ASSERT_LT(pixel[blue ? 2 : 0], 60) << "row " << row << " column " << column;
      }
    }
  }
}

// A delivered frame (bottom-up, rows padded to 4 bytes) against picture
// `index` of the outside decoder's top-down BGR24 output.
void ExpectPicture(const wqtest::ReceivedSample& frame, const std::vector<unsigned char>& want, size_t index, int width,
                   int rows) {
  const size_t row = static_cast<size_t>(width) * 3;
  const size_t pitch = (row + 3) & ~size_t{3};
  ASSERT_EQ(frame.bytes.size(), pitch * rows);
  ASSERT_LE((index + 1) * row * rows, want.size());
  for (int y = 0; y < rows; ++y) {
    const unsigned char* got = &frame.bytes[pitch * (rows - 1 - y)];
    const unsigned char* expected = &want[(index * rows + y) * row];
    const auto differs = std::mismatch(got, got + row, expected);
    ASSERT_EQ(differs.first, got + row) << "row " << y << " byte " << differs.first - got;
  }
}

// Every frame of a moving colour picture, in both filter-graph codecs and at
// widths that are not whole blocks, is byte for byte the outside decoder's
// BGR24 picture. MPEG-1 program streams stamp only some packets, and ffmpeg
// guesses their length short (the 6-frame one at 854 at 0.12 s, the
// 25-frame one at 0.56 s): every frame still arrives, and the length is the
// pictures' own.
TEST(QuartzMovieSource, EveryFrameIsTheOutsideDecodersPictureExactly) {
  wqtest::MediaFolder folder;
  constexpr int kRows = 18;
  const struct {
    const char* codec;
    const char* file;
    int width;
    int frames;
  } cases[] = {
      {"-c:v mpeg4 -q:v 3", ".mp4", 100, 6},
      {"-c:v mpeg4 -q:v 3", ".mp4", 102, 6},
      {"-c:v mpeg4 -q:v 3", ".mp4", 854, 6},
      {"-c:v mpeg1video -q:v 3 -f mpeg", ".mpg", 100, 6},
      {"-c:v mpeg1video -q:v 3 -f mpeg", ".mpg", 102, 6},
      {"-c:v mpeg1video -q:v 3 -f mpeg", ".mpg", 854, 6},
      {"-c:v mpeg1video -q:v 3 -f mpeg", ".mpg", 100, 25},
  };
  for (const auto& c : cases) {
    const std::string name = "movie" + std::to_string(c.width) + "x" + std::to_string(c.frames) + c.file;
    SCOPED_TRACE(name);
    const std::string size = std::to_string(c.width) + "x" + std::to_string(kRows);
    const std::string path = folder.Make("-f lavfi -i testsrc=size=" + size + ":rate=25 -frames:v " +
                                             std::to_string(c.frames) + " -pix_fmt yuv420p " + c.codec,
                                         name);
    const std::vector<unsigned char> want = wqtest::ReadWholeFile(
        folder.Make("-i '" + path + "' -sws_flags bilinear -f rawvideo -pix_fmt bgr24", name + ".bgr"));
    MovieGraph movie;
    ASSERT_EQ(movie.graph->RenderFile(wqtest::WindowsPath(path).c_str(), nullptr), S_OK);
    LONGLONG duration = 0;
    EXPECT_EQ(movie.seeking->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, c.frames * 400'000);
    EXPECT_EQ(movie.RunToCompletion(), D_EC_COMPLETE);
    const auto frames = movie.sink->Received();
    ASSERT_EQ(want.size(), static_cast<size_t>(c.frames) * c.width * 3 * kRows);
    ASSERT_EQ(frames.size(), static_cast<size_t>(c.frames));
    for (size_t frame = 0; frame < frames.size(); ++frame) {
      EXPECT_EQ(frames[frame].start, static_cast<LONGLONG>(frame) * 400'000) << "frame " << frame;
      ASSERT_NO_FATAL_FAILURE(ExpectPicture(frames[frame], want, frame, c.width, kRows)) << "frame " << frame;
    }
  }
}

TEST(QuartzMovieSource, SeekingThroughTheGraphRestartsFromTheNewPosition) {
  wqtest::MediaFolder folder;
  MovieGraph movie;
  ASSERT_EQ(movie.graph->RenderFile(wqtest::WindowsPath(MakeMovie(folder, "movie.mp4", "mpeg4")).c_str(), nullptr),
            S_OK);
  LONGLONG position = 2'000'000;
  EXPECT_EQ(
      movie.seeking->SetPositions(&position, D_AM_SEEKING_AbsolutePositioning, nullptr, D_AM_SEEKING_NoPositioning),
      S_OK);
  EXPECT_EQ(movie.RunToCompletion(), D_EC_COMPLETE);
  auto frames = movie.sink->Received();
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[0].start, 0);  // stream time begins at the sought position
  LONGLONG current = 0;
  LONGLONG stop = 0;
  EXPECT_EQ(movie.seeking->GetCurrentPosition(&current), S_OK);
  EXPECT_EQ(movie.seeking->GetStopPosition(&stop), S_OK);
  EXPECT_EQ(current, stop);

  // A movie that ended plays again from the start when set back to 0 while
  // the graph still runs, as a looping movie does.
  position = 0;
  EXPECT_EQ(
      movie.seeking->SetPositions(&position, D_AM_SEEKING_AbsolutePositioning, nullptr, D_AM_SEEKING_NoPositioning),
      S_OK);
  LONG code = 0;
  EXPECT_EQ(movie.events->WaitForCompletion(20'000, &code), S_OK);
  EXPECT_EQ(code, D_EC_COMPLETE);
  EXPECT_EQ(movie.sink->ReceivedCount(), 5u + kFrames);
  EXPECT_EQ(movie.control->Stop(), S_OK);
}

// An MPEG program stream has no index: its seek lands where the stamps it
// finds say, which can be past the key picture the decoder needs (one in
// twelve here). The pictures still begin at the sought position, each the
// outside decoder's own.
TEST(QuartzMovieSource, AnMpegProgramStreamSeeksToTheRightPicture) {
  wqtest::MediaFolder folder;
  constexpr int kColumns = 100;
  constexpr int kRows = 18;
  constexpr size_t kPictures = 50;
  const std::string path = folder.Make(
      "-f lavfi -i testsrc=size=100x18:rate=25 -frames:v 50 -pix_fmt yuv420p -g 12 -c:v mpeg1video -q:v 3 -f mpeg",
      "movie.mpg");
  const std::vector<unsigned char> want = wqtest::ReadWholeFile(
      folder.Make("-i '" + path + "' -sws_flags bilinear -f rawvideo -pix_fmt bgr24", "movie.bgr"));
  for (const size_t first : {size_t{10}, size_t{25}, size_t{49}}) {
    SCOPED_TRACE("from picture " + std::to_string(first));
    MovieGraph movie;
    ASSERT_EQ(movie.graph->RenderFile(wqtest::WindowsPath(path).c_str(), nullptr), S_OK);
    LONGLONG position = static_cast<LONGLONG>(first) * 400'000;
    EXPECT_EQ(
        movie.seeking->SetPositions(&position, D_AM_SEEKING_AbsolutePositioning, nullptr, D_AM_SEEKING_NoPositioning),
        S_OK);
    EXPECT_EQ(movie.RunToCompletion(), D_EC_COMPLETE);
    const auto frames = movie.sink->Received();
    ASSERT_EQ(frames.size(), kPictures - first);
    for (size_t frame = 0; frame < frames.size(); ++frame) {
      EXPECT_EQ(frames[frame].start, static_cast<LONGLONG>(frame) * 400'000) << "frame " << frame;
      ASSERT_NO_FATAL_FAILURE(ExpectPicture(frames[frame], want, first + frame, kColumns, kRows)) << "frame " << frame;
    }
  }
}

// A stop set through the graph holds.
TEST(QuartzMovieSource, AStopSetThroughTheGraphHolds) {
  wqtest::MediaFolder folder;
  const std::string path =
      folder.Make("-f lavfi -i testsrc=size=100x18:rate=25 -frames:v 25 -c:v mpeg1video -f mpeg", "movie.mpg");
  MovieGraph movie;
  ASSERT_EQ(movie.graph->RenderFile(wqtest::WindowsPath(path).c_str(), nullptr), S_OK);
  LONGLONG stop = 8'000'000;
  EXPECT_EQ(movie.seeking->SetPositions(nullptr, D_AM_SEEKING_NoPositioning, &stop, D_AM_SEEKING_AbsolutePositioning),
            S_OK);
  EXPECT_EQ(movie.RunToCompletion(), D_EC_COMPLETE);
  const auto frames = movie.sink->Received();
  ASSERT_EQ(frames.size(), 20u);
  EXPECT_EQ(frames.back().start, 7'600'000);
  LONGLONG reported = 0;
  EXPECT_EQ(movie.seeking->GetStopPosition(&reported), S_OK);
  EXPECT_EQ(reported, stop);
}

TEST(QuartzMovieSource, WithoutARendererOfTheCallersTheVideoEndsInTheDefaultOne) {
  wqtest::MediaFolder folder;
  D_IGraphBuilder* graph = CreateGraph();
  ASSERT_EQ(graph->RenderFile(wqtest::WindowsPath(MakeMovie(folder, "movie.mp4", "mpeg4")).c_str(), nullptr), S_OK);
  EXPECT_EQ(FilterCount(graph), 2);
  wqtest::RunToCompletion(graph);
  EXPECT_EQ(graph->Release(), 0u);
  CoUninitialize();
}

TEST(QuartzMovieSource, RenderFileRefusesWhatIsNotAMovieAndLeavesTheGraphAsItWas) {
  wqtest::MediaFolder folder;
  const struct {
    const char* what;
    std::string path;
    HRESULT expected;
  } cases[] = {
      {"garbage", folder.Write("garbage.mp4", std::vector<unsigned char>(4096, 0x5A)), D_VFW_E_UNKNOWN_FILE_TYPE},
      {"a picture", folder.Make("-f lavfi -i color=c=red:size=32x32 -frames:v 1", "picture.png"),
       D_VFW_E_UNKNOWN_FILE_TYPE},
      {"a picture in a movie container",
       folder.Make("-f lavfi -i color=c=red:size=32x32 -frames:v 1 -c:v mjpeg", "picture.jpg"),
       D_VFW_E_UNKNOWN_FILE_TYPE},
      {"sound only", folder.Make("-f lavfi -i sine=frequency=440:duration=0.5 -c:a mp2", "sound.mp2"),
       D_VFW_E_UNSUPPORTED_STREAM},
      {"no file", folder.Write("gone.mp4", {}) + ".missing", HRESULT_FROM_WIN32(2)},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.what);
    MovieGraph movie;
    EXPECT_EQ(movie.graph->RenderFile(wqtest::WindowsPath(entry.path).c_str(), nullptr), entry.expected);
    EXPECT_EQ(FilterCount(movie.graph), 1);
    EXPECT_EQ(movie.sink->connections, 0);
  }
}

}  // namespace
