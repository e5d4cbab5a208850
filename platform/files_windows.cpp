// The exchange's file operations on Windows: a share mode of 0 keeps a
// second writer out, a rename through the file's own handle replaces in one
// step, and every step that another program's brief hold can fail is tried
// again for a while (HoldRetry).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files.h"

namespace vyrel {

namespace {

// The names are UTF-8; the wide API takes them whatever the code page.
std::wstring Wide(const char* name) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
  if (length <= 1) return {};
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, name, -1, out.data(), length);
  out.resize(static_cast<std::size_t>(length - 1));
  return out;
}

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::atomic<int> holdRetryMilliseconds{kHoldRetryMilliseconds};

// What SetFreeSpaceForTests set, or kDiskFreeSpace for the disk's own figure.
constexpr std::uint64_t kDiskFreeSpace = UINT64_MAX;
std::atomic<std::uint64_t> freeSpaceForTests{kDiskFreeSpace};

// The tries of one step that another program's hold can fail, spread over
// the wait.
class HoldRetry {
 public:
  // Waits before the next try; false once the time is up.
  bool Wait() {
    const ULONGLONG elapsed = GetTickCount64() - start_;
    if (elapsed >= length_) return false;
    Sleep(static_cast<DWORD>(std::min<ULONGLONG>(pause_, length_ - elapsed)));
    pause_ = std::min<DWORD>(pause_ * 2, kLongestHoldPauseMilliseconds);
    return true;
  }

 private:
  ULONGLONG start_ = GetTickCount64();
  // A negative length is no wait at all, not one of 2^64 ms.
  ULONGLONG length_ = static_cast<ULONGLONG>(std::max(0, holdRetryMilliseconds.load()));
  DWORD pause_ = kFirstHoldPauseMilliseconds;
};

// Whether a step on name failed with this error because another program
// holds the file: a sharing violation, or access denied to a file that is
// neither a directory nor read-only (which no wait would help).
bool IsHold(DWORD error, const std::wstring& name) {
  if (error == ERROR_SHARING_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ||
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

// Renames the open file to target in its own folder, replacing target: 0,
// or the error. FILE_RENAME_INFO ends in the name, so it is as long as the
// name is. The error is taken before the buffer is freed, which may set it.
DWORD RenameByHandle(HANDLE file, const std::wstring& target) {
  const std::size_t nameBytes = target.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->FileName, target.c_str(), nameBytes + sizeof(wchar_t));
  if (SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size()))) return 0;
  return GetLastError();
}

// Opens the file sharing everything, so that another program's handle that
// shares as much (a scanner's, an indexer's) does not stand in the way.
HANDLE OpenSharingAll(const std::wstring& name, DWORD access, DWORD disposition,
                      DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     disposition, flags, nullptr);
}

// Opens the file, as disposition says, and empties it: true once it holds
// nothing. openError is why it could not be opened, or 0.
bool OpenAndEmpty(const std::wstring& name, DWORD disposition, DWORD& openError) {
  const HANDLE file = OpenSharingAll(name, GENERIC_WRITE, disposition);
  if (file == INVALID_HANDLE_VALUE) {
    openError = GetLastError();
    return false;
  }
  openError = 0;
  const bool emptied = SetEndOfFile(file) != FALSE;
  CloseHandle(file);
  return emptied;
}

// Opens the file for writing sharing nothing at all: while we hold it, no one
// else can open it to read, write, rename or remove it. DELETE, so that it
// can be renamed and removed through this handle. Another program's brief
// hold is waited out; Taken when it outlasts the wait.
OpenStatus OpenSharingNothing(const std::wstring& name, DWORD disposition, DWORD flags, std::intptr_t& handle) {
  for (HoldRetry retry;;) {
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, disposition, flags, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle = reinterpret_cast<std::intptr_t>(file);
      return OpenStatus::Opened;
    }
    if (!IsHold(GetLastError(), name)) return OpenStatus::Failed;
    if (!retry.Wait()) return OpenStatus::Taken;
  }
}

