// Chromosome validity: a chromosome is evaluated only when it holds each of
// the 11 terminals at least once.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/kernels.h"
#include "core/records.h"

namespace mux11 {

// Bit t set: terminal t (in code order) occurs in the chromosome.
inline constexpr std::uint16_t ALL_TERMINALS = (1u << NUM_TERMINALS) - 1u;
[[nodiscard]] std::uint16_t TerminalsPresent(const Chromosome& codes) noexcept;

// Fills `terminalMasks` (the presence table) and `valid`; returns the number
// of valid individuals.
[[nodiscard]] int CheckTerminalCoverage(const Population& codes,
                                        std::span<std::uint16_t, POPULATION_SIZE> terminalMasks,
                                        std::array<bool, POPULATION_SIZE>& valid,
                                        InstructionSet kernels = InstructionSet::Baseline) noexcept;

}  // namespace mux11
