// mux11-study's options and help text.
#include "study/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace mux11 {
namespace {

// The opening paragraph of --help.
constexpr const char* DESCRIPTION =
    "Runs many executions of the 11-input multiplexer experiment, one per seed, each\n"
    "exactly what `mux11 --seed S` does when every answer is \"go on\", and writes the\n"
    "study of them into a folder; or merges studies made separately into the study\n"
    "of all their seeds.\n";

// The footer's first part; KERNELS_HELP is put between it and FOOTER_TAIL when the footer is
// built.
constexpr const char* FOOTER_HEAD =
    "Files written into the --out folder:\n"
    "  executions.csv   seed,success_rate\n"
    "  runs.csv         seed,run,first_success_generation,true_multiplexer,chromosome\n"
    "  generations.csv  generation,runs,mean_best_fitness,mean_average_fitness,\n"
    "                   best_fitness_sum,fitness_sum\n"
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
    "  4  a write to standard output failed (--help, --version)\n"
    "\n"
    "Examples:\n"
    "  mux11-study --seeds 1000-1009 --out study-1000\n"
    "  mux11-study --merge shard-1 shard-2 --out study-all\n";

// The text carries the program's name and a closing newline, ready to print as it is.
StudyInvocation UsageError(const char* message) {
  StudyInvocation invocation;
  invocation.What = Request::UsageError;
  invocation.Text = std::string("mux11-study: ") + message + "\n";
  return invocation;
}

}  // namespace

// Task and Seeds are set only when the parse ends in Request::Run; any other end returns CLI11's
// help, version or error text in Text.
StudyInvocation ParseStudyCommandLine(int argc, const char* const* argv) {
  CLI::App app{DESCRIPTION, "mux11-study"};
  app.footer(FOOTER_HEAD + std::string(KERNELS_HELP) + FOOTER_TAIL);
  AddHelpAndVersion(app);
  StudyInvocation invocation;
  std::string seedsText;
  // The seed range is kept as text and checked by the validator; it is parsed again at the end,
  // once the validator has accepted it.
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
  // At most 4096 jobs, and only together with --seeds.
  auto* jobsOption = app.add_option("--jobs", invocation.Jobs,
                                    "Run N executions at a time (default: the number of cores)")
                         ->type_name("N")
                         ->check(CLI::Range(1, 4096))
                         ->needs(seedsOption);
  // Takes any number of folders, none included, and cannot be combined with --seeds or --jobs.
  auto* mergeOption =
      app.add_option("--merge", invocation.MergeFolders, "Merge the studies in these folders")
          ->type_name("DIR")
          ->expected(0, -1)
          ->excludes(seedsOption)
          ->excludes(jobsOption);
  // Required for both tasks: the folder that a run or a merge writes.
  app.add_option("--out", invocation.Out, "Write the study into DIR, a new or empty folder")
      ->type_name("DIR")
      ->required();

  const CommandLineEnd end = ParseWith(app, argc, argv);
  if (end.What != Request::Run) {
    invocation.What = end.What;
    invocation.Text = end.Text;
    return invocation;
  }
  // A count above zero means --merge appeared, even with no folder after it.
  if (mergeOption->count() > 0) {
    // CLI11 gives --merge without a value as one empty name.
    const auto& folders = invocation.MergeFolders;
    // A bare --merge arrives as one empty name, so an empty name anywhere is refused the same way
    // as no names.
    if (folders.empty() || std::find(folders.begin(), folders.end(), "") != folders.end()) {
      return UsageError("--merge needs the folders of the studies to merge: --merge DIR...");
    }
    invocation.Task = StudyTask::Merge;
    return invocation;
  }
  // Neither --seeds nor --merge given: there is nothing to do.
  if (seedsText.empty()) {
    return UsageError("give --seeds FIRST-LAST to run a study, or --merge DIR... to merge studies");
  }
  invocation.Task = StudyTask::RunSeeds;
  // The validator already accepted this text, so ParseSeedRange gives a range here.
  invocation.Seeds = *ParseSeedRange(seedsText);
  return invocation;
}

}  // namespace mux11
