// Executions on in-memory consoles, the committed account of seed 20261213,
// and long texts compared line by line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/experiment.h"

namespace mux11::test {

// The seed of the committed account (execution_seed20261213.*.txt).
inline constexpr std::uint32_t ACCOUNT_SEED = 20261213;

// The account's seed with the given kernels, for a test to change further.
[[nodiscard]] ExperimentSettings AccountSettings(InstructionSet kernels);

// What an execution left behind on its console.
struct Transcript {
  int Status = -1;
  std::string Out;
  std::string Err;
  std::string Unread;  // the console input the execution did not read
};

// Runs RunExperiment with `input` as the whole console input, its memory
// from `memory`.
[[nodiscard]] Transcript RunOnConsole(const ExperimentSettings& settings, const std::string& input,
                                      const MemorySource& memory = SystemMemory());

// The committed console transcript and results file of seed 20261213.
[[nodiscard]] std::string AccountConsole();
[[nodiscard]] std::string AccountResults();

// MUX11_UPDATE_FIXTURES=1: the whole-execution test rewrites the committed
// account instead of only comparing with it.
[[nodiscard]] bool UpdatingFixtures();
void UpdateAccount(const std::string& console, const std::string& results);

// Empty when the texts are equal; otherwise the first line that differs,
// with its number, as found and as expected. Megabytes of output compared
// as one string would hide where they part.
[[nodiscard]] std::string FirstDifference(std::string_view actual, std::string_view expected);

}  // namespace mux11::test
