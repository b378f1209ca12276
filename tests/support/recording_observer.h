// An observer for tests that writes down every event of the experiment as a
// short line, so a test can compare the order of events with what it expects.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "driver/observer.h"

namespace mux11::test {

struct RecordingObserver {
  std::vector<std::string> Events;  // "run 0", "population", "generation 3", ...
  Course AtFirstPerfect = Course::GoOn;
  Course AtRunEnd = Course::GoOn;
};

[[nodiscard]] ExperimentObserver ObserverOf(RecordingObserver& recording) noexcept;

// The events of run 0 breeding `generations` generations one after another.
[[nodiscard]] std::vector<std::string> ExpectedEvents(std::size_t generations);

}  // namespace mux11::test
