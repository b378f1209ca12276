// Evaluation of every valid individual on every fitness case: the gene values
// go into pRespostas, and the fixed linking tree of IF functions (27 -> 9 ->
// 3 -> 1) combines them in place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mux11 {

struct Experiment;

// ValidityFlags: a valid individual is evaluated, an invalid one is not.
inline constexpr char VALID_INDIVIDUAL = 'T';
inline constexpr char INVALID_INDIVIDUAL = 'E';

// Sets ValidityFlags, obtains and fills pRespostas and fills ProgramOutputs.
// False when pRespostas could not be obtained (already reported).
bool EvaluatePopulation(Experiment& ex);

// The linking tree on the 27 gene values geneValues[0], geneValues[stride],
// ... (one individual, one case), in place: the output ends in geneValues[0].
void LinkGenes(std::int16_t* geneValues, std::ptrdiff_t stride);

}  // namespace mux11
