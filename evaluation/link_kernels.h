// Fill-and-link kernels: for each valid individual, copy each gene's terminal
// column into its row of pRespostas and run the linking tree on whole rows of
// cases at once, so one individual's rows stay in the first-level cache.
// Each kernel is built for its own instruction set and picked at run time.
#pragma once

#include <cstdint>

#include "genome/constants.h"

namespace mux11 {

// Column index of a gene whose slot holds no terminal; that column is all 0.
inline constexpr int ZERO_COLUMN = NUM_TERMINALS;
inline constexpr int NUM_COLUMNS = NUM_TERMINALS + 1;

struct LinkJob {
  const std::int16_t (*Columns)[NUM_CASES];      // [NUM_COLUMNS]
  const std::uint8_t (*GeneColumns)[NUM_GENES];  // [POPULATION_SIZE]
  const char* ValidityFlags;                     // [POPULATION_SIZE]
  std::int16_t* Respostas;                       // [POPULATION_SIZE][NUM_GENES][NUM_CASES]
  std::int16_t (*Outputs)[NUM_CASES];            // [POPULATION_SIZE]
  // Individuals are independent, so the order is free: every other
  // generation goes backwards and starts on the rows the last one left in
  // the cache.
  bool Descending;
};

void LinkPopulationPortable(const LinkJob& job);
void LinkPopulationAvx2(const LinkJob& job);
void LinkPopulationAvx512(const LinkJob& job);

// Which kernel the evaluation uses. Tests set each one they can run.
enum class VectorWidth { Portable, Avx2, Avx512 };

// The widest kernel this processor can run.
VectorWidth WidestVectorWidth();
bool ProcessorHasAvx2();
bool ProcessorHasAvx512();

}  // namespace mux11
