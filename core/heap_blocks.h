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
#include <string_view>
#include <type_traits>

#include "core/settings.h"

namespace mux11 {

// In the order a pass requests them; their sizes follow the settings.
enum class HeapBlock : std::uint8_t {
  NumMinTerminaisCrom,  // 16-bit [Population][Terminals]
  NumMinTerminaisGene,  // 16-bit [Population][Genes][Terminals]
  CasosFitness,         // [Cases] cases of Terminals 16-bit values
  Respostas,            // 16-bit [Population][Genes][Cases]
};
inline constexpr int NUM_HEAP_BLOCKS = 4;

// What memory is requested for: one of the heap blocks, or the state
// records of the execution, requested once before anything runs.
enum class MemoryUse : std::uint8_t {
  NumMinTerminaisCrom = static_cast<std::uint8_t>(HeapBlock::NumMinTerminaisCrom),
  NumMinTerminaisGene = static_cast<std::uint8_t>(HeapBlock::NumMinTerminaisGene),
  CasosFitness = static_cast<std::uint8_t>(HeapBlock::CasosFitness),
  Respostas = static_cast<std::uint8_t>(HeapBlock::Respostas),
  StateRecords,
};
[[nodiscard]] constexpr MemoryUse UseOf(HeapBlock block) noexcept {
  return static_cast<MemoryUse>(block);
}

[[nodiscard]] constexpr std::size_t BytesOf(HeapBlock block, const Dimensions& size) noexcept {
  const auto population = static_cast<std::size_t>(size.Population);
  const auto genes = static_cast<std::size_t>(size.Genes);
  const auto terminals = static_cast<std::size_t>(size.Terminals);
  const auto cases = static_cast<std::size_t>(size.Cases);
  switch (block) {
    case HeapBlock::NumMinTerminaisCrom:
      return sizeof(std::int16_t) * population * terminals;
    case HeapBlock::NumMinTerminaisGene:
      return sizeof(std::int16_t) * population * genes * terminals;
    case HeapBlock::CasosFitness:
      return sizeof(std::uint16_t) * cases * terminals;
    case HeapBlock::Respostas:
      break;
  }
  return sizeof(std::int16_t) * population * genes * cases;
}

// The block's name as the program reports it: "pRespostas" and so on.
[[nodiscard]] std::string_view NameOf(HeapBlock block) noexcept;

// Blocks start on a cache line, so the phases can lay vectors into them.
inline constexpr std::size_t HEAP_BLOCK_ALIGNMENT = 64;

/*
 * Where an execution's memory comes from: the heap blocks of every pass and
 * the state records, requested once. The system serves the programs; a test
 * hands the execution a source that refuses a chosen request, or one that
 * logs every request and release with the generator's step count. Obtain
 * returns `bytes` bytes on a HEAP_BLOCK_ALIGNMENT boundary, or null when the
 * request is refused; Release takes back what Obtain gave.
 */
struct MemorySource {
  std::byte* (*Obtain)(void* context, MemoryUse use, std::size_t bytes) noexcept;
  void (*Release)(void* context, MemoryUse use, std::byte* memory) noexcept;
  void* Context;  // handed to both, untouched
};

// The system's heap.
[[nodiscard]] MemorySource SystemMemory() noexcept;

struct MemoryRelease {
  const MemorySource* Source = nullptr;
  MemoryUse Use = MemoryUse::StateRecords;
  void operator()(std::byte* memory) const noexcept {
    Source->Release(Source->Context, Use, memory);
  }
};
// Memory held from a source; reset() is the release point.
using HeapBlockMemory = std::unique_ptr<std::byte[], MemoryRelease>;

// Requests the block's bytes for `size` from `source`; empty when refused.
// Never throws and never prints: the driver reports a refusal. The source
// must outlive the memory.
[[nodiscard]] HeapBlockMemory ObtainBlock(const MemorySource& source, HeapBlock block,
                                          const Dimensions& size) noexcept;

}  // namespace mux11

namespace mux11 {

// The block's bytes as `count` objects of T, their lifetime begun; null when
// they would not fit in the block's size for `size`.
template <typename T>
[[nodiscard]] T* PlaceInBlock(const HeapBlockMemory& memory, HeapBlock block,
                              const Dimensions& size, std::size_t count) noexcept {
  static_assert(std::is_trivially_default_constructible_v<T> &&
                std::is_trivially_destructible_v<T>);
  static_assert(alignof(T) <= HEAP_BLOCK_ALIGNMENT);
  if (sizeof(T) * count > BytesOf(block, size)) return nullptr;
  return ::new (static_cast<void*>(memory.get())) T[count];
}

}  // namespace mux11
