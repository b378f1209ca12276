// Progress texts, their display on standard error, and the resume command.
#include "study/program/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace mux11 {
namespace {

std::string Remaining(const ProgressPoint& point) {
  if (point.DoneHere <= 0) return "?";
  return Duration(
      std::chrono::seconds(point.Elapsed.count() * (point.Total - point.Done) / point.DoneHere));
}

constexpr auto PLAIN_LINE_INTERVAL = std::chrono::minutes(1);

ProgressPoint PointOf(const ProgressDisplay& display, std::int64_t done) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::steady_clock::now() - display.Start);
  return {done, display.Total, done - display.DoneBefore, elapsed};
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

std::string ProgressBar(const ProgressPoint& point, int columns) {
  constexpr std::size_t WIDEST_BAR = 30;
  constexpr std::size_t NARROWEST_BAR = 10;
  // Blanks at the end cover whatever a longer earlier line left behind.
  constexpr std::size_t COVER = 4;
  const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
  const std::string count = " " + std::to_string(point.Done) + "/" + std::to_string(point.Total);
  const std::string remaining = "  remaining " + Remaining(point);
  // The longest tail that leaves room for a bar of NARROWEST_BAR, else the
  // shortest, with as wide a bar as the rest of the line holds.
  const std::string tails[] = {count + "  elapsed " + Duration(point.Elapsed) + remaining,
                               count + remaining, count};
  std::string tail = tails[2];
  for (const std::string& candidate : tails) {
    if (candidate.size() + 2 + NARROWEST_BAR <= room) {
      tail = candidate;
      break;
    }
  }
  std::string line;
  if (tail.size() + 2 + NARROWEST_BAR <= room) {
    const std::size_t width = std::min(WIDEST_BAR, room - tail.size() - 2);
    const auto filled = static_cast<std::size_t>(
        point.Total > 0 ? point.Done * static_cast<std::int64_t>(width) / point.Total
                        : static_cast<std::int64_t>(width));
    line = "[" + std::string(filled, '#') + std::string(width - filled, '-') + "]";
  }
  line += tail;
  if (line.size() > room) line.resize(room);
  line.append(std::min(COVER, room - line.size()), ' ');
  return "\r" + line;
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

namespace {

// The width of the terminal on standard error, read at every drawing so that
// a resized window is followed; 80 when it does not say.
int TerminalColumns() noexcept {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace

ProgressDisplay StartDisplay(std::int64_t total, std::int64_t doneBefore) {
  ProgressDisplay display;
  display.Terminal = isatty(STDERR_FILENO) == 1;
  display.Total = total;
  display.DoneBefore = doneBefore;
  display.Start = std::chrono::steady_clock::now();
  display.LastLine = display.Start;
  return display;
}

void ShowLine(ProgressDisplay& display, const std::string& line) {
  std::cerr << (display.BarShown ? "\n" : "") << line << std::flush;
  display.BarShown = false;
}

void ShowProgress(ProgressDisplay& display, std::int64_t done, bool stopping) {
  if (stopping && !display.StopNoticed) {
    display.StopNoticed = true;
    ShowLine(display,
             "mux11-study: stopping: the running executions finish and are written; a second "
             "signal stops at once\n");
  }
  const auto now = std::chrono::steady_clock::now();
  if (display.Terminal) {
    std::cerr << ProgressBar(PointOf(display, done), TerminalColumns()) << std::flush;
    display.BarShown = true;
  } else if (now - display.LastLine >= PLAIN_LINE_INTERVAL) {
    display.LastLine = now;
    std::cerr << ProgressLine(PointOf(display, done)) << std::flush;
  }
}

void ShowLastProgress(ProgressDisplay& display, std::int64_t done) {
  if (display.Terminal) {
    std::cerr << ProgressBar(PointOf(display, done), TerminalColumns()) << "\n";
  } else {
    std::cerr << ProgressLine(PointOf(display, done));
  }
  display.BarShown = false;
}

}  // namespace mux11
