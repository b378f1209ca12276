// Process start-up for the tests of the programs: posix_spawn with the three
// standard streams redirected to files in a private folder, waited for at once
// or later.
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

// Builds the child's environment as "NAME=value" strings. Inherited entries are kept in environ's
// order unless their name appears in the changes. Then each change that has a value is appended in
// the map's sorted order. A change without a value only drops the inherited entry. try_emplace
// adds MUX11_KERNELS as a removal but leaves a caller's own entry for it alone. Example: inherited
// A=0, B=2, C=3 with changes {A: "1", B: none} gives C=3 then A=1.
std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes) {
  EnvironmentChanges all = changes;
  all.try_emplace("MUX11_KERNELS", std::nullopt);
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // For an entry without '=', find gives npos, and substr then takes the whole text as its name.
    const std::string name = text.substr(0, text.find('='));
    if (all.count(name) == 0) entries.push_back(text);
  }
  for (const auto& [name, value] : all) {
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

// The pointers point into the strings' own buffers, so `texts` must outlive them and must not
// change size. The trailing null ends the list, as posix_spawn requires for argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

StartedProgram StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& input, const EnvironmentChanges& environment,
                            const std::string& outputPath) {
  StartedProgram started;
  // The stream files live in a fresh TempDir owned by the result. They stay until the
  // StartedProgram is destroyed, which lets FinishProgram read them after the child ends.
  started.Streams = std::make_unique<TempDir>();
  const std::string inPath = started.Streams->File("stdin");
  started.OutPath = outputPath.empty() ? started.Streams->File("stdout") : outputPath;
  const std::string errPath = started.Streams->File("stderr");
  // The whole input is on disk before the child starts.
  WriteFileBytes(inPath, input);

  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp = ChangedEnvironment(environment);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);

  // The file actions run in the child before the program begins, opening descriptors 0, 1 and 2 on
  // the files. The output files are created or truncated with mode 0600.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, started.OutPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int spawnError = posix_spawn(&started.Pid, program.c_str(), &actions, nullptr,
                                     argvPointers.data(), envpPointers.data());
  // The actions are destroyed whether or not the spawn succeeded.
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself rather than setting errno.
  if (spawnError != 0) {
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawnError));
  }
  return started;
}

ProgramResult FinishProgram(StartedProgram& started) {
  int waitStatus = 0;
  // A wait interrupted by a signal is retried; any other failure throws.
  while (waitpid(started.Pid, &waitStatus, 0) == -1) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  ProgramResult result;
  if (WIFEXITED(waitStatus)) result.Status = WEXITSTATUS(waitStatus);
  // A child ended by signal 9 gets Status 137. If neither case holds, Status stays -1.
  if (WIFSIGNALED(waitStatus)) result.Status = 128 + WTERMSIG(waitStatus);
  // Out is read only when standard output went to the TempDir's own file. With an outputPath such
  // as "/dev/full" it stays empty.
  if (started.OutPath == started.Streams->File("stdout")) {
    result.Out = ReadFileBytes(started.OutPath);
  }
  result.Err = ReadFileBytes(started.Streams->File("stderr"));
  return result;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input, const EnvironmentChanges& environment,
                         const std::string& outputPath) {
  StartedProgram started = StartProgram(program, arguments, input, environment, outputPath);
  return FinishProgram(started);
}

}  // namespace mux11::test
