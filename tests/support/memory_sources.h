// Memory sources for tests: one that refuses a chosen request, and one that
// logs every request and release with the generator's step count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/generator.h"
#include "core/heap_blocks.h"

namespace mux11::test {

// The system's memory, but requests for `Refused` fail.
struct RefusingMemory {
  std::optional<MemoryUse> Refused;
};
[[nodiscard]] MemorySource RefusingSource(RefusingMemory& refusing) noexcept;

struct MemoryEvent {
  bool Obtained;  // false: released
  MemoryUse Use;
  std::size_t Bytes;    // requested; 0 for a release
  std::uint64_t Steps;  // the generator's raw steps at that moment
  friend bool operator==(const MemoryEvent&, const MemoryEvent&) = default;
};

// The system's memory, every request and release logged. `Random` (when set)
// is read for the step count at each event.
struct RecordingMemory {
  const Generator* Random = nullptr;
  std::vector<MemoryEvent> Events;
};
[[nodiscard]] MemorySource RecordingSource(RecordingMemory& recording) noexcept;

}  // namespace mux11::test
