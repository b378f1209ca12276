// The study's figure: a gnuplot script that draws effort.png from effort.csv
// and generations.csv, and running gnuplot on it.
#pragma once

#include <filesystem>
#include <string>

#include "study/study.h"

namespace mux11 {

// The script, meant to run in the study's folder: `gnuplot effort.gp` there
// draws the figure again, so the figure can be restyled by editing it.
[[nodiscard]] std::string FigureScript(const Study& study);

// Runs gnuplot on effort.gp in `folder`. False, with `error` set, when
// gnuplot cannot be started or fails.
[[nodiscard]] bool DrawFigure(const std::filesystem::path& folder, std::string& error);

}  // namespace mux11
