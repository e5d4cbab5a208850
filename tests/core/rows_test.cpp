// The rows of a leg, against a model of the lattice of its copies written
// from the rules of rows in the line's own terms: along (s, from the base
// point towards the direction point) and across (t, from the picked line
// towards the rows' side), each copy a W x H rectangle of grid points, the
// rows H + the rows' joint apart, each row shifted by the stagger, the
// whole clipped to the area where the ends cut it.
#include "figure/rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/record_lines.h"
#include "run/output_file.h"
#include "tests/core/directions.h"
#include "tests/core/leg_output.h"

namespace vyrel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Local {
  double s = 0;
  double t = 0;
};

struct LocalSegment {
  Local from, to;
};

// The picked line and the rows' side: a point's local terms.
struct Line {
  Point from;
  Point u;      // along, unit
  Point n;      // across, unit, towards the rows
  double length = 0;

  Local ToLocal(Point p) const {
    const double x = p.x - from.x;
    const double y = p.y - from.y;
    return {x * u.x + y * u.y, x * n.x + y * n.y};
  }
};

// The box a cut keeps, in the line's terms: [sLow, sHigh] x [tLow, tHigh],
// infinite where nothing cuts.
struct Box {
  double sLow = -kInf, sHigh = kInf, tLow = -kInf, tHigh = kInf;
};

// ---- The model -----------------------------------------------------------

// 振分 as tilers lay it, over `length` with copies `size` wide and `joint`
// apart: the near sides of the copies, whole ones centred and, unless they
// fit to within two joints, one fewer and a piece at each end.
std::vector<double> Centred(double length, double size, double joint) {
  const double pitch = size + joint;
  double whole = std::floor((length + joint) / pitch + 1e-9);
  double rest = length - (whole * size + (whole - 1) * joint);
  const bool pieces = rest > 2 * joint + 1e-9;
  if (pieces) {
    whole -= 1;
    rest += pitch;
  }
  std::vector<double> sides;
  for (double m = pieces ? -1 : 0; m < (pieces ? whole + 1 : whole); ++m) sides.push_back(rest / 2 + m * pitch);
  return sides;
}

// The plain run's count over `length`.
double Plain(double length, double size, double joint) {
  return std::floor((length + joint) / (size + joint) + 0.9);
}

// Of the lattice first + k pitch (k any whole number), the copies `size`
// wide that reach inside (0, length).
std::vector<double> Inside(double first, double pitch, double size, double length, double tolerance) {
  double k = std::floor(-first / pitch) - 2;
  std::vector<double> sides;
  for (; first + k * pitch < length - tolerance; ++k) {
    if (first + k * pitch + size > tolerance) sides.push_back(first + k * pitch);
  }
  return sides;
}

struct Pattern {
  const char* what;
  std::initializer_list<int> slots;
  double w, h;
};

// Point symmetric, each of them, so that 振分 both ways draws a figure
// symmetric about the area's centre.
const Pattern kPatterns[] = {
    {"sides, diagonals and centre lines", {1, 2, 3, 4, 5, 6, 15, 16}, 300, 200},
    {"a circle in a diamond", {1, 3, 17, 18, 19, 20, 21}, 300, 300},
};

enum class Depth { None, Exact, SmallRest, LargeRest };

struct Case {
  const Pattern* pattern;
  int choice;
  double angle;
  int side;  // over an area
  Ends ends, rowEnds;
  double joint;
  Stagger stagger;
  Depth depth;
};

std::string Shown(const Case& c) {
  const char* ends[] = {"", "通常", "切断", "振分"};
  const char* depths[] = {"three rows", "rows fitting exactly", "a small rest", "a large rest"};
  return (::testing::Message() << c.pattern->what << ", base point " << c.choice << ", angle " << c.angle
                              << ", side " << c.side << ", along " << ends[static_cast<int>(c.ends)] << ", across "
                              << ends[static_cast<int>(c.rowEnds)] << ", joint " << c.joint << ", stagger 1/"
                              << static_cast<int>(c.stagger) << ", " << depths[static_cast<int>(c.depth)])
      .GetString();
}

