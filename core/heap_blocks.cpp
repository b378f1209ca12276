// Requests and releases of the generation's heap blocks.
#include "core/heap_blocks.h"

#include <new>

namespace mux11 {

std::string_view NameOf(HeapBlock block) noexcept {
  switch (block) {
    case HeapBlock::NumMinTerminaisCrom:
      return "pNumMinTerminaisCrom";
    case HeapBlock::NumMinTerminaisGene:
      return "pNumMinTerminaisGene";
    case HeapBlock::CasosFitness:
      return "pCasosFitness";
    case HeapBlock::Respostas:
      return "pRespostas";
  }
  return "";
}

void HeapBlockRelease::operator()(std::byte* memory) const noexcept {
  ::operator delete[](memory, std::align_val_t{HEAP_BLOCK_ALIGNMENT});
}

HeapBlockMemory ObtainBlock(HeapBlock block, std::optional<HeapBlock> refused) noexcept {
  if (refused == block) return HeapBlockMemory{};
  void* memory =
      ::operator new[](BytesOf(block), std::align_val_t{HEAP_BLOCK_ALIGNMENT}, std::nothrow);
  return HeapBlockMemory{static_cast<std::byte*>(memory)};
}

}  // namespace mux11
