// The few file operations of the exchange that the standard library cannot
// give: a file that only one writer at a time can hold, a replacement of
// another file in one step, a lock of the working folder, the free space of
// a disk, and the reading and removal of files that another program may hold
// for a moment. Names are UTF-8, as the program's texts are.
// They are declared here in plain C++ and defined once per system, in
// platform/files_posix.cpp and platform/files_windows.cpp; the build links
// the one for its target, so that run/ itself never sees a system header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vyrel {

enum class OpenStatus {
  Opened,
  Taken,   // another writer holds the file
  Failed,  // it cannot be created or emptied
};

// On Windows, virus scanners, indexers and sync clients open a new or
// changed file for a few milliseconds to seconds, without sharing its
// removal; a replace or a removal of the file fails meanwhile. Every such
// step is tried again for this long, with a pause that grows from the first
// to the longest, before it gives up. POSIX knows no such holds.
inline constexpr int kHoldRetryMilliseconds = 3000;
inline constexpr int kFirstHoldPauseMilliseconds = 10;
inline constexpr int kLongestHoldPauseMilliseconds = 500;

// The wait is kHoldRetryMilliseconds unless a test shortens it: the tests of
// a hold that outlasts the wait check what follows it, not its length. The
// value is read as each step starts its wait.
void SetHoldRetryMilliseconds(int milliseconds);

enum class ReplaceStatus {
  Replaced,
  Held,    // another program still holds the target after the retries:
           // nothing changed, and the file stays whole and open
  Failed,  // the file is closed and removed; the target is as it was
};

// A file open for writing by one writer at a time: a second Open of the same
// name, from this process or another, gets Taken until the first is closed.
// The destructor closes a file still open and leaves it on disk.
class ExclusiveFile {
 public:
  ExclusiveFile() = default;
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;
  ~ExclusiveFile();

  // Creates the file in the working directory, or empties it when it exists
  // and no other writer holds it. Another program's brief hold of a file
  // left behind is waited for as MoveOver waits; Taken when it still holds
  // it, or when another writer has it.
  OpenStatus Open(const char* name);
  bool IsOpen() const { return handle_ != kNoHandle; }

  // Writes every byte, or reports failure.
  bool Write(const char* data, std::size_t size);

  // Puts what was written on the disk before it returns: a file that is
  // kept for years (a saved launcher) is flushed before MoveOver, so that a
  // power failure just after the replace leaves the whole new file.
  bool Flush();

  // Puts the file in place of target in one step, so that target is either
  // as it was or this whole file, and closes it. It is renamed while still
  // held, so that no one can take it in between. While another program
  // holds target, the replace is tried again for kHoldRetryMilliseconds;
  // Held when it still cannot be done: then the file stays open, and
  // MoveOver may be called again, or Remove.
  //
  // MoveOver does not flush the file to the disk first: for temp.txt that
  // made a long run a third slower, and buys nothing. A power failure before
  // the replace leaves target as it was; one just after it takes the host
  // down too, and the launcher deletes a temp.txt left from before the next
  // run starts. Flush first where the file is to be kept.
  ReplaceStatus MoveOver(const char* target);

  // Removes the file and closes it.
  void Remove();

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;  // a file descriptor or a HANDLE
  std::string name_;
};

// Creates the file or empties it. Another program's brief hold is waited
// for as MoveOver waits; false when it cannot be written.
bool EmptyFile(const char* name);

enum class RemoveStatus {
  Removed,  // it is gone, or was never there
  Emptied,  // it could not be removed, but it holds nothing now
  Kept,     // it is there as it was
};

// Removes the file or, where that cannot be done, empties it: a sync client
// may hold a file without sharing its removal while it shares writing.
// Another program's brief hold is waited for as MoveOver waits.
RemoveStatus RemoveOrEmpty(const char* name);

// Whether the file is there and holds at least one byte.
bool HoldsAnything(const char* name);

// Reads the whole file, handing it to take a piece at a time in order.
// Another program's brief hold of the file as it is opened is waited for as
// MoveOver waits; false when it cannot be opened or read.
bool ReadInPieces(const char* name, const std::function<void(std::string_view)>& take);

enum class LockStatus {
  Locked,   // this process holds the lock now
  InUse,    // a running Vyrel holds it
  Held,     // another program (a scanner) still holds the file after the
            // retries; no Vyrel is behind it
  Failed,   // the lock file cannot be created or opened
};

// A lock that one process at a time can hold: a small file in the working
// directory that no one else can write while it is held, in which its
// holder records who it is (its process id and that process's start time,
// so that a process that got the id of one long gone is not taken for it).
// It goes when the holder ends, however it ends (on POSIX it stays,
// unlocked, when the process is killed); a file left behind (a power
// failure) is taken over.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // Releases the lock and removes its file.
  ~FolderLock();

  // InUse only when the process the lock names is running: a lock file left
  // behind that another program holds (a scanner's hold, even one sharing
  // nothing) is waited out as MoveOver waits, and taken.
  LockStatus Take(const char* name);

 private:
  std::intptr_t handle_ = -1;  // a file descriptor or a HANDLE
  std::string name_;
};

// The bytes this process may still write on the disk of the folder; nothing
// when the system cannot tell.
std::optional<std::uint64_t> FreeSpace(const char* folder);

// Makes FreeSpace report `bytes` for every folder, until it is given nothing
// again: the tests of the look-ahead before a run hold it against any free
// space without a disk that small. The program never sets it.
void SetFreeSpaceForTests(std::optional<std::uint64_t> bytes);

}  // namespace vyrel
