// The dialog's entries as the argument a saved launcher starts the program
// with, and the name and text of that launcher.
#include "run/pattern_argument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/drawing_run.h"
#include "run/saved_launcher.h"
#include "run/user_texts.h"
#include "text/columns.h"

namespace vyrel {
namespace {

DialogEntries Start() {
  DialogEntries e;
  e.widthText = "100";
  e.heightText = "100";
  e.copyCountText = "1";
  for (int s : {1, 2, 3, 4, 5, 6, 15, 16, 21}) e.switches[static_cast<std::size_t>(s)] = 1;
  return e;
}

constexpr std::string_view kStartPattern = "lines=1,2,3,4,5,6,15,16 circle=1 w=100 h=100 base=2 copy=0 count=1 along=0 across=0 ends=通常 joint=0 join=0 cutline=0 rows=通常 rowjoint=0 rowcount=1 stagger=0 corners=重ね";

void ExpectSameEntries(const DialogEntries& a, const DialogEntries& b) {
  EXPECT_EQ(a.widthText, b.widthText);
  EXPECT_EQ(a.heightText, b.heightText);
  EXPECT_EQ(a.copyCountText, b.copyCountText);
  EXPECT_EQ(a.switches, b.switches);
  EXPECT_EQ(a.basePointChoice, b.basePointChoice);
  EXPECT_EQ(a.joinLines, b.joinLines);
  EXPECT_EQ(a.cutLines, b.cutLines);
  EXPECT_EQ(a.ends, b.ends);
  EXPECT_EQ(a.jointText, b.jointText);
  EXPECT_EQ(a.rowEnds, b.rowEnds);
  EXPECT_EQ(a.rowJointText, b.rowJointText);
  EXPECT_EQ(a.rowCountText, b.rowCountText);
  EXPECT_EQ(a.stagger, b.stagger);
  EXPECT_EQ(a.corners, b.corners);
}

// Written as the number each field stands for, and read back to the same
// entries: every switch, both sizes, the count, the base point, the rows,
// the stagger and the corners; and the run takes them as read.
TEST(PatternArgument, WritesTheEntriesAndReadsThemBack) {
  EXPECT_EQ(PatternArgument(ValuesOf(Start())), "/pattern:" + std::string(kStartPattern));

  DialogEntries tiles = Start();
  for (int s : {5, 6, 15, 16, 21}) tiles.switches[static_cast<std::size_t>(s)] = 0;
  tiles.widthText = "３００ｍｍ";  // typed full-width with a unit: 300
  tiles.heightText = " 2 50";
  tiles.basePointChoice = 3;
  tiles.switches[kCopySlot] = 1;
  tiles.copyCountText = "12";
  tiles.joinLines = true;
  tiles.cutLines = true;
  tiles.ends = Ends::Cut;
  tiles.jointText = "３";
  tiles.rowEnds = Ends::Centred;
  tiles.rowJointText = "１．５";
  tiles.rowCountText = "１２";
  tiles.stagger = Stagger::Third;
  tiles.corners = Corners::Mitre;
  const std::string argument = PatternArgument(ValuesOf(tiles));
  EXPECT_EQ(argument, "/pattern:lines=1,2,3,4 circle=0 w=300 h=250 base=3 copy=1 count=12 along=0 across=0 ends=切断 joint=3 join=1 cutline=1 rows=振分 rowjoint=1.5 rowcount=12 stagger=1/3 corners=留め");

  const PatternReading read = ReadPattern(std::string_view(argument).substr(kPatternPrefix.size()));
  ASSERT_TRUE(read.entries) << read.fault;
  tiles.widthText = "300";
  tiles.heightText = "250";
  tiles.jointText = "3";
  tiles.rowJointText = "1.5";
  tiles.rowCountText = "12";
  ExpectSameEntries(*read.entries, tiles);
  const LegOptions options = LegOptionsOf(ValuesOf(*read.entries));
  EXPECT_EQ(options.ends, Ends::Cut);
  EXPECT_EQ(options.joint, 3);
  EXPECT_EQ(options.rowEnds, Ends::Centred);
  EXPECT_EQ(options.rowJoint, 1.5);
  EXPECT_EQ(options.rowCount, 12);
  EXPECT_EQ(options.stagger, Stagger::Third);
  EXPECT_EQ(options.corners, Corners::Mitre);

  DialogEntries none = Start();
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) none.switches[s] = 0;
  none.switches[kAlongSlot] = 1;
  none.widthText = "1,500";  // after yes to the comma question: 1
  none.copyCountText = "7";  // locked at 1 without the copy switch
  EXPECT_EQ(PatternArgument(ValuesOf(none)), "/pattern:lines= circle=1 w=1 h=100 base=2 copy=0 count=1 along=1 across=0 ends=通常 joint=0 join=0 cutline=0 rows=通常 rowjoint=0 rowcount=1 stagger=0 corners=重ね");
}

// Each word of the rows' ends, the stagger and the corners reads as its
// choice, なし as 0, in any order and in full-width forms; each key left
// out (a launcher saved by release 1.2.0 or before the key) keeps its start
// state. The run gets each as read, whatever the run: 角 in the two-point
// run too, where it changes nothing.
TEST(ReadPattern, TheRowsTheStaggerAndTheCorners) {
  const std::string first(kStartPattern.substr(0, kStartPattern.rfind(" ends=")));
  const struct {
    const char* items;
    Ends rowEnds = Ends::Plain;
    const char* rowJoint = "0";
    const char* rowCount = "1";
    Stagger stagger = Stagger::None;
    Corners corners = Corners::Overlap;
  } cases[] = {
      {""},
      {" rows=通常 rowjoint=0 rowcount=1 stagger=0 corners=重ね"},
      {" rows=切断", Ends::Cut},
      {" rows=振分 rowjoint=3", Ends::Centred, "3"},
      {" rowcount=3 rowjoint=.5", Ends::Plain, ".5", "3"},
      {" ＲＯＷＣＯＵＮＴ＝９９", Ends::Plain, "0", "99"},
      {" stagger=1/2", Ends::Plain, "0", "1", Stagger::Half},
      {" stagger=１／３", Ends::Plain, "0", "1", Stagger::Third},
      {" Stagger=1/4 rows=切断", Ends::Cut, "0", "1", Stagger::Quarter},
      {" corners=留め", Ends::Plain, "0", "1", Stagger::None, Corners::Mitre},
      {" corners=突付け stagger=0", Ends::Plain, "0", "1", Stagger::None, Corners::Butt},
  };
  for (const auto& c : cases) {
    const std::string text = first + c.items;
    const PatternReading read = ReadPattern(text);
    ASSERT_TRUE(read.entries) << text << ": " << read.fault;
    DialogEntries expected = Start();
    expected.rowEnds = c.rowEnds;
    expected.rowJointText = c.rowJoint;
    expected.rowCountText = c.rowCount;
    expected.stagger = c.stagger;
    expected.corners = c.corners;
    ExpectSameEntries(*read.entries, expected);
    const LegOptions options = LegOptionsOf(ValuesOf(*read.entries));
    EXPECT_EQ(options.rowEnds, c.rowEnds) << text;
    EXPECT_EQ(options.stagger, c.stagger) << text;
    EXPECT_EQ(options.corners, c.corners) << text;
    EXPECT_EQ(options.rowCount, std::stoll(c.rowCount)) << text;
  }
}

// Any order, any case of the keys, full-width forms, blanks between items;
// ends, joint, join and cutline left out are at their start (a launcher
// saved before them).
TEST(ReadPattern, LenientInFormStrictInValues) {
  const struct {
    const char* text;
    const char* w;
    int base;
    bool join = false;
    Ends ends = Ends::Plain;
    const char* joint = "0";
    bool cutLines = false;
  } cases[] = {
      {"across=0 along=0 count=1 copy=0 base=5 h=100 w=1E2 circle=1 lines=16,15,6,5,4,3,2,1", "1E2", 5},
      {"  LINES=1,2,3,4,5,6,15,16\tCircle=1 W=.5 h=100 base=2 copy=0 count=1 along=0 across=0  ", ".5", 2},
      {"ｌｉｎｅｓ＝１，２，３，４，５，６，１５，１６　circle=1 w=１２．５ h=100 base=2 copy=0 count=1 along=0 across=0",
       "12.5", 2},
      {"lines=1,2,3,4,5,6,15,16 circle=1 w=100 h=100 base=2 copy=0 count=1 along=0 across=0 join=1 ends=振分 joint=3.5",
       "100", 2, true, Ends::Centred, "3.5"},
      {"lines=1,2,3,4,5,6,15,16 circle=1 w=100 h=100 base=2 copy=0 count=1 along=0 across=0 joint=0 ends=通常", "100", 2},
      {"lines=1,2,3,4,5,6,15,16 circle=1 w=100 h=100 base=2 copy=0 count=1 along=0 across=0 CutLine=1 ends=切断",
       "100", 2, false, Ends::Cut, "0", true},
      {"lines=1,2,3,4,5,6,15,16 circle=1 w=100 h=100 base=2 copy=0 count=1 along=0 across=0 ends=切断 cutline=0",
       "100", 2, false, Ends::Cut},
  };
  for (const auto& c : cases) {
    const PatternReading read = ReadPattern(c.text);
    ASSERT_TRUE(read.entries) << c.text << ": " << read.fault;
    DialogEntries expected = Start();
    expected.widthText = c.w;
    expected.basePointChoice = c.base;
    expected.joinLines = c.join;
    expected.ends = c.ends;
    expected.jointText = c.joint;
    expected.cutLines = c.cutLines;
    ExpectSameEntries(*read.entries, expected);
  }
}

// Each fault is told with the item and what is wrong with it, and gives no
// entries.
TEST(ReadPattern, FaultsNameTheItem) {
  // The first release's items alone: ends, joint and join may be left out.
  const std::string all(kStartPattern.substr(0, kStartPattern.rfind(" ends=")));
  const auto with = [&](std::string_view key, std::string_view value) {
    std::string text = all;
    const std::size_t at = text.find(std::string(key) + "=");
    const std::size_t end = text.find(' ', at);
    return text.replace(at, end == std::string::npos ? std::string::npos : end - at, std::string(key) + "=" + std::string(value));
  };
  const struct {
    std::string text;
    const char* fault;
  } cases[] = {
      {"", "「lines」（線）がありません。"},
      {"lines=1,2 circle=1 w=100 h=1", "「base」（基準点）がありません。"},  // cut short
      {all.substr(0, all.size() - 9), "「across」（均等変形 直行方向）がありません。"},
      {with("w", "abc"), "「w=abc」：幅が数ではありません。"},
      {with("w", "100mm"), "「w=100mm」：幅が数ではありません。"},
      {with("w", ""), "「w=」：幅が数ではありません。"},
      {with("h", "0"), "「h=0」：高さは0 より大きい数です。"},
      {with("h", "-5"), "「h=-5」：高さは0 より大きい数です。"},
      {with("w", "123456789"), "「w=123456789」：幅が 8 文字を超えています。"},
      {with("w", "1E999"), "「w=1E999」：幅が大きすぎます。"},
      {with("lines", "1,99"), "「lines=1,99」：線の番号「99」は 1 から 20 の数ではありません。"},
      {with("lines", "1,,2"), "「lines=1,,2」：線の番号「」は 1 から 20 の数ではありません。"},
      {with("lines", "0"), "「lines=0」：線の番号「0」は 1 から 20 の数ではありません。"},
      {with("lines", "3,3"), "「lines=3,3」：線の番号 3 が2度あります。"},
      {with("lines", "１x"), "「lines=1x」：線の番号「1x」は 1 から 20 の数ではありません。"},
      {with("circle", "2"), "「circle=2」：円は0 か 1 で指定します。"},
      {with("base", "7"), "「base=7」：基準点は1 から 6 で指定します。"},
      {with("base", "0"), "「base=0」：基準点は1 から 6 で指定します。"},
      {with("count", "0"), "「count=0」：コピー回数は1 以上です。"},
      {with("count", "100"), "「count=100」：コピー回数が 2 文字を超えています。"},
      {all + " ends=斜め", "「ends=斜め」：端部は通常、切断、振分のどれかで指定します。"},
      {all + " joint=-1", "「joint=-1」：目地は0 以上です。"},
      {all + " join=yes", "「join=yes」：線をまとめるは0 か 1 で指定します。"},
      {all + " cutline=2", "「cutline=2」：切断線は0 か 1 で指定します。"},
      {all + " rows=斜め", "「rows=斜め」：段の端部は通常、切断、振分のどれかで指定します。"},
      {all + " rowjoint=-1", "「rowjoint=-1」：段の目地は0 以上です。"},
      {all + " rowjoint=3mm", "「rowjoint=3mm」：段の目地が数ではありません。"},
      {all + " rowcount=0", "「rowcount=0」：段数は1 以上の整数です。"},
      {all + " rowcount=.5", "「rowcount=.5」：段数は1 以上の整数です。"},
      {all + " rowcount=100", "「rowcount=100」：段数が 2 文字を超えています。"},
      {all + " rowcount=", "「rowcount=」：段数が数ではありません。"},
      {all + " stagger=なし", "「stagger=なし」：ずらしは0、1/2、1/3、1/4のどれかで指定します。"},
      {all + " stagger=1/5", "「stagger=1/5」：ずらしは0、1/2、1/3、1/4のどれかで指定します。"},
      {all + " corners=丸", "「corners=丸」：角は重ね、留め、突付けのどれかで指定します。"},
      {all + " rowcount=2 RowCount=3", "「rowcount」（段数）が2度あります。"},
      {all + " size=300", "「size」という項目はありません。"},
      {all + " w=300", "「w」（幅）が2度あります。"},
      {all + " 300", "「300」に「=」がありません。"},
      {with("copy", "1").replace(all.find("along=0"), 7, "along=1"),
       "コピー（copy=1）と均等変形（along=1、across=1）は同時に指定できません。"},
  };
  for (const auto& c : cases) {
    const PatternReading read = ReadPattern(c.text);
    EXPECT_FALSE(read.entries) << c.text;
    EXPECT_EQ(read.fault, c.fault) << c.text;
  }
  // 99 switches: the first beyond the 20 is told.
  std::string many = "lines=";
  for (int n = 1; n <= 99; ++n) many += std::to_string(n) + (n < 99 ? "," : "");
  EXPECT_NE(ReadPattern(many + " circle=1").fault.find("線の番号「21」"), std::string::npos);
}

// Set through the controls in the table's order: the copy switch before its
// count, which a locked field would not take.
TEST(ApplyPattern, SetsEveryControlOnceInOrder) {
  class Recording final : public PatternControls {
   public:
    void SetSwitch(std::size_t slot, bool on) override { calls.push_back("check" + std::to_string(slot) + "=" + (on ? "1" : "0")); }
    void SetText(Entry field, std::string_view utf8) override {
      calls.push_back("text" + std::to_string(static_cast<int>(field)) + "=" + std::string(utf8));
    }
    void SelectBasePoint(int choice) override { calls.push_back("base=" + std::to_string(choice)); }
    void SelectChoice(Entry choice, int index) override {
      calls.push_back(std::string(EntryRow(choice).key) + "=" + std::to_string(index));
    }
    void SetJoinLines(bool on) override { calls.push_back(std::string("join=") + (on ? "1" : "0")); }
    void SetCutLines(bool on) override { calls.push_back(std::string("cutline=") + (on ? "1" : "0")); }
    std::vector<std::string> calls;
  };
  for (bool copy : {false, true}) {
    DialogEntries e = Start();
    e.switches[kCopySlot] = copy ? 1 : 0;
    e.copyCountText = "5";
    // The choices by the index of their option button, 0 on.
    e.rowEnds = Ends::Centred;
    e.rowJointText = "3";
    e.rowCountText = "2";
    e.stagger = Stagger::Third;
    e.corners = Corners::Butt;
    Recording controls;
    ApplyPattern(e, controls);
    std::vector<std::string> expected;
    for (std::size_t s = 1; s <= kSegmentSlots; ++s) expected.push_back("check" + std::to_string(s) + "=" + (e.switches[s] ? "1" : "0"));
    expected.insert(expected.end(), {"check21=1", "text1=100", "text2=100", "base=2", copy ? "check22=1" : "check22=0"});
    if (copy) expected.push_back("text3=5");
    expected.insert(expected.end(), {"check23=0", "check24=0", "ends=0", "text5=0", "join=0", "cutline=0", "rows=2",
                                     "text10=3", "text11=2", "stagger=2", "corners=2"});
    EXPECT_EQ(controls.calls, expected) << copy;
  }
}

// Each form of the command line: every argument is read by its row, taken
// as a piece of the pattern that came apart, or named as unknown. Before,
// "/path" quoted, twice or after a U+FEFF, and a word beside it, made a
// two-point run in silence, and "/patern:" or a word after the pattern were
// passed over.
TEST(ReadStartArguments, EveryArgumentReadOrNamed) {
  const struct {
    const char* line;
    bool path;
    std::vector<std::string> patterns;
    bool pieces;
    std::vector<std::string> unknown;
  } cases[] = {
      {"", false, {}, false, {}},
      {"  /PATH ", true, {}, false, {}},
      {"\"/path\"", true, {}, false, {}},
      {"/Path\t", true, {}, false, {}},
      {"\r\n/path\n", true, {}, false, {}},
      {"\"/area\nx\"", false, {}, false, {"/area x"}},
      {"/areas", false, {}, false, {"/areas"}},
      {"/path /path", true, {}, false, {}},
      {"\xEF\xBB\xBF/path", true, {}, false, {}},
      {"\"\" /path \"\"", true, {}, false, {}},
      {"/path/x", false, {}, false, {"/path/x"}},
      {"/path \"/zone\"", true, {}, false, {"/zone"}},
      {"/path word", true, {}, false, {"word"}},
      {"/patterns", false, {}, false, {"/patterns"}},
      {"\"/patern:lines=1 w=1\"", false, {}, false, {"/patern:lines=1 w=1"}},
      {"\"/pattern:w=1 h=2\"", false, {"w=1 h=2"}, false, {}},
      {"\"/PATTERN:w=1\"", false, {"w=1"}, false, {}},
      {"/pattern:\"w=1 h=2\"", false, {"w=1 h=2"}, false, {}},
      {"\xEF\xBB\xBF\"/pattern:w=1\"", false, {"w=1"}, false, {}},
      {"/path \"/Pattern:lines=1 w=1\"", true, {"lines=1 w=1"}, false, {}},
      {"\"/pattern:w=1\" /path", true, {"w=1"}, false, {}},
      {"/pattern:w=1", false, {"w=1"}, false, {}},
      {"/pattern: /pattern:x", false, {"", "x"}, false, {}},
      {"\"/pattern:w=1\" tiles", false, {"w=1"}, false, {"tiles"}},
      // The opening quote removed: cmd hands the items over one by one.
      {"/pattern:lines=1,2 circle=0  w=300\"", false, {"lines=1,2 circle=0 w=300"}, true, {}},
      {"\"/pattern:lines=1,2 circle=0\" w=300", false, {"lines=1,2 circle=0 w=300"}, true, {}},
      {"/path /pattern:lines=1 tiles circle=0", true, {"lines=1 circle=0"}, true, {"tiles"}},
      {"circle=0 /pattern:w=1", false, {"w=1"}, false, {"circle=0"}},
  };
  for (const auto& c : cases) {
    const StartArguments read = ReadStartArguments(c.line);
    EXPECT_EQ(read.alongPath, c.path) << c.line;
    EXPECT_EQ(read.patterns, c.patterns) << c.line;
    EXPECT_EQ(read.patternInPieces, c.pieces) << c.line;
    EXPECT_EQ(read.unknown, c.unknown) << c.line;
  }
  // Every row of the table, quoted or not, in any case.
  for (const StartArgument& row : StartArgumentTable()) {
    std::string upper(row.name);
    for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    for (const std::string& line : {std::string(row.name), "\"" + upper + "\"", " \t" + upper}) {
      EXPECT_TRUE(ReadStartArguments(line).unknown.empty()) << line;
    }
  }
}

// "/area" in every order with "/path" and a pattern, quoted or not, in any
// case: the area run, the pattern read, nothing unknown. "/area" decides
// beside "/path", as its launcher asks for three points.
TEST(ReadStartArguments, AreaInAnyOrder) {
  const struct {
    std::vector<std::string> arguments;
    RunKind kind;
  } sets[] = {
      {{}, RunKind::TwoPoints},
      {{"/path"}, RunKind::AlongPath},
      {{"/area"}, RunKind::OverArea},
      {{"\"/AREA\""}, RunKind::OverArea},
      {{"/Area", "/area"}, RunKind::OverArea},
      {{"/area", "/path"}, RunKind::OverArea},
      {{"/area", "\"/pattern:w=1 h=2\""}, RunKind::OverArea},
      {{"\xEF\xBB\xBF/area", "/path", "\"/pattern:w=1 h=2\""}, RunKind::OverArea},
      {{"/path", "\"/pattern:w=1 h=2\""}, RunKind::AlongPath},
  };
  for (const auto& set : sets) {
    std::vector<std::string> order = set.arguments;
    std::sort(order.begin(), order.end());
    do {
      std::string line;
      for (const std::string& argument : order) line += argument + " ";
      const StartArguments read = ReadStartArguments(line);
      EXPECT_EQ(RunKindOf(read), set.kind) << line;
      EXPECT_TRUE(read.unknown.empty()) << line;
      const bool withPattern = line.find("/pattern:") != std::string::npos;
      EXPECT_EQ(read.patterns, withPattern ? std::vector<std::string>{"w=1 h=2"} : std::vector<std::string>{})
          << line;
    } while (std::next_permutation(order.begin(), order.end()));
  }
  // Not "/area" itself: named as unknown, and the run it would have been is not taken.
  for (const char* line : {"/areas", "/area:", "area", "/area/path"}) {
    const StartArguments read = ReadStartArguments(line);
    EXPECT_EQ(RunKindOf(read), RunKind::TwoPoints) << line;
    EXPECT_EQ(read.unknown, std::vector<std::string>{line}) << line;
  }
}

// The start box: an unknown argument named, with the path run kept; the
// pattern that came apart told as such, with what else is wrong in it; the
// start state in each case.
TEST(ReadStartPattern, TheBoxSaysWhatKeepsTheStartState) {
  const std::string saved = PatternArgument(ValuesOf(Start()));
  // A saved NAME.BAT's argument with its opening quote removed. Before, the
  // box said 「circle」（円）がありません。, with circle=1 on that very line.
  const std::string split = saved + "\"";
  std::string badSplit = split;
  badSplit.replace(badSplit.find("w=100"), 5, "w=abc");
  const struct {
    std::string line;
    bool path;
    const char* box;  // the whole box; nullptr: the entries, no box
  } cases[] = {
      {"", false, nullptr},
      {"/path", true, nullptr},
      {"\"" + saved + "\"", false, nullptr},
      {"/path /zone", true,
       "起動したバッチファイルの引数を読めないため、\n初期状態で開きます。\n\nVyrel にない引数:\n「/zone」\n\n"
       "バッチファイルの vyrel.exe を起動する行を\n確かめてください。"},
      {"\"" + saved + "\" word", false,
       "起動したバッチファイルの引数を読めないため、\n初期状態で開きます。\n\nVyrel にない引数:\n「word」\n\n"
       "バッチファイルの vyrel.exe を起動する行を\n確かめてください。"},
      {"\"" + saved + "\" \"" + saved + "\"", false,
       "起動したバッチファイルの /pattern: の指定を\n読めないため、初期状態で開きます。\n\n/pattern: が2つ以上あります。\n\n"
       "バッチファイルの vyrel.exe を起動する行を\n確かめてください。"},
      {split, false,
       "起動したバッチファイルの /pattern: の指定を\n読めないため、初期状態で開きます。\n\n"
       "/pattern: の指定が、空白のところで\n分かれて届きました。\n「\"/pattern:lines=… join=0\"」のように、\n"
       "全体を二重引用符（\"）で囲んでください。\n\nバッチファイルの vyrel.exe を起動する行を\n確かめてください。"},
      {"/path " + badSplit, true,
       "起動したバッチファイルの /pattern: の指定を\n読めないため、初期状態で開きます。\n\n"
       "/pattern: の指定が、空白のところで\n分かれて届きました。\n「\"/pattern:lines=… join=0\"」のように、\n"
       "全体を二重引用符（\"）で囲んでください。\n\n「w=abc」：幅が数ではありません。\n\n"
       "バッチファイルの vyrel.exe を起動する行を\n確かめてください。"},
      {"/ZONE \"/pattern:w=1\"", false,
       "起動したバッチファイルの引数を読めないため、\n初期状態で開きます。\n\nVyrel にない引数:\n「/ZONE」\n\n"
       "「lines」（線）がありません。\n\nバッチファイルの vyrel.exe を起動する行を\n確かめてください。"},
  };
  for (const auto& c : cases) {
    const StartArguments arguments = ReadStartArguments(c.line);
    EXPECT_EQ(arguments.alongPath, c.path) << c.line;
    const PatternReading read = ReadStartPattern(arguments);
    EXPECT_EQ(read.fault, c.box ? c.box : "") << c.line;
    EXPECT_EQ(read.entries.has_value(), !c.box && c.line.find("/pattern:") != std::string::npos) << c.line;
  }
  const PatternReading good = ReadStartPattern(ReadStartArguments("\"" + saved + "\""));
  ASSERT_TRUE(good.entries);
  ExpectSameEntries(*good.entries, Start());
}


// An echoed item is cut to kEchoedColumns, so that a 32,000-character
// argument (the most a command line holds) leaves the box narrower than the
// screen, and at most five arguments are named. Before, the box echoed each
// item whole.
TEST(ReadStartPattern, EchoedItemsCut) {
  const std::string digits(32000, '1');
  const std::string wide = "幅" + std::string(32000, 'x');
  std::string wides;
  for (int i = 0; i < 10000; ++i) wides += "幅";
  const struct {
    std::string line;
    const char* echo;  // a line of the box
  } cases[] = {
      {"/zone" + digits, "「/zone111111111111111111111111111…」"},
      {"\"/pattern:w=" + digits + "\"", "「w=111111111111111111111111111111…」：幅が 8 文字を超えています。"},
      {"/" + std::string(40, 'a') + "幅", nullptr},
      {"/" + std::string(31, 'a'), nullptr},  // 32 columns: whole
      {wide, "「幅xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…」"},
      // A value that holds a 」 of its own: what follows is cut too.
      {"\"/pattern:w=」" + digits + "\"", "「w=」11111111111111111111111111111111…」：幅が数ではありません。"},
      {"\"/pattern:w=」" + wides + "\"", nullptr},
      {"a b c d e f g", "ほか 2 個"},
  };
  for (const auto& c : cases) {
    const std::string box = ReadStartPattern(ReadStartArguments(c.line)).fault;
    ASSERT_FALSE(box.empty()) << c.line.substr(0, 40);
    if (c.echo) {
      EXPECT_NE(box.find(std::string("\n") + c.echo + "\n"), std::string::npos) << box;
    }
    std::size_t from = 0;
    while (from <= box.size()) {
      const std::size_t end = std::min(box.find('\n', from), box.size());
      // Five echoes' worth, a character more where a half ends on a wide
      // one, and the cut's mark.
      EXPECT_LE(Cp932Columns(box.substr(from, end - from)), 5 * kEchoedColumns + 1 + 2) << box;
      from = end + 1;
    }
  }
  EXPECT_NE(ReadStartPattern(ReadStartArguments("/" + std::string(31, 'a'))).fault.find("「/" + std::string(31, 'a') + "」"),
            std::string::npos);
  EXPECT_NE(ReadStartPattern(ReadStartArguments("/" + std::string(40, 'a') + "幅")).fault.find("「/" + std::string(31, 'a') + "…」"),
            std::string::npos);
}

// The help fits the launcher's lines and names every item the argument writes.
TEST(PatternHelpLines, EveryWrittenItemWithinTheWidth) {
  const std::vector<std::string> lines = PatternHelpLines(kLauncherLineColumns - 4);
  std::string all;
  for (const std::string& line : lines) all += line + " ";
  for (const PatternOption& option : PatternOptions()) {
    if (!option.format) continue;
    EXPECT_NE(all.find(" " + std::string(option.key) + "="), std::string::npos) << option.key;
  }
  // A choice's words as the argument takes them; 0 says that it is なし.
  EXPECT_NE(all.find(" stagger=ずらし（0=なし 1/2 1/3 1/4） "), std::string::npos) << all;
  EXPECT_NE(all.find(" corners=角（重ね 留め 突付け） "), std::string::npos) << all;
  for (const std::string& line : lines) {
    const std::size_t columns = Cp932Columns(line);
    EXPECT_LE(columns, kLauncherLineColumns - 4) << line;
  }
}

bool AllFit(std::string_view) { return true; }
bool NoneFit(std::string_view) { return false; }

TEST(LauncherNameFault, RefusesWhatWindowsOrTheBatchFileCannotTake) {
  const struct {
    const char* name;
    const char* fault;  // the start of it; nullptr: taken
  } cases[] = {
      {"タイル300角", nullptr},
      {"タイル 300角", nullptr},
      {"tiles.v2", nullptr},
      {"CONSOLE", nullptr},
      {"COM0", nullptr},
      {"VYREL2", nullptr},
      // A shipped launcher's name: the save would take the host's own launcher.
      {"VYREL", "「VYREL」は Vyrel に付いているランチャーの名前です。"},
      {"vyrelpath", "「vyrelpath」は Vyrel に付いているランチャーの名前です。"},
      {"VyrelArea", "「VyrelArea」は Vyrel に付いているランチャーの名前です。"},
      {"VYRELAREA2", nullptr},
      {"", "名前を入力してください"},
      {"a/b", "名前に「/」は使えません"},
      {"a\\b", "名前に「\\」は使えません"},
      {"300*300", "名前に「*」は使えません"},
      {"what?", "名前に「?」は使えません"},
      {"a\"b", "名前に「\"」"},
      {"a<b", "名前に「<」"},
      {"a|b", "名前に「|」"},
      {"c:x", "名前に「:」"},
      {"a\tb", "名前に制御文字"},
      {"100%", "名前に「%」"},
      {"tile.", "名前の終わりに"},
      {"tile ", "名前の終わりに"},
      {"con", "「con」は Windows の装置名"},
      {"NUL.txt", "「NUL.txt」は Windows の装置名"},
      {"Com7", "「Com7」は"},
      {"LPT1 .bat", "「LPT1 .bat」は"},
  };
  for (const auto& c : cases) {
    const auto fault = LauncherNameFault(c.name, AllFit);
    if (!c.fault) {
      EXPECT_FALSE(fault) << c.name << ": " << *fault;
    } else {
      ASSERT_TRUE(fault) << c.name;
      EXPECT_EQ(fault->rfind(c.fault, 0), 0u) << c.name << ": " << *fault;
    }
  }
  EXPECT_EQ(LauncherNameFault("タイル", NoneFit).value_or("").rfind("名前に jww のファイル選択で表示できない文字", 0), 0u);
}

// Each run's launcher and what it starts the program with.
const struct {
  RunKind kind;
  const char* file;
  const char* argument;
} kRuns[] = {
    {RunKind::TwoPoints, "VYREL.BAT", ""},
    {RunKind::AlongPath, "VYRELPATH.BAT", " /path"},
    {RunKind::OverArea, "VYRELAREA.BAT", " /area"},
};

// The shipped launcher's lines, the memo line changed and the program given
// the launcher's own path, then after the last command the pattern as the
// last rem line, which is what the program reads back.
TEST(SavedLauncherText, TheShippedLauncherWithItsNameAndThePatternAfterTheCommands) {
  for (const auto& run : kRuns) {
    SCOPED_TRACE(run.file);
    const std::string text = SavedLauncherText("タイル300角", run.kind, ValuesOf(Start()));
    const std::string shipped = ShippedLauncherText(run.kind);
    EXPECT_EQ(text.rfind("REM タイル300角（Vyrel）\r\n@echo off\r\nREM #jww\r\n", 0), 0u) << text;
    EXPECT_EQ(LauncherFileName(ShippedLauncherName(run.kind)), run.file);
    const std::string start = std::string("start \"\" /w \"%~dp0vyrel.exe\"") + run.argument +
                              " \"/launcher:%~f0\"\r\n";
    EXPECT_NE(text.find(start), std::string::npos) << text;
    // Past the memo line and the start line, the shipped text to its end.
    const std::size_t memoEnd = text.find("\r\n") + 2, shippedMemoEnd = shipped.find("\r\n") + 2;
    const std::size_t shippedStart = shipped.find("start \"\"");
    const std::size_t shippedStartEnd = shipped.find("\r\n", shippedStart) + 2;
    EXPECT_EQ(text.substr(memoEnd, shippedStart - shippedMemoEnd), shipped.substr(shippedMemoEnd, shippedStart - shippedMemoEnd));
    const std::size_t after = text.find(start) + start.size();
    const std::string body = shipped.substr(shippedStartEnd);
    EXPECT_EQ(text.substr(after, body.size()), body);
    // After the commands only rem lines, the last the pattern.
    const std::string tail = text.substr(after + body.size());
    for (std::size_t at = 0; at < tail.size(); at = tail.find("\r\n", at) + 2) {
      EXPECT_EQ(tail.compare(at, 4, "rem "), 0) << tail.substr(at);
    }
    EXPECT_NE(tail.find("\r\nrem /pattern: の項目"), std::string::npos) << tail;
    EXPECT_EQ(tail.substr(tail.rfind("\r\nrem ", tail.size() - 3)), "\r\nrem /pattern:" + std::string(kStartPattern) + "\r\n");
    EXPECT_EQ(PatternOfLauncher(text), std::string(kStartPattern));
    EXPECT_EQ(text.find("@ARGUMENT@"), std::string::npos);
    // CR LF throughout, no bare LF.
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        EXPECT_EQ(text[i - 1], '\r') << i;
      }
    }
  }
}

