// The 160 fitness cases of a generation: 8 address blocks of 20 cases, the
// data inputs drawn at random.
#pragma once

namespace mux11 {

struct Experiment;

// Obtains pCasosFitness and fills it. False when the block could not be
// obtained (already reported).
bool DrawFitnessCases(Experiment& ex);

}  // namespace mux11
