// Chromosome validity: a chromosome is evaluated only when it holds each of
// the 11 terminals at least once.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/records.h"

namespace mux11 {

// Bit t set: terminal t (in code order) occurs in the chromosome.
inline constexpr std::uint16_t ALL_TERMINALS = (1u << NUM_TERMINALS) - 1u;
[[nodiscard]] std::uint16_t TerminalsPresent(const Chromosome& codes) noexcept;

// Fills the presence table: TerminalsPresent of every chromosome.
using TerminalMaskKernel = void (*)(
    const Population& codes, std::span<std::uint16_t, POPULATION_SIZE> terminalMasks) noexcept;
void TerminalMasksPortable(const Population& codes,
                           std::span<std::uint16_t, POPULATION_SIZE> terminalMasks) noexcept;

// Fills `terminalMasks` (the presence table) by the execution's kernel, and
// `valid`; returns the number of valid individuals.
[[nodiscard]] int CheckTerminalCoverage(const Population& codes,
                                        std::span<std::uint16_t, POPULATION_SIZE> terminalMasks,
                                        std::array<bool, POPULATION_SIZE>& valid,
                                        TerminalMaskKernel masks = TerminalMasksPortable) noexcept;

}  // namespace mux11
