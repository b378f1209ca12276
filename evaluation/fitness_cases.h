// The 160 fitness cases of a generation: 8 address blocks of 20 cases, the
// address bits fixed by the block and the data inputs drawn at random.
#pragma once

#include "core/generator.h"
#include "core/records.h"

namespace mux11 {

// Draws the data inputs case by case, data input 1 to 8 within a case, each
// draw passing the previous one as its fallback: 1280 draws of Range(0, 1).
void DrawFitnessCases(Generator& random, FitnessCases& cases) noexcept;

}  // namespace mux11
