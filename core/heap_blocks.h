// The four heap blocks a generation requests, each with its fixed size, at
// fixed points of the pass. The sizes and the points are part of the
// behaviour: a block the system refuses stops the execution at that point,
// with the block's name. What a block holds inside is the phase's own affair.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <type_traits>

#include "core/constants.h"

namespace mux11 {

// In the order a pass requests them.
enum class HeapBlock : std::uint8_t {
  NumMinTerminaisCrom,  // 16-bit [POPULATION_SIZE][NUM_TERMINALS]
  NumMinTerminaisGene,  // 16-bit [POPULATION_SIZE][NUM_GENES][NUM_TERMINALS]
  CasosFitness,         // [NUM_CASES] cases of NUM_TERMINALS 16-bit values
  Respostas,            // 16-bit [POPULATION_SIZE][NUM_GENES][NUM_CASES]
};
inline constexpr int NUM_HEAP_BLOCKS = 4;

inline constexpr std::array<std::size_t, NUM_HEAP_BLOCKS> HEAP_BLOCK_BYTES = {
    sizeof(std::int16_t) * POPULATION_SIZE * NUM_TERMINALS,
    sizeof(std::int16_t) * POPULATION_SIZE* NUM_GENES* NUM_TERMINALS,
    sizeof(std::uint16_t) * NUM_CASES* NUM_TERMINALS,
    sizeof(std::int16_t) * POPULATION_SIZE* NUM_GENES* NUM_CASES,
};
static_assert(HEAP_BLOCK_BYTES[3] == 2'160'000);

[[nodiscard]] constexpr std::size_t BytesOf(HeapBlock block) noexcept {
  return HEAP_BLOCK_BYTES[static_cast<std::size_t>(block)];
}

// The block's name as the program reports it: "pRespostas" and so on.
[[nodiscard]] std::string_view NameOf(HeapBlock block) noexcept;

// Blocks start on a cache line, so the phases can lay vectors into them.
inline constexpr std::size_t HEAP_BLOCK_ALIGNMENT = 64;

struct HeapBlockRelease {
  void operator()(std::byte* memory) const noexcept;
};
// A block held by the generation; reset() is the release point.
using HeapBlockMemory = std::unique_ptr<std::byte[], HeapBlockRelease>;

// Requests the block's bytes from the system; empty when refused. Never
// throws and never prints: the driver reports a refusal. `refused` lets
// tests refuse one chosen block.
[[nodiscard]] HeapBlockMemory ObtainBlock(HeapBlock block,
                                          std::optional<HeapBlock> refused) noexcept;

}  // namespace mux11

namespace mux11 {

// The block's bytes as `count` objects of T, their lifetime begun. Whatever
// the phase keeps there must fit in the block's fixed size.
template <typename T>
[[nodiscard]] T* PlaceInBlock(const HeapBlockMemory& memory, HeapBlock block,
                              std::size_t count) noexcept {
  static_assert(std::is_trivially_default_constructible_v<T> &&
                std::is_trivially_destructible_v<T>);
  static_assert(alignof(T) <= HEAP_BLOCK_ALIGNMENT);
  if (sizeof(T) * count > BytesOf(block)) return nullptr;
  return ::new (static_cast<void*>(memory.get())) T[count];
}

}  // namespace mux11
