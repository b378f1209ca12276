/*
 * Implements the shared test helpers. TempDir makes a uniquely named folder and removes it with
 * its contents on destruction. TestExperiment points a heap-allocated Experiment's console at its
 * own string streams and sets up the alphabet. On destruction it releases the experiment's heap
 * blocks and closes its results file. The chromosome helpers turn symbol strings into both
 * population arrays through CodeOf. ModelDraws replays the generator one state update per Next,
 * and builds Range and Sample on top of it, so its step count can be compared with the library's.
 */
#include "test_support.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "driver/heap_blocks.h"
#include "genome/alphabet.h"
#include "genome/random_number.h"

namespace mux11::testing {

TempDir::TempDir() {
  // The counter is shared by every TempDir in the process and is atomic, so two folders made in
  // the same tick still get different names. The process id keeps concurrent test processes apart.
  static std::atomic<unsigned> counter{0};
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "mux11-test-" + std::to_string(::getpid()) + "-" +
                             std::to_string(ticks) + "-" + std::to_string(counter++);
    // create_directory returns false when the folder already exists, so a clash moves on to the
    // next counter value. After 100 clashes the constructor throws.
    if (std::filesystem::create_directory(base / name)) {
      path_ = base / name;
      return;
    }
  }
  throw std::runtime_error("no fresh temporary folder could be made");
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing, for example when the folder is
  // already gone.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TestExperiment::TestExperiment(const std::string& input)
    : Ex(std::make_unique<Experiment>()), In(input) {
  // These pointers refer to this object's own streams, so the Experiment is only usable while this
  // object lives.
  Ex->ConsoleIn = &In;
  Ex->ConsoleOut = &Out;
  Ex->ConsoleErr = &Err;
  SetUpAlphabet(*Ex);
}

TestExperiment::~TestExperiment() {
  ReleaseAllBlocks(*Ex);
  Ex->ResultsFile.close();
}

int CodeOf(char symbol) {
  for (int t = 0; t < NUM_TERMINALS; ++t) {
    // The code is the symbol's position plus 1, so the first symbol gets 1 and 0 is never
    // returned.
    if (TERMINAL_SYMBOLS[t] == symbol) return t + 1;
  }
  throw std::invalid_argument(std::string("not a terminal symbol: ") + symbol);
}

void SetChromosome(Experiment& ex, int individual, const std::string& symbols) {
  // Only the length is checked; `individual` must already be a valid row.
  if (symbols.size() != NUM_GENES) throw std::invalid_argument("a chromosome has 27 genes");
  for (int j = 0; j < NUM_GENES; ++j) {
    ex.PopulationSymbols[individual][j] = symbols[j];
    ex.PopulationCodes[individual][j] = CodeOf(symbols[j]);
  }
}

void FillPopulation(Experiment& ex, const std::string& symbols) {
  for (int i = 0; i < POPULATION_SIZE; ++i) SetChromosome(ex, i, symbols);
}

std::string SymbolsOf(const Experiment& ex, int individual) {
  return std::string(ex.PopulationSymbols[individual], NUM_GENES);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened yields an empty string, because the iterator on a failed stream
  // is at its end at once.
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  // A trailing '\n' leaves start equal to size and ends the loop without an empty piece. Empty
  // text gives no lines, and "a\n\nb" gives "a", "", "b".
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

ModelDraws::ModelDraws() : state_(RandomNumber::State()) {}

int ModelDraws::Next() {
  // Unsigned arithmetic wraps modulo 2^32, which is the update's modulus.
  state_ = state_ * 214013u + 2531011u;
  ++steps_;
  // Bits 16 to 30 of the new state, so the result lies in 0..32767.
  return static_cast<int>((state_ >> 16) & 0x7FFFu);
}

int ModelDraws::Range(int lo, int hi, int fallback) {
  // A bound above 32768 returns the fallback without drawing, so no step is counted.
  if (hi > 32768) return fallback;
  static const std::vector<int> CASCADES[] = {
      {30000, 20000, 10000, 1000, 100, 10},
      {30000, 20000, 10000, 1000, 100},
      {30000, 20000, 10000, 1000},
      {30000, 20000, 10000},
      {},
  };
  // The cascade is chosen by hi alone. For hi = 249 it is {30000, 20000, 10000, 1000}: a draw of
  // 23456 becomes 3456 and then 456, which lies outside [0, 249] and is rejected.
  const std::vector<int>& cascade = hi <= 9      ? CASCADES[0]
                                    : hi <= 99   ? CASCADES[1]
                                    : hi <= 999  ? CASCADES[2]
                                    : hi <= 9999 ? CASCADES[3]
                                                 : CASCADES[4];
  // Each candidate, accepted or rejected, costs exactly one Next step.
  for (;;) {
    int r = Next();
    for (int m : cascade) {
      if (r >= m) r %= m;
    }
    if (r >= lo && r <= hi) return r;
  }
}

std::vector<int> ModelDraws::Sample(int n) {
  std::vector<int> accepted;
  int draw = 0;
  while (static_cast<int>(accepted.size()) < n) {
    // A draw already accepted is discarded but still costs its steps, so the result holds n
    // distinct individuals in the order they first appeared.
    draw = Range(0, POPULATION_SIZE - 1, draw);
    bool seen = false;
    for (int a : accepted) seen = seen || a == draw;
    if (!seen) accepted.push_back(draw);
  }
  return accepted;
}

namespace {

std::int16_t If(std::int16_t x, std::int16_t y, std::int16_t z) {
  return x == 1 ? y : z;
}

// Node t of the first level reads genes 3t, 3t + 1 and 3t + 2.
std::int16_t LevelOne(const std::int16_t* g, int t) {
  return If(g[3 * t], g[3 * t + 1], g[3 * t + 2]);
}

// Node u of the second level reads genes 9u to 9u + 8; for example, u = 1 covers genes 9 to 17.
std::int16_t LevelTwo(const std::int16_t* g, int u) {
  return If(LevelOne(g, 3 * u), LevelOne(g, 3 * u + 1), LevelOne(g, 3 * u + 2));
}

}  // namespace

std::int16_t LinkTreeOutput(const std::int16_t genes[NUM_GENES]) {
  return If(LevelTwo(genes, 0), LevelTwo(genes, 1), LevelTwo(genes, 2));
}

}  // namespace mux11::testing