// Saved again over itself with other entries, a launcher keeps every byte up
// to the end of its last command: cmd, reading on in the new file where it
// stood in the old one, runs the same commands.
TEST(SavedLauncherText, SavedAgainChangesNothingBeforeTheEndOfItsCommands) {
  DialogEntries other = Start();
  other.widthText = "３００．５";
  other.heightText = "12345678";
  other.switches = {};
  other.switches[kCopySlot] = 1;
  other.copyCountText = "99";
  other.ends = Ends::Centred;
  other.jointText = "3";
  other.joinLines = true;
  for (const auto& run : kRuns) {
    SCOPED_TRACE(run.file);
    const std::string before = SavedLauncherText("タイル300角", run.kind, ValuesOf(Start()));
    const std::string after = SavedLauncherText("タイル300角", run.kind, ValuesOf(other));
    // The shipped launcher's last line is the saved one's last command.
    const std::string shipped = ShippedLauncherText(run.kind);
    const std::string lastCommand = shipped.substr(shipped.rfind("\r\n", shipped.size() - 3) + 2);
    ASSERT_NE(before.find(lastCommand), std::string::npos);
    const std::size_t commandsEnd = before.find(lastCommand) + lastCommand.size();
    std::size_t same = 0;
    while (same < before.size() && same < after.size() && before[same] == after[same]) ++same;
    EXPECT_GE(same, commandsEnd);
    EXPECT_NE(before, after);
    // What the save holds a running launcher's file to: those bytes, the
    // same for any entries, and another name's memo changes them.
    const std::string commands = SavedLauncherCommands("タイル300角", run.kind);
    EXPECT_EQ(commands.size(), commandsEnd);
    EXPECT_TRUE(before.starts_with(commands));
    EXPECT_TRUE(after.starts_with(commands));
    EXPECT_FALSE(SavedLauncherText("タイル300角 改", run.kind, ValuesOf(Start())).starts_with(commands));
  }
}

