// The shape of the problem, fixed at compile time so the hot loops know it:
// the address bits of the multiplexer and the levels of the IF tree. Every
// shape a build runs is listed once here and chosen once at start.
#pragma once

namespace mux11 {

[[nodiscard]] constexpr int PowerOf3(int exponent) noexcept {
  return exponent == 0 ? 1 : 3 * PowerOf3(exponent - 1);
}

// The linking tree joins three values by one IF at every level.
inline constexpr int LINK_ARITY = 3;

template <int ADDRESS_BITS_, int LEVELS_>
struct Shape {
  static constexpr int ADDRESS_BITS = ADDRESS_BITS_;
  static constexpr int LEVELS = LEVELS_;
  static constexpr int BLOCKS = 1 << ADDRESS_BITS;  // one block of cases per address
  static constexpr int DATA_INPUTS = BLOCKS;
  static constexpr int TERMINALS = ADDRESS_BITS + DATA_INPUTS;
  static constexpr int GENES = PowerOf3(LEVELS);
  static_assert(GENES >= TERMINALS, "every terminal must fit in a chromosome");
  static_assert(LEVELS >= ADDRESS_BITS, "fewer levels can never be the multiplexer");
  static_assert(GENES <= 255 && TERMINALS < 32, "a gene index and a terminal bit fit");
};

// The experiment as it always ran: the 11-input multiplexer on 27 genes.
using DefaultShape = Shape<3, 3>;

// Every shape: address bits 1 to 4, levels from the address bits to 5.
// clang-format off: its layout is not stable across runs for this macro.
#define MUX11_FOR_EACH_SHAPE(X) \
  X(1, 1)                       \
  X(1, 2)                       \
  X(1, 3) X(1, 4) X(1, 5) X(2, 2) X(2, 3) X(2, 4) X(2, 5) X(3, 3) X(3, 4) X(3, 5) X(4, 4) X(4, 5)
// clang-format on

inline constexpr int MAX_ADDRESS_BITS = 4;
inline constexpr int MAX_LEVELS = 5;

}  // namespace mux11

namespace mux11 {

// Calls function(Shape<K, L>{}) for the shape listed with these address
// bits and levels; the default shape for any other pair, which settings
// that passed their check never ask for.
template <typename Function>
decltype(auto) WithShape(int addressBits, int levels, Function&& function) {
#define MUX11_CASE(K, L) \
  if (addressBits == (K) && levels == (L)) return function(Shape<K, L>{});
  MUX11_FOR_EACH_SHAPE(MUX11_CASE)
#undef MUX11_CASE
  return function(DefaultShape{});
}

}  // namespace mux11
