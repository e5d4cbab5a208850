#include "run/user_texts.h"

#include <cmath>

#include "text/number.h"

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
std::string SavedNotice(std::string_view fileName, std::string_view folder) {
  return "「" + std::string(fileName) + "」を\nvyrel.exe のあるフォルダ\n（" + std::string(folder) +
         "）に\n保存しました。\njww の外部変形でこのファイルを選ぶと、\nいまの設定でダイアログが開きます。";
}
}  // namespace saving

std::string PatternWarning(std::string_view fault) {
  return "起動したバッチファイルの\n/pattern: の指定を読めないため、\n初期状態で開きます。\n\n" + std::string(fault);
}

std::string CommaQuestion(std::string_view field, std::string_view typed, std::string_view read,
                          bool millimetres) {
  const std::string value = std::string(read) + (millimetres ? " mm" : "");
  return std::string(field) + "の「" + std::string(typed) + "」は、\nコンマ（,）の前の " + std::string(read) +
         " と読みます\n（小数点は「.」です）。\n\n" + std::string(field) + "は " + value +
         " でよろしいですか？\n（［いいえ］で入力に戻ります）";
}

std::string FloodQuestion(std::int64_t copies, std::int64_t records, double outputBytes) {
  return "コピー " + Grouped(copies) + " 個、線・円 " + Grouped(records) + " 個、\n約 " +
         MegaOrGiga(outputBytes, true) +
         " を出力します。\njww はそのすべてを\n図面に読み込むことになります。\n\n"
         "作図しますか？（［いいえ］で設定に戻ります）";
}

}  // namespace vyrel
