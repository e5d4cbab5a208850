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

// The three launchers: along the line from a base point to a direction
// point; along a path of points, which starts the program with "/path"; and
// over an area, three points, which starts it with "/area".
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
    {"VYRELAREA.BAT",
     "格子パターンを面に割付（Vyrel）",
     {{1, false, "基準点を指示してください"},
      {2, true, "方向点を指示してください"},
      {3, true, "奥行きを決める点を指示してください"}},
     0,
     "start \"\" /w \"%~dp0vyrel.exe\" /area\r\n"},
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

// The committed launchers are what make-launchers, the program's own
// assembler of every launcher, makes of their UTF-8 sources (code page 932,
// CR LF): a source edited without running it shows here.
TEST(Launcher, IsWhatMakeLaunchersMakesOfItsSources) {
  const std::filesystem::path made =
      std::filesystem::temp_directory_path() / ("vyrel-make-launchers-" + std::to_string(getpid()));
  const std::string command = "'" + std::string(VYREL_MAKE_LAUNCHERS) + "' '" + made.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const LauncherCase& c : kLaunchers) {
    SCOPED_TRACE(c.file);
    std::string bat, fresh;
    ASSERT_TRUE(ReadFile(LauncherPath(c), bat));
    ASSERT_TRUE(ReadFile((made / c.file).string(), fresh));
    EXPECT_TRUE(bat == fresh) << "run make-launchers launcher/ after editing the sources";
  }
  std::filesystem::remove_all(made);
}

// The rem lines that explain each part fit a Notepad window of 80 columns
// (a byte of code page 932 is a column), as the saved launcher's do.
TEST(Launcher, RemLinesFitTheWidth) {
  for (const LauncherCase& c : kLaunchers) {
    SCOPED_TRACE(c.file);
    std::string bat;
    ASSERT_TRUE(ReadFile(LauncherPath(c), bat));
    for (std::size_t at = 0; at < bat.size(); at = bat.find("\r\n", at) + 2) {
      const std::string line = bat.substr(at, bat.find("\r\n", at) - at);
      if (line.rfind("rem ", 0) == 0) {
        EXPECT_LE(line.size(), 78u) << line;
      }
    }
  }
}

