// The four heap blocks: their fixed sizes, their names as reported, and the
// seam that refuses one chosen block.
#include "core/heap_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "support/memory_sources.h"

namespace mux11 {
namespace {

struct BlockRow {
  HeapBlock Block;
  std::size_t Bytes;
  std::string_view Name;
};

void PrintTo(const BlockRow& row, std::ostream* os) {
  *os << row.Name;
}

class HeapBlockTest : public ::testing::TestWithParam<BlockRow> {};

TEST_P(HeapBlockTest, SizeAndName) {
  EXPECT_EQ(BytesOf(GetParam().Block), GetParam().Bytes);
  EXPECT_EQ(NameOf(GetParam().Block), GetParam().Name);
}

// Every byte of the block can be written, and it starts on a cache line.
TEST_P(HeapBlockTest, ObtainedWholeAndAligned) {
  const MemorySource system = SystemMemory();
  const HeapBlockMemory memory = ObtainBlock(system, GetParam().Block);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory.get()) % HEAP_BLOCK_ALIGNMENT, 0u);
  std::memset(memory.get(), 0xA5, GetParam().Bytes);
  EXPECT_EQ(static_cast<unsigned char>(memory[GetParam().Bytes - 1]), 0xA5);
}

// A request goes to the source with the block's size, and the release
// comes back to it with the same use.
TEST_P(HeapBlockTest, RequestedFromTheSourceWithItsSize) {
  test::RecordingMemory recording;
  const MemorySource source = test::RecordingSource(recording);
  {
    const HeapBlockMemory memory = ObtainBlock(source, GetParam().Block);
    ASSERT_NE(memory, nullptr);
  }
  const MemoryUse use = UseOf(GetParam().Block);
  EXPECT_EQ(recording.Events,
            (std::vector<test::MemoryEvent>{{true, use, GetParam().Bytes, 0}, {false, use, 0, 0}}));
}

// A refused request gives empty memory, which releases nothing.
TEST_P(HeapBlockTest, RefusedRequestIsEmpty) {
  test::RefusingMemory refusing{UseOf(GetParam().Block)};
  const MemorySource source = test::RefusingSource(refusing);
  EXPECT_EQ(ObtainBlock(source, GetParam().Block), nullptr);
}

// A phase may lay its own records into a block only as far as the block goes.
TEST_P(HeapBlockTest, PlacementStaysInsideTheBlock) {
  const MemorySource system = SystemMemory();
  const HeapBlockMemory memory = ObtainBlock(system, GetParam().Block);
  ASSERT_NE(memory, nullptr);
  const std::size_t fits = GetParam().Bytes / sizeof(std::uint16_t);
  EXPECT_EQ(PlaceInBlock<std::uint16_t>(memory, GetParam().Block, fits),
            reinterpret_cast<std::uint16_t*>(memory.get()));
  EXPECT_EQ(PlaceInBlock<std::uint16_t>(memory, GetParam().Block, fits + 1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, HeapBlockTest,
    ::testing::Values(BlockRow{HeapBlock::NumMinTerminaisCrom, 5500, "pNumMinTerminaisCrom"},
                      BlockRow{HeapBlock::NumMinTerminaisGene, 148500, "pNumMinTerminaisGene"},
                      BlockRow{HeapBlock::CasosFitness, 3520, "pCasosFitness"},
                      BlockRow{HeapBlock::Respostas, 2160000, "pRespostas"}),
    [](const ::testing::TestParamInfo<BlockRow>& info) {
      return std::string(info.param.Name.substr(1));
    });

// What the phases keep in the blocks fits them.
TEST(HeapBlockContentsTest, PhaseRecordsFitTheirBlocks) {
  EXPECT_LE(sizeof(FitnessCases), BytesOf(HeapBlock::CasosFitness));
  EXPECT_LE(sizeof(std::uint16_t) * POPULATION_SIZE, BytesOf(HeapBlock::NumMinTerminaisCrom));
  EXPECT_LE(sizeof(CaseBits) * NUM_GENES * POPULATION_SIZE, BytesOf(HeapBlock::Respostas));
}

}  // namespace
}  // namespace mux11
