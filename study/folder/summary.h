// summary.txt: the study in six lines, for a reader rather than a program.
#pragma once

#include <string>

#include "study/totals/study.h"

namespace mux11 {

// From the totals alone. A study with no execution done yet says so in one
// line.
[[nodiscard]] std::string SummaryText(const StudyTotals& totals, const Dimensions& size);

}  // namespace mux11
