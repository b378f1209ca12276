// The fixed parameters of the experiment, each named once and derived from
// the others where they must agree. Nothing is read at run time.
#pragma once

namespace mux11 {

inline constexpr int NUM_RUNS = 100;
inline constexpr int NUM_GENERATIONS = 400;
inline constexpr int POPULATION_SIZE = 250;
inline constexpr int NUM_GENES = 27;
inline constexpr int POPULATION_GENES = POPULATION_SIZE * NUM_GENES;

// The multiplexer: three address bits select one of eight data inputs.
inline constexpr int NUM_ADDRESS_BITS = 3;
inline constexpr int NUM_DATA_INPUTS = 1 << NUM_ADDRESS_BITS;
inline constexpr int NUM_TERMINALS = NUM_ADDRESS_BITS + NUM_DATA_INPUTS;
inline constexpr int NUM_MULTIPLEXER_INPUTS = 1 << NUM_TERMINALS;  // every input pattern

// Fitness cases: one block of cases for each address.
inline constexpr int NUM_BLOCKS = NUM_DATA_INPUTS;
inline constexpr int CASES_PER_BLOCK = 20;
inline constexpr int NUM_CASES = NUM_BLOCKS * CASES_PER_BLOCK;
// A block right on all of its cases scores this instead of its hit count.
inline constexpr int PERFECT_BLOCK_SCORE = 200;
inline constexpr int MAX_FITNESS = NUM_BLOCKS * PERFECT_BLOCK_SCORE;
static_assert(MAX_FITNESS == 1600);

// The linking tree joins three values by one IF at every level: 27 -> 9 -> 3 -> 1.
inline constexpr int LINK_ARITY = 3;
inline constexpr int NUM_LINK_LEVELS = 3;
static_assert(NUM_GENES == LINK_ARITY * LINK_ARITY * LINK_ARITY);

// Breeding.
inline constexpr int WHEEL_SLOT_COUNT = 2500;
inline constexpr double WHEEL_SLOTS = WHEEL_SLOT_COUNT;
// 1 / POPULATION_SIZE, kept as the double the sum of fitness is multiplied by.
inline constexpr double AVERAGING_FACTOR = 1.0 / POPULATION_SIZE;
static_assert(AVERAGING_FACTOR == 0.004);
inline constexpr int NUM_MUTATIONS = 500;
inline constexpr int NUM_TRANSPOSITIONS = 25;
inline constexpr int NUM_ONE_POINT_PARENTS = 24;
inline constexpr int NUM_GENE_RECOMBINATION_PARENTS = 174;
static_assert(NUM_ONE_POINT_PARENTS % 2 == 0 && NUM_GENE_RECOMBINATION_PARENTS % 2 == 0);
static_assert(NUM_GENE_RECOMBINATION_PARENTS < POPULATION_SIZE);

// The success rate is the success count times 1 / NUM_RUNS.
inline constexpr double SUCCESS_RATE_FACTOR = 1.0 / NUM_RUNS;
static_assert(SUCCESS_RATE_FACTOR == 0.01);

}  // namespace mux11
