// Reading every file of a data set from disk, from a stored archive and from
// a packed archive (streamed, the way the file layer opens archives), and
// the archive unpacker against zlib's inflate on the same bytes.
//
// The three kinds of reading run in blocks, in a new random order in every
// block, so that a slow spell of a shared machine falls on all of them alike.
// Each side opens what it reads once, before timing, as the file layer keeps
// an archive open: the timed work is finding each file and reading it whole.
// Wall time and CPU time (the whole process's, so that the archive's reader
// thread counts) are printed as min / median / max over the blocks, with
// the ratios of the medians against plain files.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/files/archive_reader.h"
#include "core/files/plain_file.h"
#include "lz_compressor.h"
#include "wqa_writer.h"

namespace {

constexpr int kFiles = 48;
constexpr std::size_t kFileSize = 64 * 1024;
constexpr int kBlocks = 31;
constexpr int kPassesPerSample = 4;
constexpr std::size_t kUnpackSize = 4 << 20;

// Text that repeats its words, as level and script files do.
std::vector<std::uint8_t> TextLike(std::size_t size, unsigned seed) {
  static const char* const kWords[] = {"enemy", "wave",  "bullet", "speed", "0x20", "left",  "right", "boss",
                                       "score", "stage", "=",      ";",     "\r\n", "spawn", "120",   "angle"};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) text += std::string(kWords[random() % 16]) + " ";
  text.resize(size);
  return {text.begin(), text.end()};
}

std::vector<std::uint8_t> Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

std::string WindowsPath(const std::filesystem::path& path) { return "C:" + path.string(); }

