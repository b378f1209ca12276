#include "evaluation/scoring.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "driver/experiment.h"
#include "evaluation/expression_evaluation.h"

namespace mux11 {
namespace {

// Sixteen cases at a time with SSE2, which every x86-64 processor has.
constexpr int CASES_PER_MASK = 16;
constexpr int HIT_WORDS = (NUM_CASES + 31) / 32 + 1;  // one spare word for the block reads

int CountBits(std::uint32_t bits) {
  bits = bits - ((bits >> 1) & 0x55555555u);
  bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>((bits * 0x01010101u) >> 24);
}

// Bit c says whether the output on case c equals the expected one.
void MarkHits(const std::int16_t* outputs, const std::int16_t* expected,
              std::uint32_t (&hits)[HIT_WORDS]) {
  std::memset(hits, 0, sizeof hits);
  for (int c = 0; c < NUM_CASES; c += CASES_PER_MASK) {
    const auto load = [](const std::int16_t* p) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i low = _mm_cmpeq_epi16(load(outputs + c), load(expected + c));
    const __m128i high = _mm_cmpeq_epi16(load(outputs + c + 8), load(expected + c + 8));
    const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
    hits[c / 32] |= mask << (c % 32);
  }
}

int BlockHits(const std::uint32_t (&hits)[HIT_WORDS], int block) {
  const int first = block * CASES_PER_BLOCK;
  const int word = first / 32;
  const int shift = first % 32;
  std::uint32_t bits = hits[word] >> shift;
  if (shift != 0) bits |= hits[word + 1] << (32 - shift);
  return CountBits(bits & ((1u << CASES_PER_BLOCK) - 1u));
}

}  // namespace

void ScorePopulation(Experiment& ex) {
  // Every case of block k is answered by data input k + 1.
  alignas(16) std::int16_t expected[NUM_CASES];
  for (int c = 0; c < NUM_CASES; ++c) {
    const int block = c / CASES_PER_BLOCK;
    expected[c] = static_cast<std::int16_t>(ex.pCasosFitness[c].Values[FIRST_DATA_FIELD + block]);
  }

  ex.BestFitness = 0;
  ex.BestIndex = 0;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    int fitness = 0;
    if (ex.ValidityFlags[i] != INVALID_INDIVIDUAL) {
      std::uint32_t hits[HIT_WORDS];
      MarkHits(ex.ProgramOutputs[i], expected, hits);
      for (int block = 0; block < NUM_BLOCKS; ++block) {
        const int blockHits = BlockHits(hits, block);
        fitness += blockHits == CASES_PER_BLOCK ? PERFECT_BLOCK_SCORE : blockHits;
      }
    }
    ex.Fitness[i] = fitness;
    if (fitness >= ex.BestFitness) {
      ex.BestFitness = fitness;
      ex.BestIndex = i;
    }
  }
}

}  // namespace mux11
