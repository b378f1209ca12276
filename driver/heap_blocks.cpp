#include "driver/heap_blocks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "driver/experiment.h"
#include "report/console.h"

namespace mux11 {
namespace {

// Cache-line alignment lets the evaluation write whole lines of pRespostas.
// The block is cut from a plain request of a fixed larger size, which the
// allocator hands back in the same place generation after generation; the
// allocation behind it is noted just before the aligned start.
constexpr std::size_t BLOCK_ALIGNMENT = 64;

}  // namespace

void* ObtainBlock(Experiment& ex, HeapBlock block, std::size_t bytes) {
  void* allocation = nullptr;
  if (block != ex.RefusedBlock) allocation = std::malloc(bytes + BLOCK_ALIGNMENT);
  if (allocation == nullptr) {
    ReportOutOfMemory(ex, block);
    return nullptr;
  }
  const auto address = reinterpret_cast<std::uintptr_t>(allocation);
  const std::uintptr_t aligned = (address + BLOCK_ALIGNMENT) & ~(BLOCK_ALIGNMENT - 1);
  void* start = reinterpret_cast<void*>(aligned);
  std::memcpy(static_cast<char*>(start) - sizeof allocation, &allocation, sizeof allocation);
  return start;
}

void FreeBlockMemory(void* pointer) {
  if (pointer == nullptr) return;
  void* allocation = nullptr;
  std::memcpy(&allocation, static_cast<char*>(pointer) - sizeof allocation, sizeof allocation);
  std::free(allocation);
}

void ReleaseAllBlocks(Experiment& ex) {
  ReleaseBlock(ex.pRespostas);
  ReleaseBlock(ex.pCasosFitness);
  ReleaseBlock(ex.pNumMinTerminaisGene);
  ReleaseBlock(ex.pNumMinTerminaisCrom);
}

}  // namespace mux11
