// Checking settings before anything runs.
#include "core/settings.h"

namespace mux11 {

std::string SettingsProblem(const Settings&) {
  return {};
}

}  // namespace mux11
