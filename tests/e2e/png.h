// Writes an RGB picture as a PNG file, uncompressed (stored deflate blocks):
// enough for the screenshots the tests leave behind, without a library. Reads
// one back, compressed or not, for the reference pictures in the tree.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// pixels: width * height values 0x00RRGGBB, row by row from the top.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<unsigned>& pixels);

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned> pixels;  // 0x00RRGGBB, row by row from the top
};

// An 8-bit RGB or RGBA PNG file (alpha dropped); nullopt with `error` set if
// the file is missing or of another kind.
std::optional<Picture> ReadPng(const std::filesystem::path& file, std::string& error);

}  // namespace e2e
