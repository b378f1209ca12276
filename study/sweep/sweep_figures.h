// A sweep's figures and the long table behind one of them: sweep.gp, which
// draws sweep.png from sweep.csv (a line figure for one setting, heat maps
// for a grid), and curves.csv with curves.gp, every point's P(M, i) and
// I(M, i, z) by generation. The scripts hold no result: every number drawn
// is read from the CSV files, so `gnuplot sweep.gp` redraws a restyled figure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "study/sweep/sweep_files.h"
#include "study/sweep/sweep_grid.h"
#include "study/sweep/sweep_state.h"
#include "study/totals/study.h"

namespace mux11 {

// The most values of the last setting a sweep of three settings draws, one
// heat map each; a sweep with more, or of four settings or more, has a figure
// that says sweep.csv alone holds it.
inline constexpr std::size_t MOST_PANELS = 4;
// The most points curves.png draws a line for; past that the lines hide
// one another, and the figure says curves.csv holds them.
inline constexpr std::size_t MOST_CURVES = 40;

// The script drawing sweep.png into `output` from sweep.csv: for one setting
// the success rate with its Wilson bars above and E (log scale) below, on one
// x range, a point without E a gap; for two, a heat map of each with one axis
// per setting, every cell labelled; for three, such a pair for each value of
// the last. `points` tells only which points have an E.
[[nodiscard]] std::string SweepFigureScript(const SweepPlan& plan,
                                            const std::vector<PointResult>& points,
                                            std::string_view output);

// curves.csv: "folder,NAME...,generation,success_probability,
// individuals_to_process", for each point the lines of its own effort.csv
// (`totals` and `points` in the same order), behind its folder and values.
[[nodiscard]] std::string CurvesCsvText(const SweepPlan& plan,
                                        const std::vector<SweepPoint>& points,
                                        const std::vector<StudyTotals>& totals);

// The script drawing curves.png into `output` from curves.csv: P(M, i) of
// every point above, I(M, i, z) on a log axis below, one line per point named
// in the key.
[[nodiscard]] std::string CurvesFigureScript(const SweepPlan& plan,
                                             const std::vector<SweepPoint>& points,
                                             const std::vector<PointResult>& results,
                                             std::string_view output);

}  // namespace mux11
