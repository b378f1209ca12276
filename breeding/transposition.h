// Gene transposition: in 25 distinct individuals one gene moves to the head.
#pragma once

namespace mux11 {

struct Experiment;

inline constexpr int NUM_TRANSPOSITIONS = 25;

// Each sampled individual has gene L (1 to 26) moved to position 0, the genes
// before it shifting one place toward the end.
void TransposeGenes(Experiment& ex);

}  // namespace mux11