double StaggerParts(Stagger s) { return s == Stagger::None ? 1 : static_cast<double>(static_cast<int>(s)); }

// The model's lattice: each copy's left side along and near side across.
struct ModelCopy {
  double left, near;
  std::size_t row;
};

struct Model {
  std::vector<ModelCopy> copies;
  std::size_t rows = 0;
  Box box;
  double depth = 0;
};

Model ModelOf(const Case& c, double length, double depth, int side, double tolerance) {
  const double w = c.pattern->w;
  const double h = c.pattern->h;
  const double j = c.joint;
  const double p = w + j;
  const double pa = h + j;
  // Where the base point puts row 0: its left side along, and its near side
  // across (the pattern's top lies on the left of the line).
  const double left0 = c.choice <= 3 ? 0 : -w / 2;
  // The base point's level in the pattern, 0 on its top side to 2 on its
  // bottom: the top lies level * H / 2 to its left.
  const int level = (c.choice - 1) % 3;
  const double near0 = side > 0 ? level * h / 2 - h : -level * h / 2;

  Model m;
  m.depth = depth;
  std::vector<double> nears;
  if (c.depth == Depth::None) {
    for (int r = 0; r < 3; ++r) nears.push_back(near0 + r * pa);
  } else if (c.rowEnds == Ends::Centred) {
    nears = Centred(depth, h, j);
  } else if (c.rowEnds == Ends::Cut) {
    nears = Inside(near0, pa, h, depth, tolerance);
  } else {
    // From the first row with something inside the area.
    const double first = near0 + h > tolerance ? near0 : near0 + pa;
    for (double k = 0; k < Plain(depth, h, j); ++k) nears.push_back(first + k * pa);
  }
  m.rows = nears.size();

  // Along: row 0's copies, then each row's shifted lattice.
  std::vector<double> lefts0;
  if (c.ends == Ends::Plain) {
    for (double k = 0; k < Plain(length, w, j); ++k) lefts0.push_back(left0 + k * p);
  } else if (c.ends == Ends::Cut) {
    lefts0 = Inside(left0, p, w, length, tolerance);
  } else {
    lefts0 = Centred(length, w, j);
  }
  for (std::size_t r = 0; r < nears.size(); ++r) {
    const double parts = StaggerParts(c.stagger);
    const double shift = std::fmod(static_cast<double>(r), parts) / parts * p;
    std::vector<double> lefts;
    if (shift == 0) {
      lefts = lefts0;
    } else if (c.ends == Ends::Plain) {
      for (double k = 0; k < Plain(length + (p - shift), w, j); ++k) lefts.push_back(left0 + shift - p + k * p);
    } else {
      lefts = Inside(lefts0.front() + shift, p, w, length, tolerance);
    }
    for (double left : lefts) m.copies.push_back({left, nears[r], r});
  }
  if (c.ends != Ends::Plain) {
    m.box.sLow = 0;
    m.box.sHigh = length;
  }
  if (c.depth != Depth::None && c.rowEnds != Ends::Plain) {
    m.box.tLow = 0;
    m.box.tHigh = depth;
  }
  return m;
}

// Grid point q (1 to 9) of a model copy in the line's terms: columns 1-3,
// 4-6, 7-9 from its left side; in each the pattern's top, middle, bottom.
Local GridPoint(const ModelCopy& copy, int q, double w, double h, int side) {
  const int column = (q - 1) / 3;
  const int level = (q - 1) % 3;
  const double s = copy.left + column * w / 2;
  const double t = side > 0 ? copy.near + h - level * h / 2 : copy.near + level * h / 2;
  return {s, t};
}

