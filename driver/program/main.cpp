// The experiment program: wires the options, the environment, the clock, the
// console and the file system to RunExperiment.
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "command_line/exit_status.h"
#include "driver/experiment.h"
#include "driver/program/options.h"
#include "report/console.h"

namespace {

// Piped or redirected, the 40,000 progress lines go out in blocks of this
// size instead of one write each.
constexpr std::size_t OUTPUT_BUFFER_BYTES = 1 << 16;

int Main(int argc, char** argv) {
  const mux11::Invocation invocation = mux11::ParseCommandLine(argc, argv);
  if (invocation.What != mux11::Request::Run) {
    return mux11::AnswerRequest("mux11", {invocation.What, invocation.Text});
  }
  const auto kernels = mux11::KernelsOrUsageError("mux11");
  if (!kernels) return mux11::EXIT_USAGE;

  mux11::ExperimentSettings settings;
  settings.Kernels = *kernels;
  settings.Experiment = invocation.Settings;
  if (invocation.Seed) {
    settings.Seed = *invocation.Seed;
  } else {
    // Whole seconds since 1970, truncated to 32 bits; named on standard error
    // so that standard output stays the same with and without --seed.
    settings.Seed = static_cast<std::uint32_t>(std::time(nullptr));
    std::cerr << mux11::ClockSeedNotice(settings.Seed) << std::flush;
  }

  // std::cout writes through stdio (the streams stay synchronised), so the
  // buffer of stdout is the one that counts. It must be set before the first
  // output to stdout; without it, stdio's own smaller one does.
  const bool terminal = isatty(STDOUT_FILENO) == 1;
  if (!terminal) {
    // Taken from the heap rather than static storage, so that a process
    // started with little memory still loads and reports the shortage; never
    // released, since stdout is flushed from it at exit.
    char* buffer = static_cast<char*>(std::malloc(OUTPUT_BUFFER_BYTES));
    if (buffer != nullptr) std::setvbuf(stdout, buffer, _IOFBF, OUTPUT_BUFFER_BYTES);
  }
  mux11::Console console{std::cin, std::cout, std::cerr, terminal};
  const mux11::MemorySource memory = mux11::SystemMemory();
  // RunExperiment flushes std::cout last, and with it stdout's buffer, and
  // checks that flush and every write before it. stdout is not closed here:
  // the standard streams flush it once more at exit, with nothing left in it.
  return mux11::RunExperiment(settings, console, memory);
}

}  // namespace

int main(int argc, char** argv) {
  /*
   * A reader of standard output that goes away (`mux11 | head`) must not
   * kill the execution halfway: the progress lines are not the product, the
   * results file is, and a killed execution leaves it without its success
   * rate. With SIGPIPE ignored the write fails with EPIPE instead; the
   * execution runs to its end, writes its whole account and ends with
   * EXIT_STDOUT_FAILED and a message on standard error, as --help and
   * --version do. Dying quietly suits a filter whose output is its product,
   * which mux11 is not.
   */
  std::signal(SIGPIPE, SIG_IGN);
  // RunExperiment reports memory that runs out itself; this catches what the
  // option parsing and the console set-up ask for before it.
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("mux11: out of memory before the experiment could start\n", stderr);
    return mux11::EXIT_STOPPED;
  }
}
