// What Windows reads from the released file before the program runs: the
// version resource that Explorer shows on the file's Details page, and the
// manifest, whose architecture Windows checks against the executable's own
// (wine does not, so nothing else here would notice a mismatch).
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"

namespace e2e {
namespace {

std::wstring Wide(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  return out;
}

TEST(Release, TheVersionResourceCarriesTheVersionInJapanese) {
  const std::wstring exe = VyrelExe();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version resource";
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

  // One block, ja-JP in Unicode: the one Explorer picks on a Japanese system.
  struct Translation {
    WORD language;
    WORD codePage;
  }* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  ASSERT_EQ(length, sizeof(Translation));
  EXPECT_EQ(translation->language, 0x0411);
  EXPECT_EQ(translation->codePage, 1200);

  const std::wstring version = Wide(VYREL_VERSION);
  const struct {
    const wchar_t* name;
    std::wstring value;
  } strings[] = {
      {L"ProductName", L"Vyrel"},
      // Read as UTF-8 when the resource was compiled; any other code page
      // turns it into other characters.
      {L"FileDescription", L"Vyrel jww 外部変形（格子パターンの作図）"},
      {L"FileVersion", version},
      {L"ProductVersion", version},
      {L"OriginalFilename", L"vyrel.exe"},
      {L"LegalCopyright", Wide(VYREL_COPYRIGHT)},
      {L"CompanyName", Wide(VYREL_COMPANY)},
  };
  for (const auto& s : strings) {
    SCOPED_TRACE(Narrow(s.name));
    wchar_t* value = nullptr;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041104B0\\") + s.name;
    ASSERT_TRUE(VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length));
    EXPECT_EQ(Narrow(value), Narrow(s.value));
  }

  VS_FIXEDFILEINFO* fixed = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(VYREL_VERSION_MINOR, VYREL_VERSION_MAJOR));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, VYREL_VERSION_PATCH));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

// The executable's file header (COFF), or nothing when it cannot be read.
std::optional<IMAGE_FILE_HEADER> FileHeaderOf(const std::wstring& exe) {
  std::ifstream in(std::filesystem::path(exe), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < sizeof(IMAGE_DOS_HEADER)) return std::nullopt;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
  const size_t at = static_cast<size_t>(dos->e_lfanew) + sizeof(DWORD);
  if (bytes.size() < at + sizeof(IMAGE_FILE_HEADER)) return std::nullopt;
  IMAGE_FILE_HEADER header;
  std::memcpy(&header, bytes.data() + at, sizeof header);
  return header;
}

// The architecture the executable's header states: IMAGE_FILE_MACHINE_*,
// named as a manifest names it.
std::string MachineOf(const std::wstring& exe) {
  const std::optional<IMAGE_FILE_HEADER> header = FileHeaderOf(exe);
  if (!header) return "unreadable";
  switch (header->Machine) {
    case IMAGE_FILE_MACHINE_I386: return "x86";
    case IMAGE_FILE_MACHINE_AMD64: return "amd64";
    default: return "other";
  }
}

// processorArchitecture of the manifest's first assemblyIdentity, the
// program's own (the ones after it name the assemblies it depends on).
std::string ManifestArchitecture(const std::wstring& exe) {
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return "no module";
  std::string manifest;
  if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {  // RT_MANIFEST
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    if (data) manifest.assign(data, SizeofResource(module, found));
  }
  FreeLibrary(module);
  const size_t identity = manifest.find("<assemblyIdentity");
  const size_t key = manifest.find("processorArchitecture=\"", identity);
  if (identity == std::string::npos || key == std::string::npos) return "none";
  const size_t begin = key + 23;
  return manifest.substr(begin, manifest.find('"', begin) - begin);
}

// The program under test, and the x64 build beside it when there is one.
std::vector<std::wstring> BuiltExes() {
  std::vector<std::wstring> exes = {VyrelExe()};
#ifdef VYREL_X64_EXE_PATH
  exes.push_back(FromUnixPath(VYREL_X64_EXE_PATH));
#endif
  return exes;
}

TEST(Release, TheManifestNamesTheExecutablesArchitecture) {
  for (const std::wstring& exe : BuiltExes()) {
    SCOPED_TRACE(Narrow(exe));
    const std::string machine = MachineOf(exe);
    EXPECT_TRUE(machine == "x86" || machine == "amd64") << machine;
    EXPECT_EQ(ManifestArchitecture(exe), machine);
  }
}

// A 32-bit program gets 4 GB of address space under a 64-bit Windows only
// when its header says it can take addresses above 2 GB.
TEST(Release, TheProgramIsLargeAddressAware) {
  for (const std::wstring& exe : BuiltExes()) {
    SCOPED_TRACE(Narrow(exe));
    const std::optional<IMAGE_FILE_HEADER> header = FileHeaderOf(exe);
    ASSERT_TRUE(header.has_value());
    EXPECT_NE(header->Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE, 0);
  }
}

}  // namespace
}  // namespace e2e