// The part of a segment inside the box, nothing when it lies outside or
// only touches it from outside; one lying on its edge is inside.
std::optional<LocalSegment> Clip(LocalSegment g, const Box& box, double tolerance) {
  const auto cut = [&](bool alongS, double bound, bool above) {
    const auto value = [&](Local p) { return alongS ? p.s : p.t; };
    const double a = value(g.from);
    const double b = value(g.to);
    const bool outA = above ? a < bound - tolerance : a > bound + tolerance;
    const bool outB = above ? b < bound - tolerance : b > bound + tolerance;
    if (outA && outB) return false;
    const auto at = [&](double f) {
      return Local{g.from.s + (g.to.s - g.from.s) * f, g.from.t + (g.to.t - g.from.t) * f};
    };
    const double f = (bound - a) / (b - a);
    if (outA) g.from = at(f);
    else if (outB) g.to = at(f);
    return true;
  };
  if (!cut(true, box.sLow, true) || !cut(true, box.sHigh, false) || !cut(false, box.tLow, true) ||
      !cut(false, box.tHigh, false)) {
    return std::nullopt;
  }
  if (std::max(std::fabs(g.to.s - g.from.s), std::fabs(g.to.t - g.from.t)) <= tolerance) return std::nullopt;
  return g;
}

bool InBox(Local p, const Box& box, double tolerance) {
  return p.s >= box.sLow - tolerance && p.s <= box.sHigh + tolerance && p.t >= box.tLow - tolerance &&
         p.t <= box.tHigh + tolerance;
}

// ---- What the rows write -------------------------------------------------

struct Written {
  std::vector<LocalSegment> segments;
  std::vector<Local> wholeRounds;             // the centres of whole circles
  std::vector<Local> arcCentres;              // the centres of arcs
  std::vector<Local> roundPoints;             // points along every round and arc
  std::int64_t records = 0;
  std::size_t bytes = 0;
};

Written ReadRows(const std::vector<Leg>& rows, const Line& line) {
  std::string text;
  for (const Leg& row : rows) text += LegOutput(row);
  const host::RecordFile file = host::ReadRecordFile(text);
  EXPECT_EQ(file.error, "");
  const host::Drawing& d = file.drawing;
  Written w;
  w.records = static_cast<std::int64_t>(file.records.size());
  w.bytes = text.size();
  const auto local = [&](host::Pt p) { return line.ToLocal({p.x, p.y}); };
  for (const host::Segment& g : d.segments) w.segments.push_back({local(g.from), local(g.to)});
  std::vector<host::Arc> rounds(d.arcs.begin(), d.arcs.end());
  for (const host::Arc& a : d.arcs) w.arcCentres.push_back(local(a.centre));
  for (const host::Circle& c : d.circles) {
    w.wholeRounds.push_back(local(c.centre));
    rounds.push_back({c.centre, c.radius, 0, 360, 1, 0, c.attributes});
  }
  for (const host::Arc& arc : rounds) {
    for (int i = 0; i <= 72; ++i) w.roundPoints.push_back(local(host::ArcPoint(arc, arc.start + host::ArcSweep(arc) * i / 72)));
  }
  return w;
}

bool Near(Local a, Local b, double tolerance) {
  return std::fabs(a.s - b.s) <= tolerance && std::fabs(a.t - b.t) <= tolerance;
}

// Every expected segment written once, in its own direction, and nothing
// else.
void ExpectSameSegments(std::vector<LocalSegment> expected, const std::vector<LocalSegment>& written,
                        double tolerance) {
  EXPECT_EQ(written.size(), expected.size());
  const auto before = [](const LocalSegment& a, const LocalSegment& b) { return a.from.s < b.from.s; };
  std::sort(expected.begin(), expected.end(), before);
  std::vector<bool> used(expected.size());
  int misses = 0;
  for (const LocalSegment& g : written) {
    auto it = std::lower_bound(expected.begin(), expected.end(), LocalSegment{{g.from.s - tolerance, 0}, {}}, before);
    bool found = false;
    for (; it != expected.end() && it->from.s <= g.from.s + tolerance; ++it) {
      const auto i = static_cast<std::size_t>(it - expected.begin());
      if (!used[i] && Near(it->from, g.from, tolerance) && Near(it->to, g.to, tolerance)) {
        used[i] = found = true;
        break;
      }
    }
    if (!found && ++misses <= 3) {
      ADD_FAILURE() << "a segment the lattice does not have: (" << g.from.s << ", " << g.from.t << ") to ("
                    << g.to.s << ", " << g.to.t << ")";
    }
  }
}

