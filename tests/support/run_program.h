// Starts a program of this build as a separate process with chosen
// arguments, environment and console input, and collects what it leaves behind.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"

namespace mux11::test {

struct ProgramResult {
  int Status = -1;  // the exit status, or 128 + the signal that ended it
  std::string Out;  // standard output, byte for byte
  std::string Err;  // standard error
};

// Environment changes: a name with a value is set, a name with none is
// removed. MUX11_KERNELS is always removed unless given here, so that the
// environment the tests run in cannot change what they see.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// A program started and not yet waited for.
struct StartedProgram {
  pid_t Pid = -1;
  std::unique_ptr<TempDir> Streams;  // its standard streams' files
  std::string OutPath;               // where its standard output goes
};

// Starts `program` with `arguments`; its standard input is a file holding
// `input`, so a program that asks for more than is there sees the end of the
// input and never waits, and is no terminal. Standard output goes to a file
// of its own, or to `outputPath` when one is given (e.g. "/dev/full").
[[nodiscard]] StartedProgram StartProgram(const std::string& program,
                                          const std::vector<std::string>& arguments,
                                          const std::string& input,
                                          const EnvironmentChanges& environment = {},
                                          const std::string& outputPath = "");

// Waits for the program to end and collects its streams (standard output
// only when it went to a file of its own).
[[nodiscard]] ProgramResult FinishProgram(StartedProgram& started);

// StartProgram, then FinishProgram.
[[nodiscard]] ProgramResult RunProgram(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const std::string& input,
                                       const EnvironmentChanges& environment = {},
                                       const std::string& outputPath = "");

}  // namespace mux11::test
