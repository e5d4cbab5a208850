#include "run/user_texts.h"

#include <algorithm>
#include <cmath>

#include "text/number.h"
#include "text/columns.h"

namespace vyrel {

namespace {

// A size in MB or GB with one decimal, the tenths rounded up or down.
std::string MegaOrGiga(double bytes, bool roundUp) {
  constexpr double kMega = 1024.0 * 1024.0;
  const bool giga = bytes >= 1024 * kMega;
  const double tenths = bytes / (giga ? 1024 * kMega : kMega) * 10;
  const auto whole = static_cast<std::uint64_t>(roundUp ? std::ceil(tenths) : std::floor(tenths));
  return std::to_string(whole / 10) + "." + std::to_string(whole % 10) + (giga ? " GB" : " MB");
}

// A count with a comma between each three digits: "1,000,000".
std::string Grouped(std::int64_t count) {
  std::string digits = std::to_string(count);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

}  // namespace

std::string NoRoomWarning(double outputBytes, std::uint64_t freeBytes) {
  return "出力（最大 " + MegaOrGiga(outputBytes, true) + "）が\nディスクの空き容量（" +
         MegaOrGiga(static_cast<double>(freeBytes), false) +
         "）に\n収まらないおそれがあります。\n幅とコピー回数を確かめるか、\nディスクの空きを増やしてください。";
}

namespace saving {
std::string OverwriteQuestion(std::string_view fileName) {
  return "「" + std::string(fileName) + "」は\nすでにあります。上書きしますか？\n（［いいえ］で名前の入力に戻ります）";
}
std::string CannotSaveWarning(std::string_view fileName, std::string_view folder) {
  return "「" + std::string(fileName) + "」を\n保存できませんでした。\nvyrel.exe のあるフォルダ\n（" + std::string(folder) +
         "）に\n書き込めません。";
}
std::string SaveHeldWarning(std::string_view fileName, std::string_view held) {
  return "「" + std::string(fileName) + "」を\n保存できませんでした。\n「" + std::string(held) +
         "」を\n別のプログラムが使用中です。\nしばらくしてから、\nもう一度［OK］を押してください。";
}
std::string RunningLauncherWarning(std::string_view fileName) {
  return "「" + std::string(fileName) + "」は、いま実行中のランチャーです。\n"
         "このまま上書きすると、実行中のバッチファイルが\n途中から読まれて壊れます。\n別の名前で保存してください。";
}
std::string SavedNotice(std::string_view fileName, std::string_view folder) {
  return "「" + std::string(fileName) + "」を\nvyrel.exe のあるフォルダ\n（" + std::string(folder) +
         "）に\n保存しました。\njww の外部変形でこのファイルを選ぶと、\nいまの設定でダイアログが開きます。";
}
}  // namespace saving

namespace {
// The first words of a box that opens the dialog in its start state for a
// pattern it cannot read.
constexpr std::string_view kPatternUnreadable = "起動したバッチファイルの /pattern: の指定を\n読めないため、初期状態で開きます。";
}  // namespace

std::string PatternWarning(std::string_view fault) {
  return std::string(kPatternUnreadable) + "\n\n" + std::string(fault);
}

namespace {

// Columns as code page 932 shows a UTF-8 text: one for an ASCII character,
// two for any other. The end of the longest start of text[from, to) that
// takes at most `columns`, at a character's start.
std::size_t WithinColumns(std::string_view text, std::size_t from, std::size_t to, std::size_t columns) {
  std::size_t used = 0;
  while (from < to) {
    const std::size_t width = Cp932Width(static_cast<unsigned char>(text[from]));
    if (used + width > columns) break;
    used += width;
    ++from;
    while (from < to && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
  }
  return from;
}

// A text cut at `to` where it runs on beyond: the part kept and "…".
std::string Cut(std::string_view text, std::size_t to) {
  return to < text.size() ? std::string(text.substr(0, to)) + "…" : std::string(text);
}

// The text with every item it echoes in 「」 cut to kEchoedColumns, where an
// item runs from 「 to the next 」 or the end of its line. Where an item
// holds a 」 of its own, what follows it is cut as well: a run of ASCII
// without a blank, which the box cannot wrap, to kEchoedColumns, and a line
// wider than five items in its middle.
std::string CutEchoes(std::string_view text) {
  constexpr std::string_view kOpen = "「", kClose = "」";
  std::string items;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find(kOpen, at);
    if (open == std::string_view::npos) break;
    items += text.substr(at, open + kOpen.size() - at);
    at = open + kOpen.size();
    const std::size_t end = std::min({text.find(kClose, at), text.find('\n', at), text.size()});
    items += Cut(text.substr(at, end - at), WithinColumns(text, at, end, kEchoedColumns) - at);
    at = end;
  }
  items += text.substr(at);

  std::string runs;
  for (std::size_t from = 0; from < items.size();) {
    std::size_t end = from;
    while (end < items.size() && static_cast<unsigned char>(items[end]) > ' ' &&
           static_cast<unsigned char>(items[end]) < 0x80) {
      ++end;
    }
    if (end == from) {
      runs += items[from++];
      continue;
    }
    runs += Cut(std::string_view(items).substr(from, end - from), kEchoedColumns);
    from = end;
  }

  constexpr std::size_t kLineColumns = 5 * kEchoedColumns;
  std::string out;
  for (std::size_t from = 0; from <= runs.size();) {
    const std::size_t end = std::min(runs.find('\n', from), runs.size());
    const std::string_view line = std::string_view(runs).substr(from, end - from);
    const std::size_t columns = Cp932Columns(line);
    if (columns <= kLineColumns) {
      out += line;
    } else {
      out += Cut(line, WithinColumns(line, 0, line.size(), kLineColumns / 2));
      out += line.substr(WithinColumns(line, 0, line.size(), columns - kLineColumns / 2));
    }
    if (end < runs.size()) out += '\n';
    from = end + 1;
  }
  return out;
}

}  // namespace

std::string StartWarning(std::span<const std::string> unknown, std::string_view patternFault) {
  // At most this many arguments are named, so that the box stays lower than
  // the screen too.
  constexpr std::size_t kNamed = 5;
  std::string text = unknown.empty() ? std::string(kPatternUnreadable)
                                     : "起動したバッチファイルの引数を読めないため、\n初期状態で開きます。";
  if (!unknown.empty()) {
    text += "\n\nVyrel にない引数:";
    for (std::size_t i = 0; i < unknown.size() && i < kNamed; ++i) text += "\n「" + unknown[i] + "」";
    if (unknown.size() > kNamed) text += "\nほか " + std::to_string(unknown.size() - kNamed) + " 個";
  }
  if (!patternFault.empty()) text += "\n\n" + std::string(patternFault);
  text += "\n\nバッチファイルの vyrel.exe を起動する行を\n確かめてください。";
  return CutEchoes(text);
}

std::string CommaQuestion(std::string_view field, std::string_view typed, std::string_view read,
                          bool millimetres) {
  const std::string value = std::string(read) + (millimetres ? " mm" : "");
  return std::string(field) + "の「" + std::string(typed) + "」は、\nコンマ（,）の前の " + std::string(read) +
         " と読みます\n（小数点は「.」です）。\n\n" + std::string(field) + "は " + value +
         " でよろしいですか？\n（［いいえ］で入力に戻ります）";
}

std::string CornerTooSharpWarning(std::size_t corner) {
  return std::to_string(corner) +
         " 番目の角で、帯の幅に対して角が鋭すぎるか\n辺が短すぎるため、切り口が重なります。\n"
         "角を「重ね」にするか、高さを小さくしてください。";
}

std::string FloodQuestion(std::int64_t copies, std::int64_t records, double outputBytes) {
  return "コピー " + Grouped(copies) + " 個、線・円 " + Grouped(records) + " 個、\n約 " +
         MegaOrGiga(outputBytes, true) +
         " を出力します。\njww はそのすべてを\n図面に読み込むことになります。\n\n"
         "作図しますか？（［いいえ］で設定に戻ります）";
}

}  // namespace vyrel
