// The console dialogue: prompts, progress lines and messages.
#pragma once

#include <string>

#include "driver/heap_blocks.h"

namespace mux11 {

struct Experiment;

// Shows the file-name prompt and reads one word into FileName. False when the
// input ends first; the reason then goes to the error stream.
bool AskFileName(Experiment& ex);

// Opens ResultsFile for appending; a failure is reported and the stream is
// left failed, so every later write to it is dropped.
void OpenResultsFile(Experiment& ex);

// "Unable to open <name> for appending." on the console.
void ReportOpenFailure(std::ostream& console, const std::string& fileName);

void AnnounceRun(Experiment& ex, int runIndex);
void AnnounceGeneration(Experiment& ex, int generationIndex);
void ReportOutOfMemory(Experiment& ex, HeapBlock block);

enum class Answer { GoOn, Stop };

// The continue prompt after the first perfect individual. Only 'n' or 'N'
// stops; any other character, or the end of the input, goes on.
Answer AskToContinue(Experiment& ex);

}  // namespace mux11
