// Files that survive a crash whole or not at all: a file is replaced by
// writing a temporary file in the same folder, flushing it to the disk and
// renaming it over the old one, then flushing the folder, so that whoever
// opens the name sees either the old text or the new one, never a mixture
// or a cut. Appended files are flushed before anything that counts on them.
// Files are read back whole, or line by line with errors naming the line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace mux11 {

// A file descriptor, closed when it goes.
struct FileDescriptor {
  int Fd = -1;

  FileDescriptor() = default;
  explicit FileDescriptor(int fd) noexcept : Fd(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();
};

// A folder held open, so that its files are named relative to it whatever
// happens to the path, and so that it can be flushed and locked.
struct OpenFolder {
  std::filesystem::path Path;  // as the user gave it, for messages
  FileDescriptor Handle;
};

// ".NAME.tmp": where the new text of NAME is written before it replaces it.
[[nodiscard]] std::string TemporaryName(std::string_view name);

// "PATH line N: WHAT", for a line of a file read back that is not as written.
[[nodiscard]] std::string LineError(const std::filesystem::path& path, std::int64_t line,
                                    std::string_view what);

// The whole of a small file; false when it cannot be read.
[[nodiscard]] bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// "cannot write FOLDER/NAME: REASON", for the errno `reason`.
[[nodiscard]] std::string FileError(const OpenFolder& folder, std::string_view verb,
                                    std::string_view name, int reason);

// Opens `path` as a folder. False, with errno's value in `reason`, when it
// cannot be opened or is no folder.
[[nodiscard]] bool OpenFolderAt(const std::filesystem::path& path, OpenFolder& folder,
                                int& reason) noexcept;

// Takes the folder's lock without waiting: false when another process holds
// it. The lock goes with the process, however it ends. Where the file system
// cannot lock a folder, the folder goes unlocked.
[[nodiscard]] bool LockFolder(const OpenFolder& folder) noexcept;

// Writes all of `bytes` to `fd`. False, with `reason` set, when a write fails.
[[nodiscard]] bool WriteAll(int fd, std::string_view bytes, int& reason) noexcept;

// Replaces NAME in `folder` by `text` as described above.
[[nodiscard]] bool ReplaceFile(const OpenFolder& folder, std::string_view name,
                               std::string_view text, std::string& error);

// Flushes the folder's entries (a new name, a rename) to the disk.
[[nodiscard]] bool SyncFolder(const OpenFolder& folder, std::string& error);

// Removes the temporary files of `names` that a crash may have left.
void RemoveTemporaries(const OpenFolder& folder, std::initializer_list<std::string_view> names);

}  // namespace mux11
