// Processor detection, in one place for every kernel.
#include "core/kernels.h"

namespace mux11 {

// Baseline is always true because every x86-64 processor has SSE2. Avx512 first checks Avx2, so a
// processor that passes the Avx512 test also passes the Avx2 test.
bool ProcessorRuns(InstructionSet set) noexcept {
  switch (set) {
    case InstructionSet::Baseline:
      return true;
    case InstructionSet::Avx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    case InstructionSet::Avx512:
      return ProcessorRuns(InstructionSet::Avx2) && __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
             __builtin_cpu_supports("bmi2");
  }
  return false;
}

// Sets are tested from widest to narrowest, so the first one the processor runs is the widest.
InstructionSet WidestInstructionSet() noexcept {
  if (ProcessorRuns(InstructionSet::Avx512)) return InstructionSet::Avx512;
  if (ProcessorRuns(InstructionSet::Avx2)) return InstructionSet::Avx2;
  return InstructionSet::Baseline;
}

// Only an empty setting and "portable" are accepted. For example, "avx2" returns nullopt, even
// though NameOf gives that name.
std::optional<InstructionSet> KernelsForSetting(std::string_view setting) noexcept {
  if (setting.empty()) return WidestInstructionSet();
  if (setting == "portable") return InstructionSet::Baseline;
  return std::nullopt;
}

std::string_view NameOf(InstructionSet set) noexcept {
  switch (set) {
    case InstructionSet::Baseline:
      return "portable";
    case InstructionSet::Avx2:
      return "avx2";
    case InstructionSet::Avx512:
      return "avx512";
  }
  return "portable";
}

}  // namespace mux11
