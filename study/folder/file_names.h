// The names of the files in a study's folder and in a sweep's, for every
// part of the program that writes or reads one.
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

// A sweep's folder: its own files beside one study folder per point.
// What the sweep is of: its axes, seeds and common settings.
inline constexpr std::string_view SWEEP_STATE_FILE = "sweep.state";
inline constexpr std::string_view SWEEP_CSV_FILE = "sweep.csv";
inline constexpr std::string_view SWEEP_SUMMARY_FILE = "summary.txt";
inline constexpr std::string_view SWEEP_SCRIPT_FILE = "sweep.gp";
inline constexpr std::string_view SWEEP_FIGURE_FILE = "sweep.png";
// The copy of sweep.gp that gnuplot runs, as for a study's figure.
inline constexpr std::string_view SWEEP_DRAWING_SCRIPT = ".sweep-drawing.gp";
// Every point's P(M, i) and I(M, i, z) by generation, and their figure.
inline constexpr std::string_view CURVES_CSV_FILE = "curves.csv";
inline constexpr std::string_view CURVES_SCRIPT_FILE = "curves.gp";
inline constexpr std::string_view CURVES_FIGURE_FILE = "curves.png";
inline constexpr std::string_view CURVES_DRAWING_SCRIPT = ".curves-drawing.gp";

}  // namespace mux11