// The data set on disk and as a stored and a packed archive beside it.
class DataSet {
 public:
  DataSet() : folder_(std::filesystem::temp_directory_path() / ("wq-archive-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_ / "files");
    wqa::TreeEntry root;
    root.directory = true;
    for (int i = 0; i < kFiles; ++i) {
      wqa::TreeEntry file;
      file.name = std::string("F").append(std::to_string(i)).append(".DAT");
      file.data = i % 2 == 0 ? TextLike(kFileSize, i) : Noise(kFileSize, i);
      Write(folder_ / "files" / file.name, file.data);
      names_.push_back(file.name);
      root.children.push_back(std::move(file));
    }
    for (bool pack : {false, true}) {
      wqa::WriteOptions options;
      options.key = wqa::KeyForArchive("BenchKey");
      options.pack = pack;
      Write(folder_ / (pack ? "PACKED.WQA" : "STORED.WQA"), wqa::BuildArchiveImage(root, options));
    }
  }
  ~DataSet() { std::filesystem::remove_all(folder_); }

  const std::vector<std::string>& names() const { return names_; }
  std::string DiskPath(const std::string& name) const { return WindowsPath(folder_ / "files" / name); }
  std::string ArchivePath(bool packed) const { return WindowsPath(folder_ / (packed ? "PACKED.WQA" : "STORED.WQA")); }

 private:
  static void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  std::filesystem::path folder_;
  std::vector<std::string> names_;
};

double Seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One contender: its name, one timed pass of work, and its samples.
struct Contender {
  std::string name;
  std::function<void()> pass;
  std::vector<double> wall = {};
  std::vector<double> cpu = {};
};

void Sample(Contender& contender, int passes) {
  const double wall = Seconds(CLOCK_MONOTONIC);
  const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  for (int i = 0; i < passes; ++i) contender.pass();
  contender.cpu.push_back((Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) / passes);
  contender.wall.push_back((Seconds(CLOCK_MONOTONIC) - wall) / passes);
}

// One warm-up block, then kBlocks blocks, each contender once per block in
// a shuffled order.
void RunInBlocks(std::vector<Contender*> contenders, int passes) {
  for (Contender* contender : contenders) contender->pass();
  std::mt19937 random(2024);
  for (int block = 0; block < kBlocks; ++block) {
    std::shuffle(contenders.begin(), contenders.end(), random);
    for (Contender* contender : contenders) Sample(*contender, passes);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void PrintTimes(const char* label, const std::vector<double>& values) {
  std::printf("  %-5s min %9.1f  median %9.1f  max %9.1f us", label,
              *std::min_element(values.begin(), values.end()) * 1e6, Median(values) * 1e6,
              *std::max_element(values.begin(), values.end()) * 1e6);
}

void PrintContender(const Contender& contender, const Contender* peer) {
  std::printf("%s\n", contender.name.c_str());
  PrintTimes("wall", contender.wall);
  if (peer != nullptr) std::printf("   %6.2fx", Median(contender.wall) / Median(peer->wall));
  std::printf("\n");
  PrintTimes("cpu", contender.cpu);
  if (peer != nullptr) std::printf("   %6.2fx", Median(contender.cpu) / Median(peer->cpu));
  std::printf("\n");
}

void CompareReading(const DataSet& data) {
  std::vector<PlainFile*> files;
  for (const std::string& name : data.names()) files.push_back(PlainFileOpen(data.DiskPath(name).c_str(), 0, 1, 0));
  ArchiveState stored{};
  ArchiveState packed{};
  if (std::count(files.begin(), files.end(), nullptr) != 0 ||
      OpenArchiveFileStreamed(&stored, data.ArchivePath(false).c_str(), "BenchKey") != 0 ||
      OpenArchiveFileStreamed(&packed, data.ArchivePath(true).c_str(), "BenchKey") != 0) {
    std::fprintf(stderr, "the data set did not open\n");
    std::exit(1);
  }
  std::vector<std::uint8_t> buffer(kFileSize);
  const auto readArchive = [&](ArchiveState* archive) {
    for (const std::string& name : data.names()) {
      const WqaFileRecord* record = FindArchiveFileRecord(name.c_str(), archive);
      if (record == nullptr || LoadArchiveFileData(archive, record, buffer.data()) != 0) std::exit(1);
    }
  };
  Contender disk{"plain files", [&] {
                   for (PlainFile* file : files) {
                     PlainFileSeek(file, 0, 0);
                     if (PlainFileRead(buffer.data(), 1, file->size, file) != file->size) std::exit(1);
                   }
                 }};
  Contender storedRead{"stored archive", [&] { readArchive(&stored); }};
  Contender packedRead{"packed archive", [&] { readArchive(&packed); }};
  RunInBlocks({&disk, &storedRead, &packedRead}, kPassesPerSample);

  std::printf("Reading %d files of %zu KB (half text, half noise), per pass over all of them; %d blocks:\n", kFiles,
              kFileSize / 1024, kBlocks);
  PrintContender(disk, nullptr);
  PrintContender(storedRead, &disk);
  PrintContender(packedRead, &disk);
  CloseArchive(&stored);
  CloseArchive(&packed);
  for (PlainFile* file : files) PlainFileClose(file);
}

// Both unpackers make the same bytes out of their own packed forms. zlib's
// side is a raw inflate, without the adler-32 check, since the archive's
// unpacker checks nothing but its bounds; its state is reset, not made anew,
// per run, as the archive's unpacker allocates nothing.
void CompareUnpacking() {
  const std::vector<std::uint8_t> data = TextLike(kUnpackSize, 7);
  const std::vector<std::uint8_t> ours = wqa::PackArchiveData(data);
  std::vector<std::uint8_t> deflated(compressBound(data.size()));
  z_stream deflater{};
  deflateInit2(&deflater, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  deflater.next_in = const_cast<Bytef*>(data.data());
  deflater.avail_in = static_cast<uInt>(data.size());
  deflater.next_out = deflated.data();
  deflater.avail_out = static_cast<uInt>(deflated.size());
  deflate(&deflater, Z_FINISH);
  deflated.resize(deflater.total_out);
  deflateEnd(&deflater);

  std::vector<std::uint8_t> out(data.size());
  z_stream inflater{};
  inflateInit2(&inflater, -15);
  Contender ourUnpacker{"archive unpacker", [&] {
                          DWORD size = 0;
                          if (UnpackArchiveData(ours.data(), static_cast<DWORD>(ours.size()), out.data(),
                                                static_cast<DWORD>(out.size()), &size) != 0) {
                            std::exit(1);
                          }
                        }};
  Contender zlibInflate{"zlib raw inflate", [&] {
                          inflateReset(&inflater);
                          inflater.next_in = const_cast<Bytef*>(deflated.data());
                          inflater.avail_in = static_cast<uInt>(deflated.size());
                          inflater.next_out = out.data();
                          inflater.avail_out = static_cast<uInt>(out.size());
                          if (inflate(&inflater, Z_FINISH) != Z_STREAM_END) std::exit(1);
                        }};
  RunInBlocks({&ourUnpacker, &zlibInflate}, 1);
  inflateEnd(&inflater);

  std::printf(
      "\nUnpacking %zu bytes of text, out of %zu packed bytes (archive LZ, %.1f%%) and %zu (deflate level 6, "
      "%.1f%%):\n",
      data.size(), ours.size(), 100.0 * ours.size() / data.size(), deflated.size(),
      100.0 * deflated.size() / data.size());
  PrintContender(ourUnpacker, &zlibInflate);
  PrintContender(zlibInflate, nullptr);
  for (const Contender* contender : {&ourUnpacker, &zlibInflate}) {
    std::printf("  %-18s %6.0f MB/s out (median wall)\n", contender->name.c_str(),
                kUnpackSize / 1e6 / Median(contender->wall));
  }
  std::printf(
      "The archive's packing is its own format: byte-aligned LZ with an escape byte, no entropy coding;\n"
      "deflate adds Huffman codes, so it packs smaller and spends more work per byte out.\n");
}

}  // namespace

int main() {
  const DataSet data;
  CompareReading(data);
  CompareUnpacking();
  return 0;
}
