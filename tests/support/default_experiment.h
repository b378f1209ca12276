// The experiment as it always ran, every setting at its default, as named
// constants for the tests of the default experiment; the programs read their
// sizes from Dimensions.
#pragma once

#include "core/shape.h"

namespace mux11 {

inline constexpr int NUM_RUNS = 100;
inline constexpr int NUM_GENERATIONS = 400;
inline constexpr int POPULATION_SIZE = 250;
inline constexpr int NUM_GENES = DefaultShape::GENES;
inline constexpr int POPULATION_GENES = POPULATION_SIZE * NUM_GENES;

// The multiplexer: three address bits select one of eight data inputs.
inline constexpr int NUM_ADDRESS_BITS = DefaultShape::ADDRESS_BITS;
inline constexpr int NUM_DATA_INPUTS = DefaultShape::DATA_INPUTS;
inline constexpr int NUM_TERMINALS = DefaultShape::TERMINALS;
inline constexpr int NUM_MULTIPLEXER_INPUTS = 1 << NUM_TERMINALS;  // every input pattern

// Fitness cases: one block of cases for each address.
inline constexpr int NUM_BLOCKS = DefaultShape::BLOCKS;
inline constexpr int CASES_PER_BLOCK = 20;
inline constexpr int NUM_CASES = NUM_BLOCKS * CASES_PER_BLOCK;
// A block right on all of its cases scores this instead of its hit count.
inline constexpr int PERFECT_BLOCK_SCORE = 10 * CASES_PER_BLOCK;
inline constexpr int MAX_FITNESS = NUM_BLOCKS * PERFECT_BLOCK_SCORE;
static_assert(MAX_FITNESS == 1600);
inline constexpr int NUM_LINK_LEVELS = DefaultShape::LEVELS;

// Breeding.
inline constexpr int WHEEL_SLOT_COUNT = 10 * POPULATION_SIZE;
// 1 / POPULATION_SIZE, kept as the double the sum of fitness is multiplied by.
inline constexpr double AVERAGING_FACTOR = 1.0 / POPULATION_SIZE;
static_assert(AVERAGING_FACTOR == 0.004);
inline constexpr int NUM_MUTATIONS = 500;
inline constexpr int NUM_TRANSPOSITIONS = 25;
inline constexpr int NUM_ONE_POINT_PARENTS = 24;
inline constexpr int NUM_GENE_RECOMBINATION_PARENTS = 174;

// The success rate is the success count times 1 / NUM_RUNS.
inline constexpr double SUCCESS_RATE_FACTOR = 1.0 / NUM_RUNS;
static_assert(SUCCESS_RATE_FACTOR == 0.01);

}  // namespace mux11
