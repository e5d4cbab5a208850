// The few file operations of the output that the standard library cannot
// give: a file that only one writer at a time can hold, a replacement of
// another file in one step, and the free space of a disk.
// They are declared here in plain C++ and defined once per system, in
// platform/files_posix.cpp and platform/files_windows.cpp; the build links
// the one for its target, so that run/ itself never sees a system header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vyrel {

enum class OpenStatus {
  Opened,
  Taken,   // another writer holds the file
  Failed,  // it cannot be created or emptied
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
  // and no other writer holds it.
  OpenStatus Open(const char* name);
  bool IsOpen() const { return handle_ != kNoHandle; }

  // Writes every byte, or reports failure.
  bool Write(const char* data, std::size_t size);

  // Closes the file and puts it in place of target in one step, so that
  // target is either as it was or this whole file. On failure the file is
  // closed and removed, and target is as it was.
  //
  // The file is not flushed to the disk first: that made a long run a third
  // slower, and buys nothing here. A power failure before the replace leaves
  // target as it was; one just after it takes the host down too, and the
  // launcher deletes a temp.txt left from before the next run starts.
  bool MoveOver(const char* target);

  // Closes the file and removes it.
  void Remove();

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;  // a file descriptor or a HANDLE
  std::string name_;
};

// The bytes this process may still write on the disk of the folder; nothing
// when the system cannot tell.
std::optional<std::uint64_t> FreeSpace(const char* folder);

}  // namespace vyrel
