// Tests of a disk that fills up while the output is written run on a small
// filesystem of their own: ctest mounts one before them and unmounts it after
// (tests/small-disk, as root), and names it in VYREL_SMALL_DISK. Without root
// nothing is mounted there and the tests skip.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/files.h"
#include "tests/core/working_dir.h"

namespace vyrel {

class OnSmallDisk : public InFreshWorkingDirectory {
 protected:
  static constexpr std::uint64_t kMost = 1024 * 1024;  // what tests/small-disk mounts

  void SetUp() override {
    const char* disk = std::getenv("VYREL_SMALL_DISK");
    if (!disk || !*disk) {
      GTEST_FAIL() << "no small filesystem: these tests need VYREL_SMALL_DISK, which ctest sets "
                      "after mounting one as root (tests/small-disk)";
    }
#ifdef _WIN32
    // wine's Z: drive is the Unix root.
    const std::filesystem::path path("Z:" + std::string(disk));
#else
    const std::filesystem::path path(disk);
#endif
    if (!std::filesystem::is_directory(path)) {
      GTEST_SKIP() << "no small filesystem at " << disk << ": mounting its 1 MiB tmpfs needs root";
    }
    // Filling any larger disk would take all of it.
    const std::optional<std::uint64_t> free = FreeSpace(path.string().c_str());
    if (!free || *free > kMost) GTEST_FAIL() << disk << " is not a small filesystem";
    EnterFreshDirectory(path);
  }

  // Fills the disk with a file of its own until `bytes` are left free, and
  // checks that the disk now says so.
  static void LeaveFree(std::uint64_t bytes) {
    const std::optional<std::uint64_t> free = FreeSpace(".");
    ASSERT_TRUE(free);
    ASSERT_GE(*free, bytes) << "the small disk is fuller than the case needs";
    std::ofstream filler("filler", std::ios::binary | std::ios::trunc);
    const std::string chunk(4096, 'f');
    for (std::uint64_t left = *free - bytes; left > 0;) {
      const std::uint64_t n = left < chunk.size() ? left : chunk.size();
      filler.write(chunk.data(), static_cast<std::streamsize>(n));
      left -= n;
    }
    filler.close();
    ASSERT_TRUE(filler.good());
    ASSERT_EQ(FreeSpace("."), bytes);
  }
};

}  // namespace vyrel
