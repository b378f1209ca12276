// The experiment as a whole: 100 runs of up to 400 generations on one random
// sequence. The console, the clock and the file system are handed in, so a
// whole execution can run with a fixed seed and in-memory console streams.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace mux11 {

struct Experiment;

inline constexpr double SUCCESS_RATE_FACTOR = 0.01;
inline constexpr int EXIT_COMPLETED = 0;
// The user declined to continue, or a heap block could not be obtained.
inline constexpr int EXIT_STOPPED = 1;
// The input ended before a results file name was given; nothing was run.
inline constexpr int EXIT_NO_FILE_NAME = 2;

// Runs the whole execution on `ex` (fresh, value-initialised) and returns the
// exit status.
int RunExperiment(Experiment& ex, std::uint32_t seed, std::istream& in, std::ostream& out,
                  std::ostream& err);

// The outcome of one pass through the current generation.
enum class PassOutcome {
  Bred,         // bred; the generation index advanced
  Recreated,    // a new random population; the same generation again
  Extinct,      // every individual scored 0; the run is over
  Stopped,      // the user declined to continue
  OutOfMemory,  // a heap block was refused (already reported)
};

// One pass through generation GenerationIndex, every phase in order.
PassOutcome PassGeneration(Experiment& ex);

// Starts run RunIndex: announcement, new population, cleared record.
void StartRun(Experiment& ex);

// True when any generation of the run recorded a perfect best.
bool RunSucceeded(const Experiment& ex);

}  // namespace mux11
