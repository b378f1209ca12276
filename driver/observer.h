// What the experiment tells whoever watches it, in the order it happens.
// The console program and the study are two observers; the loops hold no
// console, no file name and no results file.
#pragma once

#include <cstdint>
#include <span>

#include "core/heap_blocks.h"
#include "core/records.h"

namespace mux11 {

// An observer's answer at the points where the experiment may be stopped.
enum class Course { GoOn, Stop };

// A finished run, as the experiment knows it.
struct RunFacts {
  int RunIndex;                // 0 to Runs - 1
  int FirstSuccessGeneration;  // the first generation whose best scored MaxFitness, or NO_SUCCESS
  bool DiedOut;                // a generation after the first scored 0 throughout
  // One entry per bred generation: its best fitness and its population's
  // fitness sum.
  std::span<const int> BestFitness;
  std::span<const int> FitnessSum;
  // The best chromosome of FirstSuccessGeneration; empty without a success.
  std::span<const std::uint8_t> FirstSuccessChromosome;
};

/*
 * A table of plain functions and the listener they are for, the way a C
 * library takes a callback and its user data: no hierarchy, and each
 * observer keeps its own state behind `Listener`. Every entry is called on
 * the execution's thread, at the moment the event happens, so whatever an
 * observer writes lands in the order of the experiment. An entry left empty
 * (null) is an event the observer does not listen to: nothing is called, and
 * where an answer is asked, the answer is "go on".
 */
struct ExperimentObserver {
  void* Listener = nullptr;
  void (*RunStarts)(void* listener, int runIndex) noexcept = nullptr;
  // Before a new random population is drawn: at the start of a run, and
  // when a generation had no valid individual or scored 0 in generation 0.
  void (*PopulationMade)(void* listener) noexcept = nullptr;
  // Before anything of the pass; a generation passed through again after a
  // new population is announced again with the same number.
  void (*GenerationStarts)(void* listener, int generation) noexcept = nullptr;
  // The first generation best of the execution that scores MaxFitness,
  // while its fitness cases are still held.
  Course (*FirstPerfect)(void* listener, const CasesView& cases,
                         std::span<const std::uint8_t> best) noexcept = nullptr;
  // The execution stops right after.
  void (*BlockRefused)(void* listener, HeapBlock block) noexcept = nullptr;
  Course (*RunEnds)(void* listener, const RunFacts& facts) noexcept = nullptr;
};

}  // namespace mux11
