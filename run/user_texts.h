// Every text the user reads from the program apart from its controls' own
// (app/controls.h): the window's captions, which its boxes bear too, the
// warnings and the questions, in UTF-8. The run tells them through its
// RunView; the window shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vyrel {

// The window's caption, which is the program's title on its boxes too.
inline constexpr std::string_view kCaption = "Ｖｙｒｅｌ　ｊｗｗ外部変形";
// The same when the program draws along a path of points (VYRELPATH.BAT).
inline constexpr std::string_view kPathCaption = "Ｖｙｒｅｌ　ｊｗｗ外部変形（経路に沿って作図）";
// The same when the program lays the pattern over an area up to a third
// point (VYRELAREA.BAT, "/area").
inline constexpr std::string_view kAreaCaption = "Ｖｙｒｅｌ　ｊｗｗ外部変形（面に割付）";

// The warning boxes, each with the window's caption and the exclamation icon.
namespace warning {
inline constexpr std::string_view kSizeNotPositive = "幅または高さが0以下です";
inline constexpr std::string_view kNoLineSelected = "線が選択されていません。";
inline constexpr std::string_view kAcrossAlone = "直行方向のみは選択できません。";
inline constexpr std::string_view kBadCopyCount = "コピー回数が不正です。";
// A joint below 0, beyond a double's range or not a number at all.
inline constexpr std::string_view kBadJoint = "目地の値が不正です。\n0 以上の数値を入力してください。";
// The same of the rows' joint (段の目地).
inline constexpr std::string_view kBadRowJoint = "段の目地の値が不正です。\n0 以上の数値を入力してください。";
// A row count below 1, not whole or not a number at all.
inline constexpr std::string_view kBadRowCount = "段数の値が不正です。\n1 以上の整数を入力してください。";
// A width or height beyond the range of a double ("1E999").
inline constexpr std::string_view kSizeTooLarge = "幅または高さの値が大きすぎます。";
// jwc_temp.txt is missing, unreadable or lacks one of the two picked points.
inline constexpr std::string_view kCannotReadExchange = "jwc_temp.txt を読み込めません。";
inline constexpr std::string_view kNoBasePoint = "jwc_temp.txt に基準点（hp1）がありません。";
inline constexpr std::string_view kNoDirectionPoint = "jwc_temp.txt に方向点（hp2）がありません。";
inline constexpr std::string_view kShortBasePoint =
    "jwc_temp.txt の基準点（hp1）の行の\n項目が足りません。";
inline constexpr std::string_view kShortDirectionPoint =
    "jwc_temp.txt の方向点（hp2）の行の\n項目が足りません。";
// Over an area (VYRELAREA.BAT): the third point, which sets the depth.
inline constexpr std::string_view kNoDepthPoint =
    "jwc_temp.txt に奥行きを決める点（hp3）が\nありません。";
inline constexpr std::string_view kShortDepthPoint =
    "jwc_temp.txt の奥行きを決める点（hp3）の行の\n項目が足りません。";
// The area run's third point lies on the line through the first two (or
// within rounding of it): the rows have no depth and no side to go to.
inline constexpr std::string_view kDepthPointOnLine =
    "奥行きを決める点が基準点と方向点を結ぶ線の上にあります。\n線から離れた点を指示して、\nもう一度実行してください。";
// More rows than a run holds (rows of a height far too small for the depth
// or the count).
inline constexpr std::string_view kTooManyRows =
    "段の数が多すぎます（100,000 段まで）。\n高さと段の目地を確かめてください。";
// A second program started in a folder where one is open (exit code 2).
inline constexpr std::string_view kFolderTaken =
    "このフォルダでは別の Vyrel がすでに\n開いています。そちらを閉じてから、\nもう一度実行してください。";
// A lock file of the folder left behind (by a power failure) that another
// program (a virus scanner) keeps open beyond the retries; no Vyrel holds it.
inline constexpr std::string_view kLockHeld =
    "vyrel.lock が別のプログラムで\n使用中のため、開始できません。\nしばらくしてから、\nもう一度実行してください。";
// temp.txt could not be created, written or closed; nothing is drawn.
inline constexpr std::string_view kCannotWrite = "temp.txt に書き込めません。\n作図は出力されませんでした。";
// The box with 再試行 and キャンセル while another program (a virus scanner,
// an indexer, a sync client) keeps temp.txt open beyond the retries: the
// whole output waits for a retry.
inline constexpr std::string_view kOutputHeld =
    "temp.txt が別のプログラムで\n使用中のため、作図を出力できません。\nそのプログラムが temp.txt を閉じてから\n［再試行］を押してください。\n［キャンセル］を押すと、\n作図は出力されません。";
// Another program keeps the working file beside temp.txt open beyond the
// retries (with the folder held, a scanner or a sync client on one left
// behind, or a Vyrel of a version that took no lock); nothing was changed.
inline constexpr std::string_view kWorkingFileHeld =
    "temp.txt.tmp が別のプログラムで\n使用中のため、作図を始められません。\nそのプログラムが temp.txt.tmp を閉じてから、\nもう一度［作図］を押してください。";
}  // namespace warning

