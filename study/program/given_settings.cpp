// The settings of --resume's and --merge's folders, held against those given.
#include "study/program/given_settings.h"

#include "core/settings_table.h"
#include "study/folder/study_state.h"
#include "study/sweep/sweep_folder.h"

namespace mux11 {
namespace {

// A given setting that the sweep varies is refused outright, since each point keeps its own value;
// the rest are held against the plan's common settings. An unreadable plan gives no refusal.
std::string SweepRefusal(const std::string& folder, std::span<const SettingText> given) {
  FolderProblem ignoredProblem = FolderProblem::Refused;
  std::string ignored;
  const auto plan = ReadSweepPlan(folder, ignoredProblem, ignored);
  if (!plan) return {};
  for (const SettingText& setting : given) {
    for (const SweepAxis& axis : plan->Axes) {
      // Names are compared without the leading dashes, which the message adds.
      if (axis.Name != setting.Name) continue;
      return "--" + axis.Name + " " + setting.Value + ": the sweep in " + folder + " sweeps " +
             axis.Name + " over " + SweepAxisText(axis) + "; it keeps its own settings";
    }
  }
  return GivenSettingsProblem(given, plan->Common, "the sweep in " + folder);
}

}  // namespace

std::string GivenSettingsRefusal(const StudyInvocation& invocation) {
  // With no setting given, no folder is read at all.
  if (invocation.GivenSettings.empty()) return {};
  std::string folder;
  std::string what;
  switch (invocation.Task) {
    case StudyTask::Resume:
      folder = invocation.Folder;
      if (HoldsSweep(folder)) return SweepRefusal(folder, invocation.GivenSettings);
      what = "the study in " + folder;
      break;
    case StudyTask::Merge:
      // Only the first folder is read; the message speaks for every merged study.
      folder = invocation.MergeFolders.front();
      what = "the study in " + folder + ", as every study merged,";
      break;
    case StudyTask::RunSeeds:
    case StudyTask::Sweep:
    case StudyTask::Compare:
      return {};
  }
  ReadProblem problem = ReadProblem::NoStudy;
  std::string ignored;
  const auto state = ReadStudyState(folder, problem, ignored);
  // An unreadable state gives no refusal here; the folder's own problem is reported when it is
  // opened.
  if (!state) return {};
  return GivenSettingsProblem(invocation.GivenSettings, state->Experiment, what);
}

}  // namespace mux11
