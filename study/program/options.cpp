// mux11-study's options and help text.
#include "study/program/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "command_line/settings_options.h"

namespace mux11 {
namespace {

// Shown by --help above the list of options.
constexpr const char* DESCRIPTION =
    "Runs many executions of the multiplexer experiment, one per seed, each exactly\n"
    "what `mux11 --seed S` with the same settings does when every answer is \"go on\",\n"
    "and writes the study of them into a folder; continues a study that was stopped;\n"
    "or merges studies of the same settings made separately into the study of all\n"
    "their seeds.\n";

// The footer's first part; SETTINGS_HELP and KERNELS_HELP go between it and FOOTER_TAIL when
// ParseStudyCommandLine assembles the footer.
constexpr const char* FOOTER_HEAD =
    "Files of a study's folder:\n"
    "  executions.csv   seed,success_rate\n"
    "  runs.csv         seed,run,first_success_generation,true_multiplexer,chromosome\n"
    "  generations.csv  generation,runs,mean_best_fitness,mean_average_fitness,\n"
    "                   best_fitness_sum,fitness_sum\n"
    "  effort.csv       generation,success_probability,individuals_to_process\n"
    "  summary.txt      success rate and Wilson interval, spread over executions,\n"
    "                   true multiplexers, computational effort\n"
    "  study.state      the checkpoint: the seeds, the settings, how far the CSV\n"
    "                   files are committed, the running totals; running or finished\n"
    "  settings.toml    every setting of the study, as --config reads them\n"
    "  effort.gp        the gnuplot script that draws effort.png (when finished)\n"
    "  effort.png       P(i) and I(i), mean best and mean average fitness\n"
    "\n"
    "The --out folder must be new, empty, or the folder of the same command, which\n"
    "it then continues, so that two studies never mix. While executions finish, the\n"
    "folder is committed at most every 5 seconds and always holds a valid study of\n"
    "the executions committed; killed at any moment, a study loses at most the\n"
    "executions since the last checkpoint, and --resume DIR or the same command\n"
    "continues it. Ctrl-C or SIGTERM starts no new execution, writes the folder when\n"
    "the running ones finish, and names the command that continues it; a second one\n"
    "stops at once. A merge takes finished studies only, all of the same settings.\n"
    "--resume and --merge take the settings recorded in the folders: a setting given\n"
    "beside them must be the folders' own value.\n"
    "\n"
    "A sweep (--sweep NAME=V1,V2,..., repeated for a grid) runs one study of --seeds\n"
    "per point into DIR/NAME-VALUE[_NAME-VALUE], one after another, then writes:\n"
    "  sweep.csv        one row per point: success rate, Wilson interval, E, the\n"
    "                   paired difference from the first point with its t interval,\n"
    "                   p-value, Holm's adjusted p-value and whether it holds\n"
    "  summary.txt      best points, paired differences, Holm's decisions\n"
    "  sweep.gp, .png   from sweep.csv: success rate and E against one setting, or\n"
    "                   heat maps of a grid of two (three: one per last value)\n"
    "  curves.csv       folder,NAME...,generation,success_probability,\n"
    "                   individuals_to_process: every point's effort.csv\n"
    "  curves.gp, .png  every point's P(i) and I(i), one line per point\n"
    "sweep.state names its points, and --resume DIR continues it. --compare A B\n"
    "prints the paired difference of two finished studies (two points of a sweep)\n"
    "on their common seeds, with its 95 % interval and the t test's p-value.\n"
    "\n";
// The environment, as both programs explain it, comes between.
constexpr const char* FOOTER_TAIL =
    "\n"
    "Exit statuses:\n"
    "  0    the study is finished and written\n"
    "  1    memory ran out, a file could not be written, the folder could not be\n"
    "       made, or gnuplot failed: the folder keeps its last checkpoint\n"
    "  2    usage error, a --out folder that is not empty, or a folder that holds\n"
    "       no study to resume or merge: nothing was done\n"
    "  4    a write to standard output failed (--help, --version)\n"
    "  130  stopped by Ctrl-C (SIGINT), 143 by SIGTERM: the folder holds the\n"
    "       executions done, and --resume continues it\n"
    "\n"
    "Examples:\n"
    "  mux11-study --seeds 1000-1009 --out study-1000\n"
    "  mux11-study --resume study-1000\n"
    "  mux11-study --merge shard-1 shard-2 --out study-all\n"
    "  mux11-study --sweep population=100,250 --seeds 1-10 --runs 20 --out sweep-1\n"
    "  mux11-study --compare sweep-1/population-100 sweep-1/population-250\n";

// Asks the caller to report a usage error: Task and every other field keep their defaults, and
// Text already carries the program name and a closing newline.
StudyInvocation UsageError(const std::string& message) {
  StudyInvocation invocation;
  invocation.What = Request::UsageError;
  invocation.Text = std::string("mux11-study: ") + message + "\n";
  return invocation;
}

// Two options that cannot stand together, and why, as the refusal says it.
struct Exclusion {
  const char* First;
  const char* Second;
  // Appended after the two names, so the refusal reads "--merge excludes --jobs: a merge runs no
  // execution".
  const char* Why;
};

// Scanned in order after the parse, and the first pair whose two options were both given is
// refused; so --resume with both --seeds and --out names --seeds. The "give one task" rows and the
// others between --resume, --merge, --sweep and --compare cover all six pairs, so at most one of
// the four reaches the task choice below.
constexpr Exclusion EXCLUSIONS[] = {
    {"--resume", "--seeds", "a study resumes with the seeds recorded in its folder"},
    {"--resume", "--merge", "give one task"},
    {"--resume", "--sweep", "a sweep resumes with the points recorded in its folder"},
    {"--resume", "--out", "a study resumes in its own folder"},
    {"--merge", "--seeds", "a merge takes the seeds of the studies it merges"},
    {"--merge", "--jobs", "a merge runs no execution"},
    {"--merge", "--checkpoint-seconds", "a merge runs no execution"},
    {"--merge", "--sweep", "give one task"},
    {"--compare", "--seeds", "a comparison reads the seeds of the studies it compares"},
    {"--compare", "--resume", "give one task"},
    {"--compare", "--merge", "give one task"},
    {"--compare", "--sweep", "give one task"},
    {"--compare", "--out", "a comparison writes to standard output only"},
    {"--compare", "--jobs", "a comparison runs no execution"},
    {"--compare", "--checkpoint-seconds", "a comparison runs no execution"},
};

}  // namespace

// Builds the options, lets ParseWith settle help, version and malformed input, then refuses
// excluded pairs, checks settings where they must stand alone, and reads --jobs and
// --checkpoint-seconds. It then picks one task in the order compare, resume, sweep, merge, run.
// The result either names a task with its inputs or carries a request and its text.
StudyInvocation ParseStudyCommandLine(int argc, const char* const* argv) {
  CLI::App app{DESCRIPTION, "mux11-study"};
  app.footer(FOOTER_HEAD + std::string(SETTINGS_HELP) + std::string(KERNELS_HELP) + FOOTER_TAIL);
  AddHelpAndVersion(app);
  StudyInvocation invocation;
  AddSettingsOptions(app, invocation.Experiment);
  // These four stay text until after the parse, where the validator or the checks below turn them
  // into values; an empty string means the option was not given.
  std::string seedsText;
  std::string resumeFolder;
  std::string jobsText;
  std::string checkpointText;
  app.add_option("--seeds", seedsText,
                 HelpDescription("Run one execution for every seed from FIRST to LAST, 0 to "
                                 "4294967295 (or one seed S)"))
      ->type_name("FIRST-LAST")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            // A CLI11 validator accepts on an empty string and refuses with the message it
            // returns.
            if (ParseSeedRange(text)) return {};
            return "'" + text +
                   "' is no seed range: give FIRST-LAST, whole numbers from 0 to "
                   "4294967295 with FIRST not above LAST";
          },
          "", "seed range"));
  auto* resumeOption =
      app.add_option("--resume", resumeFolder,
                     HelpDescription("Continue the study stopped in DIR: its seeds not done yet"))
          ->type_name("DIR");
  app.add_option("--jobs", jobsText,
                 HelpDescription("Run N executions at a time, 1 to 4096 (default: the number of "
                                 "cores)"))
      ->type_name("N");
  app.add_option("--checkpoint-seconds", checkpointText,
                 HelpDescription("Commit the folder at most S seconds apart while executions "
                                 "finish, 0 to 5 (default 5; 0: after every execution)"))
      ->type_name("S");
  // Takes zero or more folders; a bare --merge is allowed here and refused at the task choice
  // below.
  auto* mergeOption = app.add_option("--merge", invocation.MergeFolders,
                                     HelpDescription("Merge the finished studies in these folders"))
                          ->type_name("DIR")
                          ->expected(0, -1);
  std::vector<std::string> sweepTexts;
  auto* sweepOption =
      app.add_option("--sweep", sweepTexts,
                     HelpDescription("Run a study of --seeds for every point of the grid, each in "
                                     "DIR/NAME-VALUE; repeat for a grid of several settings; "
                                     "NAME=FROM:TO:STEP steps in decimal"))
          ->type_name("NAME=V1,V2,...");
  // Each --sweep takes exactly one NAME=... value, and TakeAll keeps every repetition, one axis
  // each, in the order given.
  sweepOption->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // Exactly two folders, compared in the order given.
  auto* compareOption =
      app.add_option("--compare", invocation.CompareFolders,
                     HelpDescription("Compare two finished studies, such as two points of a "
                                     "sweep, seed by seed on their common seeds: the paired "
                                     "difference, its 95 % interval and the t test's p"))
          ->type_name("DIR")
          ->expected(2);
  auto* outOption =
      app.add_option("--out", invocation.Folder,
                     HelpDescription("Write the study into DIR, a new or empty folder, or continue "
                                     "the same study there"))
          ->type_name("DIR");

  // From here, `end` says whether to run; any other request, such as help, version or a parse
  // error, passes through to the caller with its text.
  CommandLineEnd end = ParseWith(app, argc, argv);
  // Before the settings are checked, as the parse checked them before.
  for (const Exclusion& exclusion : EXCLUSIONS) {
    // Only a parse that asks to run is checked for excluded pairs; a count above 0 means the
    // option appeared at least once.
    if (end.What == Request::Run && app.get_option(exclusion.First)->count() > 0 &&
        app.get_option(exclusion.Second)->count() > 0) {
      return UsageError(std::string(exclusion.First) + " excludes " + exclusion.Second + ": " +
                        exclusion.Why);
    }
  }
  // A sweep's settings are checked point by point: the common settings alone
  // may be no experiment (--sweep address-bits=1,2 --levels 2 never runs
  // three address bits on two levels). Settings beside --resume or --merge
  // are held against the folders' instead: --levels 2 alone is no
  // experiment, but it is the one of a study of two address bits.
  if (sweepOption->count() == 0 && resumeOption->count() == 0 && mergeOption->count() == 0) {
    // Plain runs, comparisons and calls naming no task have their settings checked alone here;
    // SettingsChecked may replace `end` with a request other than a run, which the check just
    // below returns.
    end = SettingsChecked("mux11-study", std::move(end), invocation.Experiment);
  }
  if (end.What != Request::Run) {
    invocation.What = end.What;
    invocation.Text = end.Text;
    return invocation;
  }
  std::string refusal;
  if (!jobsText.empty()) {
    // Accepts 1 to 4096 inclusive, and anything else becomes WholeOption's refusal as a usage
    // error; left empty, Jobs keeps the invocation's own value, which RunSettingsOf reads as the
    // core count when it is not above 0.
    const auto jobs = WholeOption("--jobs", jobsText, 1, 4096, refusal);
    if (!jobs) return UsageError(refusal);
    invocation.Jobs = static_cast<int>(*jobs);
  }
  if (!checkpointText.empty()) {
    // Same shape as --jobs, over 0 to 5; left empty, CheckpointSeconds keeps the invocation's own
    // value.
    const auto seconds = WholeOption("--checkpoint-seconds", checkpointText, 0, 5, refusal);
    if (!seconds) return UsageError(refusal);
    invocation.CheckpointSeconds = static_cast<int>(*seconds);
  }
  // Held against the folders' own settings once they are read.
  if (resumeOption->count() > 0 || mergeOption->count() > 0) {
    // Kept only for --resume and --merge, where GivenSettingsRefusal later holds them against the
    // settings the folders record.
    invocation.GivenSettings = GivenSettings(app);
  }
  if (compareOption->count() > 0) {
    // Checked first among the tasks: the exclusions already keep --compare apart from every other
    // task, and a comparison reads both studies as recorded, so any setting is refused.
    if (!GivenSettings(app).empty()) {
      return UsageError("--compare takes the studies as they are; give no setting beside it");
    }
    invocation.Task = StudyTask::Compare;
    return invocation;
  }
  if (resumeOption->count() > 0) {
    // No --out check here: the exclusion table refuses --resume with --out, and the study's own
    // folder is used instead.
    invocation.Task = StudyTask::Resume;
    invocation.Folder = resumeFolder;
    return invocation;
  }
  if (sweepOption->count() > 0) {
    // Both checks come before any axis is parsed, so a sweep lacking --seeds or --out is refused
    // whatever its axes say.
    if (seedsText.empty()) return UsageError("--sweep needs --seeds FIRST-LAST");
    if (outOption->count() == 0) return UsageError("--out is required");
    std::string error;
    for (const std::string& text : sweepTexts) {
      // The first malformed axis ends the parse with its own message.
      auto axis = ParseSweepAxis(text, error);
      if (!axis) return UsageError(error);
      // Given as an option too, a swept setting would be both common to the
      // points and different in each.
      const CLI::Option* given = app.get_option_no_throw("--" + axis->Name);
      // A name with no option of its own yields null and is not refused here.
      if (given != nullptr && given->count() > 0) {
        return UsageError("--" + axis->Name + " is swept by --sweep and cannot be given as well");
      }
      invocation.Sweep.push_back(std::move(*axis));
    }
    // SweepGrid's refusal, if any, becomes the usage error; otherwise the axes stay in the order
    // the --sweep options were given.
    if (!SweepGrid(invocation.Sweep, invocation.Experiment, error)) {
      return UsageError(error);
    }
    invocation.Task = StudyTask::Sweep;
    // The --seeds validator already accepted this text during the parse, so ParseSeedRange yields
    // a value here.
    invocation.Seeds = *ParseSeedRange(seedsText);
    return invocation;
  }
  if (mergeOption->count() > 0) {
    // CLI11 gives --merge without a value as one empty name.
    const auto& folders = invocation.MergeFolders;
    // Refused both when no folder is given and when any name is empty, the form a bare --merge
    // takes.
    if (folders.empty() || std::find(folders.begin(), folders.end(), "") != folders.end()) {
      return UsageError("--merge needs the folders of the studies to merge: --merge DIR...");
    }
    invocation.Task = StudyTask::Merge;
  } else if (seedsText.empty()) {
    // With no task option at all, --seeds alone makes the call a run; without it there is nothing
    // to do.
    return UsageError(
        "give --seeds FIRST-LAST to run a study, --resume DIR to continue one, or --merge "
        "DIR... to merge studies");
  } else {
    invocation.Task = StudyTask::RunSeeds;
    invocation.Seeds = *ParseSeedRange(seedsText);
  }
  // Merge and run-seeds both write into a new folder, so both need --out; for a merge this check
  // comes after the folder names are checked.
  if (outOption->count() == 0) return UsageError("--out is required");
  return invocation;
}

}  // namespace mux11
