// The study program: wires the options, the environment, the clock, the
// terminal and the worker threads to the study library.
#include <unistd.h>

#include <CLI/CLI.hpp>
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
#include "study/parallel.h"
#include "study/study.h"
#include "study/study_files.h"

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;  // the study ran or was read but could not be finished
constexpr int EXIT_USAGE = 2;   // nothing was done

constexpr const char* USAGE_HINT = "Try 'mux11-study --help' for more information.\n";

constexpr const char* DESCRIPTION =
    "Runs many executions of the 11-input multiplexer experiment, one per seed, each\n"
    "exactly what `mux11 --seed S` does when every answer is \"go on\", and writes the\n"
    "study of them into a folder; or merges studies made separately into the study\n"
    "of all their seeds.\n";

constexpr const char* FOOTER_HEAD =
    "Files written into the --out folder:\n"
    "  executions.csv   seed,success_rate\n"
    "  runs.csv         seed,run,first_success_generation,true_multiplexer,chromosome\n"
    "  generations.csv  generation,runs,mean_best_fitness,mean_average_fitness\n"
    "  effort.csv       generation,success_probability,individuals_to_process\n"
    "  summary.txt      success rate and Wilson interval, spread over executions,\n"
    "                   true multiplexers, computational effort\n"
    "  effort.gp        the gnuplot script that draws effort.png\n"
    "  effort.png       P(i) and I(i), mean best and mean average fitness\n"
    "The folder must be new or empty, so that two studies never mix. A merge reads\n"
    "executions.csv, runs.csv and generations.csv of each study folder.\n"
    "\n";
// The environment, as both programs explain it, comes between.
constexpr const char* FOOTER_TAIL =
    "\n"
    "Exit statuses:\n"
    "  0  the study is written\n"
    "  1  memory ran out, a file could not be written, or gnuplot failed\n"
    "  2  usage error, a --out folder that is not empty, or a --merge folder that\n"
    "     holds no study: nothing was written\n"
    "\n"
    "Examples:\n"
    "  mux11-study --seeds 1000-1009 --out study-1000\n"
    "  mux11-study --merge shard-1 shard-2 --out study-all\n";

// "FIRST-LAST", or one seed alone.
std::optional<mux11::SeedRange> ParseSeedRange(std::string_view text) {
  const auto dash = text.find('-');
  // Seeds as `mux11 --seed` reads them.
  const auto first = mux11::ParseSeed(text.substr(0, dash));
  const auto last =
      dash == std::string_view::npos ? first : mux11::ParseSeed(text.substr(dash + 1));
  if (!first || !last || *last < *first) return std::nullopt;
  return mux11::SeedRange{*first, *last};
}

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
  constexpr int WIDTH = 30;
  const auto filled = static_cast<int>(done * WIDTH / total);
  std::string line = "\r[" + std::string(filled, '#') + std::string(WIDTH - filled, '-') + "] " +
                     std::to_string(done) + "/" + std::to_string(total) + "  elapsed " +
                     Duration(elapsed) + "  remaining ";
  if (done > 0) {
    line += Duration(std::chrono::seconds(elapsed.count() * (total - done) / done));
  } else {
    line += "?";
  }
  // Blanks over whatever a longer earlier line left behind.
  return line + "    ";
}

int UsageError(const std::string& message) {
  std::cerr << "mux11-study: " << message << "\n" << USAGE_HINT << std::flush;
  return EXIT_USAGE;
}

int Failure(const std::string& message) {
  std::cerr << "mux11-study: " << message << "\n" << std::flush;
  return EXIT_FAILED;
}

int RunSeeds(mux11::SeedRange seeds, int jobs, mux11::InstructionSet kernels,
             const std::filesystem::path& out) {
  std::string error;
  // Refused before a single execution runs, not hours later.
  if (!mux11::PrepareEmptyFolder(out, error)) return UsageError(error);

  const std::int64_t total = mux11::SeedCount(seeds);
  const bool terminal = isatty(STDERR_FILENO) == 1;
  const auto start = std::chrono::steady_clock::now();
  const auto report = [&](std::int64_t done) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    std::cerr << ProgressLine(done, total, elapsed) << std::flush;
  };
  const auto study = mux11::RunStudy(seeds, jobs, kernels,
                                     terminal ? mux11::ProgressReport(report) : nullptr, error);
  if (terminal) std::cerr << "\n";
  if (!study) return Failure(error);
  if (!mux11::WriteStudy(out, *study, error)) return Failure(error);
  return EXIT_DONE;
}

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
  return EXIT_DONE;
}

int Main(int argc, char** argv) {
  CLI::App app{DESCRIPTION, "mux11-study"};
  app.footer(FOOTER_HEAD + std::string(mux11::KERNELS_HELP) + FOOTER_TAIL);
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string("mux11-study ") + MUX11_VERSION,
                       "Print the version and exit");
  std::string seedsText;
  const unsigned cores = std::thread::hardware_concurrency();
  int jobs = cores == 0 ? 1 : static_cast<int>(cores);
  std::vector<std::string> mergeFolders;
  std::string out;
  auto* seedsOption =
      app.add_option("--seeds", seedsText,
                     "Run one execution for every seed from FIRST to LAST, 0 to 4294967295 "
                     "(or one seed S)")
          ->type_name("FIRST-LAST")
          ->check(CLI::Validator(
              [](const std::string& text) -> std::string {
                if (ParseSeedRange(text)) return {};
                return "'" + text +
                       "' is no seed range: give FIRST-LAST, whole numbers from 0 to "
                       "4294967295 with FIRST not above LAST";
              },
              "", "seed range"));
  auto* jobsOption =
      app.add_option("--jobs", jobs, "Run N executions at a time (default: the number of cores)")
          ->type_name("N")
          ->check(CLI::Range(1, 4096))
          ->needs(seedsOption);
  app.add_option("--merge", mergeFolders, "Merge the studies in these folders")
      ->type_name("DIR")
      ->expected(1, -1)
      ->excludes(seedsOption)
      ->excludes(jobsOption);
  app.add_option("--out", out, "Write the study into DIR, a new or empty folder")
      ->type_name("DIR")
      ->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help() << std::flush;
    return EXIT_DONE;
  } catch (const CLI::CallForVersion& version) {
    std::cout << version.what() << "\n" << std::flush;
    return EXIT_DONE;
  } catch (const CLI::ParseError& error) {
    return UsageError(error.what());
  }
  if (seedsText.empty() && mergeFolders.empty()) {
    return UsageError("give --seeds FIRST-LAST to run a study, or --merge DIR... to merge studies");
  }

  const char* setting = std::getenv("MUX11_KERNELS");
  const auto kernels = mux11::KernelsFromEnvironment(setting);
  if (!kernels) return UsageError(mux11::KernelsSettingProblem(setting));

  if (!mergeFolders.empty()) return Merge(mergeFolders, out);
  return RunSeeds(*ParseSeedRange(seedsText), jobs, *kernels, out);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("mux11-study: out of memory\n", stderr);
    return EXIT_FAILED;
  } catch (const std::filesystem::filesystem_error& error) {
    std::fprintf(stderr, "mux11-study: %s\n", error.what());
    return EXIT_FAILED;
  }
}
