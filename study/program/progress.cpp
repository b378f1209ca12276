// Progress texts and the resume command.
#include "study/program/progress.h"

#include <algorithm>
#include <cstdio>

namespace mux11 {
namespace {

std::string Remaining(const ProgressPoint& point) {
  if (point.DoneHere <= 0) return "?";
  return Duration(
      std::chrono::seconds(point.Elapsed.count() * (point.Total - point.Done) / point.DoneHere));
}

}  // namespace

std::string Duration(std::chrono::seconds time) {
  const long long total = time.count();
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  }
  return text;
}

std::string ProgressBar(const ProgressPoint& point) {
  constexpr int WIDTH = 30;
  const auto filled = static_cast<int>(point.Total > 0 ? point.Done * WIDTH / point.Total : WIDTH);
  // Blanks at the end cover whatever a longer earlier line left behind.
  return "\r[" + std::string(filled, '#') + std::string(WIDTH - filled, '-') + "] " +
         std::to_string(point.Done) + "/" + std::to_string(point.Total) + "  elapsed " +
         Duration(point.Elapsed) + "  remaining " + Remaining(point) + "    ";
}

std::string ProgressLine(const ProgressPoint& point) {
  return "mux11-study: " + std::to_string(point.Done) + " of " + std::to_string(point.Total) +
         " executions done, elapsed " + Duration(point.Elapsed) + ", remaining " +
         Remaining(point) + "\n";
}

std::string ShellWord(std::string_view text) {
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '/' || c == ',' || c == '+' || c == ':' || c == '@' ||
           c == '%';
  });
  if (plain) return std::string(text);
  // Inside single quotes only a single quote needs care: end the quotes,
  // give it escaped, and quote again.
  std::string word = "'";
  for (const char c : text) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  return word + "'";
}

std::string ResumeCommand(std::string_view folder) {
  // A relative name that starts with a dash would read as an option: the
  // same folder, named from ".", does not.
  const std::string name =
      folder.starts_with('-') ? "./" + std::string(folder) : std::string(folder);
  return "mux11-study --resume " + ShellWord(name);
}

}  // namespace mux11
