// The NUM_CASES fitness cases of a generation: NUM_BLOCKS address blocks of
// CASES_PER_BLOCK cases, the address bits fixed by the block and the data
// inputs drawn at random.
#pragma once

#include "core/generator.h"
#include "core/records.h"

namespace mux11 {

// Draws the data inputs case by case, data input 1 to NUM_DATA_INPUTS within
// a case, each draw passing the previous one as its fallback: NUM_CASES x
// NUM_DATA_INPUTS draws of Range(0, 1).
void DrawFitnessCases(Generator& random, FitnessCases& cases) noexcept;

}  // namespace mux11
