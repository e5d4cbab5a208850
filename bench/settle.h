// Between two timed writers: the file the last one wrote goes to the disk and
// away, untimed, so that no writer pays for the dirty pages of the one before
// it (on a file of hundreds of MB, the kernel's write-back throttling would
// otherwise land on whoever comes next).
#pragma once

namespace vyrel::bench {

// Flushes the file to the disk and removes it; nothing when it is not there.
void FlushAndRemove(const char* name);

}  // namespace vyrel::bench
