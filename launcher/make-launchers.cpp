// make-launchers [FOLDER]: writes VYREL.BAT, VYRELPATH.BAT and VYRELAREA.BAT
// into FOLDER (the working folder unless given), as the program's own assembler makes
// every launcher (run/saved_launcher.h) of the UTF-8 sources in this folder
// that the build embeds: code page 932 bytes, CR LF line ends, as the host
// reads batch files. Built natively with the host stand-in.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/records.h"
#include "run/saved_launcher.h"

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (const vyrel::RunKind kind : {vyrel::RunKind::TwoPoints, vyrel::RunKind::AlongPath, vyrel::RunKind::OverArea}) {
    const std::filesystem::path file = folder / vyrel::LauncherFileName(vyrel::ShippedLauncherName(kind));
    std::string bytes;
    if (!vyrel::host::Utf8ToCp932(vyrel::ShippedLauncherText(kind), bytes)) {
      std::fprintf(stderr, "make-launchers: %s is not code page 932 text\n", file.string().c_str());
      return 1;
    }
    // Written beside it first, so that a failed write leaves the old file.
    const std::filesystem::path partial = file.string() + ".new";
    {
      std::ofstream out(partial, std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) {
        std::fprintf(stderr, "make-launchers: cannot write %s\n", partial.string().c_str());
        return 1;
      }
    }
    std::filesystem::rename(partial, file, error);
    if (error) {
      std::fprintf(stderr, "make-launchers: cannot replace %s\n", file.string().c_str());
      return 1;
    }
  }
  return 0;
}
