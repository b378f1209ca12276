// Whether a chromosome, joined by the linking tree, is the multiplexer on
// every input pattern, not only on a generation's sampled cases.
#pragma once

#include <cstdint>
#include <span>

namespace mux11 {

// `codes` holds 3^levels genes of the (addressBits + 2^addressBits)-input
// problem.
[[nodiscard]] bool ComputesMultiplexer(std::span<const std::uint8_t> codes,
                                       int addressBits) noexcept;

}  // namespace mux11
