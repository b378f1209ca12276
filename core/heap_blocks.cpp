// Requests and releases of the generation's heap blocks.
#include "core/heap_blocks.h"

#include <new>

namespace mux11 {

// Each name is the enumerator's name with a "p" in front, as the driver reports a refused block.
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

namespace {

// The nothrow, aligned form of new[] returns null instead of throwing when the system refuses,
// which is how Obtain signals a refusal; the context and use are ignored here.
std::byte* ObtainFromSystem(void*, MemoryUse, std::size_t bytes) noexcept {
  return static_cast<std::byte*>(
      ::operator new[](bytes, std::align_val_t{HEAP_BLOCK_ALIGNMENT}, std::nothrow));
}

// This delete must pass the same alignment that Obtain used, because aligned new[] is paired with
// aligned delete[].
void ReleaseToSystem(void*, MemoryUse, std::byte* memory) noexcept {
  ::operator delete[](memory, std::align_val_t{HEAP_BLOCK_ALIGNMENT});
}

}  // namespace

MemorySource SystemMemory() noexcept {
  return MemorySource{ObtainFromSystem, ReleaseToSystem, nullptr};
}

HeapBlockMemory ObtainBlock(const MemorySource& source, HeapBlock block,
                            const Dimensions& size) noexcept {
  const MemoryUse use = UseOf(block);
  // The deleter keeps a pointer to `source`, so the source must outlive the block. A refused
  // request gives an empty pointer, and unique_ptr never calls its deleter on null.
  return HeapBlockMemory{source.Obtain(source.Context, use, BytesOf(block, size)),
                         MemoryRelease{&source, use}};
}

}  // namespace mux11
