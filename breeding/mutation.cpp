// Point mutation in place on the codes.
#include "breeding/mutation.h"

#include <algorithm>
#include <array>

namespace mux11 {
namespace {

// Codes are drawn at most this many at a time, on the stack: a whole
// generation's first round at the defaults, in one call.
constexpr int CODES_PER_ROUND = 512;

}  // namespace

template <class S>
void MutatePoints(Generator& random, std::span<int> positions, Population<S>& codes) noexcept {
  if (positions.empty()) return;
  // Position p numbers the genes of the whole population row by row from 1.
  const int populationGenes = static_cast<int>(codes.size()) * S::GENES;
  RangeMany(random, 1, populationGenes, 0, positions);
  /*
   * Each mutation draws codes until one differs from its gene as earlier
   * mutations of this generation left it, so the number of draws depends on
   * the codes drawn. Every mutation still to finish takes at least one more
   * draw, so a round of as many draws as mutations left (or fewer) never
   * draws past the last one taken: the generator ends where the draws one
   * by one would leave it, with no state kept per draw.
   */
  std::array<int, CODES_PER_ROUND> drawn;
  // Rows follow one another with no gap, so position p is byte p - 1 of the
  // population: no division into row and gene.
  static_assert(sizeof(Chromosome<S>) == S::GENES);
  std::uint8_t* const genes = reinterpret_cast<std::uint8_t*>(codes.data());
  const std::size_t mutations = positions.size();
  std::size_t next = 0;  // the mutation waiting for a different code
  while (next < mutations) {
    const std::size_t round = std::min<std::size_t>(mutations - next, CODES_PER_ROUND);
    RangeMany(random, 1, S::TERMINALS, 0, std::span<int>(drawn.data(), round));
    for (std::size_t k = 0; k < round; ++k) {
      std::uint8_t& gene = genes[positions[next] - 1];
      // A branch, not a select: predicted to differ, it lets the next
      // mutation start before this one's gene is read.
      const auto code = static_cast<std::uint8_t>(drawn[k]);
      if (code != gene) {
        gene = code;
        ++next;
      }
    }
  }
}

#define MUX11_INSTANTIATE(K, L)                                       \
  template void MutatePoints<Shape<K, L>>(Generator&, std::span<int>, \
                                          Population<Shape<K, L>>&) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
