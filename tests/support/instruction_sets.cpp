// Instruction sets for parameterised tests.
#include "support/instruction_sets.h"

namespace mux11 {

// GoogleTest uses this to print a parameter, so a failing case shows the set's name.
void PrintTo(InstructionSet set, std::ostream* os) {
  *os << NameOf(set);
}

}  // namespace mux11

namespace mux11::test {

std::vector<InstructionSet> RunnableInstructionSets() {
  std::vector<InstructionSet> runnable;
  for (InstructionSet set : ALL_INSTRUCTION_SETS) {
    // Sets keep their ALL_INSTRUCTION_SETS order, with the baseline first. Sets this processor
    // does not run are dropped.
    if (ProcessorRuns(set)) runnable.push_back(set);
  }
  return runnable;
}

std::string InstructionSetName(const ::testing::TestParamInfo<InstructionSet>& info) {
  return std::string(NameOf(info.param));
}

}  // namespace mux11::test
