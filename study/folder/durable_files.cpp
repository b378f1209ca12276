// Crash-safe replacement of files, with the system calls it takes, and
// files read back whole.
#include "study/folder/durable_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace mux11 {

// The moved-from object is left at -1, so its destructor closes nothing and one object alone owns
// the descriptor.
FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed before the other's is taken; the self-move check keeps
    // it from closing the one it would receive.
    if (Fd >= 0) close(Fd);
    Fd = std::exchange(other.Fd, -1);
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (Fd >= 0) close(Fd);
}

std::string TemporaryName(std::string_view name) {
  // For example "runs.csv" gives ".runs.csv.tmp", made in the same folder so that the rename stays
  // within one file system.
  return "." + std::string(name) + ".tmp";
}

std::string LineError(const std::filesystem::path& path, std::int64_t line, std::string_view what) {
  return path.string() + " line " + std::to_string(line) + ": " + std::string(what);
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  // Reaching the end is normal; only a read error (badbit) makes this fail.
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

std::string FileError(const OpenFolder& folder, std::string_view verb, std::string_view name,
                      int reason) {
  return "cannot " + std::string(verb) + " " + (folder.Path / name).string() + ": " +
         std::strerror(reason);
}

bool OpenFolderAt(const std::filesystem::path& path, OpenFolder& folder, int& reason) noexcept {
  // O_DIRECTORY makes the open fail with ENOTDIR when the path is no folder; O_CLOEXEC keeps the
  // descriptor out of programs this process runs.
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    reason = errno;
    return false;
  }
  folder.Handle = FileDescriptor(fd);
  // Assigning the path may allocate and throw, which this noexcept function reports as ENOMEM; the
  // handle already stored is closed when `folder` goes.
  try {
    folder.Path = path;
  } catch (...) {
    reason = ENOMEM;
    return false;
  }
  return true;
}

bool LockFolder(const OpenFolder& folder) noexcept {
  // LOCK_NB returns at once instead of waiting; a call cut short by a signal is tried again.
  while (flock(folder.Handle.Fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return false;
    // A file system that cannot lock a folder (some network file systems)
    // leaves it unlocked rather than unusable.
    if (errno != EINTR) return true;
  }
  return true;
}

bool WriteAll(int fd, std::string_view bytes, int& reason) noexcept {
  while (!bytes.empty()) {
    // A write may take fewer bytes than asked, so the rest is written again until none remain.
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      reason = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool SyncFolder(const OpenFolder& folder, std::string& error) {
  // EINVAL: the file system does not flush folders by themselves; it does
  // so with their files, or not at all, and nothing more can be asked.
  if (fsync(folder.Handle.Fd) == 0 || errno == EINVAL) return true;
  error = "cannot flush the folder " + folder.Path.string() + ": " + std::strerror(errno);
  return false;
}

bool ReplaceFile(const OpenFolder& folder, std::string_view name, std::string_view text,
                 std::string& error) {
  const std::string temporary = TemporaryName(name);
  const std::string final(name);
  // O_TRUNC discards whatever a crash left under the temporary name.
  FileDescriptor file(
      openat(folder.Handle.Fd, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.Fd < 0) {
    error = FileError(folder, "create", temporary, errno);
    return false;
  }
  int reason = 0;
  bool written = WriteAll(file.Fd, text, reason);
  // The text reaches the disk before the rename, so the final name never points at data not yet
  // written.
  if (written && fsync(file.Fd) != 0) {
    written = false;
    reason = errno;
  }
  if (!written) {
    error = FileError(folder, "write", temporary, reason);
    // A failed removal is ignored so that the first error stays the one reported.
    unlinkat(folder.Handle.Fd, temporary.c_str(), 0);
    return false;
  }
  // The descriptor is taken from `file` first so its destructor does not close it twice; close can
  // still report a failed write.
  if (close(std::exchange(file.Fd, -1)) != 0) {
    error = FileError(folder, "write", temporary, errno);
    unlinkat(folder.Handle.Fd, temporary.c_str(), 0);
    return false;
  }
  // The rename swaps the names in one step, so the final name shows either the old text or the
  // new.
  if (renameat(folder.Handle.Fd, temporary.c_str(), folder.Handle.Fd, final.c_str()) != 0) {
    error = FileError(folder, "replace", final, errno);
    unlinkat(folder.Handle.Fd, temporary.c_str(), 0);
    return false;
  }
  // Flushing the folder makes the rename itself last.
  return SyncFolder(folder, error);
}

void RemoveTemporaries(const OpenFolder& folder, std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) {
    // A temporary that does not exist makes unlinkat fail, which is ignored.
    unlinkat(folder.Handle.Fd, TemporaryName(name).c_str(), 0);
  }
}

}  // namespace mux11
