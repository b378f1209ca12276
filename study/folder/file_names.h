// The names of the files in a study's folder, for every part of the program
// that writes or reads one.
#pragma once

#include <string_view>

namespace mux11 {

inline constexpr std::string_view EXECUTIONS_FILE = "executions.csv";
inline constexpr std::string_view RUNS_FILE = "runs.csv";
inline constexpr std::string_view GENERATIONS_FILE = "generations.csv";
inline constexpr std::string_view EFFORT_FILE = "effort.csv";
inline constexpr std::string_view SUMMARY_FILE = "summary.txt";
inline constexpr std::string_view FIGURE_SCRIPT_FILE = "effort.gp";
inline constexpr std::string_view FIGURE_FILE = "effort.png";
// The copy of effort.gp that gnuplot runs, drawing under a temporary name;
// thrown away after, and harmless when a crash leaves it.
inline constexpr std::string_view FIGURE_DRAWING_SCRIPT = ".effort-drawing.gp";
// The checkpoint: settings, committed lengths and running totals.
inline constexpr std::string_view STATE_FILE = "study.state";
// Every setting of the experiment, in the form --config reads.
inline constexpr std::string_view SETTINGS_FILE = "settings.toml";

}  // namespace mux11