// The rows over every case of the table: the records are the model's
// lattice clipped to the area, segment for segment; circles whole where the
// model's lie inside, arcs only of those cut; every record inside the area
// where the ends cut it; the rows a pitch apart and shifted by the stagger;
// no 振分 end piece under half a copy; 振分 both ways symmetric about the
// area's centre; and the counts the run plans with those written.
TEST(LayOutRows, TheLatticeClippedToTheArea) {
  const Point base{1234.5, -678.25};
  std::vector<Case> cases;
  for (const Pattern& pattern : kPatterns) {
    for (int choice = 1; choice <= kBasePointChoices; ++choice) {
      for (double angle : {0.0, 16.7, 90.0, 200.0}) {
        for (Ends ends : {Ends::Plain, Ends::Cut, Ends::Centred}) {
          for (double joint : {0.0, 3.0}) {
            for (Stagger stagger : {Stagger::None, Stagger::Half, Stagger::Third}) {
              cases.push_back({&pattern, choice, angle, 0, ends, Ends::Plain, joint, stagger, Depth::None});
              for (int side : {1, -1}) {
                for (Ends rowEnds : {Ends::Plain, Ends::Cut, Ends::Centred}) {
                  for (Depth depth : {Depth::Exact, Depth::SmallRest, Depth::LargeRest}) {
                    cases.push_back({&pattern, choice, angle, side, ends, rowEnds, joint, stagger, depth});
                  }
                }
              }
            }
          }
        }
      }
    }
  }
  cases.push_back({&kPatterns[0], 2, 16.7, 1, Ends::Cut, Ends::Cut, 3, Stagger::Quarter, Depth::LargeRest});
  cases.push_back({&kPatterns[1], 4, 200, -1, Ends::Plain, Ends::Centred, 3, Stagger::Quarter, Depth::SmallRest});

  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c));
    const double w = c.pattern->w;
    const double h = c.pattern->h;
    const double j = c.joint;
    // Four copies and a small rest along, or a large one on the oblique
    // lines.
    const double rest = c.angle == 16.7 || c.angle == 200 ? 200 : 40;
    const Point to = test::Towards(base, c.angle, 4 * w + 3 * j + rest);
    const test::Heading heading = test::HeadingOf(base, to);
    const double l = heading.length;
    const double exact = 3 * h + 2 * j;
    const double depth = c.depth == Depth::Exact ? exact : c.depth == Depth::SmallRest ? exact + 20 : exact + 0.6 * h;
    const int side = c.depth == Depth::None ? (c.choice % 3 == 0 ? 1 : -1) : c.side;
    const Line line{base, heading.u, side > 0 ? Point{-heading.u.y, heading.u.x} : Point{heading.u.y, -heading.u.x}, l};
    const double tolerance = 1e-7;

    SwitchStates switches{};
    for (int slot : c.pattern->slots) switches[static_cast<std::size_t>(slot)] = 1;
    LegOptions options{w, h, 1, switches, c.choice, c.ends, j};
    options.rowEnds = c.rowEnds;
    options.rowJoint = j;
    options.rowCount = 3;
    options.stagger = c.stagger;
    const std::optional<AreaDepth> area =
        c.depth == Depth::None ? std::nullopt : std::optional<AreaDepth>(AreaDepth{depth, side});
    const std::optional<std::vector<Leg>> rows = LayOutRows(options, base, to, area);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(RowCountOf(options, base, to, area), static_cast<double>(rows->size()));

    const Model model = ModelOf(c, l, depth, side, tolerance);
    ASSERT_EQ(rows->size(), model.rows);
    std::vector<LocalSegment> expected;
    std::vector<Local> wholeRounds;
    std::vector<Local> cutRounds;
    for (const ModelCopy& copy : model.copies) {
      for (std::size_t slot = 1; slot <= kSegmentSlots; ++slot) {
        if (switches[slot] != 1) continue;
        const LocalSegment g{GridPoint(copy, SegmentTable[slot].from, w, h, side),
                             GridPoint(copy, SegmentTable[slot].to, w, h, side)};
        if (const std::optional<LocalSegment> piece = Clip(g, model.box, tolerance)) expected.push_back(*piece);
      }
      if (switches[kCircleSlot] == 1) {
        const Local centre = GridPoint(copy, kCentrePoint, w, h, side);
        const double r = w / 2;
        // Whole when every point of it lies in the box, cut when some lie
        // well inside and some outside, else nothing.
        bool inside = true;
        bool some = false;
        for (int i = 0; i < 360; ++i) {
          const double a = test::Radians(i);
          const Local p{centre.s + r * std::cos(a), centre.t + r * std::sin(a)};
          inside = inside && InBox(p, model.box, tolerance);
          some = some || InBox(p, model.box, -1e-3);
        }
        const bool outside = !some;
        if (inside) wholeRounds.push_back(centre);
        else if (!outside) cutRounds.push_back(centre);
      }
    }

    const Written written = ReadRows(*rows, line);
    ExpectSameSegments(expected, written.segments, tolerance);

    // The rounds: whole where the model's lie inside, arcs only of those cut
    // and of each of them, every point of them inside the box.
    const auto sameCentres = [&](std::vector<Local> a, std::vector<Local> b) {
      const auto order = [](Local x, Local y) { return x.s < y.s - 1e-6 || (!(y.s < x.s - 1e-6) && x.t < y.t); };
      std::sort(a.begin(), a.end(), order);
      std::sort(b.begin(), b.end(), order);
      a.erase(std::unique(a.begin(), a.end(), [&](Local x, Local y) { return Near(x, y, tolerance); }), a.end());
      b.erase(std::unique(b.begin(), b.end(), [&](Local x, Local y) { return Near(x, y, tolerance); }), b.end());
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Near(a[i], b[i], tolerance)) return false;
      }
      return true;
    };
    EXPECT_EQ(written.wholeRounds.size(), wholeRounds.size());
    EXPECT_TRUE(sameCentres(written.wholeRounds, wholeRounds)) << "the whole circles";
    EXPECT_TRUE(sameCentres(written.arcCentres, cutRounds)) << "the circles cut";
    for (const Local& p : written.roundPoints) {
      ASSERT_TRUE(InBox(p, model.box, tolerance)) << "a round reaches out to (" << p.s << ", " << p.t << ")";
    }
    // Inside the area both ways for 切断 and 振分: the box is the area.
    for (const LocalSegment& g : written.segments) {
      ASSERT_TRUE(InBox(g.from, model.box, tolerance) && InBox(g.to, model.box, tolerance))
          << "a segment reaches out: (" << g.from.s << ", " << g.from.t << ") to (" << g.to.s << ", " << g.to.t << ")";
    }

    // The counts and the bound the run plans with.
    double records = 0;
    double most = 0;
    for (const Leg& row : *rows) {
      records += LegRecordCount(row);
      most += MostLegBytes(row, kWidestNumber, kBlockEnd.size());
    }
    EXPECT_EQ(records, static_cast<double>(written.records));
    EXPECT_LE(static_cast<double>(written.bytes), most);

    // Pitch: copies W + joint apart along, rows H + joint apart across,
    // each row's lattice row 0's shifted by the stagger.
    const double parts = StaggerParts(c.stagger);
    for (std::size_t r = 0; r < rows->size(); ++r) {
      const Leg& row = (*rows)[r];
      if (row.copyCount < 1) continue;
      const PointTable first = CopyFigure(row.placed, 1, row.step);
      const Local corner = line.ToLocal(first[side > 0 ? 3 : 1]);  // its left side's near end
      if (row.copyCount > 1) {
        const Local next = line.ToLocal(CopyFigure(row.placed, 2, row.step)[side > 0 ? 3 : 1]);
        EXPECT_NEAR(next.s - corner.s, w + j, tolerance);
        EXPECT_NEAR(next.t, corner.t, tolerance);
      }
      if (r == 0) continue;
      const Local before = line.ToLocal(CopyFigure((*rows)[r - 1].placed, 1, row.step)[side > 0 ? 3 : 1]);
      const Local row0 = line.ToLocal(CopyFigure((*rows)[0].placed, 1, row.step)[side > 0 ? 3 : 1]);
      EXPECT_NEAR(corner.t - before.t, h + j, tolerance) << "row " << r;
      const double shift = std::fmod(static_cast<double>(r), parts) / parts * (w + j);
      const double lattice = (corner.s - row0.s - shift) / (w + j);
      EXPECT_NEAR(lattice, std::round(lattice), tolerance) << "row " << r << " off its lattice";
    }

    // 振分: no end piece under half a copy, along and across.
    if (c.ends == Ends::Centred && c.stagger == Stagger::None) {
      for (const Leg& row : *rows) {
        if (row.copyCount < 2) continue;
        const double firstLeft = line.ToLocal(CopyFigure(row.placed, 1, row.step)[1]).s;
        const double lastLeft = line.ToLocal(CopyFigure(row.placed, row.copyCount, row.step)[1]).s;
        EXPECT_GE(std::min(firstLeft + w, w), w / 2 - tolerance) << "the first piece";
        EXPECT_GE(std::min(l - lastLeft, w), w / 2 - tolerance) << "the last piece";
      }
    }
    if (area && c.rowEnds == Ends::Centred && rows->size() >= 2) {
      const auto nearSide = [&](const Leg& row) {
        const PointTable p = CopyFigure(row.placed, 1, row.step);
        return std::min(line.ToLocal(p[1]).t, line.ToLocal(p[3]).t);
      };
      EXPECT_GE(std::min(nearSide(rows->front()) + h, h), h / 2 - tolerance) << "the first row";
      EXPECT_GE(std::min(depth - nearSide(rows->back()), h), h / 2 - tolerance) << "the last row";
    }
    // 振分 both ways: the records symmetric about the area's centre.
    if (area && c.ends == Ends::Centred && c.rowEnds == Ends::Centred && c.stagger == Stagger::None) {
      std::vector<LocalSegment> mirrored;
      for (const LocalSegment& g : written.segments) {
        mirrored.push_back({{l - g.to.s, depth - g.to.t}, {l - g.from.s, depth - g.from.t}});
      }
      std::vector<LocalSegment> undirected;
      for (const LocalSegment& g : written.segments) {
        const bool forward = g.from.s < g.to.s - tolerance || (std::fabs(g.from.s - g.to.s) <= tolerance && g.from.t < g.to.t);
        undirected.push_back(forward ? g : LocalSegment{g.to, g.from});
      }
      for (LocalSegment& g : mirrored) {
        const bool forward = g.from.s < g.to.s - tolerance || (std::fabs(g.from.s - g.to.s) <= tolerance && g.from.t < g.to.t);
        if (!forward) g = {g.to, g.from};
      }
      ExpectSameSegments(undirected, mirrored, tolerance);
    }
  }
}