// Deletes the file by name, waiting out another program's brief hold.
void DeleteWaiting(const std::wstring& name) {
  for (HoldRetry retry;;) {
    if (DeleteFileW(name.c_str()) || !IsHold(GetLastError(), name) || !retry.Wait()) return;
  }
}

}  // namespace

ExclusiveFile::~ExclusiveFile() {
  if (IsOpen()) CloseHandle(AsHandle(handle_));
}

OpenStatus ExclusiveFile::Open(const char* name) {
  if (IsOpen()) return OpenStatus::Failed;
  // With the folder held, the one that holds a file left behind is far
  // likelier a scanner that found it than a writer: its hold is waited out.
  const OpenStatus status = OpenSharingNothing(Wide(name), CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, handle_);
  if (status == OpenStatus::Opened) name_ = name;
  return status;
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

bool ExclusiveFile::Flush() { return IsOpen() && FlushFileBuffers(AsHandle(handle_)) != FALSE; }

ReplaceStatus ExclusiveFile::MoveOver(const char* target) {
  if (!IsOpen()) return ReplaceStatus::Failed;
  // A target that another program holds open without sharing its removal
  // cannot be replaced: access denied, until it lets go.
  const std::wstring to = Wide(target);
  for (HoldRetry retry;;) {
    const DWORD error = RenameByHandle(AsHandle(handle_), to);
    if (error == 0) break;
    if (!IsHold(error, to)) {
      Remove();
      return ReplaceStatus::Failed;
    }
    if (!retry.Wait()) return ReplaceStatus::Held;
  }
  CloseHandle(AsHandle(handle_));
  handle_ = kNoHandle;
  return ReplaceStatus::Replaced;
}

void ExclusiveFile::Remove() {
  if (!IsOpen()) return;
  const HANDLE file = AsHandle(handle_);
  handle_ = kNoHandle;
  // Marked for deletion through the handle: held without sharing, the file
  // is ours alone, and it goes as the handle closes.
  FILE_DISPOSITION_INFO disposition{TRUE};
  const bool marked = SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                                 sizeof disposition) != FALSE;
  CloseHandle(file);
  if (!marked) DeleteWaiting(Wide(name_.c_str()));
}

bool EmptyFile(const char* name) {
  const std::wstring wide = Wide(name);
  for (HoldRetry retry;;) {
    DWORD openError = 0;
    if (OpenAndEmpty(wide, OPEN_ALWAYS, openError)) return true;
    if (openError == 0 || !IsHold(openError, wide) || !retry.Wait()) return false;
  }
}

RemoveStatus RemoveOrEmpty(const char* name) {
  const std::wstring wide = Wide(name);
  for (HoldRetry retry;;) {
    if (DeleteFileW(wide.c_str())) return RemoveStatus::Removed;
    const DWORD removeError = GetLastError();
    if (removeError == ERROR_FILE_NOT_FOUND || removeError == ERROR_PATH_NOT_FOUND) return RemoveStatus::Removed;
    // A holder that shares writing but not the removal lets it be emptied.
    DWORD emptyError = 0;
    if (OpenAndEmpty(wide, OPEN_EXISTING, emptyError)) return RemoveStatus::Emptied;
    if (!(IsHold(removeError, wide) || IsHold(emptyError, wide)) || !retry.Wait()) return RemoveStatus::Kept;
  }
}

bool HoldsAnything(const char* name) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Wide(name).c_str(), GetFileExInfoStandard, &data)) return false;
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && (data.nFileSizeHigh != 0 || data.nFileSizeLow != 0);
}

