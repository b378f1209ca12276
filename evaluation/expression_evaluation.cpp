#include "evaluation/expression_evaluation.h"

#include <cstring>

#include "driver/experiment.h"
#include "evaluation/link_kernels.h"
#include "genome/alphabet.h"

namespace mux11 {
namespace {

constexpr std::size_t RESPOSTAS_ENTRIES = std::size_t{POPULATION_SIZE} * NUM_GENES * NUM_CASES;

// Every gene row of pRespostas is a copy of one terminal's column.
void BuildColumns(Experiment& ex) {
  for (int t = 0; t < NUM_TERMINALS; ++t) {
    for (int c = 0; c < NUM_CASES; ++c) {
      ex.TerminalColumns[t][c] = static_cast<std::int16_t>(ex.pCasosFitness[c].Values[t]);
    }
  }
  std::memset(ex.TerminalColumns[ZERO_COLUMN], 0, sizeof ex.TerminalColumns[ZERO_COLUMN]);
}

// The column each gene copies and the flags: an individual whose first slot
// is empty was found invalid and gets no values and no outputs. The terminal
// slots end the evaluation holding their values on the last case.
void PrepareIndividuals(Experiment& ex) {
  // The column of every character: its terminal's, or the zero column.
  const TerminalLookup terminalOf = MakeTerminalLookup(ex);
  std::uint8_t columnOf[256];
  for (int c = 0; c < 256; ++c) {
    const int t = terminalOf.Index[c];
    columnOf[c] = static_cast<std::uint8_t>(t == NO_TERMINAL ? ZERO_COLUMN : t);
  }
  double lastValue[NUM_TERMINALS];
  for (int t = 0; t < NUM_TERMINALS; ++t) {
    lastValue[t] = static_cast<double>(ex.pCasosFitness[NUM_CASES - 1].Values[t]);
  }
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    ex.ValidityFlags[i] =
        ex.ExpressionSlots[i][0][0] == EMPTY_SLOT ? INVALID_INDIVIDUAL : VALID_INDIVIDUAL;
    for (int j = 0; j < NUM_GENES; ++j) {
      const int first = columnOf[static_cast<unsigned char>(ex.ExpressionSlots[i][j][0])];
      ex.GeneColumns[i][j] = static_cast<std::uint8_t>(first);
      if (first != ZERO_COLUMN) ex.NodeValues[i][j][0] = lastValue[first];
      // The second slot of a gene is empty but for expressions longer than
      // one terminal.
      if (ex.ExpressionSlots[i][j][1] == EMPTY_SLOT) continue;
      const int second = columnOf[static_cast<unsigned char>(ex.ExpressionSlots[i][j][1])];
      if (second != ZERO_COLUMN) ex.NodeValues[i][j][1] = lastValue[second];
    }
    // A valid individual's outputs are all written by the linking below.
    if (ex.ValidityFlags[i] == INVALID_INDIVIDUAL) {
      std::memset(ex.ProgramOutputs[i], 0, sizeof ex.ProgramOutputs[i]);
    }
  }
}

}  // namespace

bool EvaluatePopulation(Experiment& ex) {
  std::memset(ex.ValidityFlags, VALID_INDIVIDUAL, sizeof ex.ValidityFlags);
  ex.pRespostas = static_cast<std::int16_t*>(
      ObtainBlock(ex, HeapBlock::Respostas, RESPOSTAS_ENTRIES * sizeof(std::int16_t)));
  if (ex.pRespostas == nullptr) return false;

  BuildColumns(ex);
  PrepareIndividuals(ex);

  const LinkJob job{ex.TerminalColumns, ex.GeneColumns,    ex.ValidityFlags,
                    ex.pRespostas,      ex.ProgramOutputs, ex.LinkDescending};
  ex.LinkDescending = !ex.LinkDescending;
  switch (ex.Width) {
    case VectorWidth::Avx512:
      LinkPopulationAvx512(job);
      break;
    case VectorWidth::Avx2:
      LinkPopulationAvx2(job);
      break;
    case VectorWidth::Portable:
      LinkPopulationPortable(job);
      break;
  }
  return true;
}

void LinkGenes(std::int16_t* geneValues, std::ptrdiff_t stride) {
  for (int n = NUM_GENES; n > 1; n /= 3) {
    // Triple t writes position t; later triples of the level read from 3t + 3
    // on, so working in place is safe.
    for (int t = 0; t < n / 3; ++t) {
      const std::int16_t x = geneValues[3 * t * stride];
      const std::int16_t y = geneValues[(3 * t + 1) * stride];
      const std::int16_t z = geneValues[(3 * t + 2) * stride];
      geneValues[t * stride] = x == 1 ? y : z;
    }
  }
}

}  // namespace mux11
