// The user guide explains every warning the program can show and the
// message the host shows for coincident points, in the program's own words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host.h"

namespace vyrel::host {
namespace {

const std::string kSource = VYREL_SOURCE_DIR;

// The string literals between "namespace warning {" and its closing brace.
std::vector<std::string> Warnings(const std::string& header) {
  std::vector<std::string> texts;
  const size_t begin = header.find("namespace warning {");
  const size_t end = header.find("}  // namespace warning", begin);
  if (begin == std::string::npos || end == std::string::npos) return texts;
  for (size_t at = header.find("= \"", begin); at < end; at = header.find("= \"", at)) {
    at += 3;
    texts.push_back(header.substr(at, header.find('"', at) - at));
  }
  // Literals continued on the next line ("=\n    \"...\"").
  for (size_t at = header.find("=\n", begin); at < end; at = header.find("=\n", at)) {
    at = header.find('"', at) + 1;
    texts.push_back(header.substr(at, header.find('"', at) - at));
  }
  return texts;
}

TEST(Guide, ExplainsEveryWarningAndTheHostMessage) {
  std::string header, guide;
  ASSERT_TRUE(ReadFile(kSource + "/run/user_texts.h", header));
  ASSERT_TRUE(ReadFile(kSource + "/doc/guide.html", guide));
  std::vector<std::string> texts = Warnings(header);
  ASSERT_GE(texts.size(), 4u) << "the warnings moved out of run/user_texts.h";
  texts.push_back("▲▲基準点と方向点が同じです。やり直してください。▲▲");
  for (std::string text : texts) {
    // The guide gives a text on one line; its box breaks it at its "\n".
    for (std::size_t at; (at = text.find("\\n")) != std::string::npos;) text.erase(at, 2);
    EXPECT_NE(guide.find("<td class=\"msg\">" + text + "</td>"), std::string::npos) << text;
  }
  EXPECT_NE(guide.find("<meta charset=\"UTF-8\">"), std::string::npos);
  EXPECT_NE(guide.find("src=\"@SCREENSHOT@\""), std::string::npos);  // filled in by scripts/package
  EXPECT_NE(guide.find("src=\"@PATHPICTURE@\""), std::string::npos);
  for (const char* picture : {"@ENDSPLAIN@", "@ENDSCUT@", "@ENDSCENTRED@", "@CORNERSOVERLAP@", "@CORNERSMITRE@",
                              "@CORNERSBUTT@", "@AREACUT@", "@AREACENTRED@", "@AREASTAGGER@", "@AREABORDER@"}) {
    EXPECT_NE(guide.find("src=\"" + std::string(picture) + "\""), std::string::npos) << picture;
  }
}

}  // namespace
}  // namespace vyrel::host
