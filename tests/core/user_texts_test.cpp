/*
 * Pins the exact Japanese text of two messages about large output, one asking whether to go on and
 * one warning of a full disk, so a change of wording, line breaks or size rounding in either has
 * to be made here too.
 */
#include "run/user_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vyrel {
namespace {

TEST(FloodQuestion, CopiesRecordsAndSize) {
  constexpr double kMiB = 1024.0 * 1024.0;
  // Sizes count 1,048,576 bytes to the MB and round up to a tenth: 1.2e6 bytes is about 1.14 MB
  // and must read 1.2, where rounding to nearest would give 1.1.
  const struct {
    std::int64_t copies, records;
    double bytes;
    const char* text;
  } cases[] = {
      {1000000, 9000000, 221.25 * kMiB,
       "コピー 1,000,000 個、線・円 9,000,000 個、\n約 221.3 MB を出力します。\n"
       "jww はそのすべてを\n図面に読み込むことになります。\n\n作図しますか？（［いいえ］で設定に戻ります）"},
      {100001, 100001, 1.2e6,
       "コピー 100,001 個、線・円 100,001 個、\n約 1.2 MB を出力します。\n"
       "jww はそのすべてを\n図面に読み込むことになります。\n\n作図しますか？（［いいえ］で設定に戻ります）"},
      {12345678, 259259238, 3.5 * 1024 * kMiB,
       "コピー 12,345,678 個、線・円 259,259,238 個、\n約 3.5 GB を出力します。\n"
       "jww はそのすべてを\n図面に読み込むことになります。\n\n作図しますか？（［いいえ］で設定に戻ります）"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloodQuestion(c.copies, c.records, c.bytes), c.text) << c.copies;
}

TEST(NoRoomWarning, SizesInMegaOrGigabytes) {
  constexpr double kMiB = 1024.0 * 1024.0;
  // The unit follows the size before rounding: 1023.95 MB is still under 1 GB, so it reads 1024.0
  // MB and not 1.0 GB.
  const struct {
    double output;
    std::uint64_t free;
    const char* outputText;
    const char* freeText;
  } cases[] = {
      {59, 0, "0.1 MB", "0.0 MB"},                // the output rounded up, the free space down
      {1.5 * kMiB, 1572863, "1.5 MB", "1.4 MB"},  // exact tenths stay as they are
      {1.51 * kMiB, 1600000, "1.6 MB", "1.5 MB"},
      {1023.95 * kMiB, 0, "1024.0 MB", "0.0 MB"},
      {3435973836, 1610612736, "3.2 GB", "1.5 GB"},  // just under 3.2 GB, and 1.5 GB
      {8.7e13, 512 * 1024 * 1024, "81025.1 GB", "512.0 MB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NoRoomWarning(c.output, c.free),
              std::string("出力（最大 ") + c.outputText + "）が\nディスクの空き容量（" + c.freeText +
                  "）に\n収まらないおそれがあります。\n幅とコピー回数を確かめるか、\nディスクの空きを増やしてください。")
        << c.output;
  }
}

}  // namespace
}  // namespace vyrel
