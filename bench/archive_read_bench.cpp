// Reading every file of a data set through the framework's file path (the
// file-access thunks every reader of the framework opens files with, on the
// archive-aware set: open, read whole, close) from a stored and from a
// packed WQA archive made by the wqa tool's writer, against plain files read
// with fopen / fread / fclose, the same bytes from the disk. The framework's
// path over the same disk files runs beside them, so that what the archive
// costs shows apart from what the file layer costs. Then the archive's
// unpacker against zlib's inflate making the same bytes out of the same
// text, each from its own packed form.
//
// The kinds of reading run in blocks, in a new random order in every block,
// so that a slow spell of a shared machine falls on all of them alike. Wall
// time and CPU time (the whole process's, so that the archive's reader
// thread counts) are printed as min / median / max over the blocks, with the
// ratio of the medians, peer over ours (above 1: ours is faster).
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/files/file_access_table.h"
#include "core/files/vfs_archive_table.h"
#include "core/files/wqa_format.h"
#include "lz_compressor.h"
#include "support/block_timing.h"
#include "wqa_writer.h"

namespace {

constexpr char kKey[] = "BenchKey";
constexpr int kFiles = 48;
constexpr std::size_t kFileSize = 64 * 1024;
constexpr int kBlocks = 31;
// The blocks fall into rounds, each a stretch of the run, so that a slow
// spell shows as one round's median apart from the others'.
constexpr int kRounds = 3;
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

// The data set in a folder DISK, and as STORED.WQA and PACKED.WQA beside
// it: the archive-aware file set reads ".../STORED/F0.DAT" from STORED.WQA.
class DataSet {
 public:
  DataSet() : folder_(std::filesystem::temp_directory_path() / ("wq-archive-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_ / "DISK");
    wqa::TreeEntry root;
    root.directory = true;
    for (int i = 0; i < kFiles; ++i) {
      wqa::TreeEntry file;
      file.name = std::string("F").append(std::to_string(i)).append(".DAT");
      file.data = i % 2 == 0 ? TextLike(kFileSize, i) : Noise(kFileSize, i);
      Write(folder_ / "DISK" / file.name, file.data);
      names_.push_back(file.name);
      root.children.push_back(std::move(file));
    }
    for (bool pack : {false, true}) {
      wqa::WriteOptions options;
      options.key = wqa::KeyForArchive(kKey);
      options.pack = pack;
      Write(folder_ / (pack ? "PACKED.WQA" : "STORED.WQA"), wqa::BuildArchiveImage(root, options));
    }
  }
  ~DataSet() { std::filesystem::remove_all(folder_); }

  const std::vector<std::string>& names() const { return names_; }
  // The file as a Linux path, and as the framework names it in one of the
  // three folders (DISK, STORED, PACKED).
  std::string LinuxPath(const std::string& name) const { return (folder_ / "DISK" / name).string(); }
  std::string WindowsPath(const char* folder, const std::string& name) const {
    return "C:" + (folder_ / folder / name).string();
  }

 private:
  static void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  std::filesystem::path folder_;
  std::vector<std::string> names_;
};

[[noreturn]] void Fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "%s failed: %s\n", what, path.c_str());
  std::exit(1);
}

// One contender: one timed pass of work, and its samples.
struct Contender {
  std::function<void()> pass;
  wqbench::Samples samples = {};
};

// One warm-up pass each, then kBlocks blocks, each contender once per block
// in a shuffled order.
void RunInBlocks(std::vector<Contender*> contenders, int passes) {
  for (Contender* contender : contenders) contender->pass();
  std::mt19937 random(2024);
  for (int block = 0; block < kBlocks; ++block) {
    std::shuffle(contenders.begin(), contenders.end(), random);
    for (Contender* contender : contenders) {
      wqbench::TimeBlock(
          passes,
          [&] {
            for (int i = 0; i < passes; ++i) contender->pass();
          },
          &contender->samples);
    }
  }
}

// The median of each round of blocks, in ms, and the largest over the
// smallest of them.
void PrintRoundSpread(const char* what, const std::vector<double>& samples) {
  std::printf("  %s, median cpu of each round of blocks (ms):", what);
  double smallest = 0, largest = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto first = samples.begin() + samples.size() * round / kRounds;
    const auto last = samples.begin() + samples.size() * (round + 1) / kRounds;
    const double median = wqbench::SpreadOf({first, last}).median;
    smallest = round == 0 ? median : std::min(smallest, median);
    largest = std::max(largest, median);
    std::printf(" %.3f", median * 1e3);
  }
  std::printf("; max / min %.2f\n", largest / smallest);
}

