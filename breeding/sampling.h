// Sampling of distinct individuals, shared by transposition and the two
// recombinations.
#pragma once

#include <span>

#include "genome/constants.h"

namespace mux11 {

// Fills `sample` with distinct individual indices in the order they were
// accepted; a draw equal to an accepted index is thrown away. Each draw
// passes the previous one, accepted or not, as its fallback.
void SampleDistinct(std::span<int> sample);

// Which individuals a sample holds, for the operators that copy the others.
struct SampleMembership {
  bool Member[POPULATION_SIZE];
};
SampleMembership MembershipOf(std::span<const int> sample);

}  // namespace mux11
