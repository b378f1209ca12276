// The evaluation folder's kernels for each instruction set, called only
// through the phases that choose between them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/records.h"
#include "evaluation/evaluation.h"
#include "evaluation/validity.h"

namespace mux11 {

void EvaluatePortable(const Population& codes, const std::array<bool, POPULATION_SIZE>& valid,
                      const FitnessCases& cases, std::span<GeneValues, POPULATION_SIZE> respostas,
                      std::array<CaseBits, POPULATION_SIZE>& outputs) noexcept;
void EvaluateAvx2(const Population& codes, const std::array<bool, POPULATION_SIZE>& valid,
                  const FitnessCases& cases, std::span<GeneValues, POPULATION_SIZE> respostas,
                  std::array<CaseBits, POPULATION_SIZE>& outputs) noexcept;

// The terminal masks by byte shuffles.
void TerminalMasksAvx2(const Population& codes,
                       std::span<std::uint16_t, POPULATION_SIZE> terminalMasks) noexcept;

}  // namespace mux11
