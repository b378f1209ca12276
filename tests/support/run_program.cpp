// Process start-up for the tests of the programs: posix_spawn with the three
// standard streams redirected to files in a private folder.
#include "support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/files.h"

extern char** environ;

namespace mux11::test {
namespace {

std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes) {
  EnvironmentChanges all = changes;
  all.try_emplace("MUX11_KERNELS", std::nullopt);
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (all.count(name) == 0) entries.push_back(text);
  }
  for (const auto& [name, value] : all) {
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input, const EnvironmentChanges& environment) {
  const TempDir streams;
  const std::string inPath = streams.File("stdin");
  const std::string outPath = streams.File("stdout");
  const std::string errPath = streams.File("stderr");
  WriteFileBytes(inPath, input);

  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp = ChangedEnvironment(environment);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawnError = posix_spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(),
                                     envpPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawnError != 0) {
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawnError));
  }

  int waitStatus = 0;
  while (waitpid(pid, &waitStatus, 0) == -1) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  ProgramResult result;
  if (WIFEXITED(waitStatus)) result.Status = WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) result.Status = 128 + WTERMSIG(waitStatus);
  result.Out = ReadFileBytes(outPath);
  result.Err = ReadFileBytes(errPath);
  return result;
}

}  // namespace mux11::test