// Row 0 on the picked line is the leg the two-point run lays, to the byte,
// with every option along: alone, among further rows, and over an area
// under 通常 and 切断 across where it lies inside.
TEST(LayOutRows, RowZeroIsTheLegOfThePickedLine) {
  const Point from{-40.5, 25.25};
  for (Ends ends : {Ends::Plain, Ends::Cut, Ends::Centred}) {
    for (int choice = 1; choice <= kBasePointChoices; ++choice) {
      for (const bool extras : {false, true}) {
        for (double angle : {0.0, 16.7, 90.0, 200.0}) {
          SCOPED_TRACE(::testing::Message() << "ends " << static_cast<int>(ends) << ", base point " << choice
                                            << (extras ? ", joined, closed, a joint" : "") << ", angle " << angle);
          LegOptions options = LegOptionsOf({1, 2, 3, 4, 5, 15, 16, 21}, 300, 200, choice, ends, extras ? 3 : 0, extras);
          options.cutLines = extras;
          const Point to = test::Towards(from, angle, 1234.5);
          const std::optional<Leg> leg = LayOutLeg(options, from, to);
          ASSERT_TRUE(leg.has_value());
          const std::string today = LegOutput(*leg);
          // The side on which row 0 lies wholly: the pattern's bottom for
          // the top row of base points, its top for the bottom row.
          const int level = (choice - 1) % 3;
          std::vector<std::pair<std::string, std::optional<AreaDepth>>> runs = {{"alone", std::nullopt},
                                                                                 {"among three", std::nullopt}};
          if (level != 1) {
            const int side = level == 0 ? -1 : 1;
            for (Ends rowEnds : {Ends::Plain, Ends::Cut}) {
              runs.push_back({rowEnds == Ends::Plain ? "通常 across" : "切断 across", AreaDepth{650.5, side}});
            }
          }
          for (std::size_t r = 0; r < runs.size(); ++r) {
            SCOPED_TRACE(runs[r].first);
            LegOptions rowOptions = options;
            rowOptions.rowCount = r == 0 ? 1 : 3;
            rowOptions.rowEnds = r == 3 ? Ends::Cut : Ends::Plain;
            rowOptions.stagger = Stagger::Half;
            rowOptions.rowJoint = 5;
            const std::optional<std::vector<Leg>> rows = LayOutRows(rowOptions, from, to, runs[r].second);
            ASSERT_TRUE(rows.has_value());
            ASSERT_EQ(rows->size(), r == 0 ? 1u : r == 1 ? 3u : 4u);
            EXPECT_EQ(LegOutput(rows->front()), today);
          }
        }
      }
    }
  }
}

