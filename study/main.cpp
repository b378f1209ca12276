// The study program: wires the options, the environment, the clock, the
// terminal and the worker threads to the study library.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/kernels.h"
#include "driver/command_line.h"
#include "driver/exit_status.h"
#include "study/options.h"
#include "study/parallel.h"
#include "study/study.h"
#include "study/study_folder.h"
#include "study/study_reading.h"

namespace {

// Minutes and seconds under an hour, hours added from an hour on: 62 seconds gives "1:02", 3725
// seconds gives "1:02:05".
std::string Duration(std::chrono::seconds time) {
  const long long total = time.count();
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  }
  return text;
}

// One line, redrawn in place: "[#####-----] 37/100  elapsed 1:02  remaining 1:45".
std::string ProgressLine(std::int64_t done, std::int64_t total, std::chrono::seconds elapsed) {
  // `filled` rounds down: 37 of 100 gives 1110 / 100 = 11 hashes and 19 dashes. `total` must be
  // above zero. The leading carriage return puts the line back at the start of the terminal row,
  // so each call overwrites the last.
  constexpr int WIDTH = 30;
  const auto filled = static_cast<int>(done * WIDTH / total);
  std::string line = "\r[" + std::string(filled, '#') + std::string(WIDTH - filled, '-') + "] " +
                     std::to_string(done) + "/" + std::to_string(total) + "  elapsed " +
                     Duration(elapsed) + "  remaining ";
  // The remaining time scales elapsed time by the work left over the work done: 62 seconds after
  // 37 of 100 gives 62 × 63 / 37 = 105 seconds, shown as "1:45". With nothing done there is no
  // rate to scale.
  if (done > 0) {
    line += Duration(std::chrono::seconds(elapsed.count() * (total - done) / done));
  } else {
    line += "?";
  }
  // Blanks over whatever a longer earlier line left behind.
  return line + "    ";
}

constexpr std::string_view PROGRAM = "mux11-study";

// For mistakes in what was asked, reported through the shared usage reporter.
int UsageError(const std::string& message) {
  return mux11::ReportUsageError(PROGRAM, message);
}

// For failures once work has begun, such as an execution or a write that fails; it returns
// EXIT_STOPPED.
int Failure(const std::string& message) {
  std::cerr << PROGRAM << ": " << message << "\n" << std::flush;
  return mux11::EXIT_STOPPED;
}

int RunSeeds(mux11::SeedRange seeds, int jobs, mux11::InstructionSet kernels,
             const std::filesystem::path& out) {
  std::string error;
  // Refused before a single execution runs, not hours later.
  if (!mux11::PrepareEmptyFolder(out, error)) return UsageError(error);

  const std::int64_t total = mux11::SeedCount(seeds);
  // Progress is drawn only when standard error is a terminal, so a log redirected to a file gets
  // no carriage-return lines; RunStudy then gets no report at all.
  const bool terminal = isatty(STDERR_FILENO) == 1;
  const auto start = std::chrono::steady_clock::now();
  const auto report = [&](std::int64_t done) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    std::cerr << ProgressLine(done, total, elapsed) << std::flush;
  };
  const auto study = mux11::RunStudy(seeds, jobs, kernels,
                                     terminal ? mux11::ProgressReport(report) : nullptr, error);
  // Ends the redrawn progress line, so that whatever follows starts on a line of its own.
  if (terminal) std::cerr << "\n";
  if (!study) return Failure(error);
  if (!mux11::WriteStudy(out, *study, error)) return Failure(error);
  return mux11::EXIT_COMPLETED;
}

// Every folder is read before anything is merged, and the first that holds no study stops with a
// usage error naming it. The out folder is prepared only after the merge succeeds, so bad input
// leaves it as it was.
int Merge(const std::vector<std::string>& folders, const std::filesystem::path& out) {
  std::vector<mux11::Study> parts;
  std::string error;
  for (const std::string& folder : folders) {
    auto part = mux11::ReadStudy(folder, error);
    if (!part) return UsageError(folder + " holds no study: " + error);
    parts.push_back(std::move(*part));
  }
  auto merged = mux11::MergeStudies(std::move(parts), folders, error);
  if (!merged) return UsageError(error);
  if (!mux11::PrepareEmptyFolder(out, error)) return UsageError(error);
  if (!mux11::WriteStudy(out, *merged, error)) return Failure(error);
  return mux11::EXIT_COMPLETED;
}

int Main(int argc, char** argv) {
  const mux11::StudyInvocation invocation = mux11::ParseStudyCommandLine(argc, argv);
  // Help, version and usage errors are answered here, before the kernels are checked.
  if (invocation.What != mux11::Request::Run) {
    return mux11::AnswerRequest(PROGRAM, {invocation.What, invocation.Text});
  }
  const auto kernels = mux11::KernelsOrUsageError(PROGRAM);
  if (!kernels) return mux11::EXIT_USAGE;

  switch (invocation.Task) {
    case mux11::StudyTask::Merge:
      return Merge(invocation.MergeFolders, invocation.Out);
    case mux11::StudyTask::RunSeeds:
      break;
  }
  const unsigned cores = std::thread::hardware_concurrency();
  // --jobs wins when given; otherwise one job per core, and 1 when hardware_concurrency reports 0,
  // as it may when the count is unknown.
  const int jobs = invocation.Jobs > 0 ? invocation.Jobs : cores == 0 ? 1 : static_cast<int>(cores);
  return RunSeeds(invocation.Seeds, jobs, *kernels, invocation.Out);
}

}  // namespace

// Running out of memory and filesystem errors anywhere below become a one-line message and
// EXIT_STOPPED rather than termination; no other exception is caught here.
int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("mux11-study: out of memory\n", stderr);
    return mux11::EXIT_STOPPED;
  } catch (const std::filesystem::filesystem_error& error) {
    std::fprintf(stderr, "mux11-study: %s\n", error.what());
    return mux11::EXIT_STOPPED;
  }
}
