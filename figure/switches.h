// The pattern as the dialog's switches and option buttons choose it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vyrel {

// Slot N (1 to 24) holds the value, 0 or 1, of check box N; slot 0 unused.
// Slots 1 to 20 are the segments of SegmentTable, the rest these switches:
using SwitchStates = std::array<std::int16_t, 25>;
inline constexpr std::size_t kSegmentSlots = 20;  // slots 1 to 20
inline constexpr std::size_t kCircleSlot = 21;    // the circle or ellipse
inline constexpr std::size_t kCopySlot = 22;      // copy mode: the typed number of copies
inline constexpr std::size_t kAlongSlot = 23;     // uniform along: whole copies fill the line
inline constexpr std::size_t kAcrossSlot = 24;    // uniform across: the height becomes the width

// The base point: grid point k (1 to kBasePointChoices, the left and centre
// columns) sits on the base point for choice k. The dialog starts with the
// middle of the left side.
inline constexpr int kBasePointChoices = 6;
inline constexpr int kDefaultBasePoint = 2;

// How the copies end at the two picked points, choice 1 to kEndsChoices of
// the dialog's 端部: the plain run (通常), whole copies from the base point
// and the next one cut at the direction point (切断), or the whole copies
// centred between the two with an equal cut piece at each end (振分).
enum class Ends { Plain = 1, Cut = 2, Centred = 3 };
inline constexpr int kEndsChoices = 3;

// How far each row is shifted along from the row before, in copies (W and a
// joint): none, or half, a third or a quarter of a copy, as tilers stagger
// their rows (馬踏み). Row k is shifted by the fraction of k times it.
enum class Stagger { None = 1, Half = 2, Third = 3, Quarter = 4 };
inline constexpr int kStaggerChoices = 4;

// How the legs of a path meet at a corner: each laid on as if alone, so that
// their bands overlap or leave a gap (重ね); both cut on the corner's bisector
// (留め); or the earlier one run on through the corner and the later one
// butted against it (突付け).
enum class Corners { Overlap = 1, Mitre = 2, Butt = 3 };
inline constexpr int kCornersChoices = 3;

}  // namespace vyrel
