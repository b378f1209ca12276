// Files for tests: a private temporary folder, whole files as bytes, text
// split into lines, and the committed fixtures.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mux11::test {

// A folder of its own under the system's temporary folder, removed with
// everything in it when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  // The path of `name` inside the folder (the file itself is not made).
  [[nodiscard]] std::string File(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

// The file's bytes exactly as stored; empty when it cannot be read.
[[nodiscard]] std::string ReadFileBytes(const std::filesystem::path& path);

// Writes `bytes` as the whole content of `path`.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// The lines of `text` split on '\n', without their line feeds; a last line
// without a line feed counts, the empty piece after a final line feed does not.
[[nodiscard]] std::vector<std::string> SplitLines(std::string_view text);

// The path of a committed fixture, e.g. FixturePath("reference_seed1.txt").
[[nodiscard]] std::filesystem::path FixturePath(std::string_view name);

}  // namespace mux11::test
