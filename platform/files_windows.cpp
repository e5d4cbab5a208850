// The output's file operations on Windows: a share mode of 0 keeps a second
// writer out, MoveFileExW replaces in one step.
#include <windows.h>

#include <string>

#include "platform/files.h"

namespace vyrel {

namespace {

// The names are ASCII; the wide API takes them whatever the code page.
std::wstring Wide(const char* name) {
  std::wstring out;
  for (const char* c = name; *c; ++c) out += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  return out;
}

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

ExclusiveFile::~ExclusiveFile() {
  if (IsOpen()) CloseHandle(AsHandle(handle_));
}

OpenStatus ExclusiveFile::Open(const char* name) {
  if (IsOpen()) return OpenStatus::Failed;
  // No sharing at all: while we hold the file, no one else can open it to
  // write, rename or remove it.
  const HANDLE file = CreateFileW(Wide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_SHARING_VIOLATION ? OpenStatus::Taken : OpenStatus::Failed;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  name_ = name;
  return OpenStatus::Opened;
}

bool ExclusiveFile::Write(const char* data, std::size_t size) {
  if (!IsOpen()) return false;
  while (size > 0) {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool ExclusiveFile::MoveOver(const char* target) {
  if (!IsOpen()) return false;
  const bool closed = CloseHandle(AsHandle(handle_)) != FALSE;
  handle_ = kNoHandle;
  // A target that another program holds open without sharing cannot be
  // replaced: that fails here with access denied.
  const bool moved = closed && MoveFileExW(Wide(name_.c_str()).c_str(), Wide(target).c_str(),
                                           MOVEFILE_REPLACE_EXISTING) != FALSE;
  if (!moved) DeleteFileW(Wide(name_.c_str()).c_str());
  return moved;
}

void ExclusiveFile::Remove() {
  if (!IsOpen()) return;
  CloseHandle(AsHandle(handle_));
  handle_ = kNoHandle;
  DeleteFileW(Wide(name_.c_str()).c_str());
}

// Not std::filesystem::space: linked statically, it brings the whole
// filesystem library with it, some forty more imports and 900 KB.
std::optional<std::uint64_t> FreeSpace(const char* folder) {
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(Wide(folder).c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

}  // namespace vyrel
