// The movie decoder loaded when a movie first needs it: a process that has
// played none has not mapped FFmpeg, and one whose decoder cannot be loaded
// fails to open movies, says why once on stderr, and goes on.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

// For the helpers below: the movie and the report file their switches
// name, stderr sent into the file its switch names; false when one is
// missing.
bool ReadChildSwitches(const char** movie, const char** report_file) {
  *movie = std::getenv(kMovieSwitch);
  *report_file = std::getenv(kReportSwitch);
  const char* error_file = std::getenv(kErrorFileSwitch);
  return *movie != nullptr && *report_file != nullptr && error_file != nullptr &&
         std::freopen(error_file, "w", stderr) != nullptr;
}

// Run by the test below: plays the movie twice, noting whether FFmpeg was
// mapped before and after, into the report file; stderr goes to a file.
WQ_CHILD_PROCESS(MoviePlayer) {
  const char* movie = nullptr;
  const char* report_file = nullptr;
  if (!ReadChildSwitches(&movie, &report_file)) return 2;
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

// The file of the movie decoder module this process has mapped, or "none".
std::string MappedDecoderModule() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const std::size_t path = line.find('/');
    if (path != std::string::npos && line.find("wqmoviedecoder") != std::string::npos) return line.substr(path);
  }
  return "none";
}

// Run by the tests below, from a copy of this executable: plays the movie
// once, and reports whether it runs with raised privileges and which
// decoder module it mapped.
WQ_CHILD_PROCESS(DecoderModuleReporter) {
  const char* movie = nullptr;
  const char* report_file = nullptr;
  if (!ReadChildSwitches(&movie, &report_file)) return 2;
  PlayMovie(wqtest::WindowsPath(movie));
  std::ofstream(report_file) << "raised: " << getauxval(AT_SECURE) << "\nmodule: " << MappedDecoderModule() << "\n";
  return 0;
}

constexpr char kModuleName[] = "libwqmoviedecoder.so";

// The folder this process finds the module in along its own search path.
std::filesystem::path ModuleFolder() {
  void* program = dlopen(nullptr, RTLD_NOW);
  Dl_serinfo sizes{};
  if (program == nullptr || dlinfo(program, RTLD_DI_SERINFOSIZE, &sizes) != 0) return {};
  std::unique_ptr<Dl_serinfo, decltype(&std::free)> search(static_cast<Dl_serinfo*>(std::malloc(sizes.dls_size)),
                                                           &std::free);
  if (dlinfo(program, RTLD_DI_SERINFOSIZE, search.get()) != 0 || dlinfo(program, RTLD_DI_SERINFO, search.get()) != 0) {
    return {};
  }
  for (unsigned i = 0; i < search->dls_cnt; ++i) {
    const std::filesystem::path folder = search->dls_serpath[i].dls_name;
    if (std::filesystem::exists(folder / kModuleName)) return std::filesystem::canonical(folder);
  }
  return {};
}

// The items of a list written "a, b, c".
std::vector<std::string> ListItems(const std::string& list) {
  std::vector<std::string> items;
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(", ", start);
    items.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos) return items;
    start = comma + 2;
  }
}

// A copy of the build's executables and modules elsewhere, as a game copied
// to another folder is: this test executable, and the module at the same
// place relative to it.
class QuartzMovieDecoderOfACopy : public testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path module_folder = ModuleFolder();
    ASSERT_FALSE(module_folder.empty()) << "no movie decoder module along this program's search path";
    const std::filesystem::path build = executable.parent_path().parent_path();
    copied_executable_ = copy_.path() / std::filesystem::relative(executable, build);
    copied_module_ = copy_.path() / std::filesystem::relative(module_folder, build) / kModuleName;
    std::filesystem::create_directories(copied_executable_.parent_path());
    std::filesystem::create_directories(copied_module_.parent_path());
    std::filesystem::copy_file(executable, copied_executable_);
    std::filesystem::copy_file(module_folder / kModuleName, copied_module_);
    movie_ = media_.Make("-f lavfi -i color=c=red:size=32x16:rate=25 -frames:v 5 -c:v mpeg4", "movie.mp4");
  }

  // Runs the copy's reporter with the environment entries: its report.
  std::string Report(std::vector<std::string> environment) {
    environment.insert(environment.end(), {std::string(kMovieSwitch) + "=" + movie_,
                                           std::string(kReportSwitch) + "=" + (copy_.path() / "report.txt").string(),
                                           std::string(kErrorFileSwitch) + "=" + (copy_.path() / "stderr.txt").string(),
                                           // The run path is searched first.
                                           "LD_LIBRARY_PATH="});
    const pid_t child = wqtest::StartChildProcess("DecoderModuleReporter", environment, copied_executable_.string());
    if (wqtest::WaitForChildProcess(child) != 0) return "<failed> " + copy_.ReadFile("stderr.txt");
    return copy_.ReadFile("report.txt");
  }

  wqtest::TempDir copy_;
  wqtest::MediaFolder media_;
  std::filesystem::path copied_executable_;
  std::filesystem::path copied_module_;
  std::string movie_;
};

