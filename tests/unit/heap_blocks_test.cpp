// The four heap blocks: their sizes for the experiment's dimensions, their
// names as reported, and the seam that refuses one chosen block.
#include "core/heap_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "core/settings.h"
#include "support/default_experiment.h"
#include "support/memory_sources.h"

namespace mux11 {
namespace {

// The 6-input problem on 2 levels with 40 chromosomes: 6 terminals, 9 genes,
// 4 blocks of 20 cases.
Dimensions SixInputs() {
  Settings settings;
  settings.AddressBits = 2;
  settings.Levels = 2;
  settings.Population = 40;
  return DimensionsOf(settings);
}

// The 20-input problem on 4 levels with 500 chromosomes and 10 cases per
// address: 20 terminals, 81 genes, 16 blocks of 10 cases.
Dimensions TwentyInputs() {
  Settings settings;
  settings.AddressBits = 4;
  settings.Population = 500;
  settings.CasesPerAddress = 10;
  return DimensionsOf(settings);
}

struct BlockRow {
  HeapBlock Block;
  std::string_view Problem;
  Dimensions Size;
  std::size_t Bytes;  // worked out by hand from the block's rule
  std::string_view Name;
};

void PrintTo(const BlockRow& row, std::ostream* os) {
  *os << row.Name << " of " << row.Problem;
}

class HeapBlockTest : public ::testing::TestWithParam<BlockRow> {};

TEST_P(HeapBlockTest, SizeAndName) {
  EXPECT_EQ(BytesOf(GetParam().Block, GetParam().Size), GetParam().Bytes);
  EXPECT_EQ(NameOf(GetParam().Block), GetParam().Name);
}

// Every byte of the block can be written, and it starts on a cache line.
TEST_P(HeapBlockTest, ObtainedWholeAndAligned) {
  const MemorySource system = SystemMemory();
  const HeapBlockMemory memory = ObtainBlock(system, GetParam().Block, GetParam().Size);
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
    const HeapBlockMemory memory = ObtainBlock(source, GetParam().Block, GetParam().Size);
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
  EXPECT_EQ(ObtainBlock(source, GetParam().Block, GetParam().Size), nullptr);
}

// A phase may lay its own records into a block only as far as the block goes.
TEST_P(HeapBlockTest, PlacementStaysInsideTheBlock) {
  const MemorySource system = SystemMemory();
  const HeapBlockMemory memory = ObtainBlock(system, GetParam().Block, GetParam().Size);
  ASSERT_NE(memory, nullptr);
  const std::size_t fits = GetParam().Bytes / sizeof(std::uint16_t);
  EXPECT_EQ(PlaceInBlock<std::uint16_t>(memory, GetParam().Block, GetParam().Size, fits),
            reinterpret_cast<std::uint16_t*>(memory.get()));
  EXPECT_EQ(PlaceInBlock<std::uint16_t>(memory, GetParam().Block, GetParam().Size, fits + 1),
            nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, HeapBlockTest,
    ::testing::Values(
        // 16 bits x 250 chromosomes x 11 terminals, x 27 genes; 160 cases of
        // 11 16-bit values; 16 bits x 250 x 27 genes x 160 cases.
        BlockRow{HeapBlock::NumMinTerminaisCrom, "Default", DefaultDimensions(), 5500,
                 "pNumMinTerminaisCrom"},
        BlockRow{HeapBlock::NumMinTerminaisGene, "Default", DefaultDimensions(), 148500,
                 "pNumMinTerminaisGene"},
        BlockRow{HeapBlock::CasosFitness, "Default", DefaultDimensions(), 3520, "pCasosFitness"},
        BlockRow{HeapBlock::Respostas, "Default", DefaultDimensions(), 2160000, "pRespostas"},
        // 2 x 40 x 6; 2 x 40 x 9 x 6; 2 x 80 x 6; 2 x 40 x 9 x 80.
        BlockRow{HeapBlock::NumMinTerminaisCrom, "SixInputs", SixInputs(), 480,
                 "pNumMinTerminaisCrom"},
        BlockRow{HeapBlock::NumMinTerminaisGene, "SixInputs", SixInputs(), 4320,
                 "pNumMinTerminaisGene"},
        BlockRow{HeapBlock::CasosFitness, "SixInputs", SixInputs(), 960, "pCasosFitness"},
        BlockRow{HeapBlock::Respostas, "SixInputs", SixInputs(), 57600, "pRespostas"},
        // 2 x 500 x 20; 2 x 500 x 81 x 20; 2 x 160 x 20; 2 x 500 x 81 x 160.
        BlockRow{HeapBlock::NumMinTerminaisCrom, "TwentyInputs", TwentyInputs(), 20000,
                 "pNumMinTerminaisCrom"},
        BlockRow{HeapBlock::NumMinTerminaisGene, "TwentyInputs", TwentyInputs(), 1620000,
                 "pNumMinTerminaisGene"},
        BlockRow{HeapBlock::CasosFitness, "TwentyInputs", TwentyInputs(), 6400, "pCasosFitness"},
        BlockRow{HeapBlock::Respostas, "TwentyInputs", TwentyInputs(), 12960000, "pRespostas"}),
    [](const ::testing::TestParamInfo<BlockRow>& info) {
      return std::string(info.param.Name.substr(1)) + "Of" + std::string(info.param.Problem);
    });

// What the phases keep in the blocks fits them: the presence table's mask
// of 32 bits per individual in the 16-bit table of terminals, whatever the
// problem; the default generation's cases and gene rows as well.
TEST(HeapBlockContentsTest, PhaseRecordsFitTheirBlocks) {
  const Dimensions size = DefaultDimensions();
  EXPECT_LE(sizeof(FitnessCases<DefaultShape>), BytesOf(HeapBlock::CasosFitness, size));
  EXPECT_LE(sizeof(std::uint32_t) * POPULATION_SIZE, BytesOf(HeapBlock::NumMinTerminaisCrom, size));
  EXPECT_LE(sizeof(CaseBits<DefaultShape>) * NUM_GENES * POPULATION_SIZE,
            BytesOf(HeapBlock::Respostas, size));
  for (int addressBits = 1; addressBits <= MAX_ADDRESS_BITS; ++addressBits) {
    Settings settings;
    settings.AddressBits = addressBits;
    settings.Population = 7;
    const Dimensions other = DimensionsOf(settings);
    EXPECT_LE(sizeof(std::uint32_t) * 7, BytesOf(HeapBlock::NumMinTerminaisCrom, other))
        << addressBits << " address bits";
  }
}

}  // namespace
}  // namespace mux11
