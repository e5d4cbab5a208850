// Writes an RGB picture as a PNG file, uncompressed (stored deflate blocks):
// enough for the screenshots the tests leave behind, without a library.
#pragma once

#include <filesystem>
#include <vector>

namespace e2e {

// pixels: width * height values 0x00RRGGBB, row by row from the top.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<unsigned>& pixels);

}  // namespace e2e
