// Chromosome validity: a chromosome is evaluated only when it holds each of
// the terminals at least once.
#pragma once

#include <cstdint>
#include <span>

#include "core/records.h"

namespace mux11 {

// Bit t set: terminal t (in code order) occurs in the chromosome.
template <class S>
inline constexpr std::uint32_t ALL_TERMINALS = (1u << S::TERMINALS) - 1u;

template <class S>
[[nodiscard]] std::uint32_t TerminalsPresent(const Chromosome<S>& codes) noexcept;

// Fills the presence table: TerminalsPresent of every chromosome.
template <class S>
using TerminalMaskKernel = void (*)(const Population<S>& codes,
                                    std::span<std::uint32_t> terminalMasks) noexcept;
template <class S>
void TerminalMasksPortable(const Population<S>& codes,
                           std::span<std::uint32_t> terminalMasks) noexcept;

// Fills `terminalMasks` (the presence table, one entry per individual) by
// the execution's kernel, and `valid`; returns the number of valid
// individuals.
template <class S>
[[nodiscard]] int CheckTerminalCoverage(const Population<S>& codes,
                                        std::span<std::uint32_t> terminalMasks,
                                        std::span<std::uint8_t> valid,
                                        TerminalMaskKernel<S> masks) noexcept;

}  // namespace mux11
