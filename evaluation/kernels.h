// The evaluation folder's kernels for each instruction set, called only
// through the phases that choose between them.
#pragma once

#include <cstdint>
#include <span>

#include "core/records.h"
#include "evaluation/evaluation.h"
#include "evaluation/validity.h"

namespace mux11 {

template <class S>
BestIndividual EvaluatePortable(const Population<S>& codes, std::span<const std::uint8_t> valid,
                                const FitnessCases<S>& cases, BlockScoring scoring,
                                std::span<CaseBits<S>> outputs, std::span<double> fitness) noexcept;
template <class S>
BestIndividual EvaluateAvx2(const Population<S>& codes, std::span<const std::uint8_t> valid,
                            const FitnessCases<S>& cases, BlockScoring scoring,
                            std::span<CaseBits<S>> outputs, std::span<double> fitness) noexcept;
template <class S>
BestIndividual EvaluateAvx512(const Population<S>& codes, std::span<const std::uint8_t> valid,
                              const FitnessCases<S>& cases, BlockScoring scoring,
                              std::span<CaseBits<S>> outputs, std::span<double> fitness) noexcept;

// The terminal masks by byte shuffles, for the 27-gene chromosomes of the
// 11-input problem: a row of codes fits one register.
void TerminalMasksAvx2(const Population<DefaultShape>& codes,
                       std::span<std::uint32_t> terminalMasks) noexcept;
// The same with AVX-512BW, one 16-bit lane per gene.
void TerminalMasksAvx512(const Population<DefaultShape>& codes,
                         std::span<std::uint32_t> terminalMasks) noexcept;

}  // namespace mux11
