// Executions on in-memory consoles and the committed account.
#include "execution/transcripts.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "support/files.h"
#include "support/memory_console.h"

namespace mux11::test {
namespace {

// The committed account is two fixture files, the console output and the results file of one run
// with ACCOUNT_SEED. Every path to them goes through FixturePath, so reading and updating always
// touch the same pair.
constexpr std::string_view ACCOUNT_CONSOLE = "execution_seed20261213.console.txt";
constexpr std::string_view ACCOUNT_RESULTS = "execution_seed20261213.results.txt";

}  // namespace

// Only Seed and Kernels are set. Every other field keeps the ExperimentSettings defaults, so the
// committed account holds only while those defaults stay as they were when it was written.
ExperimentSettings AccountSettings(InstructionSet kernels) {
  ExperimentSettings settings;
  settings.Seed = ACCOUNT_SEED;
  settings.Kernels = kernels;
  return settings;
}

Transcript RunOnConsole(const ExperimentSettings& settings, const std::string& input,
                        const MemorySource& memory) {
  // The console gets its whole input before the run starts. Out, Err and Unread are read only
  // after RunExperiment returns, so they hold everything the run wrote and everything it left
  // unread.
  MemoryConsole console(input);
  Transcript transcript;
  transcript.Status = RunExperiment(settings, console.View, memory);
  transcript.Out = console.Out.str();
  transcript.Err = console.Err.str();
  transcript.Unread = console.Unread();
  return transcript;
}

std::string AccountConsole() {
  return ReadFileBytes(FixturePath(ACCOUNT_CONSOLE));
}
std::string AccountResults() {
  return ReadFileBytes(FixturePath(ACCOUNT_RESULTS));
}

// Only the exact text "1" turns updating on. An unset variable, an empty one, "0" or "true" all
// leave it off.
bool UpdatingFixtures() {
  const char* update = std::getenv("MUX11_UPDATE_FIXTURES");
  return update != nullptr && std::string_view(update) == "1";
}

// Both files are overwritten whole, the console first and then the results.
void UpdateAccount(const std::string& console, const std::string& results) {
  WriteFileBytes(FixturePath(ACCOUNT_CONSOLE), console);
  WriteFileBytes(FixturePath(ACCOUNT_RESULTS), results);
}

std::string FirstDifference(std::string_view actual, std::string_view expected) {
  if (actual == expected) return "";
  const std::vector<std::string> actualLines = SplitLines(actual);
  const std::vector<std::string> expectedLines = SplitLines(expected);
  std::size_t line = 0;
  while (line < actualLines.size() && line < expectedLines.size() &&
         actualLines[line] == expectedLines[line]) {
    ++line;
  }
  std::ostringstream where;
  where << "line " << line + 1 << ": got \""
        << (line < actualLines.size() ? actualLines[line] : "<end>") << "\", expected \""
        << (line < expectedLines.size() ? expectedLines[line] : "<end>") << "\"";
  if (line == actualLines.size() && line == expectedLines.size()) {
    // Same lines, so only a final line feed differs.
    where << " (the texts differ in their last line feed)";
  }
  return where.str();
}

}  // namespace mux11::test
