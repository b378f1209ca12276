// When a checkpoint falls due: on fixed time points, so that neither a
// checkpoint written too early (a slow study) nor one skipped (lost work when
// killed) goes unseen.
#include <gtest/gtest.h>

#include <chrono>

#include "study/run/study_run.h"

namespace mux11 {
namespace {

using std::chrono::milliseconds;

struct DueRow {
  const char* What;
  milliseconds Interval;
  milliseconds SinceLast;
  bool Due;
};

// The ticks that look for a checkpoint come a tenth of a second apart, so a
// checkpoint falls due a quarter of a second before its interval is over.
TEST(CheckpointDue, OnFixedTimePoints) {
  const DueRow rows[] = {
      {"just committed, default interval", milliseconds{5000}, milliseconds{0}, false},
      {"well inside the interval", milliseconds{5000}, milliseconds{2500}, false},
      {"one millisecond before the slack", milliseconds{5000}, milliseconds{4749}, false},
      {"at the slack", milliseconds{5000}, milliseconds{4750}, true},
      {"at the interval", milliseconds{5000}, milliseconds{5000}, true},
      {"long overdue", milliseconds{5000}, milliseconds{60000}, true},
      {"one second apart, before", milliseconds{1000}, milliseconds{749}, false},
      {"one second apart, at the slack", milliseconds{1000}, milliseconds{750}, true},
      {"zero: after every execution", milliseconds{0}, milliseconds{0}, true},
      {"shorter than the slack", milliseconds{100}, milliseconds{0}, true},
  };
  const std::chrono::steady_clock::time_point last{std::chrono::hours{1}};
  for (const DueRow& row : rows) {
    EXPECT_EQ(CheckpointDue(last, last + row.SinceLast, row.Interval), row.Due) << row.What;
  }
}

}  // namespace
}  // namespace mux11
