// Laying a sweep's points out as one sequence, and finding a task's point
// and seed in it.
#include "study/sweep/sweep_tasks.h"

#include <algorithm>

namespace mux11 {

void LayOutTasks(SeedRange seeds, std::span<PointTasks> points) noexcept {
  std::int64_t next = 0;
  for (PointTasks& point : points) {
    point.Start = next;
    point.End = next + std::max<std::int64_t>(0, SeedCount(seeds) - point.Done);
    next = point.End;
  }
}

std::int64_t TaskCount(std::span<const PointTasks> points) noexcept {
  return points.empty() ? 0 : points.back().End;
}

/*
 * The starts ascend, and a point with no seed left starts where the next one
 * does: the last point starting at or before `task` is the one holding it,
 * never an empty one before it.
 */
std::size_t PointOfTask(std::span<const PointTasks> points, std::int64_t task) noexcept {
  const auto after = std::upper_bound(
      points.begin(), points.end(), task,
      [](std::int64_t index, const PointTasks& point) { return index < point.Start; });
  return static_cast<std::size_t>(after - points.begin()) - 1;
}

std::uint32_t SeedOfTask(const PointTasks& point, SeedRange seeds, std::int64_t task) noexcept {
  return static_cast<std::uint32_t>(seeds.First + point.Done + (task - point.Start));
}

}  // namespace mux11
