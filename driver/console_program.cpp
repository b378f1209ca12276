// The console program's answers to the experiment's events.
#include "driver/console_program.h"

namespace mux11 {
namespace {

ConsoleProgram& ProgramOf(void* listener) noexcept {
  return *static_cast<ConsoleProgram*>(listener);
}

void RunStarts(void* listener, int runIndex) noexcept {
  AnnounceRun(ProgramOf(listener).Terminal, runIndex);
}

void PopulationMade(void* listener) noexcept {
  ConsoleProgram& program = ProgramOf(listener);
  // The results file is tried again at every new population, so a file that
  // cannot be opened is reported each time.
  if (!CanOpenForAppending(program.FileName)) ReportOpenFailure(program.Terminal, program.FileName);
}

void GenerationStarts(void* listener, int generation) noexcept {
  AnnounceGeneration(ProgramOf(listener).Terminal, generation);
}

Course FirstPerfect(void* listener, const CasesView& cases,
                    std::span<const std::uint8_t> best) noexcept {
  ConsoleProgram& program = ProgramOf(listener);
  if (!WriteFirstSolution(program.Results, cases, best, program.Size)) {
    program.WriteFailed = true;
    return Course::Stop;
  }
  return AskToContinue(program.Terminal) == Answer::Stop ? Course::Stop : Course::GoOn;
}

void BlockRefused(void* listener, HeapBlock block) noexcept {
  ReportOutOfMemory(ProgramOf(listener).Terminal, block);
}

Course RunEnds(void* listener, const RunFacts& facts) noexcept {
  ConsoleProgram& program = ProgramOf(listener);
  // Nothing is written between a population's death and the end of its run,
  // so the note lands where the death happened.
  if (facts.DiedOut && !WriteExclusion(program.Results)) {
    program.WriteFailed = true;
    return Course::Stop;
  }
  return Course::GoOn;
}

}  // namespace

ExperimentObserver ObserverOf(ConsoleProgram& program) noexcept {
  return ExperimentObserver{&program,     RunStarts,    PopulationMade, GenerationStarts,
                            FirstPerfect, BlockRefused, RunEnds};
}

}  // namespace mux11
