// The study's figure: a gnuplot script that draws effort.png from effort.csv
// and generations.csv, and running gnuplot on it so that effort.png appears
// only complete.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "study/totals/study.h"

namespace mux11 {

// The script, meant to run in the study's folder, drawing into `output`:
// `gnuplot effort.gp` there draws the figure again, so the figure can be
// restyled by editing it.
[[nodiscard]] std::string FigureScript(const StudyTotals& totals, const Dimensions& size,
                                       std::string_view output);

// Draws effort.png in `folder` from the study's files: gnuplot draws it under
// a temporary name, and it is renamed effort.png only when gnuplot ended well
// and the PNG ends with its closing chunk. False, with `error` set, when
// gnuplot cannot be started or fails, or leaves a cut figure.
[[nodiscard]] bool DrawFigure(const std::filesystem::path& folder, const StudyTotals& totals,
                              const Dimensions& size, std::string& error);

// Draws `pngName` in `folder` as DrawFigure does: `scriptText`, written into
// `drawingScript` there and thrown away after, must draw into
// TemporaryName(pngName), which is renamed `pngName` only when whole.
[[nodiscard]] bool DrawPng(const std::filesystem::path& folder, std::string_view pngName,
                           std::string_view drawingScript, std::string_view scriptText,
                           std::string& error);

// True when `bytes` start with the PNG signature and end with the IEND
// chunk: what a cut file never does.
[[nodiscard]] bool IsCompletePng(std::string_view bytes) noexcept;

}  // namespace mux11
