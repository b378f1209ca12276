// A console whose input is a string and whose output and error streams are
// kept in memory, for tests of the dialogue and of whole executions.
#pragma once

#include <sstream>
#include <string>

#include "report/console.h"

namespace mux11::test {

struct MemoryConsole {
  explicit MemoryConsole(const std::string& typed = "", bool flushEveryLine = false)
      : In(typed), View{In, Out, Err, flushEveryLine} {}
  MemoryConsole(const MemoryConsole&) = delete;
  MemoryConsole& operator=(const MemoryConsole&) = delete;

  // Everything not read yet.
  [[nodiscard]] std::string Unread() {
    In.clear();
    std::string rest;
    std::getline(In, rest, '\0');
    return rest;
  }

  std::istringstream In;
  std::ostringstream Out;
  std::ostringstream Err;
  Console View;  // refers to the three streams above
};

}  // namespace mux11::test