// Copy mode keeps its typed count in every row and uniform along its W and
// its count, a stagger shifting each row without changing them; uniform
// across makes H as wide as W, so that the rows lie W + the rows' joint
// apart.
TEST(LayOutRows, EveryRowHasRowZerosWidthAndCount) {
  const struct {
    const char* what;
    int mode;  // kCopySlot, kAlongSlot or kAcrossSlot
    std::int64_t copies;
    double width, height;  // as laid
  } cases[] = {
      {"copy mode", kCopySlot, 3, 300, 200},
      {"uniform along", kAlongSlot, 4, (1234.5 - 3 * 3) / 4, 200},
      {"uniform across", kAcrossSlot, 4, 300, 300},
  };
  const Point from{10, -20};
  for (const auto& c : cases) {
    for (Stagger stagger : {Stagger::None, Stagger::Third}) {
      if (c.mode == kAcrossSlot && stagger != Stagger::None) continue;
      SCOPED_TRACE(::testing::Message() << c.what << (stagger == Stagger::None ? "" : ", staggered"));
      LegOptions options = LegOptionsOf({1, 2, 3, 4}, 300, 200, 1, Ends::Plain, 3, false);
      options.switches[static_cast<std::size_t>(c.mode)] = 1;
      options.typedCopies = 2.5;
      options.rowCount = 3;
      options.rowJoint = 7;
      options.stagger = stagger;
      const Point to = test::Towards(from, 16.7, 1234.5);
      const test::Heading heading = test::HeadingOf(from, to);
      const Line line{from, heading.u, {heading.u.y, -heading.u.x}, heading.length};
      const std::optional<std::vector<Leg>> rows = LayOutRows(options, from, to, std::nullopt);
      ASSERT_TRUE(rows && rows->size() == 3);
      for (std::size_t r = 0; r < rows->size(); ++r) {
        const Leg& row = (*rows)[r];
        EXPECT_EQ(row.copyCount, c.copies) << "row " << r;
        EXPECT_EQ(row.repeatCount, (*rows)[0].repeatCount) << "row " << r;
        const PointTable first = CopyFigure(row.placed, 1, row.step);
        const Local topLeft = line.ToLocal(first[1]);
        EXPECT_NEAR(line.ToLocal(first[7]).s - topLeft.s, c.width, 1e-9);
        EXPECT_NEAR(line.ToLocal(first[3]).t - topLeft.t, c.height, 1e-9);
        const double shift = stagger == Stagger::None ? 0 : static_cast<double>(r % 3) / 3 * (c.width + 3);
        EXPECT_NEAR(topLeft.s, shift, 1e-9) << "row " << r;
        EXPECT_NEAR(topLeft.t, static_cast<double>(r) * (c.height + 7), 1e-9) << "row " << r;
      }
    }
  }
}

