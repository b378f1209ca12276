#include "report/console.h"

#include <istream>
#include <ostream>

#include "driver/experiment.h"

namespace mux11 {

bool AskFileName(Experiment& ex) {
  *ex.ConsoleOut << "Enter file name: " << std::flush;
  // One word; whatever follows it on the line stays unread for the continue
  // prompt.
  if (!(*ex.ConsoleIn >> ex.FileName)) {
    *ex.ConsoleErr << "\nmux11: the input ended before a results file name was given; "
                      "nothing was run.\n"
                   << std::flush;
    return false;
  }
  return true;
}

void ReportOpenFailure(std::ostream& console, const std::string& fileName) {
  console << "Unable to open " << fileName << " for appending.\n";
}

void OpenResultsFile(Experiment& ex) {
  ex.ResultsFile.open(ex.FileName, std::ios::out | std::ios::app);
  if (!ex.ResultsFile.is_open()) ReportOpenFailure(*ex.ConsoleOut, ex.FileName);
}

void AnnounceRun(Experiment& ex, int runIndex) {
  *ex.ConsoleOut << "Run N: " << runIndex << std::endl;
}

void AnnounceGeneration(Experiment& ex, int generationIndex) {
  *ex.ConsoleOut << "Generation N: " << generationIndex << std::endl;
}

void ReportOutOfMemory(Experiment& ex, HeapBlock block) {
  const char* message = "";
  switch (block) {
    case HeapBlock::NumMinTerminaisCrom:
      message = "Error! No memory for pNumMinTerminaisCrom!!";
      break;
    case HeapBlock::NumMinTerminaisGene:
      message = "Error! No memory for pNumMinTerminaisGene!!";
      break;
    case HeapBlock::CasosFitness:
      message = "Error! No memory for pCasosFitness!!";
      break;
    case HeapBlock::Respostas:
      message = "Error! No memory for pRespostas!!";
      break;
    case HeapBlock::None:
      break;
  }
  // No line break: the message is the program's last output.
  *ex.ConsoleOut << message << std::flush;
}

Answer AskToContinue(Experiment& ex) {
  *ex.ConsoleOut << "A solution has been found!" << std::endl
                 << "Do you want to continue to see the success rate?" << std::endl
                 << "Y or N? - " << std::flush;
  char answer = 0;
  if (!(*ex.ConsoleIn >> answer)) return Answer::GoOn;  // unattended runs go on
  return (answer == 'n' || answer == 'N') ? Answer::Stop : Answer::GoOn;
}

}  // namespace mux11
