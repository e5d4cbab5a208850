#include "host/batch.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"

namespace vyrel::host {
namespace {

// The two launchers: along the line from a base point to a direction point,
// and along a path of points, which starts the program with "/path".
struct LauncherCase {
  const char* file;
  const char* memo;
  std::vector<PointPrompt> points;
  int continuesTo;
  const char* start;
};

const LauncherCase kLaunchers[] = {
    {"VYREL.BAT",
     "格子パターンを基準点から方向点へ並べて作図（Vyrel）",
     {{1, false, "基準点を指示してください"}, {2, true, "方向点を指示してください"}},
     0,
     "start \"\" /w \"%~dp0vyrel.exe\"\r\n"},
    {"VYRELPATH.BAT",
     "格子パターンを指示した点の経路（折れ線）に沿って作図（Vyrel）",
     {{1, false, "始点を指示してください"}, {2, true, "次の点を指示してください（最後の点のあとは［点指示終了］）"}},
     99,
     "start \"\" /w \"%~dp0vyrel.exe\" /path\r\n"},
};

std::string LauncherPath(const LauncherCase& c) { return std::string(VYREL_SOURCE_DIR) + "/launcher/" + c.file; }

std::string Cp932(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(Utf8ToCp932(utf8, out)) << utf8;
  return out;
}

TEST(Launcher, HostReadsItsDirectives) {
  for (const LauncherCase& c : kLaunchers) {
    SCOPED_TRACE(c.file);
    std::string bytes;
    ASSERT_TRUE(ReadFile(LauncherPath(c), bytes));
    BatchFile b;
    std::string error;
    ASSERT_TRUE(ParseBatch(bytes, b, error)) << error;
    EXPECT_EQ(b.memo, c.memo);  // what the host's file picker shows
    EXPECT_TRUE(b.jww);
    EXPECT_TRUE(b.currentDir);  // the exchange files lie beside vyrel.exe
    ASSERT_EQ(b.points.size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_EQ(b.points[i].number, c.points[i].number);
      EXPECT_EQ(b.points[i].temporaryLine, c.points[i].temporaryLine);
      EXPECT_EQ(b.points[i].prompt, c.points[i].prompt);
    }
    EXPECT_EQ(b.continuesTo, c.continuesTo);
  }
}

// The committed launchers are what make-bat makes of their UTF-8 sources
// (code page 932, CR LF): a source edited without make-bat shows here.
TEST(Launcher, IsWhatMakeBatMakesOfItsSources) {
  const std::filesystem::path made =
      std::filesystem::temp_directory_path() / ("vyrel-make-bat-" + std::to_string(getpid()));
  const std::string command = "sh '" + std::string(VYREL_SOURCE_DIR) + "/launcher/make-bat' '" + made.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const LauncherCase& c : kLaunchers) {
    SCOPED_TRACE(c.file);
    std::string bat, fresh;
    ASSERT_TRUE(ReadFile(LauncherPath(c), bat));
    ASSERT_TRUE(ReadFile((made / c.file).string(), fresh));
    EXPECT_TRUE(bat == fresh) << "run launcher/make-bat after editing its sources";
  }
  std::filesystem::remove_all(made);
}

TEST(Launcher, WaitsForTheProgramAndHandsBackOnlyItsDrawing) {
  for (const LauncherCase& c : kLaunchers) {
    SCOPED_TRACE(c.file);
    std::string bat;
    ASSERT_TRUE(ReadFile(LauncherPath(c), bat));
    // The commands, in the order they must run: every exit code but 0 tells
    // the host that nothing changed, 2 without touching another Vyrel's
    // files; the drawing goes to a copy first, which takes the place of
    // JWC_TEMP.TXT in one step, and temp.txt goes only then.
    const char* steps[] = {
        "if exist \"temp.txt.tmp\" del \"temp.txt.tmp\"\r\n",
        c.start,
        "if errorlevel 2 if not errorlevel 3 goto taken\r\nif errorlevel 1 goto nothing\r\n"
        "if not errorlevel 0 goto nothing\r\nif not exist \"temp.txt\" goto done\r\n",
        "for %%f in (\"temp.txt\") do if %%~zf==0 goto copied\r\n",
        "copy /y /b \"temp.txt\" \"jwc_temp.new\" >nul\r\nif errorlevel 1 goto again\r\n"
        "move /y \"jwc_temp.new\" \"JWC_TEMP.TXT\" >nul\r\nif not exist \"jwc_temp.new\" goto copied\r\n",
        "\r\n:copied\r\ndel \"temp.txt\"\r\n",
        "if exist \"temp.txt.tmp\" del \"temp.txt.tmp\"\r\nif exist \"jwc_temp.new\" del \"jwc_temp.new\"\r\ngoto :eof\r\n",
        "\r\n:nothing\r\necho hq>\"JWC_TEMP.TXT\"\r\ngoto done\r\n",
        "\r\n:taken\r\necho hq>\"JWC_TEMP.TXT\"\r\n",
    };
    size_t at = bat.find("REM #e\r\n");
    ASSERT_NE(at, std::string::npos);
    for (const char* step : steps) {
      const size_t next = bat.find(step, at);
      ASSERT_NE(next, std::string::npos) << step;
      at = next + 1;
    }
    EXPECT_EQ(bat.find("del \"temp.txt\"\r\n"), bat.find("\r\n:copied\r\n") + 11)
        << "temp.txt is removed before the program, which removes it itself once it holds the folder";
  }
}

TEST(ParseBatch, RefusesWhatTheHostWouldNotRun) {
  const struct {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"REM memo\r\nREM #cd\r\nREM #e\r\n", "no \"REM #jww\" line"},
      {"REM memo\r\nREM #jww\r\nREM #1a\r\n", "no \"REM #e\" line"},
      {"REM memo\nREM #jww\nREM #e\n", "lone CR or LF"},
      {"REM memo\r\nREM #jww\r\nREM #e", "no CR LF"},
      {"REM memo\r\nREM #jww\r\nREM #2b\r\nREM #1a\r\nREM #e\r\n", "point 2 out of order"},
      {"REM memo\r\nREM #jww\r\nREM #hc\r\nREM #e\r\n", "does not know: #hc"},
      {"REM \x82\r\nREM #jww\r\nREM #e\r\n", "not code page 932"},
  };
  for (const auto& c : cases) {
    BatchFile b;
    std::string error;
    EXPECT_FALSE(ParseBatch(c.bytes, b, error)) << c.bytes;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(ParseBatch, DirectivesEndAtE) {
  BatchFile b;
  std::string error;
  ASSERT_TRUE(ParseBatch(Cp932("rem メモ\r\nREM #jww\r\nrem #1点\r\nREM #e\r\nREM #2後\r\nREM #hc\r\n"), b, error))
      << error;
  EXPECT_EQ(b.memo, "メモ");
  EXPECT_FALSE(b.currentDir);
  ASSERT_EQ(b.points.size(), 1u);
  EXPECT_EQ(b.points[0].prompt, "点");
}

TEST(ExchangeText, HqFirstAndThePointsInFieldsThreeAndFour) {
  BatchFile b;
  b.points = {{1, false, "a"}, {2, true, "b"}};
  const std::string text = ExchangeText(b, {{12.5, -3}, {-0.25, 1e20}});
  EXPECT_EQ(text.rfind("hq\r\n", 0), 0u);
  const size_t p1 = text.find("\r\nhp1 ");
  const size_t p2 = text.find("\r\nhp2- ");  // the temporary line shows in the tag
  ASSERT_NE(p1, std::string::npos);
  ASSERT_NE(p2, std::string::npos);
  const struct {
    size_t at;
    double x, y;
  } points[] = {{p1, 12.5, -3}, {p2, -0.25, 1e20}};
  for (const auto& p : points) {
    const size_t start = p.at + 2;
    const std::string line = text.substr(start, text.find("\r\n", start) - start);
    const auto f = SplitFields(line);
    ASSERT_EQ(f.size(), 5u) << line;
    double x = 0, y = 0;
    ASSERT_TRUE(ParseNumber(f[3], x)) << line;
    ASSERT_TRUE(ParseNumber(f[4], y)) << line;
    EXPECT_EQ(x, p.x);
    EXPECT_EQ(y, p.y);
  }
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(text.find('\n', 0), text.find("\r\n") + 1);
}

// "REM #99#" after the numbered points: the host goes on asking, numbering
// on from the last point with its temporary line, and the user may end after
// any point; a continuation needs points before it and stops at 99.
TEST(ParseBatch, AContinuationGoesOnFromTheLastPoint) {
  BatchFile b;
  std::string error;
  ASSERT_TRUE(ParseBatch(Cp932("REM m\r\nREM #jww\r\nREM #1始点\r\nREM #2-次\r\nREM #99#\r\nREM #e\r\n"), b,
                         error))
      << error;
  EXPECT_EQ(b.continuesTo, 99);
  const struct {
    std::size_t count;
    std::vector<int> numbers;  // empty: the host cannot pick that many
  } cases[] = {{0, {}}, {1, {1}}, {2, {1, 2}}, {4, {1, 2, 3, 4}}, {12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
               {99, {}}, {100, {}}};
  for (const auto& c : cases) {
    const std::vector<PointPrompt> prompts = PickPrompts(b, c.count);
    if (c.count == 99) {
      ASSERT_EQ(prompts.size(), 99u);
      EXPECT_EQ(prompts.back().number, 99);
      continue;
    }
    std::vector<int> numbers;
    for (const PointPrompt& p : prompts) {
      numbers.push_back(p.number);
      EXPECT_EQ(p.temporaryLine, p.number > 1) << p.number;
      EXPECT_EQ(p.prompt, p.number == 1 ? "始点" : "次") << p.number;
    }
    EXPECT_EQ(numbers, c.numbers) << c.count << " points";
  }

  const struct {
    std::string bytes;
    const char* reason;
  } wrong[] = {
      {"REM m\r\nREM #jww\r\nREM #99#\r\nREM #e\r\n", "does not follow the points"},
      {"REM m\r\nREM #jww\r\nREM #1a\r\nREM #100#\r\nREM #e\r\n", "does not follow the points"},
      {"REM m\r\nREM #jww\r\nREM #1a\r\nREM #99#\r\nREM #2b\r\nREM #e\r\n", "after the continuation"},
  };
  for (const auto& c : wrong) {
    BatchFile w;
    EXPECT_FALSE(ParseBatch(c.bytes, w, error)) << c.bytes;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Without a continuation the host picks exactly the numbered points.
TEST(ParseBatch, WithoutAContinuationEveryNumberedPoint) {
  BatchFile b;
  b.points = {{1, false, "a"}, {2, true, "b"}};
  EXPECT_EQ(PickPrompts(b, 2).size(), 2u);
  EXPECT_TRUE(PickPrompts(b, 1).empty());
  EXPECT_TRUE(PickPrompts(b, 3).empty());
}

// Along a path the tags go on past 9 with their "-": hp10- is point 10.
TEST(ExchangeText, APathTagsEveryPointByItsNumber) {
  BatchFile b;
  b.points = {{1, false, "a"}, {2, true, "b"}};
  b.continuesTo = 99;
  std::vector<Pt> path;
  for (int i = 0; i < 11; ++i) path.push_back({10.0 * i, i % 2 == 0 ? 0.0 : 5.0});
  const std::string text = ExchangeText(b, path);
  EXPECT_NE(text.find("\r\nhp1   0 0\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nhp2-   10 5\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nhp10-   90 5\r\nhp11-   100 0\r\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace vyrel::host
