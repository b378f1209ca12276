// A sweep's executions as one sequence of tasks: the seeds left of every
// point not finished, point after point, each point from where its study
// stands, so that one set of jobs runs them all and the tasks of the next
// point begin while the last of the point before still run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "study/totals/seed_range.h"

namespace mux11 {

// One point's share of the sequence: tasks [Start, End) are its seeds from
// its (Done + 1)th on.
struct PointTasks {
  std::size_t Point = 0;   // among the sweep's points
  std::int64_t Done = 0;   // its seeds done before this run
  std::int64_t Start = 0;  // its first task in the sequence
  std::int64_t End = 0;    // one past its last; Start when no seed is left
};

// Lays the points of `points` (Point and Done filled, in the points' order)
// one after another, each with the seeds of `seeds` it has not done.
void LayOutTasks(SeedRange seeds, std::span<PointTasks> points) noexcept;

// The tasks in all: one past the last point's last.
[[nodiscard]] std::int64_t TaskCount(std::span<const PointTasks> points) noexcept;

// The index in `points` of the point `task` belongs to; `task` is below
// TaskCount.
[[nodiscard]] std::size_t PointOfTask(std::span<const PointTasks> points,
                                      std::int64_t task) noexcept;

// The seed `task` runs, for the point it belongs to.
[[nodiscard]] std::uint32_t SeedOfTask(const PointTasks& point, SeedRange seeds,
                                       std::int64_t task) noexcept;

}  // namespace mux11
