// The icon Windows shows for the program, from the small one of the title
// bar and the task bar to Explorer's largest view: an image drawn for each
// size, so that none is scaled from another and blurred.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "tests/e2e/driver.h"

namespace e2e {
namespace {

#pragma pack(push, 2)
// The icon group resource: a GRPICONDIR and its entries.
struct GroupHeader {
  WORD reserved, type, count;
};
struct GroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST(Release, TheIconHasAnImageForEverySize) {
  HMODULE module = LoadLibraryExW(VyrelExe().c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr) << "no icon";
  const auto* header = static_cast<const GroupHeader*>(LockResource(LoadResource(module, group)));
  ASSERT_NE(header, nullptr);
  const auto* entries = reinterpret_cast<const GroupEntry*>(header + 1);

  // Size in pixels -> whether its image is a PNG.
  std::map<int, bool> images;
  for (WORD i = 0; i < header->count; ++i) {
    const GroupEntry& e = entries[i];
    const int size = e.width == 0 ? 256 : e.width;
    EXPECT_EQ(e.height == 0 ? 256 : e.height, size);
    EXPECT_EQ(e.bits, 32) << size << " px: not 32 bits with alpha";
    HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(e.id), MAKEINTRESOURCEW(3));  // RT_ICON
    ASSERT_NE(image, nullptr) << size << " px";
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, image)));
    const bool isPng = std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0;
    if (!isPng) {
      const auto* bitmap = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
      EXPECT_EQ(bitmap->biWidth, size);
      EXPECT_EQ(bitmap->biHeight, 2 * size);  // the colours and the mask
    }
    images[size] = isPng;
  }
  const std::map<int, bool> expected = {{16, false}, {20, false}, {24, false}, {32, false},
                                        {40, false}, {48, false}, {64, false}, {256, true}};
  EXPECT_EQ(images, expected);

  // Asked for each size, the system finds that very image.
  for (const auto& [size, png] : expected) {
    SCOPED_TRACE(std::to_string(size) + " px");
    HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colours{};
    GetObjectW(info.hbmColor, sizeof colours, &colours);
    EXPECT_EQ(colours.bmWidth, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  FreeLibrary(module);
}

}  // namespace
}  // namespace e2e
