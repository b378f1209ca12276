// The console texts, and when the console is flushed.
#include "report/console.h"

#include <cstring>
#include <istream>
#include <ostream>

namespace mux11 {
namespace {

void EndLine(Console& console) {
  console.Out << '\n';
  if (console.FlushEveryLine) console.Out.flush();
}

}  // namespace

bool AskFileName(Console& console, std::string& fileName) {
  console.Out << "Enter file name: " << std::flush;
  // One word; whatever follows it on the line stays unread for the continue
  // prompt.
  return static_cast<bool>(console.In >> fileName);
}

void ReportOpenFailure(Console& console, std::string_view fileName) {
  console.Out << "Unable to open " << fileName << " for appending.";
  EndLine(console);
}

void AnnounceRun(Console& console, int runIndex) {
  console.Out << "Run N: " << runIndex;
  EndLine(console);
}

void AnnounceGeneration(Console& console, int generationIndex) {
  console.Out << "Generation N: " << generationIndex;
  EndLine(console);
}

void ReportOutOfMemory(Console& console, HeapBlock block) {
  // No line break: the message is the program's last output.
  console.Out << "Error! No memory for " << NameOf(block) << "!!" << std::flush;
}

void ReportWriteFailure(Console& console, std::string_view fileName, int error) {
  console.Err << "mux11: cannot write to " << fileName << ": " << std::strerror(error)
              << "; the results file is incomplete\n"
              << std::flush;
}

void ReportStateOutOfMemory(Console& console) {
  console.Err << "mux11: out of memory: the experiment cannot go on\n" << std::flush;
}

Answer AskToContinue(Console& console) {
  console.Out << "A solution has been found!\n"
              << "Do you want to continue to see the success rate?\n"
              << "Y or N? - " << std::flush;
  char answer = 0;
  // Blanks and line breaks are skipped; unattended runs, whose input has
  // ended, go on.
  if (!(console.In >> answer)) return Answer::GoOn;
  return (answer == 'n' || answer == 'N') ? Answer::Stop : Answer::GoOn;
}

}  // namespace mux11
