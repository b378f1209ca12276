#include "breeding/sampling.h"

#include "genome/random_number.h"

namespace mux11 {

void SampleDistinct(std::span<int> sample) {
  for (int& entry : sample) entry = 0;
  // More entries than individuals could never be filled.
  const int wanted =
      sample.size() < POPULATION_SIZE ? static_cast<int>(sample.size()) : POPULATION_SIZE;
  bool taken[POPULATION_SIZE] = {};
  // Each draw passes the previous one as its fallback, which an interval
  // this small never returns; the number of draws depends on the
  // duplicates, so they come from a block drawn ahead.
  RandomNumber random;
  DrawsAhead draws;
  random.BeginDrawsAhead(draws, 0, POPULATION_SIZE - 1);
  int accepted = 0;
  while (accepted < wanted) {
    const int draw = random.TakeDraw(draws);
    if (taken[draw]) continue;
    taken[draw] = true;
    sample[accepted++] = draw;
  }
  random.EndDrawsAhead(draws);
}

SampleMembership MembershipOf(std::span<const int> sample) {
  SampleMembership membership{};
  for (int individual : sample) {
    if (individual >= 0 && individual < POPULATION_SIZE) membership.Member[individual] = true;
  }
  return membership;
}

}  // namespace mux11