// Found through the copy's run path alone, the first folder it names: the
// build's module, at its absolute place, is never reached.
TEST_F(QuartzMovieDecoderOfACopy, LoadsTheModuleBesideItself) {
  EXPECT_EQ(Report({"WQ_MOVIE_DECODER="}), "raised: 0\nmodule: " + copied_module_.string() + "\n");
}

// A module beside the copy that does not load is told with the loader's
// reason; with none there, or no folder there, the line names the folders
// searched, the copy's own first.
TEST_F(QuartzMovieDecoderOfACopy, AModuleThatDoesNotLoadOrIsNotThereIsToldWithWhy) {
  const std::string cannot_load = "The movie decoder cannot be loaded, so no movie will play: ";
  std::ofstream(copied_module_, std::ios::trunc) << std::string(100, 'x');
  EXPECT_EQ(Report({"WQ_MOVIE_DECODER="}), "raised: 0\nmodule: none\n");
  // The module as the run path spells it, then the loader's reason.
  std::string said = copy_.ReadFile("stderr.txt");
  const std::string reason = ": invalid ELF header\n";
  ASSERT_TRUE(said.starts_with(cannot_load) && said.ends_with(reason)) << said;
  EXPECT_EQ(std::filesystem::weakly_canonical(
                said.substr(cannot_load.size(), said.size() - cannot_load.size() - reason.size())),
            std::filesystem::canonical(copied_module_))
      << said;

  // No module there, then not even the run path's folder, which the
  // dynamic linker's own list of folders then leaves out.
  const std::string opening =
      cannot_load + kModuleName + " is in none of the folders the program's libraries are looked for in (";
  const std::filesystem::path run_path_folder = std::filesystem::weakly_canonical(copied_module_.parent_path());
  std::filesystem::remove(copied_module_);
  for (const bool folder_gone : {false, true}) {
    SCOPED_TRACE(folder_gone ? "no folder" : "no module");
    if (folder_gone) std::filesystem::remove_all(run_path_folder);
    EXPECT_EQ(Report({"WQ_MOVIE_DECODER="}), "raised: 0\nmodule: none\n");
    said = copy_.ReadFile("stderr.txt");
    ASSERT_EQ(said.rfind(opening, 0), 0u) << said;
    ASSERT_TRUE(said.ends_with(")\n")) << said;
    const std::vector<std::string> folders = ListItems(said.substr(opening.size(), said.size() - opening.size() - 2));
    // The run path, then the system's own folders.
    ASSERT_GE(folders.size(), 2u) << said;
    EXPECT_EQ(std::filesystem::weakly_canonical(folders[0]), run_path_folder) << said;
  }
}

// Run with raised privileges (set-group-id to a group that is not the
// caller's), the program loads no module its environment names.
TEST_F(QuartzMovieDecoderOfACopy, WithRaisedPrivilegesLoadsNoModuleTheEnvironmentNames) {
  wqtest::TempDir named;
  const std::filesystem::path named_module = named.path() / kModuleName;
  std::filesystem::copy_file(copied_module_, named_module);
  EXPECT_EQ(Report({"WQ_MOVIE_DECODER=" + named_module.string()}),
            "raised: 0\nmodule: " + named_module.string() + "\n");

  constexpr gid_t kOtherGroup = 65534;
  if (getgid() == kOtherGroup || chown(copied_executable_.c_str(), geteuid(), kOtherGroup) != 0 ||
      chmod(copied_executable_.c_str(), S_ISGID | 0755) != 0) {
    GTEST_SKIP() << "cannot make a set-group-id copy here";
  }
  const std::string report = Report({"WQ_MOVIE_DECODER=" + named_module.string()});
  if (report.rfind("raised: 1\n", 0) != 0) GTEST_SKIP() << "the copy does not run with raised privileges here";
  EXPECT_EQ(report.find(named_module.string()), std::string::npos) << report;
}

}  // namespace