bool ReadInPieces(const char* name, const std::function<void(std::string_view)>& take) {
  const std::wstring wide = Wide(name);
  HANDLE file = INVALID_HANDLE_VALUE;
  for (HoldRetry retry;;) {
    file = OpenSharingAll(wide, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
    if (file != INVALID_HANDLE_VALUE) break;
    if (!IsHold(GetLastError(), wide) || !retry.Wait()) return false;
  }
  std::vector<char> chunk(std::size_t{1} << 16);
  bool read = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
      read = false;
      break;
    }
    if (got == 0) break;
    take({chunk.data(), got});
  }
  CloseHandle(file);
  return read;
}

FolderLock::~FolderLock() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
}

namespace {

// What a lock records of its holder: "vyrel PID START", the process id and
// the process's creation time in 100 ns units, as GetProcessTimes gives it.
std::string LockRecord() {
  FILETIME created{}, exited{}, kernel{}, user{};
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const std::uint64_t start = (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
  return "vyrel " + std::to_string(GetCurrentProcessId()) + " " + std::to_string(start) + "\r\n";
}

// Whether the process that a lock's record names is running: the same id
// and the same start time, so that a process that got the id of one long
// gone is not taken for it.
bool RecordsARunningProcess(const std::string& record) {
  constexpr std::string_view kHead = "vyrel ";
  if (record.rfind(kHead, 0) != 0) return false;
  const char* end = record.data() + record.size();
  DWORD id = 0;
  std::uint64_t start = 0;
  auto [afterId, idError] = std::from_chars(record.data() + kHead.size(), end, id);
  if (idError != std::errc{} || afterId == end || *afterId != ' ') return false;
  if (std::from_chars(afterId + 1, end, start).ec != std::errc{}) return false;
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (!process) return false;
  FILETIME created{}, exited{}, kernel{}, user{};
  DWORD code = 0;
  const bool running = GetProcessTimes(process, &created, &exited, &kernel, &user) &&
                       ((std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime) == start &&
                       GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

// Whether the lock file names a running process: its holder is a Vyrel,
// which shares reading it. One that cannot be read is held by another
// program that shares nothing (a scanner), and one without a record was
// left by a power failure or is being written this moment (the next try
// reads it again).
bool LockHolderRuns(const std::wstring& name) {
  const HANDLE file = OpenSharingAll(name, GENERIC_READ, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return false;
  char bytes[64] = {};
  DWORD got = 0;
  const bool read = ReadFile(file, bytes, sizeof bytes - 1, &got, nullptr) != FALSE;
  CloseHandle(file);
  return read && RecordsARunningProcess(std::string(bytes, got));
}

}  // namespace

LockStatus FolderLock::Take(const char* name) {
  if (handle_ != -1) return LockStatus::Failed;
  // The system deletes the file when the handle closes, also when the
  // process is killed; one left by a power failure is opened again and its
  // record written over. Shared for reading only, so that the next Vyrel
  // can read who holds it; DELETE keeps out every opener that does not
  // share the removal, as a scanner does not.
  const std::wstring wide = Wide(name);
  for (HoldRetry retry;;) {
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      const std::string record = LockRecord();
      DWORD written = 0;
      WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
      SetEndOfFile(file);
      handle_ = reinterpret_cast<std::intptr_t>(file);
      name_ = name;
      return LockStatus::Locked;
    }
    if (!IsHold(GetLastError(), wide)) return LockStatus::Failed;
    if (LockHolderRuns(wide)) return LockStatus::InUse;
    if (!retry.Wait()) return LockStatus::Held;
  }
}

void SetHoldRetryMilliseconds(int milliseconds) { holdRetryMilliseconds.store(milliseconds); }

void SetFreeSpaceForTests(std::optional<std::uint64_t> bytes) {
  freeSpaceForTests.store(bytes.value_or(kDiskFreeSpace));
}

// Not std::filesystem::space: linked statically, it brings the whole
// filesystem library with it, some forty more imports and 900 KB.
std::optional<std::uint64_t> FreeSpace(const char* folder) {
  if (const std::uint64_t set = freeSpaceForTests.load(); set != kDiskFreeSpace) return set;
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(Wide(folder).c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

}  // namespace vyrel
