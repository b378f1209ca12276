// Settings through the built program: a refused setting or settings file
// ends with status 2 and its one line and the hint on standard error, before
// anything is asked or any file is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "core/settings.h"
#include "support/files.h"
#include "support/run_program.h"
#include "support/texts.h"

namespace mux11 {
namespace {

struct RefusalRow {
  const char* Shows;
  std::vector<std::string> Arguments;  // "@FILE@" stands for the settings file
  const char* FileText;                // the settings file, when one is named
  std::string Message;                 // after "mux11: "; "@FILE@" as above
};

void PrintTo(const RefusalRow& row, std::ostream* out) {
  *out << row.Shows;
}

std::string WithFile(std::string text, const std::string& path) {
  constexpr std::string_view MARK = "@FILE@";
  for (std::size_t at = text.find(MARK); at != std::string::npos; at = text.find(MARK)) {
    text.replace(at, MARK.size(), path);
  }
  return text;
}

class ProgramRefusals : public testing::TestWithParam<RefusalRow> {};

TEST_P(ProgramRefusals, StopWithStatus2BeforeAnything) {
  const RefusalRow& row = GetParam();
  const test::TempDir folder;
  const std::string settingsFile = folder.File("settings.toml");
  test::WriteFileBytes(settingsFile, row.FileText);
  const std::string results = folder.File("results.txt");
  std::vector<std::string> arguments;
  for (const std::string& argument : row.Arguments) {
    arguments.push_back(WithFile(argument, settingsFile));
  }
  const test::ProgramResult result = test::RunProgram(MUX11_PROGRAM, arguments, results + "\nn\n");
  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(result.Err,
            "mux11: " + WithFile(row.Message, settingsFile) + "\n" + UsageHint("mux11"));
  EXPECT_EQ(result.Out, "");
  EXPECT_FALSE(std::filesystem::exists(results));
}

const RefusalRow REFUSALS[] = {
    {"one individual",
     {"--seed", "1", "--population", "1"},
     "",
     "--population 1: must be at least 2: one individual leaves nothing to select among and no "
     "pair to recombine"},
    {"too few levels",
     {"--address-bits", "4", "--levels", "3"},
     "",
     "--levels 3: must be at least --address-bits (4): the experiment keeps at least one level of "
     "the tree per address bit"},
    {"an octal-looking population is decimal, and too large",
     {"--population", "0040000"},
     "",
     "--population 40000: must be at most 32768: an individual's index must fit one raw draw of 0 "
     "to 32767"},
    {"a rate in another form",
     {"--mutation-rate", "1e3"},
     "",
     "--mutation-rate: '1e3' is no rate: write 1 to 4 digits, optionally a point and 1 to 6 "
     "digits, as 2, 0.1 or 0.25"},
    {"more gene-recombination parents than individuals",
     {"--gene-recombination-rate", "1.01"},
     "",
     "--gene-recombination-rate 1.01: gives 252 gene-recombination parents, more than "
     "--population (250): a sample of distinct individuals cannot be larger than the population"},
    {"a mistyped key in the settings file",
     {"--config", "@FILE@"},
     "runs = 100\npopulaton = 40\n",
     "--config @FILE@, line 2: 'populaton' is no setting"},
    {"a refused value in the settings file",
     {"--config", "@FILE@"},
     "cases-per-address = 33\n",
     "--config @FILE@, line 1: cases-per-address 33: must be at most 32: one address's outcomes "
     "fill one 32-bit lane at most"},
    {"a settings file that is not there",
     {"--config", "@FILE@.missing"},
     "",
     "--config @FILE@.missing: no readable file of that name"},
};

INSTANTIATE_TEST_SUITE_P(Table, ProgramRefusals, testing::ValuesIn(REFUSALS),
                         [](const testing::TestParamInfo<RefusalRow>& info) {
                           std::string name;
                           for (const char* c = info.param.Shows; *c != '\0'; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

// A settings file of the defaults gets past the options: the program asks
// for the results file, and the input's end stops it there.
TEST(ProgramSettings, ASettingsFileOfTheDefaultsIsRead) {
  const test::TempDir folder;
  const std::string settingsFile = folder.File("settings.toml");
  test::WriteFileBytes(settingsFile, SettingsFileText(Settings{}));
  const test::ProgramResult result =
      test::RunProgram(MUX11_PROGRAM, {"--seed", "1", "--config", settingsFile}, "");
  EXPECT_EQ(result.Status, 2) << result.Err;
  EXPECT_EQ(result.Out, test::FILE_NAME_PROMPT);
  EXPECT_NE(result.Err.find("input ended"), std::string::npos) << result.Err;
}

// The experiment does not take the settings yet: other values are refused
// rather than run as the defaults.
// Settings run as given: the header shows the numbers in force, and the
// account ends with its success rate.
TEST(ProgramSettings, ASmallerExperimentRunsToItsSuccessRate) {
  const test::TempDir folder;
  const std::string results = folder.File("r.txt");
  const test::ProgramResult result = test::RunProgram(
      MUX11_PROGRAM, {"--seed", "7", "--runs", "3", "--generations", "30", "--population", "100"},
      results + "\n");
  EXPECT_EQ(result.Status, 0) << result.Err;
  const std::string account = test::ReadFileBytes(results);
  EXPECT_EQ(account.rfind("Number of runs: 3\nNumber of generations: 30\nPopulation size: 100\n"
                          "Maximum fitness: 1600\n\nFunction and terminal set: \n",
                          0),
            0u)
      << account;
  EXPECT_NE(account.find("\nSuccess rate: "), std::string::npos) << account;
}

// The other sizes of the problem run to the end with their own maximum
// fitness and terminal set; their levels follow the address bits.
TEST(ProgramSettings, OtherSizesOfTheProblemRunToTheEnd) {
  struct Size {
    const char* AddressBits;
    const char* Header;
  };
  for (const Size& size : {Size{"2",
                                "Maximum fitness: 800\nAddress bits: 2\n\n"
                                "Function and terminal set: \nI  a  b  1  2  3  4  \n"},
                           Size{"4",
                                "Maximum fitness: 3200\nAddress bits: 4\n\n"
                                "Function and terminal set: \nI  a  b  c  d  1  2  3  4  5  "
                                "6  7  8  9  10  11  12  13  14  15  16  \n"}}) {
    const test::TempDir folder;
    const std::string results = folder.File("r.txt");
    const test::ProgramResult result =
        test::RunProgram(MUX11_PROGRAM,
                         {"--seed", "3", "--runs", "2", "--generations", "20", "--population", "60",
                          "--address-bits", size.AddressBits},
                         results + "\n");
    EXPECT_EQ(result.Status, 0) << result.Err;
    const std::string account = test::ReadFileBytes(results);
    EXPECT_NE(account.find(size.Header), std::string::npos) << account;
    EXPECT_NE(account.find("\nSuccess rate: "), std::string::npos) << account;
  }
}

// A settings file gives byte for byte what the same options give.
TEST(ProgramSettings, ASettingsFileRunsAsItsOptions) {
  const test::TempDir folder;
  const std::string config = folder.File("settings.toml");
  {
    std::ofstream file(config);
    file << "# a smaller experiment\nruns = 2\ngenerations = 15\npopulation = 50\n"
            "address-bits = 2\nmutation-rate = 0.5\ndraws = \"uniform\"\n";
  }
  const std::vector<std::string> options = {"--runs",          "2",   "--generations",  "15",
                                            "--population",    "50",  "--address-bits", "2",
                                            "--mutation-rate", "0.5", "--draws",        "uniform"};
  std::string outputs[2];
  std::string accounts[2];
  for (int k = 0; k < 2; ++k) {
    const std::string results = folder.File("r" + std::to_string(k) + ".txt");
    std::vector<std::string> arguments = {"--seed", "11"};
    if (k == 0) {
      arguments.insert(arguments.end(), options.begin(), options.end());
    } else {
      arguments.insert(arguments.end(), {"--config", config});
    }
    const test::ProgramResult result = test::RunProgram(MUX11_PROGRAM, arguments, results + "\n");
    EXPECT_EQ(result.Status, 0) << result.Err;
    outputs[k] = result.Out;
    accounts[k] = test::ReadFileBytes(results);
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_EQ(accounts[0], accounts[1]);
  EXPECT_NE(accounts[0].find("Mutation rate: 0.5 (25 point mutations)\nDraws: uniform\n"),
            std::string::npos)
      << accounts[0];
}

}  // namespace
}  // namespace mux11
