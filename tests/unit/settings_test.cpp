// The settings record on its own: rates read and written as decimal text,
// counts derived from them exactly, the check that refuses settings that
// cannot run, the list of settings that changed and the settings file text.
#include "core/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace mux11 {
namespace {

// Makes a gtest parameter name from a row's description by turning every character other than an
// ASCII letter or digit into an underscore, so "0.1 x 4" becomes "0_1_x_4". The cast to unsigned
// char keeps std::isalnum defined for negative char values. Two descriptions that differ only in
// such characters would give the same name, which gtest refuses.
std::string RowName(const char* shows) {
  std::string name;
  for (const char* c = shows; *c != '\0'; ++c) {
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return name;
}

// ---- Rates as text ----

struct RateRow {
  const char* Text;
  // The rate as units over a power of ten, {units, digits after the point}: "0.29" is {29, 2},
  // that is 29 / 10^2.
  Rate Value;
  const char* WrittenBack;  // RateText of the value
};

// The digits after the point are part of the value as stored, so "0.10" and "0.1" are different
// Rate values and each is written back with the digits it was read with.
TEST(Rates, AcceptedTextsAndHowTheyAreWrittenBack) {
  const RateRow rows[] = {
      {"2", {2, 0}, "2"},
      {"0", {0, 0}, "0"},
      {"0.1", {1, 1}, "0.1"},
      {"0.7", {7, 1}, "0.7"},
      {"0.29", {29, 2}, "0.29"},
      {"0.10", {10, 2}, "0.10"},    // the digits as written: the same value as 0.1
      {"02.50", {250, 2}, "2.50"},  // leading zeros allowed, not written back
      {"0000", {0, 0}, "0"},
      {"1000", {1000, 0}, "1000"},
      {"9999", {9999, 0}, "9999"},  // read; SettingsProblem refuses it above 1000
      {"0.000001", {1, 6}, "0.000001"},
      {"1000.000000", {1000000000, 6}, "1000.000000"},
      {"9999.999999", {9999999999, 6}, "9999.999999"},
  };
  // Both directions per row: the text parses to the value, and the value prints back to the
  // normalized text.
  for (const RateRow& row : rows) {
    EXPECT_EQ(ParseRate(row.Text), row.Value) << row.Text;
    EXPECT_EQ(RateText(row.Value), row.WrittenBack) << row.Text;
  }
}

// Each text must give std::nullopt rather than a partial parse, including texts whose leading part
// would be a valid rate such as "1 " or "5.".
TEST(Rates, RefusedTexts) {
  const char* refused[] = {
      "",           // nothing
      ".5",         // a leading point
      "5.",         // a trailing point
      "1e3",        // an exponent
      "-1",         // a sign
      "+1",         // a sign
      "12345",      // five integer digits
      "0.1234567",  // seven digits after the point
      " 1",         // a blank before
      "1 ",         // a blank after
      "1 .5",       // a blank inside
      "0,5",        // a comma
      "1.2.3",      // two points
      "0x10",       // hexadecimal
      ".",          // a point alone
      "inf",        // no digits
  };
  for (const char* text : refused) {
    EXPECT_EQ(ParseRate(text), std::nullopt) << "'" << text << "'";
  }
}

// Every rate ParseRate can give comes back from its own text.
TEST(Rates, TextReadsBackToTheSameRate) {
  // Units chosen on both sides of each digit-count boundary (9 and 10, 999 and 1000, 999999 and
  // 1000000), so padding and length are both exercised at every number of digits.
  const std::int64_t units[] = {0, 1, 5, 9, 10, 29, 100, 999, 1000, 12345, 999999, 1000000};
  for (int digits = 0; digits <= 6; ++digits) {
    for (const std::int64_t unit : units) {
      const Rate rate{unit, digits};
      const std::string text = RateText(rate);
      // The integer digits are the text's length less the point and the digits after it; ParseRate
      // refuses more than four. For example {12345, 0} prints "12345" (five digits, skipped),
      // while {12345, 2} prints "123.45" (three, kept).
      if (text.size() - (digits > 0 ? digits + 1 : 0) > 4) continue;  // beyond 4 integer digits
      EXPECT_EQ(ParseRate(text), rate) << text;
    }
  }
}

// ---- Counts from rates ----

enum class Count { Mutations, Transpositions, OnePointParents, GeneRecombinationParents };

// One count of a derived Dimensions: the rate text is placed in the field that Which names, on
// default settings of the given population.
struct CountRow {
  const char* Shows;
  Count Which;
  const char* RateText;
  int Population;
  int Expected;
};

void PrintTo(const CountRow& row, std::ostream* out) {
  *out << row.Shows;
}

class CountsFromRates : public testing::TestWithParam<CountRow> {};

// Only the rate matching Which is changed, so the other three rates stay at their defaults.
TEST_P(CountsFromRates, AsComputedByHand) {
  const CountRow& row = GetParam();
  Settings settings;
  settings.Population = row.Population;
  const Rate rate = *ParseRate(row.RateText);
  // The entries of count and field are indexed by the Count value, so their order must match the
  // declaration order of Count: Mutations, Transpositions, OnePointParents,
  // GeneRecombinationParents.
  const std::function<int(const Dimensions&)> count[] = {
      [](const Dimensions& d) { return d.Mutations; },
      [](const Dimensions& d) { return d.Transpositions; },
      [](const Dimensions& d) { return d.OnePointParents; },
      [](const Dimensions& d) { return d.GeneRecombinationParents; },
  };
  Rate* field[] = {&settings.MutationRate, &settings.TranspositionRate, &settings.OnePointRate,
                   &settings.GeneRecombinationRate};
  *field[static_cast<int>(row.Which)] = rate;
  EXPECT_EQ(count[static_cast<int>(row.Which)](DimensionsOf(settings)), row.Expected);
}

// The expected values follow exact decimal products: mutations and transpositions round half up,
// and parent counts are twice the whole number of pairs. For example, 0.7 x 250 / 2 = 87.5 gives
// 87 pairs and 174 parents, and 1 x 7 / 2 = 3.5 gives 3 pairs and 6 parents.
const CountRow COUNT_ROWS[] = {
    {"defaults: 500 mutations", Count::Mutations, "2", 250, 500},
    {"defaults: 25 transpositions", Count::Transpositions, "0.1", 250, 25},
    {"defaults: 24 one-point parents, 12 pairs", Count::OnePointParents, "0.1", 250, 24},
    {"defaults: 174 gene parents, 87 pairs", Count::GeneRecombinationParents, "0.7", 250, 174},
    {"0.29 x 50 is 14.5: half up to 15, where a double gives 14", Count::Mutations, "0.29", 50, 15},
    {"0.29 x 50 transpositions: 15", Count::Transpositions, "0.29", 50, 15},
    {"0.5 x 5 is 2.5: half up to 3, not to even", Count::Transpositions, "0.5", 5, 3},
    {"0.1 x 4 is 0.4: no transposition", Count::Transpositions, "0.1", 4, 0},
    {"pairs of 0.29 x 200 = 58, where a double gives 56", Count::OnePointParents, "0.29", 200, 58},
    {"gene pairs of 0.29 x 200 = 58", Count::GeneRecombinationParents, "0.29", 200, 58},
    {"pairs of 1 x 7: 6", Count::OnePointParents, "1", 7, 6},
    {"pairs of 0.02 x 40 = 0.8: none", Count::GeneRecombinationParents, "0.02", 40, 0},
    {"rate 0: no mutation", Count::Mutations, "0", 250, 0},
    {"rate 0: no transposition", Count::Transpositions, "0", 250, 0},
    {"rate 0: no one-point parent", Count::OnePointParents, "0.0", 250, 0},
    {"rate 0: no gene parent", Count::GeneRecombinationParents, "0.000000", 250, 0},
    {"the largest: 1000 x 32768 mutations", Count::Mutations, "1000", 32768, 32768000},
    {"six digits: 0.000001 x 32768 rounds to 0", Count::Mutations, "0.000001", 32768, 0},
    {"six digits: 0.000016 x 32768 = 0.524288, half up to 1", Count::Mutations, "0.000016", 32768,
     1},
};

INSTANTIATE_TEST_SUITE_P(Table, CountsFromRates, testing::ValuesIn(COUNT_ROWS),
                         [](const testing::TestParamInfo<CountRow>& info) {
                           // Each instance is named from its description through RowName.
                           return RowName(info.param.Shows);
                         });

// The shown values fit each other: 27 genes is 3^3 for three levels, 11 terminals are 3 address
// inputs plus 2^3 data inputs, and 2500 slots are 10 x 250 individuals.
TEST(Dimensions, DefaultsAreTheFixedExperiment) {
  const Dimensions d = DefaultDimensions();
  EXPECT_EQ(d.Genes, 27);
  EXPECT_EQ(d.Terminals, 11);
  EXPECT_EQ(d.WheelSlots, 2500);
  EXPECT_EQ(d.MaxFitness, 1600);
}

// Levels and wheel slots are left unset, so they follow: levels take the 4 address bits, genes are
// 3^4 = 81, and the wheel is 10 x 40 = 400 slots.
TEST(Dimensions, FollowersFollow) {
  Settings settings;
  settings.AddressBits = 4;
  settings.Population = 40;
  const Dimensions d = DimensionsOf(settings);
  EXPECT_EQ(d.Levels, 4);
  EXPECT_EQ(d.Genes, 81);
  EXPECT_EQ(d.WheelSlots, 400);
}

// ---- Refused settings ----

struct ProblemRow {
  const char* Shows;
  // Applied to default Settings before the check, so each row states only what differs from the
  // defaults.
  std::function<void(Settings&)> Change;
  const char* Problem;  // "" for settings that can run
};

void PrintTo(const ProblemRow& row, std::ostream* out) {
  *out << row.Shows;
}

class SettingsCheck : public testing::TestWithParam<ProblemRow> {};

// SettingsProblem gives only the first problem it finds as one line, or an empty string when the
// settings can run; the order rows at the end of the table pin down which problem comes first.
TEST_P(SettingsCheck, GivesTheOneLine) {
  Settings settings;
  GetParam().Change(settings);
  EXPECT_EQ(SettingsProblem(settings), GetParam().Problem);
}

// Only for texts that ParseRate accepts: the optional is dereferenced without a check.
Rate R(const char* text) {
  return *ParseRate(text);
}

// Rows at both ends of each range, just outside each range, combinations of settings, and pairs of
// faults that fix the reporting order.
const ProblemRow PROBLEM_ROWS[] = {
    // Settings that run, at the edges of their ranges.
    {"defaults", [](Settings&) {}, ""},
    {"one run of one generation",
     [](Settings& s) {
       s.Runs = 1;
       s.Generations = 1;
     },
     ""},
    {"100000 runs of 100000 generations",
     [](Settings& s) {
       s.Runs = 100000;
       s.Generations = 100000;
     },
     ""},
    {"two individuals, no recombination pair", [](Settings& s) { s.Population = 2; }, ""},
    {"32768 individuals", [](Settings& s) { s.Population = 32768; }, ""},
    {"one address bit", [](Settings& s) { s.AddressBits = 1; }, ""},
    {"four address bits, four levels", [](Settings& s) { s.AddressBits = 4; }, ""},
    {"one address bit on five levels",
     [](Settings& s) {
       s.AddressBits = 1;
       s.Levels = 5;
     },
     ""},
    {"one case per address", [](Settings& s) { s.CasesPerAddress = 1; }, ""},
    {"32 cases per address", [](Settings& s) { s.CasesPerAddress = 32; }, ""},
    {"wheel of population + 1 slots", [](Settings& s) { s.WheelSlots = 251; }, ""},
    {"wheel of 10^9 slots", [](Settings& s) { s.WheelSlots = 1000000000; }, ""},
    {"mutation rate 1000", [](Settings& s) { s.MutationRate = R("1000.000000"); }, ""},
    {"every rate 0",
     [](Settings& s) {
       // The chained assignment gives all four rates the same value.
       s.MutationRate = s.TranspositionRate = s.OnePointRate = s.GeneRecombinationRate = R("0");
     },
     ""},
    {"counts equal to the population",
     [](Settings& s) { s.TranspositionRate = s.OnePointRate = s.GeneRecombinationRate = R("1"); },
     ""},
    {"uniform draws", [](Settings& s) { s.Draws = DrawMode::Uniform; }, ""},

    // Each range, below and above.
    {"no run", [](Settings& s) { s.Runs = 0; }, "--runs 0: must be at least 1"},
    {"too many runs", [](Settings& s) { s.Runs = 100001; },
     "--runs 100001: must be at most 100000, which keeps the run record and every counter small"},
    {"no generation", [](Settings& s) { s.Generations = 0; },
     "--generations 0: must be at least 1"},
    {"negative generations", [](Settings& s) { s.Generations = -5; },
     "--generations -5: must be at least 1"},
    {"too many generations", [](Settings& s) { s.Generations = 100001; },
     "--generations 100001: must be at most 100000, which keeps the run record and every "
     "counter small"},
    {"one individual", [](Settings& s) { s.Population = 1; },
     "--population 1: must be at least 2: one individual leaves nothing to select among and no "
     "pair to recombine"},
    {"32769 individuals", [](Settings& s) { s.Population = 32769; },
     "--population 32769: must be at most 32768: an individual's index must fit one raw draw of 0 "
     "to 32767"},
    {"no address bit", [](Settings& s) { s.AddressBits = 0; },
     "--address-bits 0: must be at least 1: a multiplexer needs an address input"},
    {"five address bits", [](Settings& s) { s.AddressBits = 5; },
     "--address-bits 5: must be at most 4: the address inputs are a, b, c and d"},
    {"no level", [](Settings& s) { s.Levels = 0; },
     "--levels 0: must be at least 1: the tree has at least one IF"},
    {"six levels", [](Settings& s) { s.Levels = 6; },
     "--levels 6: must be at most 5: 243 genes, so that a gene's index fits in one byte"},
    {"no case per address", [](Settings& s) { s.CasesPerAddress = 0; },
     "--cases-per-address 0: must be at least 1: every address is tried"},
    {"33 cases per address", [](Settings& s) { s.CasesPerAddress = 33; },
     "--cases-per-address 33: must be at most 32: one address's outcomes fill one 32-bit lane at "
     "most"},
    {"a wheel of as many slots as individuals", [](Settings& s) { s.WheelSlots = 250; },
     "--wheel-slots 250: must be at least 251 (--population + 1): with fewer slots the wheel can "
     "be left with none to spin"},
    {"the least wheel follows the population",
     [](Settings& s) {
       s.Population = 40;
       s.WheelSlots = 40;
     },
     "--wheel-slots 40: must be at least 41 (--population + 1): with fewer slots the wheel can be "
     "left with none to spin"},
    {"a wheel beyond 10^9", [](Settings& s) { s.WheelSlots = 1000000001; },
     "--wheel-slots 1000000001: must be at most 1000000000: the wheel's last bound then stays "
     "below 2^30, the reach of a draw"},
    {"mutation rate above 1000", [](Settings& s) { s.MutationRate = R("1000.000001"); },
     "--mutation-rate 1000.000001: must be at most 1000, which keeps every count and its "
     "arithmetic within range"},
    {"transposition rate 1001", [](Settings& s) { s.TranspositionRate = R("1001"); },
     "--transposition-rate 1001: must be at most 1000, which keeps every count and its "
     "arithmetic within range"},
    {"one-point rate 9999", [](Settings& s) { s.OnePointRate = R("9999"); },
     "--one-point-rate 9999: must be at most 1000, which keeps every count and its arithmetic "
     "within range"},
    {"gene recombination rate 1000.5", [](Settings& s) { s.GeneRecombinationRate = R("1000.5"); },
     "--gene-recombination-rate 1000.5: must be at most 1000, which keeps every count and its "
     "arithmetic within range"},
    {"a rate no text gives",
     [](Settings& s) {
       // Seven digits after the point, a value that no accepted text can give.
       s.MutationRate = Rate{5, 7};
     },
     "--mutation-rate: 5 / 10^7 is no rate: no sign and at most 6 digits after the point"},
    {"a negative rate",
     [](Settings& s) {
       // A negative value, which no accepted text gives because ParseRate refuses signs.
       s.OnePointRate = Rate{-1, 0};
     },
     "--one-point-rate: -1 / 10^0 is no rate: no sign and at most 6 digits after the point"},
    {"a draw mode out of the enumeration", [](Settings& s) { s.Draws = static_cast<DrawMode>(7); },
     "--draws 7: must be exact or uniform"},

    // Combinations.
    {"fewer levels than address bits: too few genes", [](Settings& s) { s.Levels = 2; },
     "--levels 2: must be at least --address-bits (3): 9 genes cannot hold all 11 inputs, so no "
     "chromosome would ever be valid"},
    {"one level for two address bits",
     [](Settings& s) {
       // One level gives 3^1 = 3 genes, fewer than the 2 + 2^2 = 6 inputs.
       s.AddressBits = 2;
       s.Levels = 1;
     },
     "--levels 1: must be at least --address-bits (2): 3 genes cannot hold all 6 inputs, so no "
     "chromosome would ever be valid"},
    {"three levels for four address bits: genes enough, refused all the same",
     [](Settings& s) {
       // Three levels give 27 genes, enough for 4 + 16 = 20 inputs; the check refuses the settings
       // anyway.
       s.AddressBits = 4;
       s.Levels = 3;
     },
     "--levels 3: must be at least --address-bits (4): the experiment keeps at least one level of "
     "the tree per address bit"},
    {"more transpositions than individuals", [](Settings& s) { s.TranspositionRate = R("1.002"); },
     "--transposition-rate 1.002: gives 251 transpositions, more than --population (250): a "
     "sample of distinct individuals cannot be larger than the population"},
    {"more one-point parents than individuals",
     [](Settings& s) {
       // 1.1 x 41 / 2 = 22.55 gives 22 pairs, so 44 parents, more than 41.
       s.Population = 41;
       s.OnePointRate = R("1.1");
     },
     "--one-point-rate 1.1: gives 44 one-point parents, more than --population (41): a sample of "
     "distinct individuals cannot be larger than the population"},
    {"more gene-recombination parents than individuals",
     [](Settings& s) { s.GeneRecombinationRate = R("2"); },
     "--gene-recombination-rate 2: gives 500 gene-recombination parents, more than --population "
     "(250): a sample of distinct individuals cannot be larger than the population"},
    {"pairs rounded down stay within the population",
     [](Settings& s) {
       s.Population = 41;
       s.OnePointRate = R("1.02");  // 41.82: 40 parents
     },
     ""},
    {"mutations have no limit but their rate's", [](Settings& s) { s.MutationRate = R("1000"); },
     ""},

    // The order: ranges in the order of the option table, then combinations.
    {"runs before population",
     [](Settings& s) {
       // Both faults are present; the runs fault is reported because runs come first in the option
       // table.
       s.Runs = 0;
       s.Population = 1;
     },
     "--runs 0: must be at least 1"},
    {"population before wheel slots",
     [](Settings& s) {
       s.Population = 1;
       s.WheelSlots = 1;
     },
     "--population 1: must be at least 2: one individual leaves nothing to select among and no "
     "pair to recombine"},
    {"a range before a combination",
     [](Settings& s) {
       // Levels 2 against 3 address bits is a combination problem and draws 7 a range problem, so
       // the range problem is reported first.
       s.Levels = 2;
       s.Draws = static_cast<DrawMode>(7);
     },
     "--draws 7: must be exact or uniform"},
    {"levels before counts",
     [](Settings& s) {
       // Transpositions at rate 2 would also be refused, but the levels combination comes before
       // the counts.
       s.Levels = 2;
       s.TranspositionRate = R("2");
     },
     "--levels 2: must be at least --address-bits (3): 9 genes cannot hold all 11 inputs, so no "
     "chromosome would ever be valid"},
    {"transpositions before one-point parents",
     [](Settings& s) {
       // One-point parents are assigned first here; the report still follows the check's order, so
       // the transposition problem is the one given.
       s.OnePointRate = R("2");
       s.TranspositionRate = R("2");
     },
     "--transposition-rate 2: gives 500 transpositions, more than --population (250): a sample of "
     "distinct individuals cannot be larger than the population"},
};

INSTANTIATE_TEST_SUITE_P(Table, SettingsCheck, testing::ValuesIn(PROBLEM_ROWS),
                         [](const testing::TestParamInfo<ProblemRow>& info) {
                           return RowName(info.param.Shows);
                         });

// ---- Settings that changed, settings files ----

TEST(ChangedSettings, NoneAtTheDefaults) {
  // Settings{} holds every default, so there is nothing to list.
  EXPECT_TRUE(ChangedSettings(Settings{}).empty());
}

// The fields are assigned in a different order from the expected list, which follows the option
// table. Rates are written as their text and the draw mode as its name.
TEST(ChangedSettings, InTheOrderOfTheOptionTable) {
  Settings settings;
  settings.Draws = DrawMode::Uniform;
  settings.Runs = 7;
  settings.GeneRecombinationRate = R("0.25");
  settings.Levels = 4;
  settings.WheelSlots = 3000;
  const std::vector<SettingText> expected = {
      {"runs", "7"},           {"levels", "4"},
      {"wheel-slots", "3000"}, {"gene-recombination-rate", "0.25"},
      {"draws", "uniform"},
  };
  EXPECT_EQ(ChangedSettings(settings), expected);
}

// A follower set to exactly the value it would follow is left out: 400 is 10 x 40, and 2 levels
// match 2 address bits.
TEST(ChangedSettings, FollowersOnlyWhenTheyLeaveWhatTheyFollow) {
  Settings settings;
  settings.Population = 40;   // the wheel follows: 400
  settings.AddressBits = 2;   // the levels follow: 2
  settings.WheelSlots = 400;  // set, to what it follows
  settings.Levels = 2;
  const std::vector<SettingText> expected = {{"population", "40"}, {"address-bits", "2"}};
  EXPECT_EQ(ChangedSettings(settings), expected);
}

// Rates are compared by value, so "0.10" and "2.000" equal the defaults 0.1 and 2 even though
// their digits differ; only the value 0.100001 differs.
TEST(ChangedSettings, ARateByItsValue) {
  Settings settings;
  settings.TranspositionRate = R("0.10");
  settings.MutationRate = R("2.000");
  EXPECT_TRUE(ChangedSettings(settings).empty());
  settings.OnePointRate = R("0.100001");
  const std::vector<SettingText> expected = {{"one-point-rate", "0.100001"}};
  EXPECT_EQ(ChangedSettings(settings), expected);
}

// Unset followers appear as commented-out lines that show their current value and what they
// follow; the draw mode is written quoted.
TEST(SettingsFile, TheDefaults) {
  EXPECT_EQ(SettingsFileText(Settings{}),
            "# Settings of the multiplexer experiment; --config FILE reads them, and options "
            "given beside it win.\n"
            "runs = 100\n"
            "generations = 400\n"
            "population = 250\n"
            "address-bits = 3\n"
            "# levels = 3  (unset: the address bits)\n"
            "cases-per-address = 20\n"
            "# wheel-slots = 2500  (unset: 10 x the population)\n"
            "mutation-rate = 2\n"
            "transposition-rate = 0.1\n"
            "one-point-rate = 0.1\n"
            "gene-recombination-rate = 0.7\n"
            "draws = \"exact\"\n");
}

// Once set, a follower is written as a plain line even when its value equals what it would follow:
// 2500 is 10 x the default population.
TEST(SettingsFile, FollowersSetStandAsLines) {
  Settings settings;
  settings.Levels = 4;
  settings.WheelSlots = 2500;
  settings.Draws = DrawMode::Uniform;
  const std::string text = SettingsFileText(settings);
  EXPECT_NE(text.find("\nlevels = 4\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nwheel-slots = 2500\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ndraws = \"uniform\"\n"), std::string::npos) << text;
}

// ParseDrawMode takes only the exact lowercase names: no case folding and no trimming of spaces.
TEST(DrawModes, TextBothWays) {
  EXPECT_EQ(DrawModeText(DrawMode::Exact), "exact");
  EXPECT_EQ(DrawModeText(DrawMode::Uniform), "uniform");
  EXPECT_EQ(ParseDrawMode("exact"), DrawMode::Exact);
  EXPECT_EQ(ParseDrawMode("uniform"), DrawMode::Uniform);
  EXPECT_EQ(ParseDrawMode("Exact"), std::nullopt);
  EXPECT_EQ(ParseDrawMode(""), std::nullopt);
  EXPECT_EQ(ParseDrawMode("uniform "), std::nullopt);
}

}  // namespace
}  // namespace mux11
