#include "bench/settle.h"

#include <fcntl.h>
#include <unistd.h>

namespace vyrel::bench {

void FlushAndRemove(const char* name) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
  unlink(name);
}

}  // namespace vyrel::bench
