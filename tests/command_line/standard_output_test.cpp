// The program with a standard output that cannot be written: a full device
// and a pipe whose reader has gone. The experiment runs to its end and its
// results file is whole; the status and standard error say what was lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/run_program.h"

extern char** environ;

namespace mux11 {
namespace {

constexpr const char* SEED = "20261213";  // the committed account's seed

std::string StandardOutputFailure(int error) {
  return "mux11: cannot write to standard output: " + std::string(std::strerror(error)) + "\n";
}

/*
 * Runs mux11 with `arguments`, its standard input a file holding `input`,
 * its standard output a pipe whose reading end is closed before the program
 * starts, so that its first write already finds no reader. Standard error is
 * collected.
 */
test::ProgramResult RunIntoAClosedPipe(const std::vector<std::string>& arguments,
                                       const std::string& input) {
  const test::TempDir streams;
  const std::string inPath = streams.File("stdin");
  const std::string errPath = streams.File("stderr");
  test::WriteFileBytes(inPath, input);
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  ::close(pipeEnds[0]);

  std::vector<std::string> argv = {MUX11_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& text : argv) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  // As every started program of the tests: MUX11_KERNELS of the environment
  // the tests run in cannot change what they see.
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "MUX11_KERNELS=", 14) != 0) environment.push_back(*entry);
  }
  environment.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // The program starts with the test's signal dispositions, SIGPIPE's
  // default among them, and must set its own.
  const int spawnError =
      posix_spawn(&pid, MUX11_PROGRAM, &actions, nullptr, pointers.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawnError != 0) throw std::runtime_error(std::strerror(spawnError));

  int waitStatus = 0;
  while (::waitpid(pid, &waitStatus, 0) == -1) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  test::ProgramResult result;
  if (WIFEXITED(waitStatus)) result.Status = WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) result.Status = 128 + WTERMSIG(waitStatus);
  result.Err = test::ReadFileBytes(errPath);
  return result;
}

std::string CommittedResults() {
  return test::ReadFileBytes(test::FixturePath("execution_seed20261213.results.txt"));
}

// A full device takes nothing; the account still goes whole to its file.
TEST(StandardOutput, FullDeviceForAWholeExecution) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const test::TempDir folder;
  const std::string file = folder.File("results.txt");
  const test::ProgramResult result =
      test::RunProgram(MUX11_PROGRAM, {"--seed", SEED}, file + "\n", {}, "/dev/full");
  EXPECT_EQ(result.Status, 4);
  EXPECT_EQ(result.Err, StandardOutputFailure(ENOSPC));
  EXPECT_TRUE(test::ReadFileBytes(file) == CommittedResults()) << "results file differs";
}

// A reader that went away does not kill the execution (SIGPIPE is
// ignored): the write fails, the runs go on, and the status says so.
TEST(StandardOutput, ClosedPipeForAWholeExecution) {
  const test::TempDir folder;
  const std::string file = folder.File("results.txt");
  const test::ProgramResult result = RunIntoAClosedPipe({"--seed", SEED}, file + "\n");
  EXPECT_EQ(result.Status, 4) << "128 + 13 would be a death by SIGPIPE";
  EXPECT_EQ(result.Err, StandardOutputFailure(EPIPE));
  EXPECT_TRUE(test::ReadFileBytes(file) == CommittedResults()) << "results file differs";
}

TEST(StandardOutput, HelpAndVersionIntoAClosedPipe) {
  for (const char* option : {"--help", "--version"}) {
    const test::ProgramResult result = RunIntoAClosedPipe({option}, "");
    EXPECT_EQ(result.Status, 4) << option;
    EXPECT_EQ(result.Err, StandardOutputFailure(EPIPE)) << option;
  }
}

}  // namespace
}  // namespace mux11
