// The console texts, and when the console is flushed.
#include "report/console.h"

#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>

namespace mux11 {
namespace {

/*
 * Every text to Out starts with errno cleared and ends with a look at the
 * stream: once a write fails (a full disk, a reader that went away) the
 * stream refuses all later ones, and at the end only the first failure's
 * reason is left to tell. The look costs a test per line.
 */
void StartOutput() {
  errno = 0;
}

void CheckOutput(Console& console) {
  if (console.OutError == 0 && !console.Out) console.OutError = errno != 0 ? errno : EIO;
}

void EndLine(Console& console) {
  console.Out << '\n';
  if (console.FlushEveryLine) console.Out.flush();
  CheckOutput(console);
}

}  // namespace

bool AskFileName(Console& console, std::string& fileName) {
  StartOutput();
  console.Out << "Enter file name: " << std::flush;
  CheckOutput(console);
  // One word; whatever follows it on the line stays unread for the continue
  // prompt.
  return static_cast<bool>(console.In >> fileName);
}

void ReportOpenFailure(Console& console, std::string_view fileName) {
  StartOutput();
  console.Out << "Unable to open " << fileName << " for appending.";
  EndLine(console);
}

void AnnounceRun(Console& console, int runIndex) {
  StartOutput();
  console.Out << "Run N: " << runIndex;
  EndLine(console);
}

void AnnounceGeneration(Console& console, int generationIndex) {
  StartOutput();
  console.Out << "Generation N: " << generationIndex;
  EndLine(console);
}

void ReportOutOfMemory(Console& console, HeapBlock block) {
  // No line break: the message is the program's last output.
  StartOutput();
  console.Out << "Error! No memory for " << NameOf(block) << "!!" << std::flush;
  CheckOutput(console);
}

void ReportWriteFailure(Console& console, std::string_view fileName, int error) {
  console.Err << "mux11: cannot write to " << fileName << ": " << std::strerror(error)
              << "; the results file is incomplete\n"
              << std::flush;
}

void ReportUnopenedFile(Console& console, std::string_view fileName, int error) {
  console.Err << "mux11: cannot open " << fileName << " for appending: " << std::strerror(error)
              << "; the account of this execution is in no file\n"
              << std::flush;
}

bool FlushConsole(Console& console) {
  StartOutput();
  console.Out.flush();
  CheckOutput(console);
  return console.OutError == 0;
}

void ReportStandardOutputFailure(Console& console, int error) {
  console.Err << "mux11: cannot write to standard output: " << std::strerror(error) << "\n"
              << std::flush;
}

void ReportStateOutOfMemory(Console& console) {
  console.Err << "mux11: out of memory: the experiment cannot go on\n" << std::flush;
}

Answer AskToContinue(Console& console) {
  StartOutput();
  console.Out << "A solution has been found!\n"
              << "Do you want to continue to see the success rate?\n"
              << "Y or N? - " << std::flush;
  CheckOutput(console);
  char answer = 0;
  // Blanks and line breaks are skipped; unattended runs, whose input has
  // ended, go on.
  if (!(console.In >> answer)) return Answer::GoOn;
  return (answer == 'n' || answer == 'N') ? Answer::Stop : Answer::GoOn;
}

}  // namespace mux11
