// Reading genes into expression slots, and rejecting chromosomes that lack a
// terminal.
#pragma once

namespace mux11 {

struct Experiment;

// Rewrites all of ExpressionSlots and NodeValues from the population.
void ReadGenes(Experiment& ex);

// Empties the slots of every individual that lacks one of the 11 terminals
// and stores the number of valid individuals in `validCount`. False when a
// presence table could not be obtained (already reported).
bool CheckTerminalCoverage(Experiment& ex, int& validCount);

}  // namespace mux11
