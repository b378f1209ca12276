// Whether a chromosome, joined by the linking tree, is the 11-input
// multiplexer on all 2048 inputs, not only on a generation's sampled cases.
#pragma once

#include "core/records.h"

namespace mux11 {

[[nodiscard]] bool ComputesMultiplexer(const Chromosome& codes) noexcept;

}  // namespace mux11