// The pattern a saved launcher's file gives: its last line "rem /pattern:"
// in any case and line end; the help line that begins alike is none.
TEST(PatternOfLauncher, TheLastPatternLine) {
  const struct {
    const char* text;
    std::optional<std::string> pattern;
  } cases[] = {
      {"", std::nullopt},
      {"rem /pattern: の項目（項目=値を空白で区切る）:\r\n", std::nullopt},
      {"@echo off\r\nrem /pattern:w=1 h=2\r\n", "w=1 h=2"},
      {"REM /PATTERN:w=1\nrem /pattern:w=2", "w=2"},
      {"rem  /pattern:w=3\r", "w=3"},
      {"start \"\" /w \"vyrel.exe\" \"/pattern:w=4\"\r\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PatternOfLauncher(c.text), c.pattern) << c.text;
}

TEST(LauncherNameOfPath, TheFilesNameWithoutItsExtension) {
  EXPECT_EQ(LauncherNameOfPath("C:\\jww\\外部 変形\\タイル300角.BAT"), "タイル300角");
  EXPECT_EQ(LauncherNameOfPath("Z:/a.b/x.y.bat"), "x.y");
  EXPECT_EQ(LauncherNameOfPath("tiles.cmd"), "tiles");
  EXPECT_EQ(LauncherNameOfPath("tiles"), "tiles");
}

// The name the save box offers: the size as the argument writes it, then the
// ends and the joint where they are set; a name a launcher may take.
TEST(SuggestedLauncherName, TheSizeThenTheEndsAndTheJoint) {
  const struct {
    const char* width;
    const char* height;
    Ends ends;
    const char* joint;
    const char* name;
  } cases[] = {
      {"300", "300", Ends::Plain, "0", "300×300"},
      {"３００", "150.5", Ends::Plain, "3", "300×150.5 目地3"},
      {"300", "300", Ends::Cut, "0", "300×300 切断"},
      {"455", "910", Ends::Centred, "2.5", "455×910 振分 目地2.5"},
  };
  for (const auto& c : cases) {
    DialogEntries entries = Start();
    entries.widthText = c.width;
    entries.heightText = c.height;
    entries.ends = c.ends;
    entries.jointText = c.joint;
    const std::string name = SuggestedLauncherName(ValuesOf(entries));
    EXPECT_EQ(name, c.name);
    EXPECT_FALSE(LauncherNameFault(name, [](std::string_view) { return true; })) << name;
  }
}

// A saved launcher starts the program with its own path, beside "/path" and
// apart from any pattern argument.
TEST(ReadStartArguments, TheSavedLaunchersOwnPath) {
  const StartArguments read = ReadStartArguments("/path \"/launcher:C:\\jww\\外部 変形\\タイル.BAT\"");
  EXPECT_TRUE(read.alongPath);
  EXPECT_TRUE(read.patterns.empty());
  EXPECT_EQ(read.launcher, "C:\\jww\\外部 変形\\タイル.BAT");
  EXPECT_EQ(ReadStartArguments("/LAUNCHER:x.bat").launcher, "x.bat");
}

// What a saved launcher's start gives the dialog: its file's pattern line
// as the pattern; a file without one told by its name; and a path that cmd
// split at its blanks, its quotes removed, told as such, the pieces named,
// not as a file that has no pattern line and nothing more.
TEST(StartPatternOf, TheLaunchersPatternOrWhyNot) {
  const std::string pattern(kStartPattern);
  const struct {
    const char* what;
    std::string line;
    std::optional<std::string> file;
    bool entries;
    std::vector<std::string> told;  // in the box, in this order
  } cases[] = {
      {"its pattern", "\"/launcher:C:\\jww\\タイル.BAT\"", pattern, true, {}},
      {"no pattern line", "\"/launcher:C:\\jww\\タイル.BAT\"", std::nullopt, false,
       {"/pattern: の指定を", "「タイル.BAT」を"}},
      {"the path split at its blank", "/launcher:C:\\jww\\外部 変形\\タイル.BAT\"", std::nullopt, false,
       {"Vyrel にない引数:", "「変形\\タイル.BAT」", std::string(kLauncherInPieces), "「外部」を"}},
      {"no launcher: the pattern argument", "\"/pattern:" + pattern + "\"", std::nullopt, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PatternReading read = StartPatternOf(ReadStartArguments(c.line), c.file);
    EXPECT_EQ(read.entries.has_value(), c.entries) << read.fault;
    if (c.entries) ExpectSameEntries(*read.entries, Start());
    std::size_t at = 0;
    for (const std::string& words : c.told) {
      at = read.fault.find(words, at);
      ASSERT_NE(at, std::string::npos) << words << " in " << read.fault;
    }
    EXPECT_EQ(read.fault.empty(), c.told.empty()) << read.fault;
  }
}

}  // namespace
}  // namespace vyrel
