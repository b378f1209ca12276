// Every setting added to a command line as one option bound to the record,
// with the help line that gives its default and limits; what a settings file
// may hold and how its refusals read; the check that follows the parse.
#include "driver/settings_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <functional>
#include <string>

namespace mux11 {
namespace {

std::string Option(std::string_view name) {
  return "--" + std::string(name);
}

// A validator that passes a text `accepts` takes and otherwise says why.
CLI::Validator FormCheck(std::function<bool(const std::string&)> accepts, std::string_view refusal,
                         std::string_view kind) {
  return CLI::Validator(
      [accepts = std::move(accepts), refusal = std::string(refusal)](const std::string& text) {
        return accepts(text) ? std::string{} : "'" + text + "' " + refusal;
      },
      "", std::string(kind));
}

void AddSetting(CLI::App& app, std::string_view name, std::string_view label,
                std::string_view description, std::function<void(const std::string&)> store,
                CLI::Validator check) {
  app.add_option_function<std::string>(Option(name), std::move(store), std::string(description))
      ->type_name(std::string(label))  // in CLI11's own messages, "1 required N missing"
      ->option_text(std::string(label))
      ->group(std::string(SETTINGS_GROUP))
      ->check(std::move(check));
}

// The largest value is named in the refusal: a number too large for an int
// can only be too large for the setting.
void AddWhole(CLI::App& app, std::string_view name, std::string_view label,
              std::string_view description, int most, std::function<void(int)> store) {
  const std::string refusal =
      "is no whole number up to " + std::to_string(most) + ": write decimal digits only";
  AddSetting(
      app, name, label, description,
      [store = std::move(store)](const std::string& text) { store(*ParseWholeNumber(text)); },
      FormCheck([](const std::string& text) { return ParseWholeNumber(text).has_value(); }, refusal,
                "whole number"));
}

void AddRate(CLI::App& app, std::string_view name, std::string_view description, Rate& rate) {
  AddSetting(
      app, name, "RATE", description, [&rate](const std::string& text) { rate = *ParseRate(text); },
      FormCheck([](const std::string& text) { return ParseRate(text).has_value(); },
                "is no rate: write 1 to 4 digits, optionally a point and 1 to 6 digits, "
                "as 2, 0.1 or 0.25",
                "rate"));
}

// "--config FILE", the settings file as the command line named it.
std::string ConfigOptionText(const CLI::App& app) {
  const CLI::Option* config = app.get_config_ptr();
  if (config == nullptr || config->results().empty()) return "--config";
  return "--config " + config->results().front();
}

}  // namespace

std::optional<int> ParseWholeNumber(std::string_view text) noexcept {
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars alone would take a leading minus sign.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

void AddSettingsOptions(CLI::App& app, Settings& settings) {
  AddWhole(app, RUNS_NAME, "N", "Runs per execution, 1 to 100000 [100]", RUNS_LIMITS.Most,
           [&settings](int value) { settings.Runs = value; });
  AddWhole(app, GENERATIONS_NAME, "N", "Generations per run, 1 to 100000 [400]",
           GENERATIONS_LIMITS.Most, [&settings](int value) { settings.Generations = value; });
  AddWhole(app, POPULATION_NAME, "N", "Individuals, 2 to 32768 [250]", POPULATION_LIMITS.Most,
           [&settings](int value) { settings.Population = value; });
  AddWhole(app, ADDRESS_BITS_NAME, "K",
           "Address bits: the (K + 2^K)-input multiplexer,\n1 to 4 [3]", ADDRESS_BITS_LIMITS.Most,
           [&settings](int value) { settings.AddressBits = value; });
  AddWhole(app, LEVELS_NAME, "L", "Levels of the IF tree (3^L genes), 1 to 5 and\nat least K [K]",
           LEVELS_LIMITS.Most, [&settings](int value) { settings.Levels = value; });
  AddWhole(app, CASES_PER_ADDRESS_NAME, "C", "Fitness cases per address, 1 to 32 [20]",
           CASES_PER_ADDRESS_LIMITS.Most,
           [&settings](int value) { settings.CasesPerAddress = value; });
  AddWhole(app, WHEEL_SLOTS_NAME, "W",
           "Roulette wheel slots, population + 1 to\n1000000000 [10 x population]", MAX_WHEEL_SLOTS,
           [&settings](int value) { settings.WheelSlots = value; });
  AddRate(app, MUTATION_RATE_NAME, "Point mutations per individual, 0 to 1000 [2]",
          settings.MutationRate);
  AddRate(app, TRANSPOSITION_RATE_NAME, "Share of individuals transposed, 0 to 1000\n[0.1]",
          settings.TranspositionRate);
  AddRate(app, ONE_POINT_RATE_NAME,
          "Share of individuals in one-point\nrecombination, 0 to 1000 [0.1]",
          settings.OnePointRate);
  AddRate(app, GENE_RECOMBINATION_RATE_NAME,
          "Share of individuals in gene recombination,\n0 to 1000 [0.7]",
          settings.GeneRecombinationRate);
  AddSetting(
      app, DRAWS_NAME, "MODE",
      "exact: a draw keeps its last decimal digits,\nas the experiment always drew; uniform:\n"
      "every value equally likely [exact]",
      [&settings](const std::string& text) { settings.Draws = *ParseDrawMode(text); },
      FormCheck([](const std::string& text) { return ParseDrawMode(text).has_value(); },
                "is no draw mode: write exact or uniform", "draw mode"));
  app.set_config("--config", "",
                 "Read settings from FILE: lines name = value;\nan option given here wins")
      ->option_text("FILE")
      ->group(std::string(SETTINGS_GROUP));
  // A mistyped name must not pass for a comment: CLI11 ignores unknown keys
  // unless told otherwise.
  app.allow_config_extras(CLI::config_extras_mode::error);
}

void KeepOtherOptionsOutOfSettingsFiles(CLI::App& app) {
  for (CLI::Option* option : app.get_options()) {
    if (option->get_group() != SETTINGS_GROUP) option->configurable(false);
  }
}

// CLI11 words a key of a settings file that is no setting in terms of its
// own; the user gets the file and the key instead.
std::string SettingsFileProblem(const CLI::App& app, const std::string& message) {
  constexpr std::string_view UNKNOWN = "INI was not able to parse ";
  constexpr std::string_view NOT_ALLOWED = ": This option is not allowed in a configuration file";
  std::string key;
  if (message.starts_with(UNKNOWN)) {
    key = message.substr(UNKNOWN.size());
  } else if (message.ends_with(NOT_ALLOWED)) {
    key = message.substr(0, message.size() - NOT_ALLOWED.size());
  } else {
    return message;
  }
  // A section's opening comes as "NAME.++"; the settings stand in none.
  constexpr std::string_view OPENING = ".++";
  if (key.ends_with(OPENING)) {
    return ConfigOptionText(app) + ": [" + key.substr(0, key.size() - OPENING.size()) +
           "] is no section of settings: write them without sections";
  }
  return ConfigOptionText(app) + ": '" + key + "' is no setting";
}

std::string UnreadableSettingsFileProblem(const CLI::App& app) {
  return ConfigOptionText(app) + ": no readable file of that name";
}

CommandLineEnd SettingsChecked(std::string_view program, CommandLineEnd end,
                               const Settings& settings) {
  if (end.What != Request::Run) return end;
  const std::string problem = SettingsProblem(settings);
  if (problem.empty()) return end;
  return {Request::UsageError, std::string(program) + ": " + problem + "\n"};
}

}  // namespace mux11
