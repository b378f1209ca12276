// The four per-generation heap blocks, obtained and released through one
// helper so that a refused request is reported the same way everywhere and
// tests can refuse a chosen block.
#pragma once

#include <cstddef>

namespace mux11 {

struct Experiment;

enum class HeapBlock {
  None,
  NumMinTerminaisCrom,
  NumMinTerminaisGene,
  CasosFitness,
  Respostas,
};

// Uninitialised block of `bytes`, or nullptr after the block's out-of-memory
// message has gone to the console. Never throws.
void* ObtainBlock(Experiment& ex, HeapBlock block, std::size_t bytes);

void FreeBlockMemory(void* pointer);

// Releases the block behind `pointer` (if any) and clears the pointer.
template <typename T>
void ReleaseBlock(T*& pointer) {
  FreeBlockMemory(pointer);
  pointer = nullptr;
}

// Releases whatever blocks the generation still holds, for the early exits.
void ReleaseAllBlocks(Experiment& ex);

}  // namespace mux11
