#include "bench/settle.h"

#include <windows.h>

namespace vyrel::bench {

void FlushAndRemove(const char* name) {
  // FlushFileBuffers needs a handle open for writing.
  const HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  FlushFileBuffers(file);
  CloseHandle(file);
  DeleteFileA(name);
}

}  // namespace vyrel::bench
