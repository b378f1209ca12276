// The instruction sets a test can run its kernels on here, and their names
// in the listings of parameterised tests.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/kernels.h"

namespace mux11 {

// Found by GoogleTest through the argument's namespace.
void PrintTo(InstructionSet set, std::ostream* os);

}  // namespace mux11

namespace mux11::test {

// Every instruction set, the baseline first; a test skips the ones this
// processor does not run (see SkipUnlessRunnable).
inline const std::vector<InstructionSet> ALL_INSTRUCTION_SETS = {
    InstructionSet::Baseline, InstructionSet::Avx2, InstructionSet::Avx512};

// Those of ALL_INSTRUCTION_SETS this processor runs.
[[nodiscard]] std::vector<InstructionSet> RunnableInstructionSets();

// "portable", "avx2", "avx512": for INSTANTIATE_TEST_SUITE_P's name argument.
[[nodiscard]] std::string InstructionSetName(const ::testing::TestParamInfo<InstructionSet>& info);

}  // namespace mux11::test

// In a test body or SetUp: skips the test when the processor lacks `set`.
#define MUX11_SKIP_UNLESS_RUNNABLE(set)                                       \
  do {                                                                        \
    if (!::mux11::ProcessorRuns(set)) {                                       \
      GTEST_SKIP() << "this processor does not run " << ::mux11::NameOf(set); \
    }                                                                         \
  } while (false)
