// The recording observer.
#include "support/recording_observer.h"

#include "core/heap_blocks.h"

namespace mux11::test {
namespace {

// The listener is the RecordingObserver that ObserverOf stored, and every callback casts it back
// with this.
RecordingObserver& Of(void* listener) noexcept {
  return *static_cast<RecordingObserver*>(listener);
}

// A test that runs out of memory here fails anyway.
void Note(void* listener, std::string event) noexcept {
  // The catch drops the event, so no exception leaves the noexcept callbacks. An exception
  // escaping there would end the program.
  try {
    Of(listener).Events.push_back(std::move(event));
  } catch (...) {
  }
}

void RunStarts(void* listener, int runIndex) noexcept {
  Note(listener, "run " + std::to_string(runIndex));
}
void PopulationMade(void* listener) noexcept {
  Note(listener, "population");
}
void GenerationStarts(void* listener, int generation) noexcept {
  Note(listener, "generation " + std::to_string(generation));
}
Course FirstPerfect(void* listener, const CasesView&, std::span<const std::uint8_t>) noexcept {
  Note(listener, "perfect");
  // A test picks the course taken at the first perfect chromosome by setting AtFirstPerfect
  // beforehand. The cases and the chromosome are not looked at.
  return Of(listener).AtFirstPerfect;
}
void BlockRefused(void* listener, HeapBlock block) noexcept {
  Note(listener, "refused " + std::string(NameOf(block)));
}
Course RunEnds(void* listener, const RunFacts& facts) noexcept {
  // For example, run 2 with first success 17 that died out logs "end of run 2: first success 17,
  // died out".
  Note(listener, "end of run " + std::to_string(facts.RunIndex) + ": first success " +
                     std::to_string(facts.FirstSuccessGeneration) +
                     (facts.DiedOut ? ", died out" : ""));
  return Of(listener).AtRunEnd;
}

}  // namespace

ExperimentObserver ObserverOf(RecordingObserver& recording) noexcept {
  // The initialisation is positional, so the listener and the six callbacks must stand in the
  // order of ExperimentObserver's members.
  return ExperimentObserver{&recording,   RunStarts,    PopulationMade, GenerationStarts,
                            FirstPerfect, BlockRefused, RunEnds};
}

std::vector<std::string> ExpectedEvents(std::size_t generations) {
  // These are the events of run 0 alone, with no "perfect" or end-of-run entries.
  // ExpectedEvents(2) gives "run 0", "population", "generation 0", "generation 1", and
  // ExpectedEvents(0) gives only the first two.
  std::vector<std::string> events = {"run 0", "population"};
  for (std::size_t g = 0; g < generations; ++g) events.push_back("generation " + std::to_string(g));
  return events;
}

}  // namespace mux11::test