// The depth and the side of the third point; on the line, no area.
TEST(AreaDepthOf, TheThirdPointsDistanceAndSide) {
  const Point from{100, 200};
  const Point to{400, 600};  // 500 long, along (0.6, 0.8)
  const struct {
    Point third;
    std::optional<AreaDepth> expected;
  } cases[] = {
      {{100 - 0.8 * 250, 200 + 0.6 * 250}, AreaDepth{250, 1}},
      {{400 + 0.8 * 75, 600 - 0.6 * 75}, AreaDepth{75, -1}},
      {{700, 1000}, std::nullopt},  // on the line beyond the direction point
      {{100, 200}, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<AreaDepth> got = AreaDepthOf(from, to, c.third);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.third.x << ", " << c.third.y;
    if (!got) continue;
    EXPECT_NEAR(got->depth, c.expected->depth, 1e-9);
    EXPECT_EQ(got->side, c.expected->side);
  }
}

// The edges: an area too shallow for a row under 通常 lays none; one
// shallower than a copy under 振分, one row's middle cut at both lines, and
// under 切断 the one row cut at the third point's line; rows beyond the
// range of doubles, nothing.
TEST(LayOutRows, ShallowAreasAndRowsBeyondRange) {
  const Point from{0, 0};
  const Point to{1000, 0};
  LegOptions options = LegOptionsOf({1, 2, 3, 4}, 300, 200, 1, Ends::Cut, 0, false);
  options.rowEnds = Ends::Plain;
  const std::optional<std::vector<Leg>> none = LayOutRows(options, from, to, AreaDepth{15, -1});
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty()) << "under a tenth of a row";
  EXPECT_EQ(RowCountOf(options, from, to, AreaDepth{15, -1}), 0.0);

  for (Ends rowEnds : {Ends::Centred, Ends::Cut}) {
    SCOPED_TRACE(rowEnds == Ends::Centred ? "振分" : "切断");
    options.rowEnds = rowEnds;
    const std::optional<std::vector<Leg>> rows = LayOutRows(options, from, to, AreaDepth{150, -1});
    ASSERT_TRUE(rows && rows->size() == 1);
    const Leg& row = rows->front();
    ASSERT_TRUE(row.cut && row.cutEvery);
    // Base point 1 with the rows to the right: the row hangs below the line.
    const PointTable first = CopyFigure(row.placed, 1, row.step);
    const double top = rowEnds == Ends::Centred ? -(150 - 200) / 2.0 : 0;
    EXPECT_NEAR(first[1].y, top, 1e-9);
    const host::RecordFile file = host::ReadRecordFile(LegOutput(row));
    for (const host::Segment& g : file.drawing.segments) {
      EXPECT_TRUE(g.from.y <= 1e-9 && g.from.y >= -150 - 1e-9 && g.to.y <= 1e-9 && g.to.y >= -150 - 1e-9);
    }
  }

  options.rowEnds = Ends::Plain;
  options.height = 1e306;
  options.rowCount = 1000;
  EXPECT_FALSE(LayOutRows(options, from, to, std::nullopt).has_value());
  options.height = 1e307;
  EXPECT_FALSE(LayOutRows(options, from, to, AreaDepth{1.75e308, 1}).has_value());
}

}  // namespace
}  // namespace vyrel
