// Settings given beside --resume or --merge, held against the settings the
// folders record: the same value is accepted, another refused, so that a
// user never believes a study runs with a setting it ignores.
#pragma once

#include <string>

#include "study/program/options.h"

namespace mux11 {

// The one line that refuses `invocation`'s given settings, naming the
// setting and both values; empty when there are none, when each is the
// folder's own, or when the folder cannot be read (its own refusal follows).
[[nodiscard]] std::string GivenSettingsRefusal(const StudyInvocation& invocation);

}  // namespace mux11
