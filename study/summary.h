// summary.txt: the study in six lines, for a reader rather than a program.
#pragma once

#include <string>

#include "study/study.h"

namespace mux11 {

// "1000-1009", "1-3, 7, 9-10": the seeds, ascending, runs of consecutive
// seeds shown as ranges.
[[nodiscard]] std::string SeedList(const Study& study);

[[nodiscard]] std::string SummaryText(const Study& study);

}  // namespace mux11
