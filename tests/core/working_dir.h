// Tests that read and write the exchange files run in a fresh, empty working
// directory of their own, as the host starts the program in the directory of
// the exchange.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace vyrel {

class InFreshWorkingDirectory : public ::testing::Test {
 protected:
  void SetUp() override { EnterFreshDirectory(std::filesystem::temp_directory_path()); }

  // A new folder under base becomes the working directory until TearDown.
  void EnterFreshDirectory(const std::filesystem::path& base) {
    static std::atomic<int> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = base / ("vyrel-test-" + std::to_string(stamp) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(dir_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }

  void TearDown() override {
    if (previous_.empty()) return;
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Empties the working directory between the rows of a table.
  static void ClearDirectory() {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path())) {
      std::filesystem::remove_all(entry);
    }
  }

  static void WriteFile(const char* name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
  }

  // The whole file, or nothing when it cannot be read.
  static std::optional<std::string> ReadFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

}  // namespace vyrel
