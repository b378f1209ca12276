// Memory sources for tests.
#include "support/memory_sources.h"

namespace mux11::test {
namespace {

// The context is the RefusingMemory handed to RefusingSource. It is read on every request, so it
// must outlive the source.
std::byte* ObtainUnlessRefused(void* context, MemoryUse use, std::size_t bytes) noexcept {
  const auto& refusing = *static_cast<const RefusingMemory*>(context);
  // An empty Refused never equals a use, so nothing fails. Setting it to one use makes only
  // requests for that use return null.
  if (refusing.Refused == use) return nullptr;
  const MemorySource system = SystemMemory();
  return system.Obtain(system.Context, use, bytes);
}

// Releases go straight to the system memory whatever Refused holds. The context is not read.
void ReleaseToSystem(void*, MemoryUse use, std::byte* memory) noexcept {
  const MemorySource system = SystemMemory();
  system.Release(system.Context, use, memory);
}

std::uint64_t StepsOf(const RecordingMemory& recording) noexcept {
  // Without a generator, every event records 0 steps.
  return recording.Random == nullptr ? 0 : recording.Random->Steps;
}

std::byte* ObtainAndLog(void* context, MemoryUse use, std::size_t bytes) noexcept {
  auto& recording = *static_cast<RecordingMemory*>(context);
  // The event is logged before the request is passed on. A request the system then fails still
  // appears in Events with its size.
  recording.Events.push_back({true, use, bytes, StepsOf(recording)});
  const MemorySource system = SystemMemory();
  return system.Obtain(system.Context, use, bytes);
}

void ReleaseAndLog(void* context, MemoryUse use, std::byte* memory) noexcept {
  auto& recording = *static_cast<RecordingMemory*>(context);
  // A release records 0 bytes, so a release event is told apart only by its use and step count.
  recording.Events.push_back({false, use, 0, StepsOf(recording)});
  ReleaseToSystem(nullptr, use, memory);
}

}  // namespace

MemorySource RefusingSource(RefusingMemory& refusing) noexcept {
  return MemorySource{ObtainUnlessRefused, ReleaseToSystem, &refusing};
}

MemorySource RecordingSource(RecordingMemory& recording) noexcept {
  return MemorySource{ObtainAndLog, ReleaseAndLog, &recording};
}

}  // namespace mux11::test
