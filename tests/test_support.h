// Helpers shared by the test programs: an experiment wired to in-memory
// console streams, a private temporary folder per test, chromosomes written
// as strings, and a plain model of the generator's draws that the library's
// own (faster) draws are checked against.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/experiment.h"

namespace mux11 {

// Kernel names in the listings of parameterised tests.
inline void PrintTo(VectorWidth width, std::ostream* os) {
  *os << (width == VectorWidth::Portable ? "portable"
          : width == VectorWidth::Avx2   ? "AVX2"
                                         : "AVX-512");
}

}  // namespace mux11

namespace mux11::testing {

// The 9-line header every execution's account begins with.
inline constexpr char HEADER[] =
    "Number of runs: 100\n"
    "Number of generations: 400\n"
    "Population size: 250\n"
    "Maximum fitness: 1600\n"
    "\n"
    "Function and terminal set: \n"
    "I  a  b  c  1  2  3  4  5  6  7  8  \n"
    "(I- if (x,y,z) function: if x is 1, y is evaluated, otherwise z is evaluated)\n"
    "\n";

// The multiplexer written as a chromosome: genes 0..8 choose the address bit
// a, genes 9..17 and 18..26 decode b and c down to data inputs 8..5 and 4..1.
inline constexpr char PERFECT_CHROMOSOME[] = "aaaaaaaaabbbc87c65bbbc43c21";

// A folder of its own under the system's temporary folder, removed with
// everything in it when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A value-initialised experiment whose console is a set of string streams,
// with the alphabet set up as the driver does before anything else.
struct TestExperiment {
  std::unique_ptr<Experiment> Ex;
  std::istringstream In;
  std::ostringstream Out;
  std::ostringstream Err;

  explicit TestExperiment(const std::string& input = "");
  ~TestExperiment();
  Experiment& operator*() { return *Ex; }
  Experiment* operator->() { return Ex.get(); }
};

// Writes `symbols` (27 characters) into row `individual` of both population
// arrays, the codes derived from the symbols.
void SetChromosome(Experiment& ex, int individual, const std::string& symbols);
// Every row of both population arrays set to `symbols`.
void FillPopulation(Experiment& ex, const std::string& symbols);
// Row `individual` of PopulationSymbols as a string.
std::string SymbolsOf(const Experiment& ex, int individual);
// The code of a terminal symbol: its index in "abc12345678" plus 1.
int CodeOf(char symbol);

std::string ReadFileBytes(const std::string& path);
std::vector<std::string> SplitLines(const std::string& text);  // on '\n', last empty piece dropped

// The generator as a plain sequence of steps, written straight from the rules
// of the draw: one step per candidate, the remainder cascade picked by hi,
// rejection outside [lo, hi]. Starts from the library's present state.
class ModelDraws {
 public:
  ModelDraws();  // from RandomNumber::State()
  explicit ModelDraws(std::uint32_t state) : state_(state) {}

  int Next();
  int Range(int lo, int hi, int fallback = 0);
  std::vector<int> Sample(int n);  // distinct individuals in accepted order

  std::uint32_t State() const { return state_; }
  std::uint64_t Steps() const { return steps_; }

 private:
  std::uint32_t state_;
  std::uint64_t steps_ = 0;
};

// The output of the linking tree written as the nested IF expression.
std::int16_t LinkTreeOutput(const std::int16_t genes[NUM_GENES]);

}  // namespace mux11::testing
