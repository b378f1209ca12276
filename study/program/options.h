// mux11-study's options, read into plain values before anything runs, so
// that tests can try command lines without starting a process.
#pragma once

#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "core/settings.h"
#include "study/sweep/sweep_grid.h"
#include "study/totals/seed_range.h"

namespace mux11 {

enum class StudyTask {
  RunSeeds,  // --seeds FIRST-LAST --out DIR
  Resume,    // --resume DIR
  Merge,     // --merge DIR... --out DIR
  Sweep,     // --sweep NAME=V1,V2... --seeds FIRST-LAST --out DIR
  Compare,   // --compare A B: two finished studies paired on their common seeds
};

struct StudyInvocation {
  Request What = Request::Run;
  std::string Text;  // as CommandLineEnd::Text
  StudyTask Task = StudyTask::RunSeeds;
  SeedRange Seeds{0, 0};                    // --seeds
  int Jobs = 0;                             // --jobs; 0: one per core
  int CheckpointSeconds = 5;                // --checkpoint-seconds, 0 to 5
  std::vector<std::string> MergeFolders;    // --merge
  std::vector<std::string> CompareFolders;  // --compare, two
  std::string Folder;                       // --out, or the --resume folder
  Settings Experiment;                      // the experiment of every seed; checked
  std::vector<SettingText> GivenSettings;   // with --resume or --merge: to equal the folders'
  std::vector<SweepAxis> Sweep;             // --sweep, each point checked; Experiment is then
                                            // the settings common to the points, not checked alone
};

// Reads argv[1..argc-1]; throws nothing but std::bad_alloc.
[[nodiscard]] StudyInvocation ParseStudyCommandLine(int argc, const char* const* argv);

}  // namespace mux11
