// The fitness cases of a generation: one block of cases per address, the
// address bits fixed by the block and the data inputs drawn at random.
#pragma once

#include <span>

#include "core/generator.h"
#include "core/records.h"

namespace mux11 {

// Draws the data inputs case by case, data input 1 to DATA_INPUTS within a
// case, each draw passing the previous one as its fallback: Cases x
// DATA_INPUTS draws of Range(0, 1), into `drawn` (that many entries) and
// then into `cases`.
template <class S>
void DrawFitnessCases(Generator& random, int casesPerBlock, std::span<int> drawn,
                      FitnessCases<S>& cases) noexcept;

}  // namespace mux11
