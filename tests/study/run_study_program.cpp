// The study program in a child process, its output captured in files.
#include "run_study_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/files.h"

// environ is the POSIX process environment: a null-terminated array of "NAME=value" strings. It is
// read to build the child's environment.
extern char** environ;

namespace mux11::test {

StudyProgramResult RunStudyProgram(const std::vector<std::string>& arguments,
                                   const StudyEnvironment& environment) {
  // The temporary folder holds the two capture files. Both are read back before the function
  // returns.
  TempDir capture;
  const std::string out = capture.File("out");
  const std::string err = capture.File("err");

  std::vector<std::string> variables;
  // An inherited variable is kept unless it is MUX11_KERNELS or is named in `environment`. A name
  // mapped to nullopt is therefore dropped, and a name with a value is added once by the next
  // loop. For "PATH=/bin", name is "PATH".
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    const std::string name = variable.substr(0, variable.find('='));
    if (name != "MUX11_KERNELS" && !environment.contains(name)) variables.push_back(variable);
  }
  for (const auto& [name, value] : environment) {
    if (value) variables.push_back(name + "=" + *value);
  }

  std::vector<std::string> words{MUX11_STUDY_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // argv and envp hold pointers into words and variables, so those vectors must not change until
  // posix_spawn has returned. Both arrays end in nullptr, as exec requires.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const int failure =
      posix_spawn(&child, MUX11_STUDY_PROGRAM, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) {
    throw std::runtime_error(std::string("cannot start the study program: ") +
                             std::strerror(failure));
  }
  int status = 0;
  // waitpid is retried when a signal interrupts it (EINTR). Any other error leaves the child's
  // status unknown, so the run is abandoned with an exception.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("lost the study program");
  }
  StudyProgramResult result;
  // A normal exit gives its own code. A child ended by signal 9 reports 137.
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.Out = ReadFileBytes(out);
  result.Err = ReadFileBytes(err);
  return result;
}

}  // namespace mux11::test
