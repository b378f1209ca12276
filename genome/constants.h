// The fixed parameters of the experiment. Nothing is read at run time.
#pragma once

namespace mux11 {

inline constexpr int NUM_RUNS = 100;
inline constexpr int NUM_GENERATIONS = 400;
inline constexpr int POPULATION_SIZE = 250;
inline constexpr int NUM_GENES = 27;
inline constexpr int NUM_TERMINALS = 11;
inline constexpr int NUM_CASES = 160;
inline constexpr int NUM_BLOCKS = 8;
inline constexpr int CASES_PER_BLOCK = 20;
inline constexpr int MAX_FITNESS = 1600;

// Two expression slots per gene: a gene's terminal and room for one more symbol.
inline constexpr int SLOTS_PER_GENE = 2;
inline constexpr int NUM_ADDRESS_BITS = 3;
inline constexpr int NUM_DATA_INPUTS = NUM_TERMINALS - NUM_ADDRESS_BITS;
inline constexpr int POPULATION_GENES = POPULATION_SIZE * NUM_GENES;

}  // namespace mux11
