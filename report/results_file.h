// Everything written to the results file. Every line is flushed as written,
// so the file is complete up to its last line at any moment.
#pragma once

namespace mux11 {

struct Experiment;

void WriteHeader(Experiment& ex);
void WriteExclusion(Experiment& ex);
void WriteSuccessRate(Experiment& ex, double successRate);

// The fitness cases of the generation and the expression of individual
// BestIndex, 175 lines.
void WriteFirstSolution(Experiment& ex);

}  // namespace mux11
