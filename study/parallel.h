// Running a study's executions on several threads at once. Each execution
// owns its whole state, so executions never meet; the study is assembled in
// seed order, so its files do not depend on the number of threads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/kernels.h"
#include "study/seed_range.h"
#include "study/study.h"

namespace mux11 {

// Called on the calling thread with the number of executions finished: at
// each finish and about once a second in between.
using ProgressReport = std::function<void(std::int64_t done)>;

// One execution per seed, exactly as `mux11 --seed S` answered "go on"
// throughout, on `jobs` threads. Empty, with `error` set, when memory ran out
// or a thread could not be started.
[[nodiscard]] std::optional<Study> RunStudy(SeedRange seeds, int jobs, InstructionSet kernels,
                                            const ProgressReport& progress, std::string& error);

}  // namespace mux11