// The save command (登録…): the pattern as a launcher of its own.
namespace saving {
// The name dialog's prompt.
inline constexpr std::string_view kNamePrompt =
    "jww の外部変形の一覧に表示する名前（ファイル名にもなります）:";
// The question before an existing launcher is overwritten, yes or no, no
// the default; the file's name.
std::string OverwriteQuestion(std::string_view fileName);
// The launcher could not be written into the folder of vyrel.exe (nothing
// held a file: the folder or the file is not to be written).
std::string CannotSaveWarning(std::string_view fileName, std::string_view folder);
// Another program (a virus scanner, an indexer) kept `held` open beyond the
// retries: the launcher itself or its working file beside it. The name
// dialog stays open, so that OK tries again.
std::string SaveHeldWarning(std::string_view fileName, std::string_view held);
// The launcher was written: its name and folder.
std::string SavedNotice(std::string_view fileName, std::string_view folder);
// The launcher that started the run cannot be saved over under that name:
// cmd, still running it, would read on in the new file at its old place,
// and the bytes before it change (a launcher of release 1.2.0, or one whose
// memo line names it otherwise).
std::string RunningLauncherWarning(std::string_view fileName);
}  // namespace saving

// The program was started by a saved launcher whose pattern cannot be read:
// the fault. The dialog opens in its start state.
std::string PatternWarning(std::string_view fault);

// The box in which the program opens in its start state, since its start
// arguments cannot be taken: the arguments it does not know (as written;
// the first few named, the rest counted) and the fault of the pattern
// argument (empty: none), which names the item and what is wrong with it.
// Every item it echoes is cut to kEchoedColumns.
std::string StartWarning(std::span<const std::string> unknown, std::string_view patternFault);
// Two pattern arguments on one command line.
inline constexpr std::string_view kTwoPatterns = "/pattern: が2つ以上あります。";
// The pattern argument came in pieces: the double quotes around it are
// missing, and cmd split it at its blanks.
inline constexpr std::string_view kPatternInPieces =
    "/pattern: の指定が、空白のところで\n分かれて届きました。\n"
    "「\"/pattern:lines=… join=0\"」のように、\n"
    "全体を二重引用符（\"）で囲んでください。";
// The launcher's own path came in pieces: the double quotes around
// "/launcher:%~f0" are missing, and cmd split it at the blanks of the path.
inline constexpr std::string_view kLauncherInPieces =
    "/launcher: の指定が、空白のところで\n分かれて届きました。\n"
    "「\"/launcher:%~f0\"」のように、\n"
    "全体を二重引用符（\"）で囲んでください。";
// The most columns of an item the start box echoes (an ASCII character one,
// any other two), so that an item without a blank fits the box's widest line
// (about 50 columns at 96 and 144 DPI) and the box stays narrower than the
// screen whatever the command line holds; the rest is cut to "…".
inline constexpr std::size_t kEchoedColumns = 32;

// The question, yes or no, no the default, before the text of a field that
// holds a comma between digits is used: the field, its text as typed, and
// the value it is read as, the digits before the comma; in millimetres for
// the width, the height and the joint.
std::string CommaQuestion(std::string_view field, std::string_view typed, std::string_view read,
                          bool millimetres);

// Along a path with its corners mitred or butted: the corner (1 on, along
// the path) where a cut line would cross the leg's other one within its
// band, or where the path turns back on itself. Nothing is drawn, and the
// dialog stays open.
std::string CornerTooSharpWarning(std::size_t corner);

// The question, yes or no, no the default, before a run of more records
// than kRecordsWithoutQuestion: the copies, the records and about how many
// MB (or GB) the output takes.
std::string FloodQuestion(std::int64_t copies, std::int64_t records, double outputBytes);

// The warning when the output may not fit on the disk: the most it can take
// (rounded up) and the free space (rounded down), each in MB or, from 1024 MB
// on, in GB of 1024 MB, with one decimal.
std::string NoRoomWarning(double outputBytes, std::uint64_t freeBytes);

}  // namespace vyrel