TEST(Launcher, WaitsForTheProgramAndHandsBackOnlyItsDrawing) {
  for (const LauncherCase& c : kLaunchers) {
    SCOPED_TRACE(c.file);
    std::string bat;
    ASSERT_TRUE(ReadFile(LauncherPath(c), bat));
    // The commands, in the order they must run: every exit code but 0 tells
    // the host that nothing changed, 2 without touching another Vyrel's
    // files, by a bare "hq" (4 bytes) written until it is in place; a
    // temp.txt without a record is no drawing; the drawing goes to a copy
    // first, which takes the place of JWC_TEMP.TXT in one step, and temp.txt
    // goes only then.
    const char* steps[] = {
        "if exist \"temp.txt.tmp\" del \"temp.txt.tmp\"\r\n",
        c.start,
        "if errorlevel 2 if not errorlevel 3 goto taken\r\nif errorlevel 1 goto nothing\r\n"
        "if not errorlevel 0 goto nothing\r\nif not exist \"temp.txt\" goto done\r\n",
        "for %%f in (\"temp.txt\") do if %%~zf geq 4096 goto drawn\r\n"
        "for /f \"usebackq\" %%l in (\"temp.txt\") do goto drawn\r\ngoto copied\r\n:drawn\r\n",
        "copy /y /b \"temp.txt\" \"jwc_temp.new\" >nul\r\nif errorlevel 1 goto again\r\n"
        "move /y \"jwc_temp.new\" \"JWC_TEMP.TXT\" >nul\r\nif not exist \"jwc_temp.new\" goto copied\r\n",
        "\r\n:copied\r\ndel \"temp.txt\"\r\n",
        "if exist \"temp.txt.tmp\" del \"temp.txt.tmp\"\r\nif exist \"jwc_temp.new\" del \"jwc_temp.new\"\r\ngoto :eof\r\n",
        "\r\n:nothing\r\nset vyrel_then=done\r\ngoto hq\r\n:taken\r\nset vyrel_then=:eof\r\n",
        "\r\n:hq\r\nset vyrel_tries=0\r\n:hq_again\r\necho hq>\"JWC_TEMP.TXT\"\r\n"
        "for %%f in (\"JWC_TEMP.TXT\") do if %%~zf==4 goto %vyrel_then%\r\n",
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

// JWC_TEMP.TXT byte for byte as the host writes it, for the launchers'
// directives: "#1" and "#2-", and a continuation "#99#" after them, whose
// points go on numbered from the last and keep its "-"; with "#hf" the
// drawing's path.
TEST(ExchangeText, TheHostsOwnFile) {
  BatchFile line;
  line.points = {{1, false, "a"}, {2, true, "b"}};
  BatchFile path = line;
  path.continuesTo = 99;
  BatchFile named = line;
  named.drawingPath = true;
  const std::string header =
      "hq\r\nhk 0\r\nhs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
      "hcw 2 2.5 3 4 5 6 7 8 9 10\r\nhch 2 2.5 3 4 5 6 7 8 9 10\r\nhcd 0 0 0.5 0.5 0.5 0.5 1 1 1 1\r\n"
      "hcc      1      1      2      2      3      3      4      4      5      5\r\nhn 0 0 0 0\r\n";
  const std::string trailer = "lg0\r\nly0\r\nlc2\r\nlt1\r\ncn0 3 3 0.5 2\r\ncn\"$<" + Cp932("ＭＳ ゴシック") + ">\r\n#\r\n";
  std::vector<Pt> twelve;
  std::string twelveLines;
  for (int i = 1; i <= 12; ++i) {
    twelve.push_back({-45508.9249064654 + i, 81199.0395873703 - i});
    twelveLines += "hp" + std::to_string(i) + (i == 1 ? "   " : "-  ") + "-" + std::to_string(45508 - i) +
                   ".9249064654 " + std::to_string(81199 - i) + ".0395873703\r\n";
  }
  const struct {
    const char* what;
    const BatchFile& batch;
    std::vector<Pt> points;
    std::string drawing;
    std::string file;
  } cases[] = {
      {"the base and the direction point", line, {{20, 30}, {420, 330}}, "",
       header + "hp1   20 30\r\nhp2-  420 330\r\n" + trailer},
      {"15 significant digits at most, whole numbers without a point", line,
       {{0.1 + 0.2, -1.0 / 3}, {1e20, -0.25}}, "",
       header + "hp1   0.3 -0.333333333333333\r\nhp2-  1e+20 -0.25\r\n" + trailer},
      {"a path of five points", path, {{0, 0}, {300, 0}, {300, 300}, {0, 300}, {-150.5, 150}}, "",
       header + "hp1   0 0\r\nhp2-  300 0\r\nhp3-  300 300\r\nhp4-  0 300\r\nhp5-  -150.5 150\r\n" + trailer},
      {"a path of twelve points", path, twelve, "", header + twelveLines + trailer},
      {"the drawing named with #hf", named, {{20, 30}, {420, 330}}, "C:\\図面\\敷地 A.jww",
       "hq\r\nfile=" + Cp932("C:\\図面\\敷地 A.jww") + "\r\n" + header.substr(4) +
           "hp1   20 30\r\nhp2-  420 330\r\n" + trailer},
      {"a drawing never saved", named, {{20, 30}, {420, 330}}, "",
       "hq\r\nfile=\r\n" + header.substr(4) + "hp1   20 30\r\nhp2-  420 330\r\n" + trailer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExchangeText(c.batch, c.points, c.drawing), c.file);
  }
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

}  // namespace
}  // namespace vyrel::host
