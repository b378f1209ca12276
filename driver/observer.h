// What the experiment tells whoever watches it, in the order it happens.
// The console program and the study are two observers; the loops hold no
// console, no file name and no results file.
#pragma once

#include "core/heap_blocks.h"
#include "core/records.h"

namespace mux11 {

// An observer's answer at the points where the experiment may be stopped.
enum class Course { GoOn, Stop };

// A finished run, as the experiment knows it.
struct RunFacts {
  int RunIndex;                // 0 to NUM_RUNS - 1
  int FirstSuccessGeneration;  // the first generation whose best scored MAX_FITNESS, or NO_SUCCESS
  bool DiedOut;                // a generation after the first scored 0 throughout
  const RunRecord& Record;     // every bred generation's best, fitness sum and best chromosome
};

/*
 * A table of plain functions and the listener they are for, the way a C
 * library takes a callback and its user data: no hierarchy, and each
 * observer keeps its own state behind `Listener`. Every entry is called on
 * the execution's thread, at the moment the event happens, so whatever an
 * observer writes lands in the order of the experiment.
 */
struct ExperimentObserver {
  void* Listener;
  void (*RunStarts)(void* listener, int runIndex) noexcept;
  // Before a new random population is drawn: at the start of a run, and
  // when a generation had no valid individual or scored 0 in generation 0.
  void (*PopulationMade)(void* listener) noexcept;
  // Before anything of the pass; a generation passed through again after a
  // new population is announced again with the same number.
  void (*GenerationStarts)(void* listener, int generation) noexcept;
  // The first generation best of the execution that scores MAX_FITNESS,
  // while its fitness cases are still held.
  Course (*FirstPerfect)(void* listener, const FitnessCases& cases,
                         const Chromosome& best) noexcept;
  // The execution stops right after.
  void (*BlockRefused)(void* listener, HeapBlock block) noexcept;
  Course (*RunEnds)(void* listener, const RunFacts& facts) noexcept;
};

}  // namespace mux11
