// A compact trace of every draw request an execution makes, and its replay
// with nothing else: the time of the draws alone, as the execution takes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/draw_kernels.h"

namespace mux11::bench {

// What a request asks for, apart from its state and its buffers.
struct DrawShape {
  Reduction Cut;
  std::uint32_t Lo;
  std::uint32_t Span;
  int Count;
};

// Millions of requests, but only a few shapes: each request is its starting
// state and the index of its shape, six bytes.
struct DrawTrace {
  std::vector<DrawShape> Shapes;       // each distinct shape once
  std::vector<std::uint16_t> ShapeOf;  // per request, in order: its shape
  std::vector<std::uint32_t> StateOf;  // per request: the state it started from
  int LargestCount = 0;                // of any shape
  std::uint64_t KernelSteps = 0;       // the steps the requests' outcomes reported
};

// Runs `execute` with a kernel that records each request into the returned
// trace and passes it on to `kernel`, whose outcome it returns unchanged.
[[nodiscard]] DrawTrace RecordDraws(DrawKernel kernel,
                                    const std::function<void(DrawKernel recording)>& execute);

// Bytes the trace holds.
[[nodiscard]] std::size_t TraceBytes(const DrawTrace& trace) noexcept;

// Every request of the trace, from its recorded state, passed to `kernel`;
// the steps its outcomes report (the trace's KernelSteps when the kernel
// draws as the recorded one did).
[[nodiscard]] std::uint64_t ReplayDraws(const DrawTrace& trace, DrawKernel kernel);

}  // namespace mux11::bench
