#include "run/copy_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "run/output_file.h"
#include "tests/core/reference_records.h"

namespace vyrel {
namespace {

struct Drawing {
  PointTable frame;
  Point step;
  SwitchStates switches;
  double w, h, angle;
};

// The default pattern on an oblique line, where no two coordinates are alike.
Drawing ObliqueDrawing() {
  Drawing r{PlaceFigure(BuildFramePoints(100, 50, 2), 2, 12.5, -40, 16.7), {95.78, 28.73}, {}, 100,
            50, 16.7};
  for (int slot : {1, 2, 3, 4, 5, 6, 15, 16, 21}) r.switches[static_cast<std::size_t>(slot)] = 1;
  return r;
}

// temp.txt's text for copies 1 to count, copy by copy by the reference writer.
std::string CopyByCopy(const Drawing& r, std::int64_t count) {
  std::string text;
  for (std::int64_t k = 1; k <= count; ++k) {
    text += reference::CopyBlock(CopyFigure(r.frame, k, r.step), r.switches, r.w, r.h, r.angle);
    text.append(kBlockEnd);
  }
  return text;
}

// Whatever the number of workers, the batches come in the order of the copies,
// end where the copies end, and hold the same bytes as the copies one by one:
// for one copy, a part of a batch, a few batches, and so many that every
// buffer is used again several times.
TEST(CopyBlocks, BatchesInOrderHoldEveryCopyOnce) {
  const Drawing r = ObliqueDrawing();
  for (std::int64_t count : {1, 2, 50, 300, 5000}) {
    const std::string expected = CopyByCopy(r, count);
    const LegPlan plan = PlanLeg(r.switches, r.w, r.h, r.angle, count, false);
    for (unsigned workers : {0u, 1u, 2u, 4u, 16u}) {
      SCOPED_TRACE(::testing::Message() << count << " copies, " << workers << " workers");
      CopyBlocks blocks(LegOf(r.frame, r.step, plan), workers);
      std::string text;
      std::int64_t last = 0;
      while (last < count) {
        const CopyBatch batch = blocks.Next();
        ASSERT_GT(batch.last, last);
        last = batch.last;
        text.append(batch.text);
      }
      EXPECT_EQ(last, count);
      EXPECT_EQ(text, expected);
    }
  }
}

// Joined, the batches of copies and then of joined lines hold the leg's
// records as written in one go, whatever the number of workers: with pairs
// across every boundary, so that the joined lines fill many batches, and
// with copies between that write nothing of their own.
TEST(CopyBlocks, JoinedBatchesHoldTheLegAsInOneGo) {
  const Drawing r = ObliqueDrawing();
  SwitchStates withPairs = r.switches;
  for (int slot : {7, 8, 9, 10, 17, 18, 19, 20}) withPairs[static_cast<std::size_t>(slot)] = 1;
  SwitchStates onlyPairs{};
  for (int slot : {7, 9}) onlyPairs[static_cast<std::size_t>(slot)] = 1;
  for (const SwitchStates& switches : {withPairs, onlyPairs}) {
    for (std::int64_t count : {2, 3, 5000}) {
      const LegPlan plan = PlanLeg(switches, r.w, r.h, r.angle, count, true);
      ASSERT_TRUE(plan.joined);
      NumberTextCache texts;
      std::string expected;
      AppendLegCopies(expected, LegOf(r.frame, r.step, plan), 1, count, kBlockEnd, texts);
      AppendJoinedLines(expected, LegOf(r.frame, r.step, plan), 1, JoinedLineCount(plan), kBlockEnd, texts);
      for (unsigned workers : {0u, 1u, 4u}) {
        SCOPED_TRACE(::testing::Message() << count << " copies, " << workers << " workers");
        CopyBlocks blocks(LegOf(r.frame, r.step, plan), workers);
        std::string text;
        std::int64_t last = 0;
        while (last < LegItemCount(plan)) {
          const CopyBatch batch = blocks.Next();
          ASSERT_GT(batch.last, last);
          last = batch.last;
          text.append(batch.text);
        }
        EXPECT_EQ(last, LegItemCount(plan));
        EXPECT_EQ(text, expected);
      }
    }
  }
}

// A leg whose ends are cut, long enough for many batches: its first and its
// last copy cut and every copy between whole, whatever the workers, as
// AppendLegCopy gives them copy by copy.
TEST(CopyBlocks, ACutLegCutsItsFirstAndLastCopy) {
  SwitchStates switches{};
  for (int slot : {1, 2, 3, 4, 5, 6, 15, 16, 21}) switches[static_cast<std::size_t>(slot)] = 1;
  const std::optional<Leg> leg =
      LayOutLeg({100, 50, 1, switches, 5, Ends::Centred, 3}, {12.5, -40}, {150012.5, 45000});
  ASSERT_TRUE(leg.has_value());
  std::string expected;
  NumberTextCache texts;
  for (std::int64_t k = 1; k <= leg->copyCount; ++k) {
    AppendLegCopy(expected, *leg, k, texts);
    expected.append(kBlockEnd);
  }
  // The two ends differ from their uncut copies: the leg's ends are cut.
  for (std::int64_t k : {std::int64_t{1}, leg->copyCount}) {
    std::string cut;
    std::string whole;
    AppendLegCopy(cut, *leg, k, texts);
    AppendCopyBlock(whole, CopyFigure(leg->placed, k, leg->step), CopyPlanOf(leg->plan, k), texts);
    EXPECT_NE(cut, whole) << "copy " << k;
  }
  for (unsigned workers : {0u, 3u}) {
    SCOPED_TRACE(::testing::Message() << workers << " workers");
    CopyBlocks blocks(*leg, workers);
    std::string text;
    for (std::int64_t last = 0; last < leg->copyCount;) {
      const CopyBatch batch = blocks.Next();
      last = batch.last;
      text.append(batch.text);
    }
    EXPECT_TRUE(text == expected);
  }
}

// A run given up after its first batch, as after a failed write or a cancel,
// ends at once: the destructor stops the workers wherever they are and
// returns, without building the 2^40 copies that are left. (A destructor that
// waited for them would never return; the test gives it a minute.)
TEST(CopyBlocks, GivenUpHalfWayTheDestructorReturns) {
  const Drawing r = ObliqueDrawing();
  const LegPlan plan = PlanLeg(r.switches, r.w, r.h, r.angle, std::int64_t{1} << 40, false);
  for (unsigned workers : {1u, 4u}) {
    SCOPED_TRACE(::testing::Message() << workers << " workers");
    auto givenUp = std::async(std::launch::async, [&] {
      CopyBlocks blocks(LegOf(r.frame, r.step, plan), workers);
      return blocks.Next().last;
    });
    ASSERT_EQ(givenUp.wait_for(std::chrono::minutes(1)), std::future_status::ready)
        << "the destructor did not stop the workers";
    EXPECT_LT(givenUp.get(), std::int64_t{1} << 40);
  }
}

// Two threads handing a buffer to and fro, as a worker and the writer do,
// never both wait, as they do now and then under wine with the semaphores of
// GCC 12's libstdc++ (see Semaphore; the test gives the hand-offs a minute).
TEST(Semaphore, HandOffsNeverStall) {
  constexpr int kHandOffs = 3000;
  auto handOffs = std::async(std::launch::async, [] {
    Semaphore free(1);
    Semaphore full(0);
    int built = 0;
    std::thread worker([&] {
      for (int i = 0; i < kHandOffs; ++i) {
        free.acquire();
        ++built;
        full.release();
      }
    });
    int taken = 0;
    for (int i = 0; i < kHandOffs; ++i) {
      full.acquire();
      taken = built;
      free.release();
    }
    worker.join();
    return taken;
  });
  ASSERT_EQ(handOffs.wait_for(std::chrono::minutes(1)), std::future_status::ready) << "the hand-offs stalled";
  EXPECT_EQ(handOffs.get(), kHandOffs);
}

// The bytes of a leg's records, written in chunks of copies and then of
// joined lines, as the run writes them.
double WrittenBytes(const Drawing& r, const LegPlan& plan) {
  const Leg leg = LegOf(r.frame, r.step, plan);
  constexpr std::int64_t kChunk = 1000;
  NumberTextCache texts;
  std::string text;
  double bytes = 0;
  for (std::int64_t k = 1; k <= leg.copyCount; k += kChunk) {
    text.clear();
    AppendLegCopies(text, leg, k, std::min(leg.copyCount, k + kChunk - 1), kBlockEnd, texts);
    bytes += static_cast<double>(text.size());
  }
  const std::int64_t lines = JoinedLineCount(plan);
  for (std::int64_t n = 1; n <= lines; n += kChunk) {
    text.clear();
    AppendJoinedLines(text, leg, n, std::min(lines, n + kChunk - 1), kBlockEnd, texts);
    bytes += static_cast<double>(text.size());
  }
  return bytes;
}

// The size a run's question gives comes close to the bytes then written, also
// where the coordinates' texts grow along the run or differ from copy to copy:
// runs from the origin along +x with a width of many digits, on an oblique
// line, and with the circle alone. Joined, it counts the records actually
// written: the copies' shorter blocks and the joined lines after them, also
// where the pairs make a joined line for every boundary. Up to 1024 copies
// and lines, exactly.
TEST(EstimatedOutputBytes, CloseToTheOutput) {
  const Drawing oblique = ObliqueDrawing();
  Drawing withPairs = oblique;
  for (int slot : {7, 8, 9, 10, 17, 18, 19, 20}) withPairs.switches[static_cast<std::size_t>(slot)] = 1;
  Drawing fine = oblique;
  fine.step = {0.0957826285221151, 0.0287361004185724};
  fine.frame = PlaceFigure(BuildFramePoints(0.1, 0.05, 2), 2, 12.5, -40, 16.7);
  fine.w = 0.1;
  fine.h = 0.05;
  Drawing alongX{PlaceFigure(BuildFramePoints(0.001, 50, 2), 2, 0, 0, 0), {0.001, 0}, {}, 0.001, 50, 0};
  alongX.switches[15] = 1;
  Drawing circle{PlaceFigure(BuildFramePoints(0.37, 0.37, 5), 5, -3, 1000, 0), {0.37, 0}, {}, 0.37, 0.37, 0};
  circle.switches[21] = 1;
  const struct {
    const char* what;
    const Drawing& drawing;
    std::int64_t copies;
    bool joined;
  } cases[] = {
      {"oblique, the default pattern", fine, 200000, false},
      {"along +x from the origin, one segment", alongX, 1000000, false},
      {"the circle alone", circle, 300000, false},
      {"a few copies, counted exactly", fine, 1000, false},
      {"joined, oblique, the default pattern", oblique, 200000, true},
      {"joined, oblique, with the pairs across every boundary", withPairs, 200000, true},
      {"joined, a few copies, counted exactly", oblique, 1000, true},
  };
  for (const auto& c : cases) {
    const Drawing& r = c.drawing;
    const LegPlan leg = PlanLeg(r.switches, r.w, r.h, r.angle, c.copies, c.joined);
    ASSERT_EQ(leg.joined, c.joined) << c.what;
    const double estimate = EstimatedOutputBytes(LegOf(r.frame, r.step, leg), kBlockEnd);
    EXPECT_NEAR(estimate / WrittenBytes(r, leg), 1, c.copies <= 1024 ? 0 : 0.02) << c.what;
  }
}

// Over many rows the estimate samples a thousand or so copies of all of them
// together and still comes close to the bytes written, where the rows' texts
// differ from row to row (squares along +x from the origin, row r at
// y = -1.37 r: "0", "-1.37", "-137", ...), joined and not; the bound holds
// them and the count is the records written.
TEST(EstimatedOutputBytes, OverManyRowsCloseToTheOutput) {
  SwitchStates squares{};
  for (int slot : {1, 2, 3, 4, 16}) squares[static_cast<std::size_t>(slot)] = 1;
  for (bool joined : {false, true}) {
    SCOPED_TRACE(joined ? "joined" : "one by one");
    std::vector<Leg> rows;
    for (int row = 0; row < 400; ++row) {
      const PointTable placed = PlaceFigure(BuildFramePoints(1, 1.37, 1), 1, 0, -1.37 * row, 0);
      rows.push_back(LegOf(placed, {1, 0}, PlanLeg(squares, 1, 1.37, 0, 2500, joined)));
    }
    double bytes = 0;
    double records = 0;
    for (const Leg& row : rows) {
      CopyBlocks blocks(row, 0);
      for (std::int64_t b = 0; b < blocks.BatchCount(); ++b) {
        const std::string_view text = blocks.Next().text;
        bytes += static_cast<double>(text.size());
        for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) records += text[at] != '\r';
      }
    }
    EXPECT_NEAR(EstimatedOutputBytes(std::span<const Leg>(rows), kBlockEnd) / bytes, 1, 0.02);
    EXPECT_LE(bytes, MostRowsBytes(rows, kWidestNumber, kBlockEnd.size()));
    EXPECT_EQ(records, RowsRecordCount(rows));
  }
}

}  // namespace
}  // namespace vyrel