void CompareReading(const DataSet& data) {
  SetArchiveKey(kKey);
  SetupFileAccessTable(nullptr);
  std::vector<std::uint8_t> buffer(kFileSize);
  // Every reader of the framework opens a file with (path, 0, 1, 0): no
  // cache, not asynchronous, and reads it whole.
  const auto readThroughFramework = [&](const char* folder) {
    for (const std::string& name : data.names()) {
      const std::string path = data.WindowsPath(folder, name);
      const FileHandle file = FileAccessOpen(path.c_str(), 0, 1, 0);
      if (file == 0) Fail("FileAccessOpen", path);
      if (FileAccessRead(buffer.data(), 1, kFileSize, file) != static_cast<std::int64_t>(kFileSize)) {
        Fail("FileAccessRead", path);
      }
      FileAccessClose(file);
    }
  };
  Contender stdio{[&] {
    for (const std::string& name : data.names()) {
      const std::string path = data.LinuxPath(name);
      FILE* file = std::fopen(path.c_str(), "rb");
      if (file == nullptr) Fail("fopen", path);
      if (std::fread(buffer.data(), 1, kFileSize, file) != kFileSize) Fail("fread", path);
      std::fclose(file);
    }
  }};
  Contender disk{[&] { readThroughFramework("DISK"); }};
  Contender stored{[&] { readThroughFramework("STORED"); }};
  Contender packed{[&] { readThroughFramework("PACKED"); }};
  RunInBlocks({&stdio, &disk, &stored, &packed}, kPassesPerSample);
  CleanupArchives();
  SetArchiveKey(nullptr);

  std::printf(
      "Reading %d files of %zu KB (half text, half noise), each opened, read whole and closed; per pass over all\n"
      "of them, %d blocks; ours: the framework's file-access thunks (archive-aware set), peer: fopen / fread /\n"
      "fclose of the same bytes on disk:\n",
      kFiles, kFileSize / 1024, kBlocks);
  wqbench::PrintBlockComparison("disk files", "pass", disk.samples, stdio.samples);
  wqbench::PrintBlockComparison("stored archive", "pass", stored.samples, stdio.samples);
  wqbench::PrintBlockComparison("packed archive", "pass", packed.samples, stdio.samples);
  std::printf("  plain files through the framework: %.2f times fopen (median cpu), %.2f (median wall)\n",
              wqbench::SpreadOf(disk.samples.cpu).median / wqbench::SpreadOf(stdio.samples.cpu).median,
              wqbench::SpreadOf(disk.samples.wall).median / wqbench::SpreadOf(stdio.samples.wall).median);
  PrintRoundSpread("packed archive", packed.samples.cpu);
}

// Both unpackers make the same bytes out of their own packed forms of the
// same text. zlib's side is a raw inflate, without the adler-32 check, since
// the archive's unpacker checks nothing but its bounds; its state is reset,
// not made anew, per run, as the archive's unpacker allocates nothing.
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
  Contender ourUnpacker{[&] {
    DWORD size = 0;
    if (UnpackArchiveData(ours.data(), static_cast<DWORD>(ours.size()), out.data(), static_cast<DWORD>(out.size()),
                          &size) != 0 ||
        size != data.size()) {
      Fail("UnpackArchiveData", "text");
    }
  }};
  Contender zlibInflate{[&] {
    inflateReset(&inflater);
    inflater.next_in = const_cast<Bytef*>(deflated.data());
    inflater.avail_in = static_cast<uInt>(deflated.size());
    inflater.next_out = out.data();
    inflater.avail_out = static_cast<uInt>(out.size());
    if (inflate(&inflater, Z_FINISH) != Z_STREAM_END) Fail("inflate", "text");
  }};
  RunInBlocks({&ourUnpacker, &zlibInflate}, 1);
  inflateEnd(&inflater);

  std::printf(
      "\nUnpacking the same %zu bytes of text, out of %zu packed bytes (archive LZ, %.1f%%) and %zu (raw deflate\n"
      "level 6, %.1f%%); ours: the archive's unpacker, peer: zlib's inflate:\n",
      data.size(), ours.size(), 100.0 * ours.size() / data.size(), deflated.size(),
      100.0 * deflated.size() / data.size());
  wqbench::PrintBlockComparison("unpacking", "4 MB out", ourUnpacker.samples, zlibInflate.samples);
  std::printf("  bytes out per second (median wall): ours %.0f MB/s, zlib %.0f MB/s\n",
              kUnpackSize / 1e6 / wqbench::SpreadOf(ourUnpacker.samples.wall).median,
              kUnpackSize / 1e6 / wqbench::SpreadOf(zlibInflate.samples.wall).median);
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
