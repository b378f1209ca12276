// The console dialogue: the file-name prompt, progress lines, messages and
// the continue prompt.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "core/heap_blocks.h"

namespace mux11 {

// Lines go out in large blocks unless FlushEveryLine (a terminal is
// watching); prompts and the last output are always flushed. A write to Out
// that fails does not stop the experiment (its account goes to the results
// file); the first failure's reason is kept for the end.
struct Console {
  std::istream& In;
  std::ostream& Out;
  std::ostream& Err;
  bool FlushEveryLine;
  int OutError = 0;  // errno of the first failed write to Out; 0 while all went well
};

// Shows the prompt and reads one word. False when the input ends first.
[[nodiscard]] bool AskFileName(Console& console, std::string& fileName);

// "Unable to open NAME for appending."
void ReportOpenFailure(Console& console, std::string_view fileName);

void AnnounceRun(Console& console, int runIndex);
void AnnounceGeneration(Console& console, int generationIndex);

// "Error! No memory for pRespostas!!" and so on, with no line break.
void ReportOutOfMemory(Console& console, HeapBlock block);

// On the error stream: a write to the results file failed, with the
// system's reason.
void ReportWriteFailure(Console& console, std::string_view fileName, int error);

// On the error stream, at the end: the results file could not be opened, with
// the system's reason, so the execution's account is in no file.
void ReportUnopenedFile(Console& console, std::string_view fileName, int error);

// Flushes Out; false when this or any earlier write to it failed, the reason
// then in console.OutError.
[[nodiscard]] bool FlushConsole(Console& console);

// On the error stream: what was written to standard output did not all
// arrive, with the system's reason.
void ReportStandardOutputFailure(Console& console, int error);

// On the error stream: the memory for the experiment's state could not be had.
void ReportStateOutOfMemory(Console& console);

enum class Answer { GoOn, Stop };

// The continue prompt after the first perfect individual. Only 'n' or 'N'
// stops; any other character, or the end of the input, goes on.
[[nodiscard]] Answer AskToContinue(Console& console);

}  // namespace mux11
