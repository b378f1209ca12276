// Finished studies read back, checked, and streamed into one in seed order.
#include "study/folder/merge.h"

#include <algorithm>
#include <string>
#include <vector>

#include "study/folder/rows_csv.h"

namespace mux11 {
namespace {

// A run of consecutive seeds that one of the folders holds.
struct Piece {
  SeedRange Seeds;
  std::size_t Folder;
};

// The lines of the settings file, each a setting.
std::vector<std::string> SettingsFileLines(const Settings& settings) {
  std::vector<std::string> lines;
  const std::string text = SettingsFileText(settings);
  std::size_t start = text.find('\n') + 1;  // after the comment that opens it
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The first setting, in the order of the options, on which two differ.
std::string SettingsDifference(const Settings& first, const Settings& second) {
  const std::vector<std::string> a = SettingsFileLines(first);
  const std::vector<std::string> b = SettingsFileLines(second);
  for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
    if (a[k] != b[k]) return a[k] + " in the one, " + b[k] + " in the other";
  }
  return "they differ";
}

}  // namespace

std::optional<StudyState> MergeStudyFolders(std::span<const std::string> folders,
                                            const std::filesystem::path& out,
                                            FolderProblem& problem, std::string& error) {
  std::vector<StudyState> parts;
  for (const std::string& name : folders) {
    ReadProblem readProblem = ReadProblem::NoStudy;
    auto part = ReadFinishedStudy(name, readProblem, error);
    if (!part) {
      problem = FolderProblem::Refused;
      error = name +
              (readProblem == ReadProblem::Unfinished || readProblem == ReadProblem::OtherVersion
                   ? " cannot be merged: "
                   : " holds no study: ") +
              error;
      return std::nullopt;
    }
    parts.push_back(std::move(*part));
  }
  // Studies of different experiments would add up to no experiment at all.
  for (std::size_t p = 1; p < parts.size(); ++p) {
    if (parts[p].Experiment == parts[0].Experiment) continue;
    problem = FolderProblem::Refused;
    error = folders[0] + " and " + folders[p] + " are studies of different settings: " +
            SettingsDifference(parts[0].Experiment, parts[p].Experiment);
    return std::nullopt;
  }
  std::vector<StudyTotals> totals;
  for (const StudyState& part : parts) totals.push_back(part.Done);
  auto merged = MergeTotals(totals, folders, error);
  if (!merged) {
    problem = FolderProblem::Refused;
    return std::nullopt;
  }
  totals.clear();
  const Settings experiment = parts.empty() ? Settings{} : parts[0].Experiment;
  auto target =
      CreateStudyFolder(out, merged->Seeds, experiment, StudyStatus::Merging, problem, error);
  if (!target) return std::nullopt;

  /*
   * The folders' seeds are disjoint, and each folder's rows ascend, so
   * taking the pieces in the order of their first seeds reads every folder
   * from its start to its end, once. A folder's files are open only from its
   * first piece to its last.
   */
  std::vector<Piece> pieces;
  std::vector<std::size_t> piecesLeft(parts.size(), 0);
  for (std::size_t f = 0; f < parts.size(); ++f) {
    for (const SeedRange& range : parts[f].Done.Seeds) pieces.push_back({range, f});
    piecesLeft[f] = parts[f].Done.Seeds.size();
  }
  std::sort(pieces.begin(), pieces.end(),
            [](const Piece& x, const Piece& y) { return x.Seeds.First < y.Seeds.First; });
  std::vector<std::optional<CommittedRows>> readers(parts.size());
  StudyTotals streamed = EmptyTotals(target->State.Size);
  ExecutionOutcome execution;
  problem = FolderProblem::Failed;
  for (const Piece& piece : pieces) {
    auto& reader = readers[piece.Folder];
    if (!reader) {
      reader.emplace();
      const StudyState& part = parts[piece.Folder];
      if (!OpenCommittedRows(folders[piece.Folder], {part.ExecutionsBytes, part.RunsBytes},
                             part.Size, true, *reader, error)) {
        return std::nullopt;
      }
    }
    for (std::int64_t seed = piece.Seeds.First; seed <= piece.Seeds.Last; ++seed) {
      if (!ReadExecutionRows(*reader, static_cast<std::uint32_t>(seed), execution, error) ||
          !AppendExecutionLines(*target, execution, error)) {
        return std::nullopt;
      }
      AddExecution(execution, streamed);
    }
    if (--piecesLeft[piece.Folder] == 0) {
      if (!AtCommittedEnd(*reader, error)) return std::nullopt;
      reader.reset();
    }
  }
  // Each folder was checked against its checkpoint before; this catches a
  // file changed since.
  streamed.Generations = merged->Generations;
  if (streamed != *merged) {
    error = "a study changed while it was being merged";
    return std::nullopt;
  }
  target->State.Done = std::move(*merged);
  if (!FinishStudyFolder(*target, error)) return std::nullopt;
  return target->State;
}

}  // namespace mux11
