// Which instruction set the hot kernels (draws ahead, evaluation) are built
// for. The default build runs on any x86-64 processor; the wider kernels are
// chosen once, when an execution is set up, and only if the processor has them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mux11 {

enum class InstructionSet : std::uint8_t {
  Baseline,  // any x86-64 processor
  Avx2,      // AVX2 and POPCNT
  Avx512,    // AVX-512 F, BW and VL, BMI2 and POPCNT as well
};

// The widest set this processor runs.
[[nodiscard]] InstructionSet WidestInstructionSet() noexcept;

// True when this processor runs `set`.
[[nodiscard]] bool ProcessorRuns(InstructionSet set) noexcept;

// The kernels a setting asks for: empty means the widest the processor has,
// "portable" the baseline kernels. Anything else is not a setting.
[[nodiscard]] std::optional<InstructionSet> KernelsForSetting(std::string_view setting) noexcept;

// "portable", "avx2" or "avx512", for listings and messages.
[[nodiscard]] std::string_view NameOf(InstructionSet set) noexcept;

}  // namespace mux11
