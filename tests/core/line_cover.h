// What the tests of joined lines hold an output to: read back as records,
// the segment records of one output draw the same points as another's, each
// straight line once, with their ends as the copies write them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figure/figure.h"
#include "host/record_lines.h"

namespace vyrel {

// An output read back: its segment records with their ends as numbers and as
// the texts written, and its circle and ellipse records as they stand.
struct SegmentLine {
  Point from, to;
  std::string fromText, toText;
};

struct ReadBack {
  std::vector<SegmentLine> segments;
  std::vector<std::string> rounds;
  std::int64_t records = 0;
};

// Read as the host reads it (host/record_lines.h): every line must be a
// record, or the empty line that ends a block.
inline ReadBack ReadRecords(std::string_view text) {
  const host::RecordFile file = host::ReadRecordFile(text);
  EXPECT_EQ(file.error, "");
  ReadBack r;
  r.records = static_cast<std::int64_t>(file.records.size());
  std::size_t segment = 0;
  for (const std::string_view line : file.records) {
    if (line.starts_with("ci ")) {
      r.rounds.emplace_back(line);
      continue;
    }
    const host::Segment& s = file.drawing.segments[segment++];
    const std::vector<std::string_view> fields = host::SplitFields(line);
    r.segments.push_back({{s.from.x, s.from.y},
                          {s.to.x, s.to.y},
                          std::string(fields[0]) + " " + std::string(fields[1]),
                          std::string(fields[2]) + " " + std::string(fields[3])});
  }
  return r;
}

inline constexpr double kTolerance = 1e-9;

inline double Length(const SegmentLine& s) { return std::hypot(s.to.x - s.from.x, s.to.y - s.from.y); }

// How far along s, from its start, the foot of p lies.
inline double Along(Point p, const SegmentLine& s) {
  const double dx = s.to.x - s.from.x;
  const double dy = s.to.y - s.from.y;
  return ((p.x - s.from.x) * dx + (p.y - s.from.y) * dy) / Length(s);
}

// How far p lies from the straight line through s.
inline double OffLine(Point p, const SegmentLine& s) {
  const double dx = s.to.x - s.from.x;
  const double dy = s.to.y - s.from.y;
  return std::fabs((p.x - s.from.x) * dy - (p.y - s.from.y) * dx) / Length(s);
}

inline double Distance(Point p, const SegmentLine& s) {
  const double t = std::clamp(Along(p, s), 0.0, Length(s));
  const double along = t / Length(s);
  return std::hypot(s.from.x + (s.to.x - s.from.x) * along - p.x,
                    s.from.y + (s.to.y - s.from.y) * along - p.y);
}

inline bool Within(const SegmentLine& piece, const SegmentLine& line) {
  return Distance(piece.from, line) <= kTolerance && Distance(piece.to, line) <= kTolerance;
}

inline std::string Shown(const SegmentLine& s) { return s.fromText + " " + s.toText; }

// Every segment of the copies lies on a joined record, and every joined
// record is covered end to end by segments of the copies: both draw the
// same points.
inline void ExpectSameCover(const ReadBack& copies, const ReadBack& joined) {
  for (const SegmentLine& piece : copies.segments) {
    const bool covered = std::any_of(joined.segments.begin(), joined.segments.end(),
                                     [&](const SegmentLine& line) { return Within(piece, line); });
    EXPECT_TRUE(covered) << "no joined record covers " << Shown(piece);
  }
  for (const SegmentLine& line : joined.segments) {
    std::vector<std::pair<double, double>> spans;
    for (const SegmentLine& piece : copies.segments) {
      if (!Within(piece, line)) continue;
      const double a = Along(piece.from, line);
      const double b = Along(piece.to, line);
      spans.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(spans.begin(), spans.end());
    double reached = 0;
    for (const auto& [start, end] : spans) {
      if (start > reached + kTolerance) break;
      reached = std::max(reached, end);
    }
    EXPECT_GE(reached, Length(line) - kTolerance)
        << "the copies do not draw all of " << Shown(line) << " (up to " << reached << ")";
  }
}

// No two records on one straight line overlap or meet end to end.
inline void ExpectEachLineOnce(const ReadBack& joined) {
  const std::vector<SegmentLine>& s = joined.segments;
  for (std::size_t i = 0; i < s.size(); ++i) {
    for (std::size_t j = i + 1; j < s.size(); ++j) {
      if (OffLine(s[j].from, s[i]) > kTolerance || OffLine(s[j].to, s[i]) > kTolerance) continue;
      const double a = Along(s[j].from, s[i]);
      const double b = Along(s[j].to, s[i]);
      const double gap = std::max(std::min(a, b) - Length(s[i]), -std::max(a, b));
      EXPECT_GT(gap, kTolerance) << Shown(s[i]) << " and " << Shown(s[j]) << " on one line";
    }
  }
}

// Every end of a joined record is, to the byte, an end that a copy writes.
inline void ExpectEndsAsTheCopiesWriteThem(const ReadBack& copies, const ReadBack& joined) {
  std::set<std::string> ends;
  for (const SegmentLine& s : copies.segments) ends.insert({s.fromText, s.toText});
  for (const SegmentLine& s : joined.segments) {
    EXPECT_TRUE(ends.contains(s.fromText)) << s.fromText << " of " << Shown(s);
    EXPECT_TRUE(ends.contains(s.toText)) << s.toText << " of " << Shown(s);
  }
}

}  // namespace vyrel
