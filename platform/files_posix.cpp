// The exchange's file operations on POSIX systems: an advisory lock (flock)
// keeps a second writer or program out, rename replaces in one step. No
// other program holds a file here for a moment, so nothing waits.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace vyrel {

namespace {

// What SetFreeSpaceForTests set, or kDiskFreeSpace for the disk's own figure.
constexpr std::uint64_t kDiskFreeSpace = UINT64_MAX;
std::atomic<std::uint64_t> freeSpaceForTests{kDiskFreeSpace};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens name (creating it) and locks it exclusively: a file descriptor, or
// -1 with why not. The holder before us may have renamed or removed the file
// between our open and our lock; then the lock is on a file that no longer
// has the name, which is left alone, and the name is opened again.
int OpenLocked(const char* name, int flags, OpenStatus& status) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = open(name, flags | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      status = OpenStatus::Failed;
      return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      close(fd);
      status = error == EWOULDBLOCK ? OpenStatus::Taken : OpenStatus::Failed;
      return -1;
    }
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) == 0 && stat(name, &named) == 0 && SameFile(opened, named)) {
      status = OpenStatus::Opened;
      return fd;
    }
    close(fd);
  }
  status = OpenStatus::Taken;
  return -1;
}

}  // namespace

ExclusiveFile::~ExclusiveFile() {
  if (IsOpen()) close(static_cast<int>(handle_));
}

OpenStatus ExclusiveFile::Open(const char* name) {
  if (IsOpen()) return OpenStatus::Failed;
  // Not O_TRUNC: the file may be another writer's until the lock says not.
  OpenStatus status;
  const int fd = OpenLocked(name, O_WRONLY, status);
  if (fd < 0) return status;
  // Only a file left behind is emptied: on ext4, truncating a file to zero
  // has its whole new content flushed to disk when it is closed.
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || (opened.st_size != 0 && ftruncate(fd, 0) != 0)) {
    close(fd);
    return OpenStatus::Failed;
  }
  handle_ = fd;
  name_ = name;
  return OpenStatus::Opened;
}

bool ExclusiveFile::Write(const char* data, std::size_t size) {
  if (!IsOpen()) return false;
  while (size > 0) {
    const ssize_t written = write(static_cast<int>(handle_), data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ExclusiveFile::Flush() { return IsOpen() && fsync(static_cast<int>(handle_)) == 0; }

ReplaceStatus ExclusiveFile::MoveOver(const char* target) {
  if (!IsOpen()) return ReplaceStatus::Failed;
  const int fd = static_cast<int>(handle_);
  // Renamed while still locked, so that no second writer can open and empty
  // the finished file before it is in place. Nothing holds a target here.
  const bool moved = rename(name_.c_str(), target) == 0;
  if (!moved) unlink(name_.c_str());
  const bool closed = close(fd) == 0;
  handle_ = kNoHandle;
  return moved && closed ? ReplaceStatus::Replaced : ReplaceStatus::Failed;
}

void ExclusiveFile::Remove() {
  if (!IsOpen()) return;
  // Removed while still locked, so that it is ours that goes.
  unlink(name_.c_str());
  close(static_cast<int>(handle_));
  handle_ = kNoHandle;
}

bool EmptyFile(const char* name) {
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  return close(fd) == 0;
}

RemoveStatus RemoveOrEmpty(const char* name) {
  if (unlink(name) == 0 || errno == ENOENT) return RemoveStatus::Removed;
  const int fd = open(name, O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return RemoveStatus::Kept;
  close(fd);
  return RemoveStatus::Emptied;
}

bool HoldsAnything(const char* name) {
  struct stat file {};
  return stat(name, &file) == 0 && S_ISREG(file.st_mode) && file.st_size > 0;
}

bool ReadInPieces(const char* name, const std::function<void(std::string_view)>& take) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<char, std::size_t{1} << 16> chunk;
  bool read = true;
  for (;;) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      read = got == 0;
      break;
    }
    take({chunk.data(), static_cast<std::size_t>(got)});
  }
  close(fd);
  return read;
}

FolderLock::~FolderLock() {
  if (handle_ == -1) return;
  // Removed while still locked, as the output's working file is.
  unlink(name_.c_str());
  close(static_cast<int>(handle_));
}

namespace {

// What a lock records of its holder: "vyrel PID START", the process id and,
// where /proc tells it, the process's start time in clock ticks since boot
// (0 elsewhere). The lock itself is the flock, which goes with its holder
// however it ends, so the record only says who holds it.
std::string LockRecord() {
  std::string start = "0";
  if (FILE* stat = std::fopen("/proc/self/stat", "r")) {
    char line[1024] = {};
    const std::size_t got = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    // The fields after the name, which ends at the last ')': the state is
    // the third field, the start time the 22nd.
    const std::string_view fields(line, got);
    std::size_t at = fields.rfind(')');
    for (int field = 2; at != std::string_view::npos && field < 22; ++field) at = fields.find(' ', at + 1);
    if (at != std::string_view::npos) {
      const std::size_t end = fields.find(' ', at + 1);
      start = std::string(fields.substr(at + 1, end == std::string_view::npos ? end : end - at - 1));
    }
  }
  return "vyrel " + std::to_string(getpid()) + " " + start + "\n";
}

}  // namespace

LockStatus FolderLock::Take(const char* name) {
  if (handle_ != -1) return LockStatus::Failed;
  OpenStatus status;
  const int fd = OpenLocked(name, O_RDWR, status);
  if (fd < 0) return status == OpenStatus::Taken ? LockStatus::InUse : LockStatus::Failed;
  // The record is written over whatever a killed holder left.
  const std::string record = LockRecord();
  if (ftruncate(fd, 0) != 0 || write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
    unlink(name);
    close(fd);
    return LockStatus::Failed;
  }
  handle_ = fd;
  name_ = name;
  return LockStatus::Locked;
}

void SetFreeSpaceForTests(std::optional<std::uint64_t> bytes) {
  freeSpaceForTests.store(bytes.value_or(kDiskFreeSpace));
}

// No hold to wait for: see files.h.
void SetHoldRetryMilliseconds(int) {}

std::optional<std::uint64_t> FreeSpace(const char* folder) {
  if (const std::uint64_t set = freeSpaceForTests.load(); set != kDiskFreeSpace) return set;
  struct statvfs disk {};
  if (statvfs(folder, &disk) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
}

}  // namespace vyrel
