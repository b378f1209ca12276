#include "driver/heap_blocks.h"

#include <cstdlib>

#include "driver/experiment.h"
#include "report/console.h"

namespace mux11 {
namespace {

// Cache-line alignment lets the evaluation write whole lines of pRespostas.
constexpr std::size_t BLOCK_ALIGNMENT = 64;

}  // namespace

void* ObtainBlock(Experiment& ex, HeapBlock block, std::size_t bytes) {
  void* pointer = nullptr;
  if (block != ex.RefusedBlock) {
    const std::size_t rounded = (bytes + BLOCK_ALIGNMENT - 1) / BLOCK_ALIGNMENT * BLOCK_ALIGNMENT;
    pointer = std::aligned_alloc(BLOCK_ALIGNMENT, rounded);
  }
  if (pointer == nullptr) {
    ReportOutOfMemory(ex, block);
    return nullptr;
  }
  return pointer;
}

void FreeBlockMemory(void* pointer) { std::free(pointer); }

void ReleaseAllBlocks(Experiment& ex) {
  ReleaseBlock(ex.pRespostas);
  ReleaseBlock(ex.pCasosFitness);
  ReleaseBlock(ex.pNumMinTerminaisGene);
  ReleaseBlock(ex.pNumMinTerminaisCrom);
}

}  // namespace mux11
