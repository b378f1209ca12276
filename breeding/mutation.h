// Point mutation: 500 genes of the population, each given a different code.
#pragma once

namespace mux11 {

struct Experiment;

inline constexpr int NUM_MUTATIONS = 500;

// All 500 positions are drawn first; each mutation then redraws its code
// until it differs from the gene's present one.
void MutatePoints(Experiment& ex);

}  // namespace mux11
