#include "breeding/sampling.h"

#include "genome/random_number.h"

namespace mux11 {

void SampleDistinct(std::span<int> sample) {
  for (int& entry : sample) entry = 0;
  // More entries than individuals could never be filled.
  const int wanted = sample.size() < POPULATION_SIZE ? static_cast<int>(sample.size())
                                                      : POPULATION_SIZE;
  bool taken[POPULATION_SIZE] = {};
  RandomNumber random;
  int accepted = 0;
  int draw = 0;
  while (accepted < wanted) {
    draw = random.Range(0, POPULATION_SIZE - 1, draw);
    if (taken[draw]) continue;
    taken[draw] = true;
    sample[accepted++] = draw;
  }
}

SampleMembership MembershipOf(std::span<const int> sample) {
  SampleMembership membership{};
  for (int individual : sample) {
    if (individual >= 0 && individual < POPULATION_SIZE) membership.Member[individual] = true;
  }
  return membership;
}

}  // namespace mux11
