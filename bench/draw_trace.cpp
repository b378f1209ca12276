// Recording and replaying the draw requests of an execution.
#include "bench/draw_trace.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

namespace mux11::bench {
namespace {

// The state of one recording: the trace it fills, the kernel it forwards to, and Known, which maps
// each distinct shape to its index in Trace->Shapes.
struct Recording {
  DrawTrace* Trace;
  DrawKernel Kernel;
  std::map<std::tuple<Reduction, std::uint32_t, std::uint32_t, int>, std::uint16_t> Known;
};

// A kernel is a plain function pointer and carries no context, so the one
// place the recording kernel can find its trace is this pointer, set only
// while RecordDraws runs on this thread.
thread_local Recording* active = nullptr;

DrawOutcome RecordingDraw(const DrawRequest& request) noexcept {
  Recording& recording = *active;
  DrawTrace& trace = *recording.Trace;
  const auto key = std::make_tuple(request.Cut, request.Lo, request.Span, request.Count);
  auto found = recording.Known.find(key);
  if (found == recording.Known.end()) {
    // Indices are 16-bit, so 0xFFFF is the last that fits; once 65536 shapes exist a new one
    // cannot be numbered and the recording stops.
    if (trace.Shapes.size() > 0xFFFF) {
      std::fputs("more than 65536 shapes of draw requests\n", stderr);
      std::abort();
    }
    found = recording.Known.emplace(key, static_cast<std::uint16_t>(trace.Shapes.size())).first;
    trace.Shapes.push_back({request.Cut, request.Lo, request.Span, request.Count});
    // ReplayDraws sizes its one shared results buffer from this.
    if (request.Count > trace.LargestCount) trace.LargestCount = request.Count;
  }
  // Every request, new shape or not, appends one index and one state, keeping ShapeOf and StateOf
  // the same length and in call order.
  trace.ShapeOf.push_back(found->second);
  trace.StateOf.push_back(request.State);
  const DrawOutcome outcome = recording.Kernel(request);
  trace.KernelSteps += outcome.Steps;
  return outcome;
}

}  // namespace

DrawTrace RecordDraws(DrawKernel kernel, const std::function<void(DrawKernel recording)>& execute) {
  DrawTrace trace;
  Recording recording{&trace, kernel, {}};
  active = &recording;
  execute(RecordingDraw);
  active = nullptr;
  // Drops the spare capacity left by growth, so the kept trace costs about six bytes per request.
  trace.ShapeOf.shrink_to_fit();
  trace.StateOf.shrink_to_fit();
  return trace;
}

std::size_t TraceBytes(const DrawTrace& trace) noexcept {
  return trace.Shapes.size() * sizeof(DrawShape) + trace.ShapeOf.size() * sizeof(trace.ShapeOf[0]) +
         trace.StateOf.size() * sizeof(trace.StateOf[0]);
}

std::uint64_t ReplayDraws(const DrawTrace& trace, DrawKernel kernel) {
  // Each replayed request writes into this one buffer, which is overwritten each time; an empty
  // trace leaves it empty and the loop never runs.
  std::vector<int> results(static_cast<std::size_t>(trace.LargestCount));
  std::uint64_t steps = 0;
  for (std::size_t r = 0; r < trace.ShapeOf.size(); ++r) {
    const DrawShape& shape = trace.Shapes[trace.ShapeOf[r]];
    const DrawRequest request{trace.StateOf[r], shape.Cut,      shape.Lo,
                              shape.Span,       results.data(), shape.Count};
    steps += kernel(request).Steps;
  }
  return steps;
}

}  // namespace mux11::bench
