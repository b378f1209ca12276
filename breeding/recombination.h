// Recombination: one-point on 12 pairs, then gene recombination on 87 pairs.
#pragma once

namespace mux11 {

struct Experiment;

inline constexpr int NUM_ONE_POINT_PARENTS = 24;
inline constexpr int NUM_GENE_RECOMBINATION_PARENTS = 174;

// Sample entries 2q and 2q + 1 form pair q; per pair a point p in 1..26, and
// the genes from p on are exchanged.
void RecombineOnePoint(Experiment& ex);

// Per pair a gene u in 0..26, and that one gene is exchanged.
void RecombineGenes(Experiment& ex);

}  // namespace mux11
