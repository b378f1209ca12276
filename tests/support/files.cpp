// Temporary folders and whole-file reading for tests.
#include "support/files.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace mux11::test {

TempDir::TempDir() {
  // Tests of several programs may run at once: the process id and a counter
  // keep their folders apart.
  static std::atomic<unsigned> counter{0};
  // The tick count is read once, so each retry differs only by the counter.
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "mux11-test-" + std::to_string(::getpid()) + "-" +
                             std::to_string(ticks) + "-" + std::to_string(counter++);
    std::error_code error;
    // With the error_code overload, both an existing folder and a failure to create one come back
    // as false instead of an exception. The loop then tries the next counter value, and after 100
    // misses the constructor throws.
    if (std::filesystem::create_directory(base / name, error)) {
      path_ = base / name;
      return;
    }
  }
  throw std::runtime_error("no fresh temporary folder could be made");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing. A folder that cannot be removed is
  // left behind without notice.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const {
  return (path_ / name).string();
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that fails to open leaves the stream failed. The two iterators then meet at once, so
  // the result is empty.
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state checked after the write covers both a failed open and a short write.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string_view::size_type start = 0;
  // The loop stops once start reaches the end. "a\nb\n" gives "a" and "b", "a\n\nb" keeps the
  // empty middle line, and empty text gives no lines.
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::filesystem::path FixturePath(std::string_view name) {
  // The name is joined to the MUX11_FIXTURES_DIR folder without checking that the file exists.
  return std::filesystem::path(MUX11_FIXTURES_DIR) / name;
}

}  // namespace mux11::test
