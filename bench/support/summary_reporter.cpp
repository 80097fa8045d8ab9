/*
 * SummaryReporter prints each batch of benchmark runs as the console reporter does and also keeps
 * every run, so that a summary function can look runs up by full benchmark name once all of them
 * are done. Each lookup takes the latest stored run of that name with at least one iteration. It
 * answers 0 when there is no such run, and callers treat any value at or below zero as "no
 * result". RunWithSummary gives the order: initialise, reject unknown arguments, run everything
 * into one reporter, print the summary, then shut down.
 */
#include "support/summary_reporter.h"

#include <algorithm>
#include <cstdio>

namespace wqbench {

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  // Console output comes first; runs from every call are appended, so the list grows over the
  // whole program.
  ConsoleReporter::ReportRuns(runs);
  runs_.insert(runs_.end(), runs.begin(), runs.end());
}

const SummaryReporter::Run* SummaryReporter::Find(const std::string& name) const {
  // Searches from the back so a later run of the same name wins; requiring iterations > 0 is what
  // keeps the divisions below from dividing by zero.
  const auto found = std::find_if(runs_.rbegin(), runs_.rend(),
                                  [&](const Run& run) { return run.iterations > 0 && run.benchmark_name() == name; });
  return found == runs_.rend() ? nullptr : &*found;
}

double SummaryReporter::SecondsPerIteration(const std::string& name) const {
  const Run* run = Find(name);
  // Total time over iterations, e.g. 0.6 s accumulated over 60 iterations gives 0.01 s.
  return run ? run->real_accumulated_time / static_cast<double>(run->iterations) : 0;
}

double SummaryReporter::CpuSecondsPerIteration(const std::string& name) const {
  const Run* run = Find(name);
  return run ? run->cpu_accumulated_time / static_cast<double>(run->iterations) : 0;
}

double SummaryReporter::AdjustedRealTime(const std::string& name) const {
  const Run* run = Find(name);
  return run ? run->GetAdjustedRealTime() : 0;
}

double SummaryReporter::Counter(const std::string& name, const std::string& counter) const {
  const Run* run = Find(name);
  if (!run) return 0;
  const auto found = run->counters.find(counter);
  // A missing run or a missing counter both give 0.
  return found == run->counters.end() ? 0 : found->second.value;
}

namespace {

// Seconds in the unit that suits them, aligned for a table.
std::string FormatSeconds(double seconds) {
  const struct {
    double scale;
    const char* unit;
  } units[] = {{1, "s"}, {1e3, "ms"}, {1e6, "us"}, {1e9, "ns"}};
  for (const auto& unit : units) {
    // Takes the first unit whose value reaches 1, with nanoseconds as the floor; 0.0042 s fails
    // "s" (0.0042) and matches "ms", printing "   4.200 ms".
    if (seconds * unit.scale >= 1 || unit.scale == 1e9) {
      char text[32];
      std::snprintf(text, sizeof text, "%8.3f %-2s", seconds * unit.scale, unit.unit);
      return text;
    }
  }
  return {};
}

}  // namespace

void PrintComparison(const SummaryReporter& reporter, const std::string& label, const std::string& ours,
                     const std::string& peer) {
  const double oursWall = reporter.SecondsPerIteration(ours);
  const double peerWall = reporter.SecondsPerIteration(peer);
  const double oursCpu = reporter.CpuSecondsPerIteration(ours);
  const double peerCpu = reporter.CpuSecondsPerIteration(peer);
  // One missing or zero time drops the whole line, which also keeps both ratios from dividing by
  // zero.
  if (oursWall <= 0 || peerWall <= 0 || oursCpu <= 0 || peerCpu <= 0) return;
  std::printf("  %-28s wall %s vs %s = %5.2fx   cpu %s vs %s = %5.2fx\n", label.c_str(),
              FormatSeconds(oursWall).c_str(), FormatSeconds(peerWall).c_str(), oursWall / peerWall,
              FormatSeconds(oursCpu).c_str(), FormatSeconds(peerCpu).c_str(), oursCpu / peerCpu);
}

int RunWithSummary(int argc, char** argv, SummaryFunction printSummary) {
  benchmark::Initialize(&argc, argv);
  // Unknown arguments end the program with 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The summary sees every run, because RunSpecifiedBenchmarks has returned by now.
  printSummary(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace wqbench
