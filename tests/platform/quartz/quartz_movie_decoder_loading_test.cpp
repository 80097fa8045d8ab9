// The movie decoder loaded when a movie first needs it: a process that has
// played none has not mapped FFmpeg, and one whose decoder cannot be loaded
// fails to open movies, says why once on stderr, and goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "quartz_media_files.h"
#include "quartz_test_filters.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using wqtest::Query;
using wqtest::TestSink;

constexpr char kMovieSwitch[] = "WQ_TEST_MOVIE";
constexpr char kReportSwitch[] = "WQ_TEST_REPORT";
constexpr char kErrorFileSwitch[] = "WQ_TEST_STDERR";

bool DecoderLibraryMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("libavformat") != std::string::npos) return true;
  }
  return false;
}

// Renders the movie into a graph and plays it through: what RenderFile
// answered, and how many pictures reached the renderer.
std::string PlayMovie(const std::u16string& path) {
  D_IGraphBuilder* graph = wqtest::CreateGraph();
  auto* sink = new TestSink(wqtest::Rgb24Video);
  graph->AddFilter(sink, u"MovieRenderer");
  const HRESULT rendered = graph->RenderFile(path.c_str(), nullptr);
  if (rendered == S_OK) {
    auto* control = Query<D_IMediaControl>(graph, D_IID_IMediaControl);
    auto* events = Query<D_IMediaEvent>(graph, D_IID_IMediaEvent);
    LONG code = 0;
    control->Run();
    events->WaitForCompletion(20'000, &code);
    control->Stop();
    events->Release();
    control->Release();
  }
  char answer[64];
  std::snprintf(answer, sizeof answer, "0x%08X, %zu pictures", static_cast<unsigned>(rendered), sink->ReceivedCount());
  graph->Release();
  sink->Release();
  CoUninitialize();
  return answer;
}

// Run by the test below: plays the movie twice, noting whether FFmpeg was
// mapped before and after, into the report file; stderr goes to a file.
WQ_CHILD_PROCESS(MoviePlayer) {
  const char* movie = std::getenv(kMovieSwitch);
  const char* report_file = std::getenv(kReportSwitch);
  const char* error_file = std::getenv(kErrorFileSwitch);
  if (movie == nullptr || report_file == nullptr || error_file == nullptr ||
      std::freopen(error_file, "w", stderr) == nullptr) {
    return 2;
  }
  std::ostringstream report;
  report << "mapped before: " << DecoderLibraryMapped() << "\n";
  report << "first: " << PlayMovie(wqtest::WindowsPath(movie)) << "\n";
  report << "again: " << PlayMovie(wqtest::WindowsPath(movie)) << "\n";
  report << "mapped after: " << DecoderLibraryMapped() << "\n";
  std::ofstream(report_file) << report.str();
  return 0;
}

// The decoder as the build puts it, and a decoder that cannot be loaded:
// no file, a file that is no shared object, and a shared object without
// the decoder's entry point.
TEST(QuartzMovieDecoderLoading, LoadedOnFirstUseOrTheMovieFailsWithOneLine) {
  wqtest::MediaFolder media;
  const std::string movie =
      media.Make("-f lavfi -i color=c=red:size=32x16:rate=25 -frames:v 5 -c:v mpeg4", "movie.mp4");
  wqtest::TempDir folder;
  folder.WriteFile("notes.so", std::string(100, 'x'));
  const std::string not_a_module = (folder.path() / "notes.so").string();
  constexpr char kCannotLoad[] = "The movie decoder cannot be loaded, so no movie will play: ";
  const std::string refused = "0x80040241, 0 pictures";  // D_VFW_E_CANNOT_LOAD_SOURCE_FILTER

  struct Case {
    std::string decoder;  // WQ_MOVIE_DECODER, empty for none
    std::string answers;  // both plays
    bool mapped;
    std::string error_line;
  };
  const Case cases[] = {
      {"", "0x00000000, 5 pictures", true, ""},
      {"/nonexistent/libwqmoviedecoder.so", refused, false,
       "/nonexistent/libwqmoviedecoder.so: cannot open shared object file: No such file or directory"},
      {not_a_module, refused, false, not_a_module + ": invalid ELF header"},
      {"libm.so.6", refused, false, "undefined symbol: WqMovieDecoder"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.decoder);
    std::vector<std::string> environment = {
        std::string(kMovieSwitch) + "=" + movie,
        std::string(kReportSwitch) + "=" + (folder.path() / "report.txt").string(),
        std::string(kErrorFileSwitch) + "=" + (folder.path() / "stderr.txt").string(),
        "WQ_MOVIE_DECODER=" + each.decoder};
    ASSERT_EQ(wqtest::RunChildProcess("MoviePlayer", environment), 0);
    EXPECT_EQ(folder.ReadFile("report.txt"), "mapped before: 0\nfirst: " + each.answers + "\nagain: " + each.answers +
                                                 "\nmapped after: " + (each.mapped ? "1" : "0") + "\n");
    const std::string said = folder.ReadFile("stderr.txt");
    if (each.error_line.empty()) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(said.rfind(kCannotLoad, 0), 0u) << said;
      EXPECT_NE(said.find(each.error_line + "\n"), std::string::npos) << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    }
  }
}

}  // namespace
