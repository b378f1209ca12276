// Every row of the table of settings added to a command line as one option
// bound to the record, with its help line; the settings file read line by
// line, each refusal naming the file and the line; the check after the parse.
#include "command_line/settings_options.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "core/settings_table.h"

namespace mux11 {
namespace {

std::string Option(std::string_view name) {
  return "--" + std::string(name);
}

std::string_view Trimmed(std::string_view text) noexcept {
  const auto first = text.find_first_not_of(" \t\r\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\f\v");
  return text.substr(first, last - first + 1);
}

// A value or key in quotes, as TOML writes a text, stands without them.
std::string_view Unquoted(std::string_view text) noexcept {
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

// Everything from '#' on is a comment.
std::string_view WithoutComment(std::string_view text) noexcept {
  return Trimmed(text.substr(0, text.find('#')));
}

struct FileLine {
  const SettingRow* Row;
  std::string Value;
  int Number;  // from 1
};

/*
 * The settings file's lines, each value checked for its form and its own
 * limits: a value the command line overrides is checked all the same, so a
 * file that works with one command line works with any. A limit that
 * depends on another setting is checked on the whole record later.
 */
std::vector<FileLine> ReadSettingsFile(const std::string& path) {
  const std::string where = "--config " + path;
  std::error_code error;
  std::ifstream stream;
  if (std::filesystem::is_regular_file(path, error)) stream.open(path, std::ios::binary);
  if (!stream.is_open()) throw CommandLineRefusal{where + ": no readable file of that name"};
  const std::string text{std::istreambuf_iterator<char>(stream), {}};
  if (stream.bad()) throw CommandLineRefusal{where + ": no readable file of that name"};
  // An editor's byte-order mark is no part of the first key.
  constexpr std::string_view MARK = "\xEF\xBB\xBF";
  std::string_view rest = text;
  if (rest.starts_with(MARK)) rest.remove_prefix(MARK.size());

  std::vector<FileLine> lines;
  for (int number = 1; !rest.empty(); ++number) {
    const auto end = rest.find('\n');
    const std::string_view line = Trimmed(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    const auto refuse = [&where, number](const std::string& problem) {
      throw CommandLineRefusal{where + ", line " + std::to_string(number) + ": " + problem};
    };
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      refuse(std::string(line) + " is no section of settings: write them without sections");
    }
    const auto equals = line.find('=');
    const std::string key(Unquoted(
        Trimmed(equals == std::string_view::npos ? WithoutComment(line) : line.substr(0, equals))));
    const SettingRow* row = FindSetting(key);
    if (row == nullptr) refuse("'" + key + "' is no setting");
    if (equals == std::string_view::npos) {
      refuse(key + " has no value: write " + key + " = " + std::string(row->Placeholder));
    }
    for (const FileLine& earlier : lines) {
      if (earlier.Row == row) {
        refuse(key + " is given twice, first on line " + std::to_string(earlier.Number) +
               ": give it once");
      }
    }
    const std::string value(Unquoted(WithoutComment(line.substr(equals + 1))));
    Settings probe;
    if (!ApplySettingText(*row, probe, value)) refuse(SettingFormProblem(*row, key, value));
    const std::string problem = SettingRangeProblem(*row, key, probe, false);
    if (!problem.empty()) refuse(problem);
    lines.push_back({row, value, number});
  }
  return lines;
}

}  // namespace

void AddSettingsOptions(CLI::App& app, Settings& settings) {
  const std::string group(SETTINGS_GROUP);
  for (const SettingRow& row : SettingRows()) {
    app.add_option_function<std::string>(
           Option(row.Name),
           [&row, &settings](const std::string& text) {
             if (!ApplySettingText(row, settings, text)) {
               throw CommandLineRefusal{SettingFormProblem(row, Option(row.Name), text)};
             }
           },
           SettingHelp(row, HELP_WIDTH - HELP_DESCRIPTION_COLUMN))
        ->type_name(std::string(row.Placeholder))
        ->group(group);
  }
  CLI::Option* config =
      app.add_option("--config")
          ->description(HelpDescription("Read settings from FILE: lines name = value; an option "
                                        "given here wins"))
          ->type_name("FILE")
          ->group(group);
  // Read once the command line is, so that its options win whatever their
  // place beside --config.
  app.final_callback([&app, &settings, config] {
    if (config->count() == 0) return;
    for (const FileLine& line : ReadSettingsFile(config->results().front())) {
      if (app.get_option(Option(line.Row->Name))->count() > 0) continue;
      static_cast<void>(ApplySettingText(*line.Row, settings, line.Value));
    }
  });
}

std::vector<SettingText> GivenSettings(const CLI::App& app) {
  std::vector<SettingText> given;
  const CLI::Option* config = app.get_option_no_throw("--config");
  std::vector<FileLine> lines;
  if (config != nullptr && config->count() > 0) lines = ReadSettingsFile(config->results().front());
  for (const SettingRow& row : SettingRows()) {
    const CLI::Option* option = app.get_option_no_throw(Option(row.Name));
    if (option != nullptr && option->count() > 0) {
      given.push_back({row.Name, option->results().back()});
      continue;
    }
    for (const FileLine& line : lines) {
      if (line.Row == &row) given.push_back({row.Name, line.Value});
    }
  }
  return given;
}

CommandLineEnd SettingsChecked(std::string_view program, CommandLineEnd end,
                               const Settings& settings) {
  if (end.What != Request::Run) return end;
  const std::string problem = SettingsProblem(settings);
  if (problem.empty()) return end;
  return {Request::UsageError, std::string(program) + ": " + problem + "\n"};
}

}  // namespace mux11
