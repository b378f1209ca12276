// The study's folder: made new or found empty, then filled file by file.
#include "study/study_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "study/csv_formats.h"
#include "study/figure.h"
#include "study/file_names.h"
#include "study/summary.h"

namespace mux11 {

// An existing path is accepted only as a directory without a single entry. Otherwise the folder is
// made along with any missing parents. If status fails, exists reads false and create_directories
// reports the error.
bool PrepareEmptyFolder(const std::filesystem::path& folder, std::string& error) {
  std::error_code code;
  const auto status = std::filesystem::status(folder, code);
  if (std::filesystem::exists(status)) {
    if (!std::filesystem::is_directory(status)) {
      error = folder.string() + " exists and is no folder";
      return false;
    }
    std::filesystem::directory_iterator entries(folder, code);
    if (code) {
      error = "cannot read " + folder.string() + ": " + code.message();
      return false;
    }
    // A single entry of any kind refuses the folder.
    if (entries != std::filesystem::directory_iterator{}) {
      error = folder.string() +
              " is not empty; a study goes into a new or empty folder, so that two studies "
              "never mix";
      return false;
    }
    return true;
  }
  std::filesystem::create_directories(folder, code);
  if (code) {
    error = "cannot make the folder " + folder.string() + ": " + code.message();
    return false;
  }
  return true;
}

namespace {

// Creates `path`, which must not exist yet, and writes `text` into it.
bool WriteNewFile(const std::filesystem::path& path, std::string_view text, std::string& error) {
  // With "x", fopen fails with EEXIST if the file exists, so no file is ever overwritten.
  std::FILE* file = std::fopen(path.c_str(), "wx");
  if (file == nullptr) {
    error = errno == EEXIST ? path.string() + " appeared while the study was being written"
                            : "cannot create " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Saved because fclose may change errno. When the write failed, its own errno is reported.
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + path.string() + ": " + std::strerror(written ? errno : writeErrno);
    return false;
  }
  return true;
}

}  // namespace

// Stops at the first failing step and leaves earlier files in place. DrawFigure runs only after
// effort.gp exists.
bool WriteStudy(const std::filesystem::path& folder, const Study& study, std::string& error) {
  // executions.csv first: of two studies started on one empty folder, only
  // the first to create it goes on writing.
  return WriteNewFile(folder / EXECUTIONS_FILE, ExecutionsCsv(study), error) &&
         WriteNewFile(folder / RUNS_FILE, RunsCsv(study), error) &&
         WriteNewFile(folder / GENERATIONS_FILE, GenerationsCsv(study.Generations), error) &&
         WriteNewFile(folder / EFFORT_FILE, EffortCsv(study), error) &&
         WriteNewFile(folder / SUMMARY_FILE, SummaryText(study), error) &&
         WriteNewFile(folder / FIGURE_SCRIPT_FILE, FigureScript(study), error) &&
         DrawFigure(folder, error);
}

}  // namespace mux11
