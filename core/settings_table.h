// Every setting as one row: its name, kind, field, default or what it
// follows, limits with their reasons, help line and results-file label.
// Parsing, checking, help, header lines and settings files loop over it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/settings.h"

namespace mux11 {

enum class SettingKind : std::uint8_t {
  Whole,   // decimal digits
  Rate,    // as ParseRate reads it
  Choice,  // one of a few words
};

// One end of a setting's range and the reason it has, as the refusal ends.
struct SettingLimit {
  std::int64_t Value;
  std::string_view Why;  // ": ..." or ", which ..."; may be empty
};

struct SettingRow {
  std::string_view Name{};  // option "--" + Name; the key in a settings file
  SettingKind Kind = SettingKind::Whole;
  std::string_view Placeholder{};  // of the value in the help: N, RATE, MODE
  std::string_view Help{};         // the help line before its limits and default
  // The record's field, one of these by the kind; its initializer in
  // Settings is the default.
  int Settings::*Whole = nullptr;
  std::optional<int> Settings::*Follower = nullptr;  // a whole number that may follow
  Rate Settings::*RateField = nullptr;
  DrawMode Settings::*ChoiceField = nullptr;
  // A follower, unset, stands for this value of the other settings.
  std::int64_t (*Followed)(const Settings&) = nullptr;
  std::string_view Follows{};      // in the settings file: "the address bits"
  std::string_view FollowsHelp{};  // in the help's brackets: "K"
  // Limits, both included; a choice has none.
  SettingLimit Least{0, ""};
  SettingLimit Most{0, ""};
  // A least that depends on another setting, and how the help names it.
  std::int64_t (*LeastOf)(const Settings&) = nullptr;
  std::string_view LeastHelp;
  std::string_view LimitsNote;  // after the limits in the help: " and at least K"
  // A choice: its words, in the order of the enumeration.
  std::span<const std::string_view> Choices;
  std::string_view ChoiceWhat;  // "draw mode"
  // The results file: the header's line for the changed setting, and for a
  // rate the count it gives. No label: the header's own numbers show it.
  std::string_view Label;
  int (*Count)(const Dimensions&) = nullptr;
  std::string_view Counted;  // "point mutations"
};

// Every setting, in the order of the help, the checks and the files.
[[nodiscard]] std::span<const SettingRow> SettingRows() noexcept;

// The row of `name` (without "--"); null for no setting.
[[nodiscard]] const SettingRow* FindSetting(std::string_view name) noexcept;

// The setting's value as a user writes it; empty for an unset follower.
[[nodiscard]] std::optional<std::string> SettingValueText(const SettingRow& row,
                                                          const Settings& settings);

// Sets the row's field from `text` when it has the row's form.
[[nodiscard]] bool ApplySettingText(const SettingRow& row, Settings& settings,
                                    std::string_view text);

// "SUBJECT: 'TEXT' is no whole number up to 32768: write decimal digits
// only", and the like by kind, for a value not of the row's form.
[[nodiscard]] std::string SettingFormProblem(const SettingRow& row, std::string_view subject,
                                             std::string_view text);

// "SUBJECT VALUE: must be at least ..." with the limit's reason, when the
// row's value in `settings` is outside its limits; empty otherwise. Without
// `others`, a least that depends on other settings is not checked.
[[nodiscard]] std::string SettingRangeProblem(const SettingRow& row, std::string_view subject,
                                              const Settings& settings, bool others = true);

// What is wrong with settings given beside a folder whose experiment is
// `recorded` (a study to resume, studies to merge): one line naming the
// first setting whose value differs, with both values, the folder's
// written as `where` says; empty when every given value is the recorded one
// (a follower given the value it follows is the same).
[[nodiscard]] std::string GivenSettingsProblem(std::span<const SettingText> given,
                                               const Settings& recorded, std::string_view where);

// The help line with the limits and the default: "Individuals, 2 to 32768
// [250]", wrapped to `width` columns.
[[nodiscard]] std::string SettingHelp(const SettingRow& row, std::size_t width);

// `text` broken at blanks into lines of at most `width` columns; a blank
// written as '\x01' holds its two words together.
[[nodiscard]] std::string Wrapped(std::string_view text, std::size_t width);

}  // namespace mux11
