// Helpers for the tests of the study program.
#include "program_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "study/folder/study_state.h"

namespace mux11::test {
namespace {

// Polling, not timing: the wait ends as soon as the condition holds, and
// the limit only keeps a broken program from hanging the test. An execution
// takes about a second, but far longer under the sanitizers on a busy
// machine.
constexpr auto LIMIT = std::chrono::minutes(10);
constexpr auto POLL = std::chrono::milliseconds(20);

template <typename Condition>
bool WaitFor(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + LIMIT;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(POLL);
  }
  return false;
}

}  // namespace

ProgramResult RunStudy(const std::vector<std::string>& arguments,
                       const EnvironmentChanges& environment) {
  return RunProgram(MUX11_STUDY_PROGRAM, arguments, "", environment);
}

StartedProgram StartStudy(const std::vector<std::string>& arguments) {
  return StartProgram(MUX11_STUDY_PROGRAM, arguments, "");
}

std::vector<std::string> FolderListing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void ExpectSameStudy(const std::filesystem::path& expected, const std::filesystem::path& actual) {
  EXPECT_EQ(FolderListing(actual), FolderListing(expected));
  for (const std::string& name : FolderListing(expected)) {
    const std::string bytes = ReadFileBytes(expected / name);
    EXPECT_FALSE(bytes.empty()) << name;
    // Compared as a whole: a mismatch would print the files.
    EXPECT_TRUE(bytes == ReadFileBytes(actual / name)) << name << " differs";
  }
}

bool WaitForCheckpoint(const std::filesystem::path& folder, std::int64_t executions) {
  return WaitFor([&] {
    std::string error;
    const auto state = ParseState(ReadFileBytes(folder / STATE_FILE), error);
    return state && state->Done.Executions >= executions;
  });
}

bool WaitForError(const StartedProgram& started, std::string_view text) {
  return WaitFor([&] {
    return ReadFileBytes(started.Streams->File("stderr")).find(text) != std::string::npos;
  });
}

std::string FakeGnuplot(const TempDir& folder, std::string_view body) {
  const std::string path = folder.File("gnuplot");
  // Called as `gnuplot -d SCRIPT`; the script names the PNG to draw.
  WriteFileBytes(path, "#!/bin/sh\nout=$(sed -n \"s/^set output '\\(.*\\)'$/\\1/p\" \"$2\")\n" +
                           std::string(body) + "\n");
  chmod(path.c_str(), 0755);
  const char* inherited = std::getenv("PATH");
  return folder.Path().string() + ":" + (inherited != nullptr ? inherited : "/usr/bin:/bin");
}

std::vector<double> SuccessRates(const std::filesystem::path& folder) {
  std::vector<double> rates;
  const auto lines = SplitLines(ReadFileBytes(folder / EXECUTIONS_FILE));
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::string_view line = lines[k];
    rates.push_back(std::stod(std::string(line.substr(line.find(',') + 1))));
  }
  return rates;
}

}  // namespace mux11::test
