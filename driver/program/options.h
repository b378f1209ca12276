// mux11's own options, read into plain values before anything runs, so that
// tests can try command lines without starting a process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "command_line/command_line.h"
#include "core/settings.h"

namespace mux11 {

struct Invocation {
  Request What = Request::Run;
  std::optional<std::uint32_t> Seed;  // --seed N; empty: the clock seeds the execution
  std::string Text;                   // as CommandLineEnd::Text
  mux11::Settings Settings;           // from --config and the options; checked when What is Run
};

// Reads mux11's argv[1..argc-1]. Never asks anything and touches no file but
// a settings file; throws nothing but std::bad_alloc.
[[nodiscard]] Invocation ParseCommandLine(int argc, const char* const* argv);

// The line on standard error that names a seed taken from the clock and
// how to repeat the execution with it.
[[nodiscard]] std::string ClockSeedNotice(std::uint32_t seed);

}  // namespace mux11
